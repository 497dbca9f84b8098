// SPDX-License-Identifier: GPL-3.0-or-later
// velqua-server under the traffic of the open internet, over real sockets:
// framing a proxy could read otherwise, heads trickled for ever, readers too
// slow to take a large picture, clients asking for compression, ranges and
// other origins, and the same picture asked for by many at once.
#include "HttpConnection.h"
#include "ServerProcess.h"
#include "SharedServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <libdeflate.h>

#include <fcntl.h>
#include <iostream>
#include <memory>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr qint64 kMegabyte = 1 << 20;

// The value of one sample of the metrics, by name with its labels; -1 when absent.
double Sample(int port, const QByteArray& name)
{
    const HttpAnswer metrics = HttpConnection::Get(port, "/metrics");
    for (const QByteArray& line : metrics.body.split('\n')) {
        if (line.startsWith(QByteArray(name + ' ')))
            return line.mid(name.size() + 1).toDouble();
    }
    return -1;
}

QByteArray Gunzipped(const QByteArray& compressed)
{
    libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
    QByteArray bytes(16 * kMegabyte, Qt::Uninitialized);
    size_t size = 0;
    const libdeflate_result result =
        libdeflate_gzip_decompress(decompressor, compressed.constData(), size_t(compressed.size()),
                                   bytes.data(), size_t(bytes.size()), &size);
    libdeflate_free_decompressor(decompressor);
    return result == LIBDEFLATE_SUCCESS ? bytes.left(qsizetype(size)) : QByteArray();
}

QJsonObject ErrorOf(const HttpAnswer& answer)
{
    return QJsonDocument::fromJson(answer.body).object()["error"].toObject();
}

class ServerTraffic : public SharedServer {
protected:
    //! The parts of target's picture that ranges ask for.
    static void CheckRanges(const QByteArray& target);
};

// Heads that a proxy in front could frame otherwise than the service: each is
// refused once, and nothing after it on the connection is read as a request.
TEST_F(ServerTraffic, FramingFaultsAreRefusedAndTheConnectionCloses)
{
    const QByteArray smuggled = "GET /metrics HTTP/1.1\r\nHost: x\r\n\r\n";
    const struct {
        const char* label;
        QByteArray request;
        bool ours; //!< answered in the service's JSON, not by the HTTP library
    } cases[] = {
        {"Transfer-Encoding and Content-Length",
         "GET /healthz HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\nTransfer-Encoding: "
         "chunked\r\n\r\n"
         "0\r\n\r\n" +
             smuggled,
         true},
        {"two Content-Lengths",
         "GET /healthz HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nContent-Length: 38\r\n\r\n" +
             smuggled,
         true},
        {"a second Content-Length that is no number",
         "GET /healthz HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nContent-Length: abc\r\n\r\n" +
             smuggled,
         true},
        // The library reads the first Content-Length before the service sees the head.
        {"Content-Length that is no number",
         "GET /healthz HTTP/1.1\r\nHost: x\r\nContent-Length: abc\r\n\r\n" + smuggled, false},
        {"HTTP/1.1 without Host", "GET /healthz HTTP/1.1\r\n\r\n" + smuggled, true},
        {"two Host fields", "GET /healthz HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n" + smuggled, true},
        {"a chunked body on GET",
         "GET /healthz HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n26\r\n" + smuggled +
             "\r\n0\r\n\r\n",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        HttpConnection connection(Port());
        ASSERT_TRUE(connection.Send(c.request));
        const HttpAnswer answer = connection.Read();
        EXPECT_EQ(answer.status, 400);
        if (c.ours) {
            EXPECT_EQ(ErrorOf(answer)["status"].toInt(), 400) << answer.body.toStdString();
            EXPECT_EQ(answer.Header("x-content-type-options"), "nosniff");
            EXPECT_EQ(answer.Header("connection").toLower(), "close");
        }
        EXPECT_EQ(connection.Read().status, 0) << "a request after the fault was served";
    }
    // HTTP/1.0 needs no Host.
    HttpConnection old(Port());
    ASSERT_TRUE(old.Send("GET /healthz HTTP/1.0\r\n\r\n"));
    EXPECT_EQ(old.Read().status, 200);
}

TEST_F(ServerTraffic, ABodyOnAReadIsRefusedAlikeOnEveryRouteAndLoggedAsSent)
{
    for (const QByteArray target : {"/", "/healthz", "/readyz", "/metrics", "/v1/styles",
                                    "/v1/signature.png?size=small", "/nothing"}) {
        for (const QByteArray method : {"GET", "HEAD"}) {
            SCOPED_TRACE(QByteArray(method + ' ' + target).toStdString());
            HttpConnection connection(Port());
            ASSERT_TRUE(connection.Send(method + ' ' + target +
                                        " HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello"));
            const HttpAnswer answer = connection.Read(method == "HEAD");
            EXPECT_EQ(answer.status, 400);
            EXPECT_EQ(answer.Header("content-type"), "application/json; charset=utf-8");
            EXPECT_EQ(connection.Read().status, 0);
        }
    }
    // Logged with the status sent, once the log has caught up.
    bool logged = false;
    for (int i = 0; i < 200 && !logged; ++i, QThread::msleep(10))
        logged = s_server->Log().contains("GET /readyz 400 ");
    EXPECT_TRUE(logged) << s_server->Log().right(2000).toStdString();
}

// The page's files, the catalogue, the metrics and SVG pictures (the seal alone too) go out
// compressed to clients that take gzip, as the same bytes; pictures that are
// compressed already do not.
TEST_F(ServerTraffic, TextIsCompressedForClientsThatTakeIt)
{
    for (const QByteArray target : {"/v1/signature.svg?size=small&text=gzip",
                                    "/v1/seal.svg?text=gzip", "/v1/styles", "/", "/metrics"}) {
        // The first request for each target may be the one that draws it.
        for (const QByteArray accepted : {"gzip", "br, gzip;q=0.8", "*"}) {
            SCOPED_TRACE(QByteArray(target + " with " + accepted).toStdString());
            const HttpAnswer compressed = Get(target, {"Accept-Encoding: " + accepted});
            const HttpAnswer plain = Get(target);
            ASSERT_EQ(plain.status, 200);
            ASSERT_EQ(compressed.status, 200);
            EXPECT_TRUE(plain.Header("content-encoding").isEmpty());
            EXPECT_EQ(compressed.Header("content-encoding"), "gzip");
            EXPECT_TRUE(compressed.Header("vary").contains("Accept-Encoding"));
            EXPECT_LT(compressed.body.size(), plain.body.size());
            if (target != "/metrics") {
                EXPECT_TRUE(Gunzipped(compressed.body) == plain.body);
                EXPECT_NE(compressed.Header("etag"), plain.Header("etag"));
            }
        }
        EXPECT_TRUE(
            Get(target, {"Accept-Encoding: gzip;q=0"}).Header("content-encoding").isEmpty());
    }
    const HttpAnswer png = Get("/v1/signature.png?size=small&text=gzip", {"Accept-Encoding: gzip"});
    EXPECT_TRUE(png.Header("content-encoding").isEmpty());
    EXPECT_TRUE(png.Header("vary").isEmpty());

    // Each form is its own entity; a 304 says the length its 200 had, never 0.
    for (const QList<QByteArray>& coding : {QList<QByteArray>{}, {"Accept-Encoding: gzip"}}) {
        const QByteArray target = "/v1/signature.svg?size=small&text=gzip";
        const HttpAnswer whole = Get(target, coding);
        HttpConnection connection(Port());
        ASSERT_TRUE(connection.Send(
            "GET " + target + " HTTP/1.1\r\nHost: x\r\nIf-None-Match: " + whole.Header("etag") +
            "\r\n" + (coding.isEmpty() ? QByteArray() : coding.first() + "\r\n") + "\r\n"));
        const HttpAnswer notModified = connection.Read();
        EXPECT_EQ(notModified.status, 304);
        EXPECT_EQ(notModified.Header("etag"), whole.Header("etag"));
        EXPECT_EQ(notModified.Header("content-length").toLongLong(), whole.body.size());
        // Still in step: the 304 sent no body.
        EXPECT_EQ(connection.Request("GET", "/healthz").status, 200);
    }
}

TEST_F(ServerTraffic, APictureComesInTheRangeAsked)
{
    for (const QByteArray target :
         {"/v1/signature.png?size=small&text=range", "/v1/seal.png?text=range&side=300"}) {
        SCOPED_TRACE(target.toStdString());
        CheckRanges(target);
    }
}

void ServerTraffic::CheckRanges(const QByteArray& target)
{
    const HttpAnswer whole = Get(target);
    ASSERT_EQ(whole.status, 200);
    EXPECT_EQ(whole.Header("accept-ranges"), "bytes");
    const qsizetype size = whole.body.size();
    const QByteArray tag = whole.Header("etag");
    const QByteArray total = '/' + QByteArray::number(size);
    const struct {
        QList<QByteArray> headers;
        int status;
        qsizetype from;
        qsizetype length; //!< of the part, for a 206
        QByteArray contentRange;
    } cases[] = {
        {{"Range: bytes=0-99"}, 206, 0, 100, "bytes 0-99" + total},
        {{"Range: bytes=100-"},
         206,
         100,
         size - 100,
         "bytes 100-" + QByteArray::number(size - 1) + total},
        {{"Range: bytes=-50"},
         206,
         size - 50,
         50,
         "bytes " + QByteArray::number(size - 50) + '-' + QByteArray::number(size - 1) + total},
        {{"Range: bytes=10-" + QByteArray::number(size * 2)},
         206,
         10,
         size - 10,
         "bytes 10-" + QByteArray::number(size - 1) + total},
        {{"Range: bytes=" + QByteArray::number(size) + '-'},
         416,
         0,
         0,
         "bytes */" + QByteArray::number(size)},
        {{"Range: bytes=0-1,5-6"}, 200, 0, size, {}},
        {{"Range: bytes=9-3"}, 200, 0, size, {}},
        {{"Range: pages=1"}, 200, 0, size, {}},
        {{"Range: bytes=0-9", "If-Range: \"another\""}, 200, 0, size, {}},
        {{"Range: bytes=0-9", "If-Range: " + tag}, 206, 0, 10, "bytes 0-9" + total},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.headers.join(" / ").toStdString());
        const HttpAnswer part = Get(target, c.headers);
        EXPECT_EQ(part.status, c.status);
        EXPECT_EQ(part.Header("content-range"), c.contentRange);
        if (c.status == 416) {
            EXPECT_EQ(ErrorOf(part)["status"].toInt(), 416);
        } else {
            EXPECT_TRUE(part.body == whole.body.mid(c.from, c.length));
        }
    }
}

TEST_F(ServerTraffic, TheCatalogueHasAnEntityTagAndTakesItsTextOnce)
{
    const HttpAnswer styles = Get("/v1/styles?text=%E7%8E%8B");
    ASSERT_EQ(styles.status, 200);
    const QByteArray tag = styles.Header("etag");
    EXPECT_TRUE(tag.startsWith('"') && tag.size() > 10);
    EXPECT_NE(Get("/v1/styles").Header("etag"), tag);
    EXPECT_EQ(Get("/v1/styles?text=%E7%8E%8B", {"If-None-Match: " + tag}).status, 304);
    const HttpAnswer twice = Get("/v1/styles?text=a&text=b");
    EXPECT_EQ(twice.status, 400);
    EXPECT_EQ(ErrorOf(twice)["parameter"].toString(), QStringLiteral("text"));
}

// No header can grow past what an answer may carry: a long list of
// characters a style lacks is cut, with the whole count beside it.
TEST(ServerHeaders, ALongListOfMissingCharactersIsCutAndCounted)
{
    ServerProcess server({QStringLiteral("--max-text"), QStringLiteral("2000")});
    ASSERT_NE(server.Port(), 0) << server.Log().toStdString();
    QString text;
    for (char32_t syllable = 0xAC00; syllable < 0xAC00 + 600; ++syllable)
        text += QString::fromUcs4(&syllable, 1);
    const HttpAnswer answer = HttpConnection::Get(
        server.Port(), "/v1/signature.png?size=small&text=" + QUrl::toPercentEncoding(text));
    ASSERT_EQ(answer.status, 200) << answer.body.left(300).toStdString();
    const int count = answer.Header("x-missing-count").toInt();
    EXPECT_GT(count, 32);
    const QStringList listed =
        QUrl::fromPercentEncoding(answer.Header("x-missing-characters")).split(QLatin1Char(' '));
    EXPECT_EQ(listed.size(), 33);
    EXPECT_EQ(listed.last(), QStringLiteral("…"));
}

TEST(ServerOrigins, OtherOriginsReadTheApiOnlyWhenAllowed)
{
    ServerProcess open({QStringLiteral("--allow-origin"), QStringLiteral("https://a.example"),
                        QStringLiteral("--allow-origin"), QStringLiteral("http://b.example:8080")});
    ServerProcess closed;
    ASSERT_NE(open.Port(), 0) << open.Log().toStdString();
    ASSERT_NE(closed.Port(), 0);
    const QByteArray preflight = "OPTIONS /v1/signature.png?text=a HTTP/1.1\r\nHost: x\r\n"
                                 "Access-Control-Request-Method: GET\r\n"
                                 "Access-Control-Request-Headers: if-none-match\r\n";
    const struct {
        const char* label;
        int port;
        QByteArray origin;
        QByteArray allowed; //!< the Access-Control-Allow-Origin expected; empty for none
    } cases[] = {
        {"allowed", open.Port(), "https://a.example", "https://a.example"},
        {"allowed with a port", open.Port(), "http://b.example:8080", "http://b.example:8080"},
        {"another origin", open.Port(), "https://c.example", {}},
        {"off by default", closed.Port(), "https://a.example", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        for (const QByteArray target : {"/v1/styles", "/v1/seal.png?text=a&side=16"}) {
            SCOPED_TRACE(target.toStdString());
            const HttpAnswer api = HttpConnection::Get(c.port, target, {"Origin: " + c.origin});
            EXPECT_EQ(api.status, 200);
            EXPECT_EQ(api.Header("access-control-allow-origin"), c.allowed);
            if (!c.allowed.isEmpty()) {
                EXPECT_TRUE(
                    api.Header("access-control-expose-headers").contains("X-Missing-Characters"));
            }
        }
        HttpConnection connection(c.port);
        ASSERT_TRUE(connection.Send(preflight + "Origin: " + c.origin + "\r\n\r\n"));
        const HttpAnswer answer = connection.Read();
        EXPECT_EQ(answer.status, c.allowed.isEmpty() ? 405 : 204);
        EXPECT_EQ(answer.Header("access-control-allow-origin"), c.allowed);
        if (!c.allowed.isEmpty()) {
            EXPECT_EQ(answer.Header("access-control-allow-methods"), "GET, HEAD");
            EXPECT_TRUE(answer.Header("access-control-allow-headers").contains("If-None-Match"));
            // A preflight keeps the connection for the request it clears.
            EXPECT_EQ(connection.Request("GET", "/healthz").status, 200);
        }
    }
    // The page and the health checks are no API: never opened to other origins.
    EXPECT_TRUE(HttpConnection::Get(open.Port(), "/", {"Origin: https://a.example"})
                    .Header("access-control-allow-origin")
                    .isEmpty());
}

TEST(ServerOrigins, AnOriginThatIsNotOneIsRefusedAtStart)
{
    for (const char* origin :
         {"https://a.example/path", "a.example", "https://a.example\nX: y", ""}) {
        SCOPED_TRACE(origin);
        QProcess server;
        server.start(QStringLiteral(VELQUA_SERVER_PATH),
                     {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"),
                      QStringLiteral("--allow-origin"), QString::fromLatin1(origin)});
        ASSERT_TRUE(server.waitForFinished(30'000));
        EXPECT_EQ(server.exitCode(), 2);
        EXPECT_TRUE(server.readAllStandardError().contains("--allow-origin"));
    }
}

TEST(ServerMetricsAddress, MetricsAreServedApartAndOnlyThere)
{
    ServerProcess server({QStringLiteral("--metrics-listen"), QStringLiteral("127.0.0.1:0")});
    ASSERT_NE(server.Port(), 0) << server.Log().toStdString();
    const int metricsPort = server.MetricsPort();
    ASSERT_NE(metricsPort, 0) << server.Log().toStdString();
    ASSERT_EQ(HttpConnection::Get(server.Port(), "/v1/signature.png?size=small").status, 200);
    EXPECT_EQ(HttpConnection::Get(server.Port(), "/metrics").status, 404);
    const HttpAnswer metrics = HttpConnection::Get(metricsPort, "/metrics");
    EXPECT_EQ(metrics.status, 200);
    EXPECT_TRUE(metrics.body.contains(
        R"(velqua_http_requests_total{route="signature",format="png",status="200"} 1)"));
    for (const QByteArray target : {"/", "/v1/styles", "/v1/signature.png", "/healthz"})
        EXPECT_EQ(HttpConnection::Get(metricsPort, target).status, 404) << target.toStdString();
}

TEST(ServerClients, OneAddressHoldsNoMoreConnectionsThanItsLimit)
{
    ServerProcess server({QStringLiteral("--connections-per-client"), QStringLiteral("3")});
    ASSERT_NE(server.Port(), 0) << server.Log().toStdString();
    std::vector<std::unique_ptr<HttpConnection>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<HttpConnection>(server.Port()));
        ASSERT_EQ(held.back()->Request("GET", "/healthz").status, 200) << i;
    }
    HttpConnection fourth(server.Port());
    EXPECT_EQ(fourth.Request("GET", "/healthz").status, 0);
    held.pop_back();
    // The closed one is counted out as soon as the server has seen it go.
    int status = 0;
    for (int i = 0; i < 100 && status != 200; ++i, QThread::msleep(20))
        status = HttpConnection::Get(server.Port(), "/healthz").status;
    EXPECT_EQ(status, 200);
}

// Requests at once on connections of their own: also the case that lets
// ThreadSanitizer see the cache, the pictures in flight and the metrics
// shared between the connection thread and the workers.
TEST(ServerFlights, IdenticalRequestsInFlightAreDrawnOnce)
{
    ServerProcess server({QStringLiteral("--workers"), QStringLiteral("2"),
                          QStringLiteral("--queue"), QStringLiteral("8")});
    ASSERT_NE(server.Port(), 0);
    std::vector<std::unique_ptr<HttpConnection>> clients;
    for (int i = 0; i < 6; ++i) {
        clients.push_back(std::make_unique<HttpConnection>(server.Port()));
        ASSERT_TRUE(clients.back()->Send(
            "GET /v1/signature.png?size=large&color=0&text=once HTTP/1.1\r\nHost: x\r\n\r\n"));
    }
    QByteArray first;
    for (auto& client : clients) {
        const HttpAnswer answer = client->Read();
        ASSERT_EQ(answer.status, 200);
        if (first.isEmpty())
            first = answer.body;
        EXPECT_TRUE(answer.body == first);
    }
    EXPECT_EQ(Sample(server.Port(), "velqua_renders_total"), 1);
}

// Clients asking at once for pictures some of which others ask for too, some
// drawn and some cached: each gets the picture of its own request. Under
// ThreadSanitizer this has the cache, the drawings in flight and the metrics
// read on the connection thread while workers write them.
TEST(ServerFlights, ClientsAtOnceEachGetThePictureTheyAskedFor)
{
    ServerProcess server({QStringLiteral("--workers"), QStringLiteral("2"),
                          QStringLiteral("--queue"), QStringLiteral("64")});
    ASSERT_NE(server.Port(), 0);
    constexpr int kClients = 8;
    constexpr int kNames = 6;
    std::vector<std::unique_ptr<HttpConnection>> clients;
    for (int client = 0; client < kClients; ++client) {
        clients.push_back(std::make_unique<HttpConnection>(server.Port()));
        QByteArray requests;
        // Half the clients share their names with another, in another order.
        for (int i = 0; i < kNames; ++i) {
            const int name = (client % 2 == 0 ? i : kNames - 1 - i) + (client / 2) * kNames / 2;
            requests += "GET /v1/signature.png?size=small&text=n" + QByteArray::number(name) +
                        " HTTP/1.1\r\nHost: x\r\n\r\n";
        }
        ASSERT_TRUE(clients.back()->Send(requests));
    }
    QMap<QByteArray, QByteArray> pictures; // by entity tag
    for (int client = 0; client < kClients; ++client) {
        for (int i = 0; i < kNames; ++i) {
            const HttpAnswer answer = clients[size_t(client)]->Read();
            ASSERT_EQ(answer.status, 200) << client << ' ' << i;
            const QByteArray tag = answer.Header("etag");
            EXPECT_TRUE(pictures.value(tag, answer.body) == answer.body)
                << "two pictures for " << tag.toStdString();
            pictures.insert(tag, answer.body);
        }
    }
    EXPECT_EQ(pictures.size(), kNames / 2 * (kClients / 2 - 1) + kNames);
    EXPECT_EQ(Sample(server.Port(), "velqua_renders_total"), pictures.size());
}

TEST(ServerLoad, APictureNobodyWaitsForIsGivenUpAndNotCached)
{
    ServerProcess server({QStringLiteral("--workers"), QStringLiteral("1"),
                          QStringLiteral("--deadline"), QStringLiteral("0.1")});
    ASSERT_NE(server.Port(), 0);
    const QByteArray target = "/v1/signature.png?size=large&color=0&text=late";
    EXPECT_EQ(HttpConnection::Get(server.Port(), target).status, 503);
    double abandoned = 0;
    for (int i = 0; i < 500 && abandoned < 1; ++i, QThread::msleep(20))
        abandoned = Sample(server.Port(), "velqua_renders_abandoned_total");
    EXPECT_EQ(abandoned, 1);
    EXPECT_EQ(Sample(server.Port(), "velqua_cache_bytes"), 0);
    EXPECT_EQ(HttpConnection::Get(server.Port(), target).status, 503) << "served from the cache";
}

// A hundred clients reading a large picture slower than it is sent share the
// one copy the cache holds: the memory they cost is their connections', not
// the picture's again and again, and everyone else is served meanwhile.
TEST(ServerLoad, SlowReadersOfALargePictureShareItsOneCopy)
{
    ServerProcess server({QStringLiteral("--workers"), QStringLiteral("1")});
    ASSERT_NE(server.Port(), 0);
    const QByteArray request =
        "GET /v1/signature.png?size=large&color=0&text=slow HTTP/1.1\r\nHost: x\r\n\r\n";
    HttpConnection warm(server.Port());
    ASSERT_TRUE(warm.Send(request));
    const qsizetype size = warm.Read().body.size();
    ASSERT_GT(size, 4 * kMegabyte);
    const qint64 before = server.ResidentBytes();

    std::vector<std::unique_ptr<HttpConnection>> readers;
    for (int i = 0; i < 100; ++i) {
        readers.push_back(std::make_unique<HttpConnection>(server.Port()));
        ASSERT_TRUE(readers.back()->Send(request));
    }
    // Each takes a little, as a reader at a kilobyte a second would.
    for (int round = 0; round < 5; ++round) {
        for (auto& reader : readers)
            reader->ReadSome(1024);
        QThread::msleep(100);
    }
    const qint64 during = server.ResidentBytes();
    QElapsedTimer probe;
    probe.start();
    const HttpAnswer small =
        HttpConnection::Get(server.Port(), "/v1/signature.png?size=small&text=probe");
    std::cout << "probe beside 100 slow readers: " << probe.elapsed() << " ms; resident "
              << before / kMegabyte << " MB before, " << during / kMegabyte << " MB with them\n";
    EXPECT_EQ(small.status, 200);
    EXPECT_LE(during - before, 20 * kMegabyte);
    readers.clear();
    QThread::msleep(300);
    EXPECT_LE(server.ResidentBytes() - before, 20 * kMegabyte);
}

// A client that sends its head a byte at a time stays inside any idle
// time-out; the head deadline closes it, counted from the head's first byte,
// while a client that waits between its requests keeps its connection.
TEST(ServerLoad, HeadsTrickledPastTheDeadlineAreClosedWhileOthersAreServed)
{
    ServerProcess server({QStringLiteral("--head-deadline"), QStringLiteral("1"),
                          QStringLiteral("--idle-timeout"), QStringLiteral("30")});
    ASSERT_NE(server.Port(), 0);
    HttpConnection patient(server.Port());
    ASSERT_EQ(patient.Request("GET", "/healthz").status, 200);
    HttpConnection silent(server.Port());
    // From before the first head begins: no head may be closed within the deadline of this.
    QElapsedTimer clock;
    clock.start();
    std::vector<std::unique_ptr<HttpConnection>> tricklers;
    for (int i = 0; i < 100; ++i) {
        tricklers.push_back(std::make_unique<HttpConnection>(server.Port()));
        ASSERT_TRUE(tricklers.back()->Send("GET /healthz HTTP/1.1\r\nX-Slow: "));
    }
    int open = int(tricklers.size());
    qint64 firstClosed = -1;
    bool served = false;
    while (open > 0 && clock.elapsed() < 5000) {
        open = 0;
        for (auto& trickler : tricklers) {
            if (trickler->IsOpen() && trickler->Send("a") && !trickler->Closed())
                ++open;
            else if (firstClosed < 0)
                firstClosed = clock.elapsed();
        }
        if (!served && clock.elapsed() > 300) {
            served =
                HttpConnection::Get(server.Port(), "/v1/signature.png?size=small").status == 200;
            EXPECT_TRUE(served);
        }
        QThread::msleep(100);
    }
    EXPECT_EQ(open, 0) << "trickled heads still open after 5 s";
    EXPECT_GE(firstClosed, 900) << "closed before the deadline";
    EXPECT_EQ(Sample(server.Port(), "velqua_rejected_requests_total{reason=\"head_deadline\"}"),
              100);
    // Waiting between requests, or before the first, is idle time, not a slow head.
    EXPECT_EQ(patient.Request("GET", "/healthz").status, 200);
    EXPECT_EQ(silent.Request("GET", "/healthz").status, 200);
}

// The log is written by a thread of its own: when nothing reads it, its lines
// are dropped and counted, and the service goes on answering.
TEST(ServerLoad, ALogNobodyReadsHoldsNoAnswerBack)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray fifo = QFile::encodeName(folder.filePath(QStringLiteral("log")));
    ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
    const int reader = open(fifo.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    QProcess server;
    server.setStandardErrorFile(QString::fromLocal8Bit(fifo));
    server.start(QStringLiteral(VELQUA_SERVER_PATH),
                 {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")});
    // The first line says the port; nothing is read after it.
    QByteArray said;
    for (int i = 0; i < 3000 && !said.contains('\n'); ++i) {
        pollfd ready{reader, POLLIN, 0};
        if (poll(&ready, 1, 10) > 0) {
            char chunk[256];
            const ssize_t n = read(reader, chunk, sizeof chunk);
            if (n > 0)
                said.append(chunk, n);
        }
    }
    const int port = QRegularExpression(QStringLiteral(":(\\d+)/"))
                         .match(QString::fromUtf8(said))
                         .captured(1)
                         .toInt();
    ASSERT_NE(port, 0) << said.toStdString();
    HttpConnection connection(port);
    for (int i = 0; i < 6000; ++i)
        ASSERT_EQ(connection.Request("GET", "/healthz?" + QByteArray(200, 'x')).status, 200) << i;
    EXPECT_GT(Sample(port, "velqua_log_lines_dropped_total"), 0);
    server.kill();
    server.waitForFinished();
    close(reader);
}

} // namespace
