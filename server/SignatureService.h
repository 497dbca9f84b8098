// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "HttpReply.h"
#include "RenderPool.h"
#include "ResponseCache.h"
#include "ServiceMetrics.h"
#include "SignatureRequest.h"
#include "WebPage.h"

#include "CSignatureDesign.h"

#include <QByteArray>
#include <QJsonObject>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

//! The service's routes, apart from any HTTP library: a request comes in as
//! its method, raw path and raw query, and goes out as a reply, or as the
//! work that draws the reply on a worker's design.
//!
//! Handle() runs on one thread at a time (the connection thread): the
//! catalogue it reads is its own. The work it hands out runs on workers and
//! touches only their designs, the cache and the metrics.
class SignatureService final {
public:
    struct Settings {
        int workers = 1;
        int queue = 0;
        qint64 cacheBytes = 64LL << 20;
        qsizetype maxText = 100;
        QByteArray version; //!< the program's, part of every entity tag
        //! With a key, a picture is drawn only for a link signed with it (UrlSignature).
        QByteArray urlKey;
    };

    struct Request {
        QByteArray method;
        QByteArray path;  //!< as sent, before any decoding
        QByteArray query; //!< as sent, without the '?'
        QByteArray ifNoneMatch;
    };

    //! Draws the picture on a worker's design and gives the answer.
    using Work = std::function<HttpReply(CSignatureDesign& design)>;

    //! An answer now, or work for a worker; the route and format label the metrics.
    struct Answer {
        QByteArray route;
        QByteArray format;
        std::optional<HttpReply> reply;
        Work work;
    };

    explicit SignatureService(Settings settings);

    Answer Handle(const Request& request);

    //! Ready for traffic: false from the start of a drain.
    void SetReady(bool ready) { m_ready = ready; }
    bool IsReady() const { return m_ready; }

    //! Hands work to a worker; false when the workers and the queue are full.
    bool Submit(RenderPool::Work work);
    //! Finishes the renders running and drops the queued ones; nothing is submitted after.
    void StopWork();

    ServiceMetrics& Metrics() { return m_metrics; }
    ResponseCache& Cache() { return m_cache; }
    //! The catalogue's style names, in order.
    QStringList StyleNames() const;

private:
    Answer Signature(const QByteArray& format, const QByteArray& query,
                     const QByteArray& ifNoneMatch);
    HttpReply Styles(const QByteArray& query) const;
    static QJsonObject Defaults();
    //! A refusal when the link is not signed with the key; nothing when it is.
    std::optional<HttpReply> Unsigned(const QByteArray& path,
                                      const QList<QueryString::Parameter>& parameters) const;
    HttpReply Ready() const;
    static HttpReply CutRefusal(const QString& cutOff);
    HttpReply PictureReply(const SignatureRequest& request, const ResponseCache::Entry& entry,
                           const QByteArray& tag) const;
    HttpReply Draw(CSignatureDesign& design, const SignatureRequest& request,
                   const QByteArray& tag);

    const Settings m_settings;
    CSignatureDesign m_catalogue;
    const WebPage m_page;
    ResponseCache m_cache;
    ServiceMetrics m_metrics;
    std::atomic<bool> m_ready{true};
    //! The connection thread submits while the main thread may stop the workers.
    mutable std::mutex m_poolLock;
    //! Last: the workers stop before what they write into goes.
    std::unique_ptr<RenderPool> m_pool;
};
