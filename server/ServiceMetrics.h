// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QMap>

#include <array>
#include <atomic>
#include <mutex>
#include <tuple>

//! The service's counters, written by every thread and read as Prometheus
//! text. Labels come from small fixed sets (routes, formats, statuses), never
//! from a client's text.
class ServiceMetrics final {
public:
    //! A time histogram with fixed buckets, in seconds.
    class Histogram final {
    public:
        void Observe(double seconds);
        //! Its lines in the text format, under name.
        QByteArray Text(const char* name, const char* help) const;

    private:
        static constexpr std::array<double, 12> kBounds = {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                           0.1,   0.25,   0.5,   1,    2.5,   10};
        mutable std::mutex m_lock;
        std::array<quint64, kBounds.size()> m_counts{};
        quint64 m_count = 0;
        double m_sum = 0;
    };

    void CountRequest(const QByteArray& route, const QByteArray& format, int status);
    void CountRejected(const QByteArray& reason);

    Histogram renderSeconds;
    Histogram encodeSeconds;
    std::atomic<int> rendersInFlight{0};
    std::atomic<quint64> renders{0};          //!< pictures begun to be drawn
    std::atomic<quint64> rendersAbandoned{0}; //!< given up once nobody waited for them
    std::atomic<quint64> logLinesDropped{0};  //!< access log lines the full queue turned away
    std::atomic<int> queueLength{0};

    //! The whole exposition; the cache's figures are read by the caller.
    QByteArray Text(qint64 cacheHits, qint64 cacheMisses, qint64 cacheBytes) const;

private:
    mutable std::mutex m_lock;
    QMap<std::tuple<QByteArray, QByteArray, int>, quint64> m_requests;
    QMap<QByteArray, quint64> m_rejected;
};
