// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "QueryString.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

//! Signed links: a site holding the service's key signs the links it embeds,
//! so that strangers cannot order arbitrary pictures. The signature, the
//! parameter "sig", is the HMAC-SHA256 of the canonical request, in
//! lower-case hexadecimal.
//!
//! The canonical request is the path, '?', and every parameter but "sig"
//! sorted by name and value, each written as name=value with every byte but
//! A-Z a-z 0-9 - . _ ~ percent-encoded in upper case, joined by '&'. So
//! however a client spells the query, the same parameters sign the same.
class UrlSignature final {
public:
    //! The fewest bytes a key may have.
    static constexpr qsizetype kMinKeyBytes = 32;
    //! The name of the parameter that carries the signature.
    static QString ParameterName() { return QStringLiteral("sig"); }

    //! Reads a key from a file: its bytes, without the line end that
    //! editors add. Nothing, with error set, when the file cannot be read or
    //! the key is shorter than kMinKeyBytes.
    static std::optional<QByteArray> ReadKey(const QString& path, QString* error);

    static QByteArray Canonical(const QByteArray& path,
                                const QList<QueryString::Parameter>& parameters);
    //! The signature of path with parameters ("sig" among them is left out).
    static QByteArray Sign(const QByteArray& key, const QByteArray& path,
                           const QList<QueryString::Parameter>& parameters);
    //! Whether signature is that of path with parameters, compared in
    //! constant time.
    static bool Verify(const QByteArray& key, const QByteArray& path,
                       const QList<QueryString::Parameter>& parameters,
                       const QByteArray& signature);
    //! The path, the canonical query and the signature: a link to give out.
    static QByteArray SignedLink(const QByteArray& key, const QByteArray& path,
                                 const QList<QueryString::Parameter>& parameters);
};
