// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

//! One answer of the service, before it meets the HTTP library.
struct HttpReply {
    int status = 200;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    //! An answer with a JSON body; errors name the parameter at fault.
    static HttpReply Json(int status, const QByteArray& json);
    //! {"error": {"status": …, "parameter": …, "message": …}}, never cached.
    static HttpReply Error(int status, const QString& parameter, const QString& message);

    //! 304 for a request whose If-None-Match names tag.
    static HttpReply NotModified(const QByteArray& tag, const QByteArray& cacheControl);
    //! Whether an If-None-Match header names tag (or any entity, "*").
    static bool Matches(const QByteArray& ifNoneMatch, const QByteArray& tag);

    HttpReply& With(const QByteArray& name, const QByteArray& value)
    {
        headers.append({name, value});
        return *this;
    }
};
