// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DesignSettings.h"
#include "QueryString.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>

//! The text form of a design: one row for each of its choices (the name it
//! goes by outside the window, the values it takes, its help), and the one
//! reader and writer of the canonical query built from them,
//! "text=王玥&style=行书签&ink=vermilion". The service's requests, its entity
//! tags and signed links, the command line's --design and --sign-url, the
//! window's settings and the page's address are all this form.
class DesignParameters final {
public:
    //! What reading a value depends on besides the value.
    struct Context {
        QStringList styleNames;        //!< the catalogue, in order
        qsizetype maxText = 1'000'000; //!< the most characters (code points) a text may have
    };
    //! A text in the window's language: its translation context and its Chinese source.
    struct Label {
        QString context;
        QString source; //!< may carry a mnemonic ("(&N)")
    };
    //! One value a choice takes by name.
    struct Value {
        QString name; //!< as the query writes it
        Label label;
        //! Other spellings read as this value, in any case: those of an older form.
        QStringList aliases = {};
    };
    //! How a surface offers the choice.
    enum class Kind {
        Text,   //!< free text
        Choice, //!< one of values
        Number, //!< a whole number; values are the usual ones
        Switch, //!< on or off, written 1 or 0
        Color,  //!< one of values, or any #RRGGBB
    };
    //! One choice of a design.
    struct Row {
        const char* name; //!< the query's name
        Kind kind;
        Label label;      //!< the choice itself, as the window names it
        const char* help; //!< English, one sentence
        //! The values by name, in the order of their indexes; empty for free text.
        std::function<QList<Value>(const Context&)> values;
        //! Reads value into settings; the message on a value it does not take.
        std::function<std::optional<QString>(DesignSettings&, const QString& value, const Context&)>
            read;
        //! The value's canonical text.
        std::function<QString(const DesignSettings&, const Context&)> write;
    };
    //! A parameter that could not be read, and why.
    struct Refusal {
        QString parameter;
        QString message;
    };

    DesignParameters() = delete;

    //! Every choice, in the canonical order.
    static const QList<Row>& Rows();
    //! The row of name; null for a name no choice has.
    static const Row* Find(const QString& name);

    //! Reads parameters over start. A name no row has is refused unless
    //! others lists it, and is then left in *rest (when given) in order;
    //! a name given twice is refused.
    static std::variant<DesignSettings, Refusal>
    Read(const QList<QueryString::Parameter>& parameters, const Context& context,
         const DesignSettings& start = {}, const QStringList& others = {},
         QList<QueryString::Parameter>* rest = nullptr);
    //! Reads a query ("a=1&b=2") or any address with one ("http://h/?a=1", "/?a=1").
    static std::variant<DesignSettings, Refusal> ReadQuery(const QString& queryOrAddress,
                                                           const Context& context,
                                                           const DesignSettings& start = {});

    //! The parameters of the canonical form: the rows' order, what differs
    //! from the defaults only, values by name.
    static QList<QueryString::Parameter> Canonical(const DesignSettings& settings,
                                                   const Context& context);
    //! The canonical query, percent-encoded: ReadQuery reads it back to settings.
    static QString Write(const DesignSettings& settings, const Context& context);
    //! Percent-encodes parameters as a query.
    static QString Encode(const QList<QueryString::Parameter>& parameters);

    //! A switch's value: 1 or true, 0 or false, in any case.
    static std::optional<bool> Switch(const QString& value);
};
