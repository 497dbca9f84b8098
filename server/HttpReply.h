// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <utility>

//! One answer of the service, before it meets the HTTP library.
struct HttpReply {
    int status = 200;
    QList<std::pair<QByteArray, QByteArray>> headers;
    //! The whole entity, shared with the cache or the page: it is handed to
    //! the library as it is, never copied for an answer. A 304 keeps the
    //! entity it stands for, so that its length is the one a 200 would send.
    QByteArray body;
    //! The part of body sent (a 206's range); the whole when length is -1.
    qsizetype from = 0;
    qsizetype length = -1;
    //! The body gzip-compressed, when it was made ahead (cached pictures, the
    //! page's files); empty when it is made for the answer, if at all.
    QByteArray compressed;

    //! An answer with a JSON body; errors name the parameter at fault.
    static HttpReply Json(int status, const QByteArray& json);
    //! {"error": {"status": …, "parameter": …, "message": …}}, never cached.
    static HttpReply Error(int status, const QString& parameter, const QString& message);

    //! 304 for a request whose If-None-Match names tag; entity is what a 200 would send.
    static HttpReply NotModified(const QByteArray& tag, const QByteArray& cacheControl,
                                 const QByteArray& entity);
    //! Whether an If-None-Match header names tag (or any entity, "*").
    static bool Matches(const QByteArray& ifNoneMatch, const QByteArray& tag);

    HttpReply& With(const QByteArray& name, const QByteArray& value)
    {
        headers.append({name, value});
        return *this;
    }
    //! The value of the first header called name (case-insensitive), or nothing.
    QByteArray Header(QByteArrayView name) const;
    //! Replaces the value of the header called name, or adds it.
    void SetHeader(const QByteArray& name, const QByteArray& value);

    //! The bytes sent after the head.
    QByteArrayView Content() const
    {
        return QByteArrayView(body).sliced(from, length < 0 ? body.size() - from : length);
    }
};
