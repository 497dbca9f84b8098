// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServiceMetrics.h"

namespace {

// Keeps the service's counts and writes them in the Prometheus text format. CountRequest and
// CountRejected add to maps keyed by label values, Histogram sorts durations into buckets, and the
// remaining figures are atomics read one by one. Text puts them together, each metric's header
// ahead of its samples. It holds m_lock only while it walks the maps, and the histograms have
// locks of their own, so the result is not a snapshot of a single moment.
QByteArray Number(double value)
{
    return QByteArray::number(value, 'g', 10);
}

QByteArray Header(const char* name, const char* type, const char* help)
{
    // Ends with a newline, so samples can be appended directly.
    return QByteArray("# HELP ") + name + ' ' + help + "\n# TYPE " + name + ' ' + type + '\n';
}

QByteArray Gauge(const char* name, const char* help, double value)
{
    return Header(name, "gauge", help) + name + ' ' + Number(value) + '\n';
}

QByteArray Counter(const char* name, const char* help, double value)
{
    return Header(name, "counter", help) + name + ' ' + Number(value) + '\n';
}

} // namespace

void ServiceMetrics::Histogram::Observe(double seconds)
{
    const std::lock_guard lock(m_lock);
    // There is no break after a match, because the format wants cumulative buckets: 0.03 seconds
    // raises the 0.05 bucket and each larger one up to 10.
    for (size_t i = 0; i < kBounds.size(); ++i) {
        if (seconds <= kBounds[i])
            ++m_counts[i];
    }
    // Counts every observation, even one of 12 seconds that fits no bucket.
    ++m_count;
    m_sum += seconds;
}

QByteArray ServiceMetrics::Histogram::Text(const char* name, const char* help) const
{
    // Held for the whole text, so that buckets, sum and count agree with each other.
    const std::lock_guard lock(m_lock);
    QByteArray text = Header(name, "histogram", help);
    for (size_t i = 0; i < kBounds.size(); ++i) {
        text += QByteArray(name) + "_bucket{le=\"" + Number(kBounds[i]) + "\"} " +
                QByteArray::number(m_counts[i]) + '\n';
    }
    // The format requires the +Inf bucket to equal the count, so m_count serves for both.
    text += QByteArray(name) + "_bucket{le=\"+Inf\"} " + QByteArray::number(m_count) + '\n';
    text += QByteArray(name) + "_sum " + Number(m_sum) + '\n';
    text += QByteArray(name) + "_count " + QByteArray::number(m_count) + '\n';
    return text;
}

void ServiceMetrics::CountRequest(const QByteArray& route, const QByteArray& format, int status)
{
    const std::lock_guard lock(m_lock);
    // A combination not seen before starts at 0 and becomes 1. Until then it has no line in the
    // output.
    ++m_requests[{route, format, status}];
}

void ServiceMetrics::CountRejected(const QByteArray& reason)
{
    const std::lock_guard lock(m_lock);
    ++m_rejected[reason];
}

QByteArray ServiceMetrics::Text(qint64 cacheHits, qint64 cacheMisses, qint64 cacheBytes) const
{
    QByteArray text = Header("velqua_http_requests_total", "counter",
                             "Requests answered, by route, format and status.");
    {
        const std::lock_guard lock(m_lock);
        for (auto i = m_requests.cbegin(); i != m_requests.cend(); ++i) {
            // The map is sorted by its key, so the lines come out by route, then format, then
            // status.
            const auto& [route, format, status] = i.key();
            // Label values go in unescaped, so they must not hold a quote, a backslash or a
            // newline.
            text += "velqua_http_requests_total{route=\"" + route + "\",format=\"" + format +
                    "\",status=\"" + QByteArray::number(status) + "\"} " +
                    QByteArray::number(i.value()) + '\n';
        }
        text += Header("velqua_rejected_requests_total", "counter",
                       "Requests refused for want of capacity or time, by reason.");
        for (auto i = m_rejected.cbegin(); i != m_rejected.cend(); ++i) {
            text += "velqua_rejected_requests_total{reason=\"" + i.key() + "\"} " +
                    QByteArray::number(i.value()) + '\n';
        }
    }
    text += renderSeconds.Text("velqua_render_seconds", "Time to draw a picture.");
    text += encodeSeconds.Text("velqua_encode_seconds", "Time to encode a picture into its file.");
    text += Gauge("velqua_renders_in_flight", "Pictures being drawn now.", rendersInFlight);
    text +=
        Counter("velqua_renders_total",
                "Pictures drawn; clients asking for one being drawn wait for it.", double(renders));
    text += Counter("velqua_renders_abandoned_total",
                    "Pictures given up before the end because nobody waited for them any more.",
                    double(rendersAbandoned));
    text += Counter("velqua_log_lines_dropped_total",
                    "Access log lines dropped because the log could not keep up.",
                    double(logLinesDropped));
    text += Gauge("velqua_queue_length", "Pictures waiting for a worker.", queueLength);
    text +=
        Counter("velqua_cache_hits_total", "Pictures served from the cache.", double(cacheHits));
    text += Counter("velqua_cache_misses_total", "Pictures not found in the cache.",
                    double(cacheMisses));
    text += Gauge("velqua_cache_bytes", "Bytes held by the cache.", double(cacheBytes));
    return text;
}
