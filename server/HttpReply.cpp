// SPDX-License-Identifier: GPL-3.0-or-later
#include "HttpReply.h"

#include <QJsonDocument>
#include <QJsonObject>

HttpReply HttpReply::Json(int status, const QByteArray& json)
{
    HttpReply reply;
    reply.status = status;
    reply.body = json;
    reply.With("Content-Type", "application/json; charset=utf-8");
    return reply;
}

// An empty parameter leaves its key out: status 400 with message "x" gives
// {"error":{"message":"x","status":400}} and a newline, as QJsonObject sorts its keys.
HttpReply HttpReply::Error(int status, const QString& parameter, const QString& message)
{
    QJsonObject error{{QStringLiteral("status"), status}, {QStringLiteral("message"), message}};
    if (!parameter.isEmpty())
        error.insert(QStringLiteral("parameter"), parameter);
    const QJsonDocument document(QJsonObject{{QStringLiteral("error"), error}});
    return Json(status, document.toJson(QJsonDocument::Compact) + '\n')
        .With("Cache-Control", "no-store");
}

HttpReply HttpReply::NotModified(const QByteArray& tag, const QByteArray& cacheControl,
                                 const QByteArray& entity)
{
    HttpReply reply;
    reply.status = 304;
    reply.body = entity;
    return reply.With("ETag", tag).With("Cache-Control", cacheControl);
}

// "W/" and quotes as RFC 9110 allows them; "*" matches any entity.
bool HttpReply::Matches(const QByteArray& ifNoneMatch, const QByteArray& tag)
{
    // Only the candidates lose their "W/", so tag must come quoted and without that prefix: the
    // header W/"a", "b" matches the tag "a" with its quotes.
    for (QByteArray candidate : ifNoneMatch.split(',')) {
        candidate = candidate.trimmed();
        if (candidate.startsWith("W/"))
            candidate = candidate.mid(2);
        // An absent header splits into one empty candidate; without the first test it would match
        // an empty tag.
        if (!candidate.isEmpty() && (candidate == "*" || candidate == tag))
            return true;
    }
    return false;
}

// With() appends without looking for duplicates, so the earliest one wins here. A header set to an
// empty value looks the same as an absent one.
QByteArray HttpReply::Header(QByteArrayView name) const
{
    for (const auto& [key, value] : headers) {
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

void HttpReply::SetHeader(const QByteArray& name, const QByteArray& value)
{
    for (auto& [key, old] : headers) {
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0) {
            // The name keeps its first spelling and place, and any later duplicate keeps its old
            // value.
            old = value;
            return;
        }
    }
    With(name, value);
}
