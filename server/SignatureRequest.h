// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DesignParameters.h"
#include "QueryString.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <variant>

//! One picture a client asks for: the signature, or the name seal alone, and
//! the file type, read from a request's format and query in the design's text
//! form, and how it is answered.
struct SignatureRequest {
    //! Why a request cannot be served: the status, the parameter at fault
    //! (empty when none is) and a message.
    struct Refusal {
        int status = 400;
        QString parameter;
        QString message;
    };
    //! What the picture shows.
    enum class Drawing {
        Signature,
        Seal, //!< the name seal alone, as velqua-sign --seal-only writes it
    };

    Drawing drawing = Drawing::Signature;
    QString format; //!< an export format's extension
    //! For a seal, only what changes its file: the text, the cut and the resolution.
    DesignSettings design;
    int sealSide = 0;      //!< Seal: the picture's side in pixels
    bool strict = false;   //!< Signature: what velqua-sign --strict refuses fails the request
    bool download = false; //!< the client wants the file saved, under its proposed name

    //! Reads the parameters of a request for a picture of format (the
    //! extension of the path). Every parameter may be given once; a name the
    //! service does not know is refused. A seal takes the whole design, as
    //! velqua-sign --seal-only --design does, and side.
    static std::variant<SignatureRequest, Refusal>
    Read(const QString& format, const QList<QueryString::Parameter>& parameters,
         const DesignParameters::Context& context, Drawing drawing = Drawing::Signature);

    //! The design and format in one canonical form: two requests for the same
    //! file have the same key, whatever order and spelling they used.
    QString DesignKey(const DesignParameters::Context& context) const;

    //! The strong entity tag of the file: a digest of the design key and
    //! the program's version, quoted.
    QByteArray EntityTag(const QByteArray& version, const DesignParameters::Context& context) const;

    //! The name the save dialog proposes, with the format's extension.
    QString FileName() const;
};
