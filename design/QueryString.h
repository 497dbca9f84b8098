// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

//! The parameters of a URL's query, decoded strictly: a '%' must start two
//! hexadecimal digits, '+' stands for a space, and every name and value must
//! be UTF-8. A link made by any browser or library reads the same here.
class QueryString final {
public:
    struct Parameter {
        QString name;
        QString value;
    };

    //! Why a query cannot be read, and the parameter at fault as far as it
    //! could be decoded.
    struct Fault {
        QString parameter;
        QString reason;
    };

    //! Splits raw (the text after '?', without it) at '&' and decodes each
    //! part; empty parts ("a=1&&b=2") are skipped. On a fault returns nothing
    //! and sets fault.
    static std::optional<QList<Parameter>> Parse(const QByteArray& raw, Fault* fault);

    //! The bytes of a percent-encoded text, or nothing when a '%' is not followed
    //! by two hexadecimal digits.
    static std::optional<QByteArray> Decode(const QByteArray& encoded);
};
