// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DesignParameters.h"
#include "QueryString.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <variant>

//! One picture a client asks for: the design and the file type, read from a
//! request's format and query in the design's text form, and how it is answered.
struct SignatureRequest {
    //! Why a request cannot be served: the status, the parameter at fault
    //! (empty when none is) and a message.
    struct Refusal {
        int status = 400;
        QString parameter;
        QString message;
    };

    QString format; //!< an export format's extension
    DesignSettings design;
    bool strict = false;   //!< characters missing make the request fail
    bool download = false; //!< the client wants the file saved, under its proposed name

    //! Reads the parameters of a request for a picture of format (the
    //! extension of the path). Every parameter may be given once; a name the
    //! service does not know is refused.
    static std::variant<SignatureRequest, Refusal>
    Read(const QString& format, const QList<QueryString::Parameter>& parameters,
         const DesignParameters::Context& context);

    //! The design and format in one canonical form: two requests for the same
    //! file have the same key, whatever order and spelling they used.
    QString DesignKey(const DesignParameters::Context& context) const;

    //! The strong entity tag of the file: a digest of the design key and
    //! the program's version, quoted.
    QByteArray EntityTag(const QByteArray& version, const DesignParameters::Context& context) const;

    //! The name the save dialog proposes, with the format's extension.
    QString FileName() const;
};
