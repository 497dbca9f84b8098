// SPDX-License-Identifier: GPL-3.0-or-later
#include "UrlSignature.h"

#include "DesignParameters.h"

#include <QFile>
#include <QMessageAuthenticationCode>
#include <QUrl>

#include <algorithm>

namespace {

// Turns a request's path and parameters into one canonical text and makes a keyed hash of it.
// Verify does not take a signature apart: it calls Sign again and compares, and SignedLink appends
// what Sign gives. Both ends thus depend on CanonicalQuery, and a change to its output invalidates
// links already given out. Nothing is kept between calls, so the key from ReadKey is passed in for
// signing and verifying.
QByteArray CanonicalQuery(QList<QueryString::Parameter> parameters)
{
    parameters.removeIf([](const QueryString::Parameter& parameter) {
        return parameter.name == UrlSignature::ParameterName();
    });
    QList<QByteArray> parts;
    for (const QueryString::Parameter& parameter : parameters) {
        // Encoding comes before joining, so a separator inside a value cannot pass for a real one:
        // a with the value 1&b=2 becomes a=1%26b%3D2.
        parts << QUrl::toPercentEncoding(parameter.name) + '=' +
                     QUrl::toPercentEncoding(parameter.value);
    }
    // Sorted as encoded bytes, with repeated names kept: b=2, a=9, a=10 becomes a=10&a=9&b=2.
    std::sort(parts.begin(), parts.end());
    return parts.join('&');
}

} // namespace

std::optional<QByteArray> UrlSignature::ReadKey(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the key file %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    QByteArray key = file.read(64 * 1024);
    // Stripped before the length check, so line ends do not count: 31 characters and a newline are
    // still too short.
    while (key.endsWith('\n') || key.endsWith('\r'))
        key.chop(1);
    if (key.size() < kMinKeyBytes) {
        *error = QStringLiteral("the key in %1 has %2 bytes; a key needs at least %3")
                     .arg(path)
                     .arg(key.size())
                     .arg(kMinKeyBytes);
        return std::nullopt;
    }
    return key;
}

QByteArray UrlSignature::Canonical(const QByteArray& path,
                                   const QList<QueryString::Parameter>& parameters)
{
    return path + '?' + CanonicalQuery(parameters);
}

QByteArray UrlSignature::Sign(const QByteArray& key, const QByteArray& path,
                              const QList<QueryString::Parameter>& parameters)
{
    return QMessageAuthenticationCode::hash(Canonical(path, parameters), key,
                                            QCryptographicHash::Sha256)
        .toHex();
}

bool UrlSignature::Verify(const QByteArray& key, const QByteArray& path,
                          const QList<QueryString::Parameter>& parameters,
                          const QByteArray& signature)
{
    const QByteArray expected = Sign(key, path, parameters);
    // The loop below indexes signature by the length of expected, 64 hex digits, so a shorter or
    // empty one has to leave here.
    if (signature.size() != expected.size())
        return false;
    // Every byte compared, whatever the first difference: the time taken
    // tells nothing of how much of a forged signature was right.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < expected.size(); ++i)
        difference |= static_cast<unsigned char>(expected[i] ^ signature[i]);
    return difference == 0;
}

QByteArray UrlSignature::SignedLink(const QByteArray& key, const QByteArray& path,
                                    const QList<QueryString::Parameter>& parameters)
{
    // The link keeps the order it was given (a design's canonical one); the
    // signature covers the sorted form, so that any order verifies.
    QList<QueryString::Parameter> given = parameters;
    given.removeIf([](const QueryString::Parameter& parameter) {
        return parameter.name == UrlSignature::ParameterName();
    });
    const QByteArray query = DesignParameters::Encode(given).toLatin1();
    // With no other parameter the link ends in ?sig=…, otherwise in ?a=1&sig=….
    return path + '?' + query + (query.isEmpty() ? "" : "&") + "sig=" + Sign(key, path, parameters);
}
