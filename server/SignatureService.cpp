// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignatureService.h"

#include "QueryString.h"
#include "UrlSignature.h"

#include "ColorStyle.h"
#include "CoverageReport.h"
#include "DesignChoices.h"
#include "ExportFormat.h"
#include "PrintResolution.h"
#include "SizePreset.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QUrl>

#include <algorithm>
#include <new>

namespace {

const QByteArray kSignaturePrefix = QByteArrayLiteral("/v1/signature.");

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
    return QUrl::toPercentEncoding(texts.join(separator));
}

double Seconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

std::optional<QList<QueryString::Parameter>> Parameters(const QByteArray& query, HttpReply* refusal)
{
    QueryString::Fault fault;
    const auto parameters = QueryString::Parse(query, &fault);
    if (!parameters)
        *refusal = HttpReply::Error(400, fault.parameter, fault.reason);
    return parameters;
}

} // namespace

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
    return m_pool && m_pool->Submit(std::move(work));
}

void SignatureService::StopWork()
{
    std::unique_ptr<RenderPool> pool;
    {
        const std::lock_guard lock(m_poolLock);
        pool.swap(m_pool);
    }
    // The workers finish what they draw, outside the lock: their answers
    // wake connections whose thread may be waiting to submit.
    pool.reset();
}

QStringList SignatureService::StyleNames() const
{
    QStringList names;
    for (const auto* entry : m_catalogue.m_arrStyles)
        names << entry->strName;
    return names;
}

SignatureService::Answer SignatureService::Handle(const Request& request)
{
    const QByteArray& path = request.path;
    const bool picture = path.startsWith(kSignaturePrefix);
    const QByteArray route = picture                ? QByteArrayLiteral("signature")
                             : path == "/v1/styles" ? QByteArrayLiteral("styles")
                             : path == "/healthz"   ? QByteArrayLiteral("healthz")
                             : path == "/readyz"    ? QByteArrayLiteral("readyz")
                             : path == "/metrics"   ? QByteArrayLiteral("metrics")
                             : m_page.Has(path)     ? QByteArrayLiteral("page")
                                                    : QByteArrayLiteral("other");
    const QByteArray format = picture ? path.mid(kSignaturePrefix.size()) : QByteArray();
    // The format label takes only the table's extensions, never what a client made up.
    const QByteArray formatLabel =
        ExportFormatFor(QString::fromLatin1(format)) ? format : QByteArray();
    if (request.method != "GET" && request.method != "HEAD") {
        return {route,
                formatLabel,
                HttpReply::Error(405, {}, QStringLiteral("only GET and HEAD are served"))
                    .With("Allow", "GET, HEAD"),
                {}};
    }
    if (picture)
        return Signature(format, request.query, request.ifNoneMatch);
    if (route == "styles")
        return {route, {}, Styles(request.query), {}};
    if (route == "healthz")
        return {route,
                {},
                HttpReply::Json(200, "{\"alive\":true}\n").With("Cache-Control", "no-store"),
                {}};
    if (route == "readyz")
        return {route, {}, Ready(), {}};
    if (route == "metrics") {
        {
            const std::lock_guard lock(m_poolLock);
            m_metrics.queueLength = m_pool ? m_pool->Queued() : 0;
        }
        HttpReply reply;
        reply.body = m_metrics.Text(m_cache.Hits(), m_cache.Misses(), m_cache.Bytes());
        reply.With("Content-Type", "text/plain; version=0.0.4; charset=utf-8")
            .With("Cache-Control", "no-store");
        return {route, {}, reply, {}};
    }
    if (route == "page")
        return {route, {}, m_page.Answer(path, request.ifNoneMatch), {}};
    return {route, {}, HttpReply::Error(404, {}, QStringLiteral("no such resource")), {}};
}

HttpReply SignatureService::Ready() const
{
    return HttpReply::Json(m_ready ? 200 : 503,
                           m_ready ? "{\"ready\":true}\n" : "{\"ready\":false}\n")
        .With("Cache-Control", "no-store");
}

SignatureService::Answer SignatureService::Signature(const QByteArray& format,
                                                     const QByteArray& query,
                                                     const QByteArray& ifNoneMatch)
{
    const QByteArray route = QByteArrayLiteral("signature");
    const QByteArray label = ExportFormatFor(QString::fromLatin1(format)) ? format : QByteArray();
    HttpReply refusal;
    auto parameters = Parameters(query, &refusal);
    if (!parameters)
        return {route, label, refusal, {}};
    if (!m_settings.urlKey.isEmpty()) {
        if (const std::optional<HttpReply> unsigned_ =
                Unsigned(kSignaturePrefix + format, *parameters))
            return {route, label, *unsigned_, {}};
        parameters->removeIf([](const QueryString::Parameter& parameter) {
            return parameter.name == UrlSignature::ParameterName();
        });
    }
    const auto read = SignatureRequest::Read(QString::fromUtf8(format), *parameters,
                                             {StyleNames(), m_settings.maxText});
    if (const auto* refused = std::get_if<SignatureRequest::Refusal>(&read))
        return {route,
                label,
                HttpReply::Error(refused->status, refused->parameter, refused->message),
                {}};
    const SignatureRequest request = std::get<SignatureRequest>(read);
    const QByteArray tag = request.EntityTag(m_settings.version);
    const std::optional<ResponseCache::Entry> cached = m_cache.Find(tag);
    if (cached && request.strict && !cached->missing.isEmpty()) {
        return {route,
                label,
                HttpReply::Error(422, QStringLiteral("text"),
                                 QStringLiteral("the style cannot draw %1")
                                     .arg(cached->missing.join(QLatin1Char(' ')))),
                {}};
    }
    if (cached && request.strict && !cached->cutOff.isEmpty())
        return {route, label, CutRefusal(cached->cutOff), {}};
    // A strict request is not modified only once its text is known to be drawn whole.
    if (HttpReply::Matches(ifNoneMatch, tag) && (!request.strict || cached))
        return {route, label, HttpReply::NotModified(tag, kPictureCaching), {}};
    if (cached)
        return {route, label, PictureReply(request, *cached, tag), {}};
    return {route, label, std::nullopt,
            [this, request, tag](CSignatureDesign& design) { return Draw(design, request, tag); }};
}

std::optional<HttpReply>
SignatureService::Unsigned(const QByteArray& path,
                           const QList<QueryString::Parameter>& parameters) const
{
    const QString name = UrlSignature::ParameterName();
    const auto signature = std::find_if(
        parameters.cbegin(), parameters.cend(),
        [&](const QueryString::Parameter& parameter) { return parameter.name == name; });
    if (signature == parameters.cend())
        return HttpReply::Error(403, name, QStringLiteral("this service draws signed links only"));
    if (!UrlSignature::Verify(m_settings.urlKey, path, parameters, signature->value.toLatin1()))
        return HttpReply::Error(403, name, QStringLiteral("the signature does not match the link"));
    return std::nullopt;
}

HttpReply SignatureService::Draw(CSignatureDesign& design, const SignatureRequest& request,
                                 const QByteArray& tag)
{
    // Nothing thrown may reach the worker's thread.
    try {
        const CoverageReport coverage(design, request.text, request.style, request.fillMissing);
        if (request.strict && !coverage.IsComplete()) {
            return HttpReply::Error(
                422, QStringLiteral("text"),
                QStringLiteral("the style cannot draw %1").arg(coverage.MissingList()));
        }
        ++m_metrics.rendersInFlight;
        const auto done = qScopeGuard([this] { --m_metrics.rendersInFlight; });
        design.m_strText = request.text;
        design.m_bFillMissing = request.fillMissing;
        design.m_nStyle = request.style;
        design.m_nColorStyle = request.colorStyle;
        design.SetSizePreset(request.sizePreset);
        design.m_nDpi = request.dotsPerInch;
        design.m_bTrim = request.trim;
        design.m_eStamp = request.stamp;
        design.m_eSealCut = request.sealCut;
        design.m_ink = request.ink;
        QElapsedTimer timer;
        timer.start();
        design.RenderSignature();
        m_metrics.renderSeconds.Observe(Seconds(timer));
        const QString cutOff = design.CutOffText();
        if (request.strict && !cutOff.isEmpty())
            return CutRefusal(cutOff);
        timer.restart();
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        if (const imaging::Result written = design.WriteSignature(buffer, request.format); !written)
            return HttpReply::Error(500, {}, written.Error());
        m_metrics.encodeSeconds.Observe(Seconds(timer));
        const ResponseCache::Entry entry{buffer.data(), coverage.Missing(),
                                         coverage.CompleteStyles(), cutOff};
        m_cache.Store(tag, entry);
        return PictureReply(request, entry, tag);
    } catch (const std::bad_alloc&) {
        return HttpReply::Error(503, {}, QStringLiteral("out of memory")).With("Retry-After", "1");
    } catch (const std::exception& error) {
        return HttpReply::Error(500, {}, QString::fromUtf8(error.what()));
    }
}

// A text too long for the picture even at the least size is drawn up to its
// last whole line; a strict request wants all of it or nothing.
HttpReply SignatureService::CutRefusal(const QString& cutOff)
{
    return HttpReply::Error(422, QStringLiteral("text"),
                            QStringLiteral("the text is too long to fit whole: its last %1 "
                                           "characters would be left out")
                                .arg(cutOff.toUcs4().size()));
}

HttpReply SignatureService::PictureReply(const SignatureRequest& request,
                                         const ResponseCache::Entry& entry,
                                         const QByteArray& tag) const
{
    const ExportFormat* format = ExportFormatFor(request.format);
    HttpReply reply;
    reply.body = entry.body;
    reply.With("Content-Type", format->mimeType)
        .With("ETag", tag)
        .With("Cache-Control", kPictureCaching);
    if (request.format == QLatin1String("svg"))
        reply.With("Content-Security-Policy", kSvgPolicy);
    if (!entry.missing.isEmpty()) {
        reply.With("X-Missing-Characters", HeaderText(entry.missing, QStringLiteral(" ")))
            .With("X-Complete-Styles", HeaderText(entry.completeStyles, QStringLiteral(",")));
    }
    if (!entry.cutOff.isEmpty())
        reply.With("X-Cut-Characters", QByteArray::number(entry.cutOff.toUcs4().size()));
    if (request.download) {
        reply.With("Content-Disposition", "attachment; filename=\"signature." +
                                              request.format.toLatin1() + "\"; filename*=UTF-8''" +
                                              QUrl::toPercentEncoding(request.FileName()));
    }
    return reply;
}

HttpReply SignatureService::Styles(const QByteArray& query) const
{
    HttpReply refusal;
    const auto parameters = Parameters(query, &refusal);
    if (!parameters)
        return refusal;
    QString text = CSignatureDesign::DefaultName();
    for (const QueryString::Parameter& parameter : *parameters) {
        if (parameter.name != QLatin1String("text"))
            return HttpReply::Error(400, parameter.name, QStringLiteral("unknown parameter"));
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
    return HttpReply::Json(200, Compact({{QStringLiteral("text"), text},
                                         {QStringLiteral("styles"), styles},
                                         {QStringLiteral("fillStyle"), m_catalogue.FillStyle()},
                                         {QStringLiteral("colors"), colors},
                                         {QStringLiteral("sizes"), sizes},
                                         {QStringLiteral("formats"), formats},
                                         {QStringLiteral("dpi"), dpi},
                                         {QStringLiteral("maxText"), qint64(m_settings.maxText)},
                                         {QStringLiteral("defaults"), Defaults()}}))
        .With("Cache-Control", "public, max-age=86400");
}

// What a picture request without parameters draws.
QJsonObject SignatureService::Defaults()
{
    const SignatureRequest request;
    return {{QStringLiteral("text"), CSignatureDesign::DefaultName()},
            {QStringLiteral("style"), request.style},
            {QStringLiteral("color"), request.colorStyle},
            {QStringLiteral("size"), request.sizePreset},
            {QStringLiteral("dpi"), request.dotsPerInch},
            {QStringLiteral("trim"), request.trim},
            // The page's switch: the maker's stamp or none.
            {QStringLiteral("stamp"), request.stamp == Stamp::Maker},
            {QStringLiteral("fill"), request.fillMissing}};
}
