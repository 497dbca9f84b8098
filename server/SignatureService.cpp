// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignatureService.h"

#include "ByteRange.h"
#include "ContentCoding.h"
#include "QueryString.h"
#include "UrlSignature.h"

#include "ColorStyle.h"
#include "CoverageReport.h"
#include "DesignCatalogue.h"
#include "DesignChoices.h"
#include "ExportFormat.h"
#include "InkContrast.h"
#include "PrintResolution.h"
#include "SizePreset.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QUrl>

#include <algorithm>
#include <new>

namespace {

// The prefix ends in the dot, so what follows it is the extension: "/v1/signature.svg" leaves
// "svg". A path without the dot does not match. Picture() puts prefix and extension together again
// to get the path a signed link is checked against.
const QByteArray kSignaturePrefix = QByteArrayLiteral("/v1/signature.");
const QByteArray kSealPrefix = QByteArrayLiteral("/v1/seal.");

// Scripts in a picture opened on its own would run with the service's
// origin: an SVG may show its own styles and nothing else.
const QByteArray kSvgPolicy =
    QByteArrayLiteral("default-src 'none'; style-src 'unsafe-inline'; sandbox");

// A picture never changes for its request and version.
const QByteArray kPictureCaching = QByteArrayLiteral("public, max-age=86400");

QByteArray Compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

QJsonArray Array(const QStringList& texts)
{
    return QJsonArray::fromStringList(texts);
}

// Header values are ASCII: UTF-8 text goes percent-encoded, as in RFC 8187.
QByteArray HeaderText(const QStringList& texts, const QString& separator)
{
    // The separators are encoded along with the texts, so a reader decodes the value first and
    // splits it afterwards: "é" and "ß" joined by a space become "%C3%A9%20%C3%9F".
    return QUrl::toPercentEncoding(texts.join(separator));
}

// The characters a picture lacks, listed in a header up to this many: a
// raised --max-text could otherwise make a header too long to send.
constexpr qsizetype kListedMissing = 32;

// The API's answers other origins may read, when they are allowed to.
const QByteArray kExposedHeaders = QByteArrayLiteral(
    "ETag, Content-Disposition, X-Missing-Characters, X-Missing-Count, X-Complete-Styles, "
    "X-Cut-Characters, X-Ink-Contrast, X-Ink-Like-Seal");
// The headers a page of another origin may send with its requests.
const QByteArray kAllowedHeaders = QByteArrayLiteral("If-None-Match, Range, If-Range");
// How long a browser may keep a preflight's answer.
const QByteArray kPreflightSeconds = QByteArrayLiteral("600");

double Seconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

// Writes to refusal only when it returns nothing, so a caller reads refusal only after testing the
// result.
std::optional<QList<QueryString::Parameter>> Parameters(const QByteArray& query, HttpReply* refusal)
{
    QueryString::Fault fault;
    const auto parameters = QueryString::Parse(query, &fault);
    if (!parameters)
        *refusal = HttpReply::Error(400, fault.parameter, fault.reason);
    return parameters;
}

// Compares names exactly, case included. Callers use a count above 1 to refuse a parameter given
// twice.
qsizetype CountOf(const QList<QueryString::Parameter>& parameters, const QString& name)
{
    return std::count_if(
        parameters.cbegin(), parameters.cend(),
        [&](const QueryString::Parameter& parameter) { return parameter.name == name; });
}

// The catalogue changes only with the program and what it is asked about.
QByteArray StylesTag(const QByteArray& version, const QString& text, qsizetype maxText)
{
    // The limit is hashed because the answer states it. The newline after it keeps number and text
    // apart: limit 10 with text "0a" must not hash like limit 100 with text "a". The text comes
    // last, as it may hold newlines itself. 32 hex digits keep 128 of the digest's 256 bits, and
    // the quotes are part of an entity tag.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(version);
    hash.addData(QByteArrayView("\nstyles\n"));
    hash.addData(QByteArray(QByteArray::number(maxText) + '\n'));
    hash.addData(text.toUtf8());
    return '"' + hash.result().toHex().left(32) + '"';
}

// Finish() offers byte ranges on these routes alone.
bool IsPicture(const QByteArray& route)
{
    return route == "signature" || route == "seal";
}

// The routes that take part in CORS. The page, the health checks and the metrics get neither a
// preflight answer nor the headers for other origins.
bool IsApi(const QByteArray& route)
{
    return IsPicture(route) || route == "styles";
}

// The spelling must stay that of the routes Handle() assigns: IsPicture() and IsApi() compare
// these strings, and the ASCII download name is made from them too.
QByteArray RouteOf(SignatureRequest::Drawing drawing)
{
    return drawing == SignatureRequest::Drawing::Seal ? QByteArrayLiteral("seal")
                                                      : QByteArrayLiteral("signature");
}

// The seal alone as velqua-sign --seal-only writes it.
std::variant<QByteArray, HttpReply> SealFile(CSignatureDesign& design,
                                             const SignatureRequest& request)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // On failure, whatever was already written goes away with the buffer and the client gets a 500
    // with the writer's message, never part of a file.
    if (const imaging::Result written = design.WriteSeal(buffer, request.sealSide, request.format);
        !written)
        return HttpReply::Error(500, {}, written.Error());
    return buffer.data();
}

} // namespace

// Members are initialised in the order the class declares them, so m_settings is filled first and
// the cache and the pool must read from it: the parameter has been moved from by then. The pool's
// designs come from the factory and are separate from m_catalogue, which the connection thread
// reads.
SignatureService::SignatureService(Settings settings)
    : m_settings(std::move(settings))
    , m_cache(m_settings.cacheBytes)
    , m_pool(std::make_unique<RenderPool>(m_settings.workers, m_settings.queue,
                                          [] { return std::make_unique<CSignatureDesign>(); }))
{
}

bool SignatureService::Submit(RenderPool::Work work)
{
    const std::lock_guard lock(m_poolLock);
    // False means that the pool did not take the work or that StopWork() has already removed the
    // pool. Join() calls this with m_flightLock held, so the order is flight lock, then pool lock.
    // Taking m_flightLock while holding m_poolLock could deadlock.
    return m_pool && m_pool->Submit(std::move(work));
}

void SignatureService::StopWork()
{
    // Once the swap is done, Submit() finds no pool and returns false, and MetricsText() reports
    // an empty queue. A second call swaps in an empty pointer and does nothing.
    std::unique_ptr<RenderPool> pool;
    {
        const std::lock_guard lock(m_poolLock);
        pool.swap(m_pool);
    }
    // The workers finish what they draw, outside the lock: their answers
    // wake connections whose thread may be waiting to submit.
    pool.reset();
}

// The position in this list is the style's index: Styles() sends it to clients and passes it to
// MissingCharacters(), so the catalogue's order must be kept.
QStringList SignatureService::StyleNames() const
{
    QStringList names;
    for (const auto* entry : m_catalogue.m_arrStyles)
        names << entry->strName;
    return names;
}

// Picture() takes the same context for reading a request and for computing its tag; contexts that
// differed could give one design two keys.
DesignParameters::Context SignatureService::ParameterContext() const
{
    return {StyleNames(), m_settings.maxText};
}

// Settles the route once, then either answers at once or, for a picture not in the cache, returns
// work and no reply. The caller must then run that work with a Waiter, or the client gets no
// answer.
SignatureService::Answer SignatureService::Handle(const Request& request)
{
    const QByteArray& path = request.path;
    const bool picture = path.startsWith(kSignaturePrefix);
    const bool seal = path.startsWith(kSealPrefix);
    const bool metricsHere = request.routes != Routes::AllButMetrics;
    const bool serviceHere = request.routes != Routes::MetricsOnly;
    // The order of the tests matters. An address for metrics only turns every other path into
    // "other" before the prefixes are looked at. An address without metrics lets "/metrics" fall
    // through to the page's own paths and then to "other".
    const QByteArray route = !serviceHere && path != "/metrics" ? QByteArrayLiteral("other")
                             : picture                          ? QByteArrayLiteral("signature")
                             : seal                             ? QByteArrayLiteral("seal")
                             : path == "/v1/styles" || path == "/v1/catalogue"
                                 ? QByteArrayLiteral("styles")
                             : path == "/healthz"                ? QByteArrayLiteral("healthz")
                             : path == "/readyz"                 ? QByteArrayLiteral("readyz")
                             : path == "/metrics" && metricsHere ? QByteArrayLiteral("metrics")
                             : m_page.Has(path)                  ? QByteArrayLiteral("page")
                                                                 : QByteArrayLiteral("other");
    const QByteArray format = route == "signature" ? path.mid(kSignaturePrefix.size())
                              : route == "seal"    ? path.mid(kSealPrefix.size())
                                                   : QByteArray();
    // The format label takes only the table's extensions, never what a client made up.
    const QByteArray formatLabel =
        ExportFormatFor(QString::fromLatin1(format)) ? format : QByteArray();
    // Replies made here go through Finish(), errors included, so that a page of an allowed origin
    // can read why its request failed. The empty work tells the caller that the reply is complete.
    const auto answer = [&](HttpReply reply) -> Answer {
        return {route, formatLabel, Finish(request, route, std::move(reply)), {}};
    };
    // A preflight's reply skips Finish() because it sets its own CORS headers. When Preflight()
    // returns nothing, the request goes on to the 405 below.
    if (request.method == "OPTIONS") {
        if (std::optional<HttpReply> preflight = Preflight(request, route))
            return {route, formatLabel, std::move(preflight), {}};
    }
    // HEAD takes the same path as GET from here on, so both get the same status and headers. A 405
    // has to name the methods allowed, hence the Allow header.
    if (request.method != "GET" && request.method != "HEAD") {
        return answer(HttpReply::Error(405, {}, QStringLiteral("only GET and HEAD are served"))
                          .With("Allow", "GET, HEAD"));
    }
    // Picture() gets the format as the client sent it, not the label, which is empty for an
    // unknown extension.
    if (route == "signature")
        return Picture(request, format, SignatureRequest::Drawing::Signature);
    if (route == "seal")
        return Picture(request, format, SignatureRequest::Drawing::Seal);
    if (route == "styles")
        return answer(Styles(request));
    if (route == "healthz")
        return answer(HttpReply::Json(200, "{\"alive\":true}\n").With("Cache-Control", "no-store"));
    if (route == "readyz")
        return answer(Ready());
    if (route == "metrics")
        return answer(MetricsText());
    if (route == "page")
        return answer(m_page.Answer(path));
    return answer(HttpReply::Error(404, {}, QStringLiteral("no such resource")));
}

// The answer turns to 503 when a drain starts, so it must not be stored: a kept 200 would go on
// drawing traffic.
HttpReply SignatureService::Ready() const
{
    return HttpReply::Json(m_ready ? 200 : 503,
                           m_ready ? "{\"ready\":true}\n" : "{\"ready\":false}\n")
        .With("Cache-Control", "no-store");
}

HttpReply SignatureService::MetricsText()
{
    {
        // The queue's length is sampled when the metrics are asked for, not kept up to date in
        // between. The lock keeps StopWork() from taking the pool away between the test and the
        // call.
        const std::lock_guard lock(m_poolLock);
        m_metrics.queueLength = m_pool ? m_pool->Queued() : 0;
    }
    HttpReply reply;
    reply.body = m_metrics.Text(m_cache.Hits(), m_cache.Misses(), m_cache.Bytes());
    reply.With("Content-Type", "text/plain; version=0.0.4; charset=utf-8")
        .With("Cache-Control", "no-store");
    return reply;
}

// An empty result means that the request names no origin or that its origin is not allowed. An
// origin listed by name is sent back as itself even when "*" is listed too.
QByteArray SignatureService::AllowedOrigin(const QByteArray& origin) const
{
    if (origin.isEmpty())
        return {};
    if (m_settings.allowedOrigins.contains(origin))
        return origin;
    if (m_settings.allowedOrigins.contains("*"))
        return "*";
    return {};
}

// A browser asks before a page of another origin may send a request with
// headers of its own (If-None-Match, Range): the API says yes to the
// origins it allows; any other OPTIONS is a method not served.
std::optional<HttpReply> SignatureService::Preflight(const Request& http,
                                                     const QByteArray& route) const
{
    // Three things must hold: an API route, an allowed origin, and GET or HEAD as the method the
    // page wants to use. If one fails, Handle() refuses the OPTIONS request like other methods.
    const QByteArray origin = AllowedOrigin(http.origin);
    if (!IsApi(route) || origin.isEmpty() ||
        (http.accessControlRequestMethod != "GET" && http.accessControlRequestMethod != "HEAD"))
        return std::nullopt;
    HttpReply reply;
    reply.status = 204;
    reply.With("Access-Control-Allow-Origin", origin)
        .With("Access-Control-Allow-Methods", "GET, HEAD")
        .With("Access-Control-Allow-Headers", kAllowedHeaders)
        .With("Access-Control-Max-Age", kPreflightSeconds)
        .With("Vary", "Origin");
    return reply;
}

// The steps build on each other. Compression is settled first, so the tag compared is the one the
// reply carries after it. A 304 may then replace the reply, and the range is applied to what is
// left. The CORS headers come last, because a 304 put in place later would lose them.
HttpReply SignatureService::Finish(const Request& http, const QByteArray& route,
                                   HttpReply reply) const
{
    ContentCoding::Negotiate(reply, ContentCoding::AcceptsGzip(http.acceptEncoding));
    // A client's copy still good wins over a range of it, as RFC 9110 orders them.
    if (const QByteArray tag = reply.Header("ETag");
        reply.status == 200 && !tag.isEmpty() && HttpReply::Matches(http.ifNoneMatch, tag)) {
        // A 304 repeats the caching headers of the 200 it stands for. They are read from the old
        // reply, so this must come before the assignment that overwrites it.
        HttpReply notModified =
            HttpReply::NotModified(tag, reply.Header("Cache-Control"), reply.body);
        if (const QByteArray vary = reply.Header("Vary"); !vary.isEmpty())
            notModified.With("Vary", vary);
        reply = std::move(notModified);
    }
    // Whatever reply stands at this point is passed on, a 304 or a refusal included, not just a
    // whole picture.
    if (IsPicture(route))
        ByteRange::Apply(reply, http.range, http.ifRange);
    // Vary is sent even when this request's origin is missing or refused. Without it, a shared
    // cache could keep the answer without the CORS headers and hand it to a page of an allowed
    // origin. With no origins configured, answers do not depend on the origin and need no Vary.
    if (!m_settings.allowedOrigins.isEmpty() && IsApi(route)) {
        if (const QByteArray origin = AllowedOrigin(http.origin); !origin.isEmpty()) {
            reply.With("Access-Control-Allow-Origin", origin)
                .With("Access-Control-Expose-Headers", kExposedHeaders);
        }
        reply.With("Vary", "Origin");
    }
    return reply;
}

// Goes from the cheapest step to the dearest: parse the query, check the link's signature, read
// the design, look in the cache. Only a request that passes the first three and misses the cache
// becomes work for a worker.
SignatureService::Answer SignatureService::Picture(const Request& http, const QByteArray& format,
                                                   SignatureRequest::Drawing drawing)
{
    const QByteArray route = RouteOf(drawing);
    const QByteArray prefix =
        drawing == SignatureRequest::Drawing::Seal ? kSealPrefix : kSignaturePrefix;
    const QByteArray label = ExportFormatFor(QString::fromLatin1(format)) ? format : QByteArray();
    // Despite its name, this also returns pictures found in the cache: it wraps any reply that is
    // ready now.
    const auto refuse = [&](HttpReply reply) -> Answer {
        return {route, label, Finish(http, route, std::move(reply)), {}};
    };
    HttpReply refusal;
    auto parameters = Parameters(http.query, &refusal);
    if (!parameters)
        return refuse(refusal);
    // Checked before the design is read and the cache is searched, so a link that fails gets
    // neither a picture nor a message about its design.
    if (!m_settings.urlKey.isEmpty()) {
        if (const std::optional<HttpReply> unsigned_ = Unsigned(prefix + format, *parameters))
            return refuse(*unsigned_);
        // The signature has done its work and is no part of the design. Left in, it would reach
        // Read(), which refuses names it does not know.
        parameters->removeIf([](const QueryString::Parameter& parameter) {
            return parameter.name == UrlSignature::ParameterName();
        });
    }
    const auto read =
        SignatureRequest::Read(QString::fromUtf8(format), *parameters, ParameterContext(), drawing);
    if (const auto* refused = std::get_if<SignatureRequest::Refusal>(&read))
        return refuse(HttpReply::Error(refused->status, refused->parameter, refused->message));
    const SignatureRequest request = std::get<SignatureRequest>(read);
    // The tag covers the design, the format and the program's version, and serves as cache key and
    // flight key as well as ETag. How a request wants its answer, such as strict, is applied later
    // in FromEntry(), so one drawing can serve requests that differ in that.
    const QByteArray tag = request.EntityTag(m_settings.version, ParameterContext());
    if (const std::optional<ResponseCache::Entry> cached = m_cache.Find(tag))
        return refuse(FromEntry(request, *cached, tag));
    // The work runs after this function has returned, so it holds copies of the request, the
    // design and the tag. It also holds this, so the service must outlive it.
    return {route, label, std::nullopt,
            [this, http, request, tag](const Waiter& waiter) { Join(http, request, tag, waiter); }};
}

std::optional<HttpReply>
SignatureService::Unsigned(const QByteArray& path,
                           const QList<QueryString::Parameter>& parameters) const
{
    const QString name = UrlSignature::ParameterName();
    const auto signature = std::find_if(
        parameters.cbegin(), parameters.cend(),
        [&](const QueryString::Parameter& parameter) { return parameter.name == name; });
    // No signature, two signatures and a wrong one all give a 403 that names the parameter, so a
    // page can tell them from a fault in the design.
    if (signature == parameters.cend())
        return HttpReply::Error(403, name, QStringLiteral("this service draws signed links only"));
    // Only one signature may speak for a link: a second could be one a reader sees and the
    // service does not check.
    if (CountOf(parameters, name) > 1)
        return HttpReply::Error(403, name, QStringLiteral("the link has more than one signature"));
    // The list still holds the signature parameter itself here: Picture() removes it only after
    // this check has passed.
    if (!UrlSignature::Verify(m_settings.urlKey, path, parameters, signature->value.toLatin1()))
        return HttpReply::Error(403, name, QStringLiteral("the signature does not match the link"));
    return std::nullopt;
}

// Answers in one of four ways: it joins a drawing under way, takes a picture stored a moment ago,
// starts a new drawing, or refuses with a 503. The lock is held throughout, so two requests for
// one tag cannot both start a drawing.
void SignatureService::Join(const Request& http, const SignatureRequest& request,
                            const QByteArray& tag, const Waiter& waiter)
{
    const QByteArray route = RouteOf(request.drawing);
    // Each waiter keeps its own request, and the shared result is turned into a reply for each
    // one. Two clients may wait for the same drawing, and if a character is missing, the strict
    // one gets a 422 while the other gets the picture.
    auto deliver = [this, http, request, tag, route, waiter](const Drawn& drawn) {
        if (const auto* entry = std::get_if<ResponseCache::Entry>(&drawn))
            waiter.deliver(Finish(http, route, FromEntry(request, *entry, tag)));
        else
            waiter.deliver(Finish(http, route, std::get<HttpReply>(drawn)));
    };
    const std::lock_guard lock(m_flightLock);
    // An absent tag gives a null pointer, so this test is true only while a drawing of the tag is
    // under way.
    if (const std::shared_ptr<Flight> flight = m_flights.value(tag)) {
        flight->waiters.emplace_back(std::move(deliver), waiter.waiting);
        return;
    }
    // A drawing stores its picture before it leaves the flights: one that
    // ended since this request missed the cache has left it there.
    if (const std::optional<ResponseCache::Entry> drawn = m_cache.Peek(tag)) {
        deliver(*drawn);
        return;
    }
    auto flight = std::make_shared<Flight>();
    // Copied, not moved: deliver is needed again below if the pool refuses the work.
    flight->waiters.emplace_back(deliver, waiter.waiting);
    // A worker may start at once, before the flight is in m_flights. It then stops at m_flightLock
    // in Fly()'s first check until this function returns, so the flight is entered before Fly()
    // can remove it. Submitting without the lock would lose that order and could leave a finished
    // flight in the table for good.
    const bool taken = Submit([this, flight, request, tag](CSignatureDesign& design) {
        Fly(design, flight, request, tag);
    });
    // The flight was not entered in the table, so nobody else can have joined it and this client
    // is the only one to answer. That happens on the calling thread with m_flightLock held, so
    // deliver must not come back into Join().
    if (!taken) {
        m_metrics.CountRejected("queue_full");
        deliver(HttpReply::Error(503, {}, QStringLiteral("every worker is busy"))
                    .With("Retry-After", "1"));
        return;
    }
    m_flights.insert(tag, flight);
}

void SignatureService::Fly(CSignatureDesign& design, const std::shared_ptr<Flight>& flight,
                           const SignatureRequest& request, const QByteArray& tag)
{
    // One client still waiting is enough to go on. The lock is needed because Join() may be adding
    // a waiter while a worker asks.
    const auto wanted = [this, &flight] {
        const std::lock_guard lock(m_flightLock);
        return std::any_of(flight->waiters.cbegin(), flight->waiters.cend(),
                           [](const auto& waiter) { return waiter.second(); });
    };
    std::optional<Drawn> drawn = Draw(design, request, tag, wanted);
    decltype(flight->waiters) waiters;
    {
        // Removing the flight and taking its waiters must be one step. A client that joined in
        // between would be put on a list nobody reads again. The answers go out after the lock is
        // released, so slow deliveries do not hold up new requests.
        const std::lock_guard lock(m_flightLock);
        m_flights.remove(tag);
        waiters.swap(flight->waiters);
    }
    if (!drawn) {
        ++m_metrics.rendersAbandoned;
        // Only a client that came in the last moment can still be waiting.
        drawn = HttpReply::Error(503, {}, QStringLiteral("the picture took too long"))
                    .With("Retry-After", "1");
    }
    // Clients that have stopped waiting are called as well, so deliver must cope with an answer
    // that comes too late.
    for (const auto& [deliver, waiting] : waiters)
        deliver(*drawn);
}

// The result is one of three: an entry to answer from, a refusal for all the waiters, or nothing
// when the drawing was given up. Refusals are not cached, so the same request later tries again.
std::optional<SignatureService::Drawn> SignatureService::Draw(CSignatureDesign& design,
                                                              const SignatureRequest& request,
                                                              const QByteArray& tag,
                                                              const std::function<bool()>& wanted)
{
    // Nothing thrown may reach the worker's thread. Between the stages, a
    // picture nobody waits for any more is given up, and not cached.
    try {
        // The work may have sat in the queue past its clients' deadlines; this drops it before it
        // costs anything.
        if (!wanted())
            return std::nullopt;
        // Called inside the try, so a seal's exceptions become replies in the same way.
        if (request.drawing == SignatureRequest::Drawing::Seal)
            return DrawSeal(design, request, tag, wanted);
        const DesignSettings& settings = request.design;
        // The findings go into the cache entry with the picture, so a later hit can send the same
        // headers and judge a strict request without a design at hand.
        const CoverageReport coverage(design, settings.text, settings.style, settings.fillMissing);
        ++m_metrics.rendersInFlight;
        // Brings the gauge down again on every way out: the early returns, the failed write and an
        // exception.
        const auto done = qScopeGuard([this] { --m_metrics.rendersInFlight; });
        design.SetSettings(settings);
        if (!wanted())
            return std::nullopt;
        // Counted when drawing starts, so a picture given up later counts here and under
        // rendersAbandoned.
        ++m_metrics.renders;
        QElapsedTimer timer;
        timer.start();
        design.RenderSignature();
        m_metrics.renderSeconds.Observe(Seconds(timer));
        if (!wanted())
            return std::nullopt;
        // Restarted so that encoding is timed apart from drawing.
        timer.restart();
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        if (const imaging::Result written = design.WriteSignature(buffer, request.format); !written)
            return HttpReply::Error(500, {}, written.Error());
        m_metrics.encodeSeconds.Observe(Seconds(timer));
        // The values go by position: the file, the missing characters, the styles that can draw
        // the whole text, the text cut off, and the compressed file, which Kept() fills in.
        return Kept(
            {buffer.data(), coverage.Missing(), coverage.CompleteStyles(), design.CutOffText(), {}},
            request, tag, wanted);
    } catch (const std::bad_alloc&) {
        return HttpReply::Error(503, {}, QStringLiteral("out of memory")).With("Retry-After", "1");
    } catch (const std::exception& error) {
        return HttpReply::Error(500, {}, QString::fromUtf8(error.what()));
    }
}

std::optional<SignatureService::Drawn>
SignatureService::DrawSeal(CSignatureDesign& design, const SignatureRequest& request,
                           const QByteArray& tag, const std::function<bool()>& wanted)
{
    ++m_metrics.rendersInFlight;
    const auto done = qScopeGuard([this] { --m_metrics.rendersInFlight; });
    design.SetSettings(request.design);
    // Can be asked only after SetSettings(), as it depends on the name just set. This refusal
    // leaves before the render is counted or timed.
    if (design.SealMissing()) {
        return HttpReply::Error(422, QStringLiteral("text"),
                                QStringLiteral("the name has no letter a seal can be cut from"));
    }
    ++m_metrics.renders;
    QElapsedTimer timer;
    timer.start();
    std::variant<QByteArray, HttpReply> file = SealFile(design, request);
    // The seal is drawn and encoded in one go.
    m_metrics.renderSeconds.Observe(Seconds(timer));
    if (auto* refused = std::get_if<HttpReply>(&file))
        return std::move(*refused);
    // The empty fields mean that a seal's answer reports no missing or cut characters.
    return Kept({std::get<QByteArray>(std::move(file)), {}, {}, {}, {}}, request, tag, wanted);
}

// The last step of both kinds of drawing. The picture is stored before this returns, and so before
// Fly() removes the flight; Join() relies on that order when it looks in the cache a second time.
std::optional<SignatureService::Drawn> SignatureService::Kept(ResponseCache::Entry entry,
                                                              const SignatureRequest& request,
                                                              const QByteArray& tag,
                                                              const std::function<bool()>& wanted)
{
    // Compressed once here, for every client that takes it from the cache.
    if (ContentCoding::Compressible(ExportFormatFor(request.format)->mimeType))
        entry.compressed = ContentCoding::Gzip(entry.body);
    // Compressing may take a while, so the clients are asked for once more before the picture
    // takes up room in the cache.
    if (!wanted())
        return std::nullopt;
    m_cache.Store(tag, entry);
    return entry;
}

// A text too long for the picture even at the least size is drawn up to its
// last whole line; a strict request wants all of it or nothing.
HttpReply SignatureService::CutRefusal(const QString& cutOff)
{
    // Counted in code points, not in QString's 16-bit units: an emoji stored as a surrogate pair
    // is one character in the message.
    return HttpReply::Error(422, QStringLiteral("text"),
                            QStringLiteral("the text is too long to fit whole: its last %1 "
                                           "characters would be left out")
                                .arg(cutOff.toUcs4().size()));
}

// Strictness is judged here, on each answer, and not while drawing, so strict and lenient requests
// can share an entry. The first fault found is the one reported: missing characters, then text cut
// off, then the ink.
HttpReply SignatureService::FromEntry(const SignatureRequest& request,
                                      const ResponseCache::Entry& entry, const QByteArray& tag)
{
    if (request.strict && !entry.missing.isEmpty()) {
        return HttpReply::Error(
            422, QStringLiteral("text"),
            QStringLiteral("the style cannot draw %1").arg(entry.missing.join(QLatin1Char(' '))));
    }
    if (request.strict && !entry.cutOff.isEmpty())
        return CutRefusal(entry.cutOff);
    if (request.strict) {
        // Worked out from the request's own design; the entry holds nothing about the ink.
        if (const InkContrast contrast(request.design); !contrast.Readable())
            return HttpReply::Error(422, QStringLiteral("ink"), contrast.Message());
    }
    return PictureReply(request, entry, tag);
}

HttpReply SignatureService::PictureReply(const SignatureRequest& request,
                                         const ResponseCache::Entry& entry, const QByteArray& tag)
{
    // Used below without a null test, so request.format must name a format of the table.
    const ExportFormat* format = ExportFormatFor(request.format);
    HttpReply reply;
    // Both forms of the file go into the reply; Finish() settles later which one the client gets.
    reply.body = entry.body;
    reply.compressed = entry.compressed;
    reply.With("Content-Type", format->mimeType)
        .With("ETag", tag)
        .With("Cache-Control", kPictureCaching);
    if (request.format == QLatin1String("svg"))
        reply.With("Content-Security-Policy", kSvgPolicy);
    if (!entry.missing.isEmpty()) {
        // With 40 characters missing, the header lists the first 32 and then "…", while
        // X-Missing-Count still says 40. With exactly 32 there is no ellipsis.
        QStringList listed = entry.missing.first(std::min(entry.missing.size(), kListedMissing));
        if (listed.size() < entry.missing.size())
            listed << QStringLiteral("…");
        reply.With("X-Missing-Characters", HeaderText(listed, QStringLiteral(" ")))
            .With("X-Missing-Count", QByteArray::number(entry.missing.size()));
        // No style may draw the whole text: the header is left out, not sent empty.
        if (!entry.completeStyles.isEmpty())
            reply.With("X-Complete-Styles", HeaderText(entry.completeStyles, QStringLiteral(",")));
    }
    if (!entry.cutOff.isEmpty())
        reply.With("X-Cut-Characters", QByteArray::number(entry.cutOff.toUcs4().size()));
    // The page says so beside its ink control, in its own words, from what the service judged.
    if (request.drawing == SignatureRequest::Drawing::Signature) {
        const InkContrast contrast(request.design);
        if (contrast.LowContrast())
            reply.With("X-Ink-Contrast", contrast.RatioText().toLatin1());
        if (contrast.LikeSeal())
            reply.With("X-Ink-Like-Seal", "1");
    }
    // For a seal as PNG the plain name is "seal.png". The name from FileName() is percent-encoded,
    // so quotes or line breaks in it cannot end the header early.
    if (request.download) {
        // An ASCII name for the clients that cannot read the UTF-8 one: the route's.
        reply.With("Content-Disposition", "attachment; filename=\"" + RouteOf(request.drawing) +
                                              '.' + request.format.toLatin1() +
                                              "\"; filename*=UTF-8''" +
                                              QUrl::toPercentEncoding(request.FileName()));
    }
    return reply;
}

// Takes no parameter but text, which decides the missing characters listed for each style. Without
// it, the default name is used.
HttpReply SignatureService::Styles(const Request& http) const
{
    HttpReply refusal;
    const auto parameters = Parameters(http.query, &refusal);
    if (!parameters)
        return refusal;
    QString text = CSignatureDesign::DefaultName();
    for (const QueryString::Parameter& parameter : *parameters) {
        if (parameter.name != QLatin1String("text"))
            return HttpReply::Error(400, parameter.name, QStringLiteral("unknown parameter"));
        // Runs for each parameter in turn, so a repeated text is refused at its first occurrence
        // and neither value is used.
        if (CountOf(*parameters, parameter.name) > 1)
            return HttpReply::Error(400, parameter.name,
                                    QStringLiteral("the parameter is given more than once"));
        // The limit counts code points: at 100, a text of 100 emoji passes although QString stores
        // it in 200 units.
        if (parameter.value.isEmpty() || parameter.value.toUcs4().size() > m_settings.maxText) {
            return HttpReply::Error(
                400, parameter.name,
                QStringLiteral("the text must have 1 to %1 characters").arg(m_settings.maxText));
        }
        text = parameter.value;
    }

    QJsonArray styles;
    const QStringList names = StyleNames();
    for (int i = 0; i < names.size(); ++i) {
        // The index goes out with the name because MissingCharacters() takes the style by that
        // same number.
        styles.append(QJsonObject{
            {QStringLiteral("index"), i},
            {QStringLiteral("name"), names[i]},
            {QStringLiteral("missing"), Array(m_catalogue.MissingCharacters(text, i))}});
    }
    QJsonArray colors;
    const QStringList colorNames = DesignChoices::ColorNames();
    for (int i = 0; i < colorNames.size(); ++i)
        colors.append(
            QJsonObject{{QStringLiteral("index"), i}, {QStringLiteral("name"), colorNames[i]}});
    QJsonArray sizes;
    for (int i = 0; i < kSizePresetCount; ++i) {
        // The preset's row and its entry in SizeNames() are matched by position alone, so both
        // must keep the same order and length.
        const SizePresetInfo* row = SizePresetRow(i);
        sizes.append(QJsonObject{{QStringLiteral("index"), i},
                                 {QStringLiteral("name"), DesignChoices::SizeNames()[i]},
                                 {QStringLiteral("label"), QString::fromUtf8(row->menuText)},
                                 {QStringLiteral("width"), row->width},
                                 {QStringLiteral("height"), row->height}});
    }
    QJsonArray formats;
    for (const ExportFormat& format : ExportFormats()) {
        formats.append(QJsonObject{{QStringLiteral("extension"), QLatin1String(format.extension)},
                                   {QStringLiteral("mimeType"), QLatin1String(format.mimeType)},
                                   {QStringLiteral("filter"), QString::fromUtf8(format.filter)}});
    }
    QJsonArray choices;
    for (const int dotsPerInch : kPrintResolutions)
        choices.append(dotsPerInch);
    const QJsonObject dpi{{QStringLiteral("min"), kMinDotsPerInch},
                          {QStringLiteral("max"), kMaxDotsPerInch},
                          {QStringLiteral("default"), kDefaultDotsPerInch},
                          {QStringLiteral("choices"), choices}};
    // What can vary between two answers of one program is the text and the length limit, and
    // StylesTag() covers both along with the version. Anything new here that depends on a setting
    // must go into the tag too, or clients would keep a stale copy.
    return HttpReply::Json(200, Compact({{QStringLiteral("text"), text},
                                         {QStringLiteral("styles"), styles},
                                         {QStringLiteral("fillStyle"), m_catalogue.FillStyle()},
                                         {QStringLiteral("colors"), colors},
                                         {QStringLiteral("sizes"), sizes},
                                         {QStringLiteral("formats"), formats},
                                         {QStringLiteral("dpi"), dpi},
                                         {QStringLiteral("maxText"), qint64(m_settings.maxText)},
                                         {QStringLiteral("defaults"), Defaults()},
                                         {QStringLiteral("parameters"),
                                          DesignCatalogue::Parameters(ParameterContext())}}))
        .With("Cache-Control", "public, max-age=86400")
        .With("ETag", StylesTag(m_settings.version, text, m_settings.maxText));
}

// What a picture request without parameters draws.
QJsonObject SignatureService::Defaults()
{
    // A design left as constructed supplies the values, so a changed default in DesignSettings
    // shows up here by itself.
    const DesignSettings design;
    return {{QStringLiteral("text"), design.text},
            {QStringLiteral("style"), design.style},
            {QStringLiteral("color"), design.colorStyle},
            {QStringLiteral("size"), design.sizePreset},
            {QStringLiteral("dpi"), design.dotsPerInch},
            {QStringLiteral("trim"), design.trim},
            // The page's switch: the maker's stamp or none.
            {QStringLiteral("stamp"), design.stamp == Stamp::Maker},
            {QStringLiteral("fill"), design.fillMissing}};
}
