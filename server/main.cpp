// SPDX-License-Identifier: GPL-3.0-or-later
// velqua-server: the signature pictures over HTTP, drawn by the designer's own code.
#include "AccessLog.h"
#include "HttpServer.h"
#include "ListenSocket.h"
#include "ServerOptions.h"
#include "SignatureService.h"
#include "UrlSignature.h"

#include "Imaging.h"
#include "OwnFontConfiguration.h"
#include "RuntimeFolderNotice.h"

#include <QGuiApplication>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int kExitBadInput = 2;
constexpr int kExitCannotServe = 1;
// Descriptors kept for the process itself beside its connections.
constexpr rlim_t kReservedDescriptors = 64;
// Each connection may hold 16 KB of request: at most 64 MB for all of them.
constexpr rlim_t kMostConnections = 4096;
// Connections of the metrics' own address, when it has one.
constexpr unsigned kMetricsConnections = 16;

void Print(FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// A thousand idle clients need a thousand descriptors: the soft limit goes
// up to the hard one, and the connections stay within it.
unsigned ConnectionLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 256;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    getrlimit(RLIMIT_NOFILE, &limit);
    const rlim_t usable = limit.rlim_cur > 2 * kReservedDescriptors
                              ? limit.rlim_cur - kReservedDescriptors
                              : limit.rlim_cur / 2;
    return unsigned(std::min(usable, kMostConnections));
}

sigset_t StopSignals()
{
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    sigaddset(&blocked, SIGINT);
    return blocked;
}

using Clock = std::chrono::steady_clock;

Clock::time_point After(double seconds)
{
    return Clock::now() + std::chrono::milliseconds(qint64(seconds * 1000));
}

// Waits until done() or the end; false when a second stop signal said not to wait.
bool WaitUntil(const sigset_t& stopSignals, Clock::time_point end,
               const std::function<bool()>& done)
{
    const timespec poll{0, 20'000'000};
    while (!done() && Clock::now() < end) {
        if (sigtimedwait(&stopSignals, nullptr, &poll) > 0)
            return false;
    }
    return true;
}

// After a stop signal: unready at once, but still taking requests for the
// drain delay, as a balancer learns only at its next check and an
// orchestrator's routes change later still; then the socket closes and every
// request begun may finish within the grace period. The metrics' own address
// stays open until the end, for whoever watches the drain.
void Drain(SignatureService& service, HttpServer& server, const sigset_t& stopSignals,
           const ServerOptions& options)
{
    service.SetReady(false);
    const bool patient =
        WaitUntil(stopSignals, After(options.drainDelaySeconds), [] { return false; });
    server.StopListening();
    if (patient) {
        WaitUntil(stopSignals, After(options.graceSeconds),
                  [&server] { return server.Exchanges() == 0; });
    }
}

HttpServer::Settings ServerSettings(const ServerOptions& options, int socket,
                                    SignatureService::Routes routes, unsigned connectionLimit)
{
    return {socket,
            std::chrono::milliseconds(qint64(options.deadlineSeconds * 1000)),
            std::chrono::milliseconds(qint64(options.headDeadlineSeconds * 1000)),
            unsigned(options.idleSeconds),
            connectionLimit,
            unsigned(options.connectionsPerClient),
            routes};
}

int Serve(const ServerOptions& options)
{
    const sigset_t stopSignals = StopSignals();
    QString error;
    QByteArray urlKey;
    if (!options.urlKeyFile.isEmpty()) {
        const std::optional<QByteArray> key = UrlSignature::ReadKey(options.urlKeyFile, &error);
        if (!key) {
            Print(stderr, QStringLiteral("velqua-server: %1\n").arg(error));
            return kExitBadInput;
        }
        urlKey = *key;
    }
    const int socket = OpenListenSocket(options.host, options.port, &error);
    if (socket < 0) {
        Print(stderr, QStringLiteral("velqua-server: %1\n").arg(error));
        return kExitCannotServe;
    }
    const bool metricsApart = !options.metricsHost.isEmpty();
    const int metricsSocket =
        metricsApart ? OpenListenSocket(options.metricsHost, options.metricsPort, &error) : -1;
    if (metricsApart && metricsSocket < 0) {
        close(socket);
        Print(stderr, QStringLiteral("velqua-server: %1\n").arg(error));
        return kExitCannotServe;
    }
    QList<QByteArray> origins;
    for (const QString& origin : options.allowedOrigins)
        origins << origin.toLatin1();
    SignatureService service({options.workers, options.queue, qint64(options.cacheMb) << 20,
                              options.maxText, QByteArrayLiteral(VELQUA_VERSION), urlKey, origins});
    AccessLog log(stderr, service.Metrics().logLinesDropped);
    HttpServer server(service, log,
                      ServerSettings(options, socket,
                                     metricsApart ? SignatureService::Routes::AllButMetrics
                                                  : SignatureService::Routes::All,
                                     ConnectionLimit()));
    // A scraper or two: a handful of connections is plenty.
    std::optional<HttpServer> metrics;
    if (metricsApart) {
        metrics.emplace(service, log,
                        ServerSettings(options, metricsSocket,
                                       SignatureService::Routes::MetricsOnly, kMetricsConnections));
    }
    if (!server.Start(&error) || (metrics && !metrics->Start(&error))) {
        Print(stderr, QStringLiteral("velqua-server: %1\n").arg(error));
        return kExitCannotServe;
    }
    // The metrics' address first: whoever waits for "listening on" has both.
    if (metrics) {
        Print(stderr, QStringLiteral("velqua-server: metrics on http://%1/metrics\n")
                          .arg(ListenAddress(metricsSocket)));
    }
    Print(stderr, QStringLiteral("velqua-server: listening on http://%1/ with %2 workers\n")
                      .arg(ListenAddress(socket))
                      .arg(options.workers));
    int received = 0;
    sigwait(&stopSignals, &received);
    Print(stderr, QStringLiteral("velqua-server: %1: draining\n")
                      .arg(QString::fromLatin1(sigabbrev_np(received))));
    Drain(service, server, stopSignals, options);
    service.StopWork();
    server.Stop();
    if (metrics)
        metrics->Stop();
    Print(stderr, QStringLiteral("velqua-server: stopped\n"));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // No window is ever shown: draw without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QString error;
    const auto options =
        ServerOptions::Parse(arguments, QProcessEnvironment::systemEnvironment(), &error);
    if (!options) {
        Print(stderr,
              QStringLiteral("velqua-server: %1\nTry velqua-server --help for the options.\n")
                  .arg(error));
        return kExitBadInput;
    }
    if (options->mode == ServerOptions::Mode::Help) {
        Print(stdout, ServerOptions::Usage());
        return 0;
    }
    if (options->mode == ServerOptions::Mode::Version) {
        Print(stdout, QStringLiteral("velqua-server " VELQUA_VERSION "\n"));
        return 0;
    }
    // Every thread started from here on leaves the stop signals to this one.
    const sigset_t stopSignals = StopSignals();
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    imaging::DropRuntimeFolderNotice();
    imaging::UseOwnFontConfiguration();
    // Qt is given the program name alone: its own options are not ours.
    int qtArgumentCount = 1;
    QGuiApplication app(qtArgumentCount, argv);
    const imaging::StartupToken token = imaging::Startup();
    const int status = Serve(*options);
    imaging::Shutdown(token);
    return status;
}
