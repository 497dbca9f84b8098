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
#include <QHash>
#include <QJsonObject>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

//! The service's routes, apart from any HTTP library: a request comes in as
//! its method, raw path and query and the headers that shape an answer, and
//! goes out as a reply, or as work that brings the reply once a worker has
//! drawn the picture.
//!
//! Handle() runs on the connection threads: the service's routes on one
//! thread at a time, so that the catalogue they read is their own, and the
//! metrics (with --metrics-listen) on another, reading only what is safe from
//! any thread. What it hands out runs on workers and touches only their
//! designs, the cache, the metrics and the pictures in flight.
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
        //! Pages of other origins that may read the API's answers (CORS); "*" for any.
        QList<QByteArray> allowedOrigins;
    };

    //! Which routes a listening address answers: all, or the metrics kept apart.
    enum class Routes { All, AllButMetrics, MetricsOnly };

    struct Request {
        QByteArray method;
        QByteArray path;  //!< as sent, before any decoding
        QByteArray query; //!< as sent, without the '?'
        QByteArray ifNoneMatch;
        QByteArray acceptEncoding;
        QByteArray range;
        QByteArray ifRange;
        QByteArray origin;
        QByteArray accessControlRequestMethod;
        Routes routes = Routes::All;
    };

    //! A client waiting for a picture being drawn.
    struct Waiter {
        //! Takes the answer, once, on a worker's thread (or at once when none can draw).
        std::function<void(HttpReply)> deliver;
        //! False once the client waits no more (its deadline passed).
        std::function<bool()> waiting;
    };
    //! Brings the answer to the waiter when the picture is drawn.
    using Work = std::function<void(const Waiter& waiter)>;

    //! An answer now, or work that brings it; the route and format label the metrics.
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

    //! Finishes the renders running and drops the queued ones; nothing is submitted after.
    void StopWork();

    ServiceMetrics& Metrics() { return m_metrics; }
    ResponseCache& Cache() { return m_cache; }
    //! The catalogue's style names, in order.
    QStringList StyleNames() const;
    //! What the design's parameters are read against: the catalogue and the longest text.
    DesignParameters::Context ParameterContext() const;

private:
    //! What a drawing gives every client waiting for it: the picture, or a refusal.
    using Drawn = std::variant<ResponseCache::Entry, HttpReply>;
    //! A picture being drawn and the clients waiting for it.
    struct Flight {
        std::vector<std::pair<std::function<void(const Drawn&)>, std::function<bool()>>> waiters;
    };

    bool Submit(RenderPool::Work work);
    Answer Picture(const Request& http, const QByteArray& format,
                   SignatureRequest::Drawing drawing);
    HttpReply Styles(const Request& http) const;
    static QJsonObject Defaults();
    //! A refusal when the link is not signed with the key; nothing when it is.
    std::optional<HttpReply> Unsigned(const QByteArray& path,
                                      const QList<QueryString::Parameter>& parameters) const;
    HttpReply Ready() const;
    HttpReply MetricsText();
    static HttpReply CutRefusal(const QString& cutOff);
    //! The answer to request from a picture drawn for it (or for its twin).
    static HttpReply FromEntry(const SignatureRequest& request, const ResponseCache::Entry& entry,
                               const QByteArray& tag);
    static HttpReply PictureReply(const SignatureRequest& request,
                                  const ResponseCache::Entry& entry, const QByteArray& tag);
    //! Joins the drawing of tag, or starts it.
    void Join(const Request& http, const SignatureRequest& request, const QByteArray& tag,
              const Waiter& waiter);
    //! Draws a flight's picture on a worker and answers every client of it.
    void Fly(CSignatureDesign& design, const std::shared_ptr<Flight>& flight,
             const SignatureRequest& request, const QByteArray& tag);
    //! The picture, or nothing once no client waits for it any more.
    std::optional<Drawn> Draw(CSignatureDesign& design, const SignatureRequest& request,
                              const QByteArray& tag, const std::function<bool()>& wanted);
    //! Draw's part for the name seal alone: a 422 when the name gives none.
    std::optional<Drawn> DrawSeal(CSignatureDesign& design, const SignatureRequest& request,
                                  const QByteArray& tag, const std::function<bool()>& wanted);
    //! A file drawn, compressed where that helps and cached, or nothing once no client waits.
    std::optional<Drawn> Kept(ResponseCache::Entry entry, const SignatureRequest& request,
                              const QByteArray& tag, const std::function<bool()>& wanted);
    //! What every answer is given last: compression, the conditional and the
    //! range a client asked for, and the headers that let other origins read it.
    HttpReply Finish(const Request& http, const QByteArray& route, HttpReply reply) const;
    std::optional<HttpReply> Preflight(const Request& http, const QByteArray& route) const;
    //! The origin to allow for request, or nothing.
    QByteArray AllowedOrigin(const QByteArray& origin) const;

    const Settings m_settings;
    CSignatureDesign m_catalogue;
    const WebPage m_page;
    ResponseCache m_cache;
    ServiceMetrics m_metrics;
    std::atomic<bool> m_ready{true};
    //! Pictures being drawn, by entity tag: a second client of one waits for the same drawing.
    std::mutex m_flightLock;
    QHash<QByteArray, std::shared_ptr<Flight>> m_flights;
    //! The connection thread submits while the main thread may stop the workers.
    mutable std::mutex m_poolLock;
    //! Last: the workers stop before what they write into goes.
    std::unique_ptr<RenderPool> m_pool;
};
