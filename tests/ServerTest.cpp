// SPDX-License-Identifier: GPL-3.0-or-later
// velqua-server over real sockets: its files against velqua-sign's, its
// refusals, its caching headers, its catalogue and metrics, and how it bears
// overload, idle crowds and a stop.
#include "HttpConnection.h"
#include "ServerProcess.h"
#include "SharedServer.h"

#include "CSignatureDesign.h"
#include "ExportFormat.h"
#include "PrintResolution.h"
#include "SignatureExport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <csignal>
#include <future>
#include <iterator>
#include <memory>
#include <sys/resource.h>
#include <vector>

#include <gtest/gtest.h>

namespace {

QByteArray Encoded(const QString& text)
{
    // Encodes the UTF-8 bytes, so 王玥 becomes %E7%8E%8B%E7%8E%A5. A '&', '=' or '#' inside the text
    // is escaped too and cannot end the parameter early.
    return QUrl::toPercentEncoding(text);
}

// What velqua-sign writes to standard output for the same choices.
QByteArray SignedBytes(const QStringList& options, const QString& format)
{
    QProcess sign;
    sign.start(QStringLiteral(VELQUA_SIGN_PATH),
               options + QStringList{QStringLiteral("--format"), format, QStringLiteral("--output"),
                                     QStringLiteral("-")});
    // A function that returns a value cannot use ASSERT, so a failure is recorded with ADD_FAILURE
    // and empty bytes are returned. Callers check for empty bytes before comparing, which keeps a
    // failed velqua-sign from being taken for a picture.
    if (!sign.waitForFinished(120'000) || sign.exitStatus() != QProcess::NormalExit ||
        sign.exitCode() != 0) {
        ADD_FAILURE() << "velqua-sign failed: " << sign.readAllStandardError().toStdString();
        return {};
    }
    return sign.readAllStandardOutput();
}

// What velqua-sign --seal-only writes to standard output for the same design and side.
QByteArray SealBytes(const QString& design, int side, const QString& format)
{
    // The design goes in as one unencoded "name=value&name=value" string, not as separate options.
    // SignedBytes then adds the format and the output to standard output, and reports failures.
    return SignedBytes({QStringLiteral("--seal-only"), QStringLiteral("--seal-side"),
                        QString::number(side), QStringLiteral("--design"), design},
                       format);
}

// One server for the cases that leave it as they found it.
class ServerTest : public SharedServer {};

// Each case says the same design twice, once as a query for the server and once as options for
// velqua-sign, and the two files must agree in every byte. That makes 38 cases, each starting a
// velqua-sign process: 24 small ones, 4 larger, 3 for names and print options, 3 for seals and 4
// for inks.
TEST_F(ServerTest, FilesEqualVelquaSignsByteForByte)
{
    struct Case {
        QByteArray query;
        QStringList options;
    };
    // The format is kept beside the case because the two sides take it in different places: the
    // server as the suffix of the path, velqua-sign as --format.
    QList<std::pair<Case, QString>> cases;
    const QStringList formats = {QStringLiteral("png"), QStringLiteral("jpg"),
                                 QStringLiteral("gif"), QStringLiteral("bmp"),
                                 QStringLiteral("svg"), QStringLiteral("pdf")};
    // Every format in every colour style, small; the larger sizes in two.
    for (const QString& format : formats) {
        // The colour styles are numbered 0 to 3; the catalogue test below checks that there are
        // four.
        for (int color = 0; color < 4; ++color) {
            cases.append({{"size=small&color=" + QByteArray::number(color),
                           {QStringLiteral("--size"), QStringLiteral("small"),
                            QStringLiteral("--color"), QString::number(color)}},
                          format});
        }
    }
    for (const char* size : {"medium", "large"}) {
        cases.append({{QByteArray("size=") + size + "&color=3",
                       {QStringLiteral("--size"), QLatin1String(size), QStringLiteral("--color"),
                        QStringLiteral("3")}},
                      QStringLiteral("png")});
        cases.append({{QByteArray("size=") + size + "&color=0",
                       {QStringLiteral("--size"), QLatin1String(size), QStringLiteral("--color"),
                        QStringLiteral("0")}},
                      QStringLiteral("jpg")});
    }
    // Names, a name the style lacks, the print options.
    const QString name = QStringLiteral("王玥");
    // Here the size is a number while style and colour are given by their Chinese names, so the
    // lookup by name and the percent-decoding are both on the path to the picture.
    cases.append({{"size=0&text=" + Encoded(name) + "&style=" + Encoded(QStringLiteral("草书签")) +
                       "&color=" + Encoded(QStringLiteral("白底黑字")),
                   {QStringLiteral("--size"), QStringLiteral("0"), QStringLiteral("--text"), name,
                    QStringLiteral("--style"), QStringLiteral("草书签"), QStringLiteral("--color"),
                    QStringLiteral("白底黑字")}},
                  QStringLiteral("png")});
    // The switches are spelled differently on the two sides: fill=1 is --fill-missing, trim=1 is
    // --trim and stamp=0 is --no-stamp.
    cases.append({{"size=small&text=" + Encoded(name) + "&fill=1&trim=1&stamp=0&dpi=300",
                   {QStringLiteral("--size"), QStringLiteral("small"), QStringLiteral("--text"),
                    name, QStringLiteral("--fill-missing"), QStringLiteral("--trim"),
                    QStringLiteral("--no-stamp"), QStringLiteral("--dpi"), QStringLiteral("300")}},
                  QStringLiteral("png")});
    cases.append(
        {{"size=small&text=" + Encoded(name) + "&trim=1&dpi=600",
          {QStringLiteral("--size"), QStringLiteral("small"), QStringLiteral("--text"), name,
           QStringLiteral("--trim"), QStringLiteral("--dpi"), QStringLiteral("600")}},
         QStringLiteral("pdf")});
    // The name seal in both cuts, raster and vector; the maker's stamp by name.
    cases.append(
        {{"size=small&color=2&text=" + Encoded(name) + "&stamp=name&seal_cut=baiwen",
          {QStringLiteral("--size"), QStringLiteral("small"), QStringLiteral("--color"),
           QStringLiteral("2"), QStringLiteral("--text"), name, QStringLiteral("--stamp"),
           QStringLiteral("name"), QStringLiteral("--seal-cut"), QStringLiteral("baiwen")}},
         QStringLiteral("png")});
    // The query says "Name" and the option "name": equal files show that the server ignores case
    // in this value.
    cases.append({{"size=small&text=" + Encoded(name) + "&stamp=Name",
                   {QStringLiteral("--size"), QStringLiteral("small"), QStringLiteral("--text"),
                    name, QStringLiteral("--stamp"), QStringLiteral("name")}},
                  QStringLiteral("svg")});
    // The options leave the stamp out while the query names it, so equal files also show that the
    // maker's stamp is the default.
    cases.append({{"size=small&color=3&stamp=maker",
                   {QStringLiteral("--size"), QStringLiteral("small"), QStringLiteral("--color"),
                    QStringLiteral("3")}},
                  QStringLiteral("png")});
    // The inks, by name and by value, raster and vector.
    for (const QString& format : {QStringLiteral("png"), QStringLiteral("svg")}) {
        cases.append(
            {{"size=small&color=0&ink=blue-black",
              {QStringLiteral("--size"), QStringLiteral("small"), QStringLiteral("--color"),
               QStringLiteral("0"), QStringLiteral("--ink"), QStringLiteral("blue-black")}},
             format});
        // The '#' must travel as %23, since a bare one would start the URL's fragment. Upper case
        // in the query against lower case in the option checks that the letters' case leaves no
        // trace in the file, not even in the text of the SVG.
        cases.append(
            {{"size=small&color=2&ink=%23C0FFEE",
              {QStringLiteral("--size"), QStringLiteral("small"), QStringLiteral("--color"),
               QStringLiteral("2"), QStringLiteral("--ink"), QStringLiteral("#c0ffee")}},
             format});
    }

    for (const auto& [c, format] : cases) {
        SCOPED_TRACE(QString(format + QLatin1Char(' ') + QString::fromUtf8(c.query)).toStdString());
        const HttpAnswer answer = Get("/v1/signature." + format.toLatin1() + '?' + c.query);
        // The ASSERTs end the test at the first case that was not drawn, as there is nothing to
        // compare then. A mere difference in bytes is only noted and the loop goes on.
        ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
        const QByteArray expected = SignedBytes(c.options, format);
        ASSERT_FALSE(expected.isEmpty());
        // Compared inside EXPECT_TRUE rather than with EXPECT_EQ, which would print both binary
        // files on a mismatch; the sizes are enough to start from.
        EXPECT_TRUE(answer.body == expected)
            << answer.body.size() << " bytes against velqua-sign's " << expected.size();
    }
}

// The requests are written out byte by byte, so that broken encodings, other methods and oversized
// heads reach the server just as they stand.
TEST_F(ServerTest, RefusesBadRequestsNamingTheParameterAndGoesOnServing)
{
    // Several rows sit right at an edge. 101 letters are one more than the 100 the catalogue gives
    // as maxText, and side 15 is one below the least side. %E7%8E is a three-byte character
    // without its last byte, and %20%E3%80%80 is a space and an ideographic space, so blank though
    // not empty. Text with no letter to cut gets 422 rather than 400: the request is well formed,
    // but no seal can be made of it.
    const struct {
        const char* label;
        QByteArray request; //!< whole, as sent
        int status;
        const char* parameter; //!< null when the answer names none
    } cases[] = {
        {"bad style", "GET /v1/signature.png?style=9 HTTP/1.1\r\nHost: x\r\n\r\n", 400, "style"},
        {"bad style name",
         "GET /v1/signature.png?style=" + Encoded(QStringLiteral("楷书")) +
             " HTTP/1.1\r\nHost: x\r\n\r\n",
         400, "style"},
        {"bad colour", "GET /v1/signature.png?color=purple HTTP/1.1\r\nHost: x\r\n\r\n", 400,
         "color"},
        {"bad size", "GET /v1/signature.png?size=huge HTTP/1.1\r\nHost: x\r\n\r\n", 400, "size"},
        {"bad dpi", "GET /v1/signature.png?dpi=10 HTTP/1.1\r\nHost: x\r\n\r\n", 400, "dpi"},
        {"bad ink", "GET /v1/signature.png?ink=%23GGGGGG HTTP/1.1\r\nHost: x\r\n\r\n", 400, "ink"},
        {"bad switch", "GET /v1/signature.png?trim=yes HTTP/1.1\r\nHost: x\r\n\r\n", 400, "trim"},
        {"bad stamp", "GET /v1/signature.png?stamp=seal HTTP/1.1\r\nHost: x\r\n\r\n", 400, "stamp"},
        {"bad seal cut", "GET /v1/signature.png?seal_cut=red HTTP/1.1\r\nHost: x\r\n\r\n", 400,
         "seal_cut"},
        {"bad format", "GET /v1/signature.tiff HTTP/1.1\r\nHost: x\r\n\r\n", 400, "format"},
        {"unknown parameter", "GET /v1/signature.png?colour=1 HTTP/1.1\r\nHost: x\r\n\r\n", 400,
         "colour"},
        {"repeated parameter", "GET /v1/signature.png?size=0&size=1 HTTP/1.1\r\nHost: x\r\n\r\n",
         400, "size"},
        {"empty text", "GET /v1/signature.png?text= HTTP/1.1\r\nHost: x\r\n\r\n", 400, "text"},
        {"blank text", "GET /v1/signature.png?text=%20%E3%80%80 HTTP/1.1\r\nHost: x\r\n\r\n", 400,
         "text"},
        {"over-long text",
         "GET /v1/signature.png?text=" + QByteArray(101, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n", 400,
         "text"},
        {"invalid UTF-8", "GET /v1/signature.png?text=%E7%8E HTTP/1.1\r\nHost: x\r\n\r\n", 400,
         "text"},
        {"broken percent-encoding", "GET /v1/signature.png?text=%zz HTTP/1.1\r\nHost: x\r\n\r\n",
         400, "text"},
        {"styles: unknown parameter", "GET /v1/styles?style=1 HTTP/1.1\r\nHost: x\r\n\r\n", 400,
         "style"},
        {"seal: side too small", "GET /v1/seal.png?side=15 HTTP/1.1\r\nHost: x\r\n\r\n", 400,
         "side"},
        {"seal: side too large", "GET /v1/seal.png?side=8193 HTTP/1.1\r\nHost: x\r\n\r\n", 400,
         "side"},
        {"seal: side not a number", "GET /v1/seal.png?side=20mm HTTP/1.1\r\nHost: x\r\n\r\n", 400,
         "side"},
        {"seal: strict is the signature's", "GET /v1/seal.png?strict=1 HTTP/1.1\r\nHost: x\r\n\r\n",
         400, "strict"},
        {"seal: bad seal cut", "GET /v1/seal.svg?seal_cut=red HTTP/1.1\r\nHost: x\r\n\r\n", 400,
         "seal_cut"},
        {"seal: bad format", "GET /v1/seal.tiff HTTP/1.1\r\nHost: x\r\n\r\n", 400, "format"},
        {"seal: no letter to cut", "GET /v1/seal.png?text=... HTTP/1.1\r\nHost: x\r\n\r\n", 422,
         "text"},
        {"POST", "POST /v1/signature.png HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nabc", 405,
         nullptr},
        {"DELETE", "DELETE /v1/styles HTTP/1.1\r\nHost: x\r\n\r\n", 405, nullptr},
        {"unknown path", "GET /etc/passwd HTTP/1.1\r\nHost: x\r\n\r\n", 404, nullptr},
        {"20 KB URL",
         "GET /v1/signature.png?text=" + QByteArray(20 * 1024, 'a') +
             " HTTP/1.1\r\nHost: x\r\n\r\n",
         414, nullptr},
        // Past a few hundred parameters the HTTP library hung; each must be answered.
        {"300 parameters",
         "GET /v1/signature.png?" + QByteArray("a=1&").repeated(299) +
             "a=1 HTTP/1.1\r\nHost: x\r\n\r\n",
         400, "a"},
        {"3,000 empty parameters",
         "GET /v1/signature.png?" + QByteArray(3000, '&') + "style=9 HTTP/1.1\r\nHost: x\r\n\r\n",
         400, "style"},
        {"20 KB of headers",
         "GET /healthz HTTP/1.1\r\nHost: x\r\n" +
             QByteArray("X-Padding: " + QByteArray(1000, 'b') + "\r\n").repeated(20) + "\r\n",
         431, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A connection for each case, so that whatever a refusal does to its connection cannot
        // disturb the next case.
        HttpConnection connection(Port());
        ASSERT_TRUE(connection.Send(c.request));
        const HttpAnswer answer = connection.Read();
        EXPECT_EQ(answer.status, c.status) << answer.body.toStdString();
        // HTTP asks a 405 to list the methods that would be accepted; HEAD is among them, as the
        // entity tag test uses it.
        if (c.status == 405) {
            EXPECT_EQ(answer.Header("allow"), "GET, HEAD");
        }
        EXPECT_EQ(answer.Header("x-content-type-options"), "nosniff");
        // Missing keys turn into empty objects and zeros in Qt's JSON classes, so an answer that
        // is not JSON fails the comparisons below instead of crashing the test.
        const QJsonObject error = QJsonDocument::fromJson(answer.body).object()["error"].toObject();
        EXPECT_EQ(error["status"].toInt(), c.status) << answer.body.toStdString();
        EXPECT_EQ(answer.Header("content-type"), "application/json; charset=utf-8");
        // For an unknown parameter the name expected is the one the client sent, such as "colour",
        // not the nearest valid one.
        if (c.parameter) {
            EXPECT_EQ(error["parameter"].toString().toStdString(), c.parameter);
        }
        // Asked after each case and not once at the end, so that the trace names the very request
        // that stopped the server.
        EXPECT_EQ(Get("/healthz").status, 200) << "the server stopped serving";
    }
    // Past the library's memory for a connection, it refuses the head itself, in its own form.
    HttpConnection huge(Port());
    // Each padding line is 1,013 bytes, so 100 of them make about 101 KB against the 20 KB of the
    // last row. Only the status is compared, because this answer does not have the JSON body
    // checked above.
    ASSERT_TRUE(huge.Send("GET /healthz HTTP/1.1\r\nHost: x\r\n" +
                          QByteArray("X-Padding: " + QByteArray(1000, 'b') + "\r\n").repeated(100) +
                          "\r\n"));
    EXPECT_EQ(huge.Read().status, 431);
    EXPECT_EQ(Get("/healthz").status, 200);
}

TEST_F(ServerTest, EntityTagsHeadAndDownloads)
{
    const QByteArray name = Encoded(QStringLiteral("王玥"));
    // Spells out style=0, while requests further down leave the style out and still expect this
    // tag. The test therefore also holds style 0 to be the default.
    const HttpAnswer first = Get("/v1/signature.png?size=small&text=" + name + "&style=0");
    ASSERT_EQ(first.status, 200);
    const QByteArray tag = first.Header("etag");
    // A weak tag would begin with W/ and fail here. More than 10 characters in all leaves at least
    // 9 between the quotes.
    EXPECT_TRUE(tag.startsWith('"') && tag.endsWith('"') && tag.size() > 10) << tag.toStdString();
    EXPECT_EQ(first.Header("cache-control"), "public, max-age=86400");
    EXPECT_EQ(first.Header("x-content-type-options"), "nosniff");
    EXPECT_EQ(first.Header("content-type"), "image/png");
    // 合文签 lacks 玥; 篆体签 and 行书签 draw the whole name.
    EXPECT_EQ(QUrl::fromPercentEncoding(first.Header("x-missing-characters")),
              QStringLiteral("玥"));
    // Header values are kept to ASCII, so the Chinese names arrive percent-encoded and are decoded
    // before comparing. The list follows the order of the styles and is separated by commas.
    EXPECT_EQ(QUrl::fromPercentEncoding(first.Header("x-complete-styles")),
              QStringLiteral("篆体签,行书签"));

    // The same design asked for in other words is the same entity.
    const HttpAnswer same = Get("/v1/signature.png?style=" + Encoded(QStringLiteral("合文签")) +
                                "&text=" + name + "&size=SMALL");
    // The parameters are in another order, the style is named instead of numbered and the size is
    // in capitals. The tag must therefore come from the design that was understood and not from
    // the text of the URL, or caches would hold the same picture several times.
    EXPECT_EQ(same.Header("etag"), tag);
    EXPECT_TRUE(same.body == first.body);
    EXPECT_NE(Get("/v1/signature.png?size=small&text=" + name + "&style=1").Header("etag"), tag);

    // The matching tag stands second in the list, so a server that looked only at the first, or
    // compared the header as one string, would send the picture again.
    const HttpAnswer notModified =
        Get("/v1/signature.png?size=small&text=" + name, {"If-None-Match: \"x\", " + tag});
    EXPECT_EQ(notModified.status, 304);
    EXPECT_EQ(notModified.Header("etag"), tag);
    EXPECT_EQ(Get("/v1/signature.png?size=small&text=" + name, {"If-None-Match: \"x\""}).status,
              200);

    HttpConnection connection(Port());
    const HttpAnswer head = connection.Request("HEAD", "/v1/signature.png?size=small&text=" + name);
    EXPECT_EQ(head.status, 200);
    // HEAD must announce the length the GET would have had, here that of the body received above,
    // although it sends none of it.
    EXPECT_EQ(head.Header("content-length").toLongLong(), first.body.size());
    EXPECT_EQ(head.Header("etag"), tag);
    EXPECT_TRUE(head.body.isEmpty());
    // The connection is still in step: the HEAD sent no body.
    EXPECT_EQ(connection.Request("GET", "/healthz").status, 200);

    const HttpAnswer download = Get("/v1/signature.jpg?size=small&download=1&text=" + name);
    ASSERT_EQ(download.status, 200);
    const QByteArray disposition = download.Header("content-disposition");
    // The extended form of the parameter, which holds a name in percent-encoded UTF-8. What
    // follows the marker up to the end of the header is taken as the name, so nothing may come
    // after it.
    const QByteArray marker = "filename*=UTF-8''";
    ASSERT_TRUE(disposition.startsWith("attachment;")) << disposition.toStdString();
    // The marker has to be present before its position is used: an index of -1 would cut the
    // header at a wrong place and give a confusing failure below.
    ASSERT_GE(disposition.indexOf(marker), 0) << disposition.toStdString();
    EXPECT_EQ(
        QUrl::fromPercentEncoding(disposition.mid(disposition.indexOf(marker) + marker.size())),
        QStringLiteral("签名设计_王玥.jpg"));
    // Ties the name in the header to the function the export code shares, so the two cannot drift
    // apart unnoticed.
    EXPECT_EQ(ProposedFileName(QStringLiteral("王玥")) + QStringLiteral(".jpg"),
              QStringLiteral("签名设计_王玥.jpg"));

    // A browser opens an SVG as a document of its own, which could run scripts or load other
    // things; the policy forbids that by default.
    const HttpAnswer svg = Get("/v1/signature.svg?size=small");
    EXPECT_EQ(svg.Header("content-type"), "image/svg+xml");
    EXPECT_TRUE(svg.Header("content-security-policy").contains("default-src 'none'"));

    // The default style lacks 玥, which a plain request only reports in a header and a strict one
    // refuses. Style 4 is 行书签, which draws the whole name, so the same strict request succeeds
    // there.
    EXPECT_EQ(Get("/v1/signature.png?size=small&strict=1&text=" + name).status, 422);
    // The tag of the picture drawn with a character missing does not excuse a strict request.
    EXPECT_EQ(
        Get("/v1/signature.png?size=small&strict=1&text=" + name, {"If-None-Match: " + tag}).status,
        422);
    EXPECT_EQ(Get("/v1/signature.png?size=small&strict=1&style=4&text=" + name).status, 200);
}

// What velqua-sign says of an ink hard to read comes in headers for the page
// to say beside its ink control; strict=1 refuses it as velqua-sign --strict does.
TEST_F(ServerTest, AnInkHardToReadIsSaidInHeadersAndRefusedWhenStrict)
{
    // An empty contrast means that no warning about contrast is expected. The two warnings are
    // independent: blue on colour style 2 is hard to read but unlike the seal, vermilion is like
    // the seal but readable, and #800000 on style 2 earns both. White ink on a white ground gives
    // 1.0, the ratio of a colour to itself.
    const struct {
        const char* design;
        QByteArray contrast;
        bool likeSeal;
    } cases[] = {
        {"color=%E7%99%BD%E5%BA%95%E9%BB%91%E5%AD%97&ink=%23FFFFFF", "1.0", false}, // 白底黑字
        {"color=2&ink=blue-black", "1.4", false},
        {"color=2&ink=blue&stamp=name", "2.4", false},
        {"ink=vermilion&stamp=name", {}, true},
        {"color=2&ink=%23800000&stamp=name", "1.9", true},
        // The styles' own inks, and the name seal beside an ink far from its red.
        {"color=0", {}, false},
        {"color=1&stamp=name", {}, false},
        {"color=2&stamp=name", {}, false},
        {"color=3&ink=blue&stamp=name", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.design);
        const QByteArray query = "/v1/signature.png?size=small&" + QByteArray(c.design);
        const HttpAnswer drawn = Get(query);
        ASSERT_EQ(drawn.status, 200);
        // A header that was not sent reads as empty, so this line checks the absence of a warning
        // as well as its value.
        EXPECT_EQ(drawn.Header("x-ink-contrast"), c.contrast);
        EXPECT_EQ(drawn.Header("x-ink-like-seal"), c.likeSeal ? "1" : "");

        const bool readable = c.contrast.isEmpty() && !c.likeSeal;
        // Neither a fresh request nor the tag of the picture already drawn excuses a strict one.
        for (const QList<QByteArray>& headers :
             {QList<QByteArray>(), QList<QByteArray>{"If-None-Match: " + drawn.Header("etag")}}) {
            // The second round sends the tag of the picture just drawn. If the server compared
            // tags before judging strictness, it would answer 304 and the client would take the
            // refused design for a good one.
            const HttpAnswer strict = Get(query + "&strict=1", headers);
            if (readable) {
                // Not narrowed to 200, because the round that carries the tag may rightly be
                // answered with 304.
                EXPECT_NE(strict.status, 422);
                continue;
            }
            ASSERT_EQ(strict.status, 422);
            const QJsonObject error =
                QJsonDocument::fromJson(strict.body).object().value("error").toObject();
            // Low contrast and likeness to the seal are both blamed on the same parameter, so a
            // page can show either message at its ink control.
            EXPECT_EQ(error.value("parameter").toString(), "ink");
            EXPECT_TRUE(error.value("message").toString().startsWith("the ink #"))
                << strict.body.toStdString();
        }
    }
    // The seal alone says nothing of the ink.
    const HttpAnswer seal = Get("/v1/seal.png?ink=vermilion&stamp=name");
    // The same ink and stamp earned the warning on the whole signature above, so its absence here
    // is due to the route and not to the design.
    EXPECT_EQ(seal.status, 200);
    EXPECT_FALSE(seal.headers.contains("x-ink-like-seal"));
}

TEST_F(ServerTest, StylesListTheCatalogueAndWhatEachLacks)
{
    const HttpAnswer answer = Get("/v1/styles?text=" + Encoded(QStringLiteral("王玥")));
    ASSERT_EQ(answer.status, 200);
    const QJsonObject styles = QJsonDocument::fromJson(answer.body).object();
    // The expected values come from the program's own design class, so a style added there needs
    // no change here. The fixed numbers below, such as 4 colours and 6 formats, do have to be
    // changed by hand.
    const CSignatureDesign design;
    const QJsonArray list = styles["styles"].toArray();
    // Must hold before the loop, which indexes the list by the design's count.
    ASSERT_EQ(list.size(), design.m_nStyleCount);
    for (int i = 0; i < design.m_nStyleCount; ++i) {
        const QJsonObject style = list[i].toObject();
        EXPECT_EQ(style["index"].toInt(), i);
        EXPECT_EQ(style["name"].toString(), design.StyleAt(i).strName);
        QStringList missing;
        for (const QJsonValue& character : style["missing"].toArray())
            missing << character.toString();
        EXPECT_EQ(missing, design.MissingCharacters(QStringLiteral("王玥"), i)) << i;
    }
    // Style 0 lacks 玥 alone; this guards against both sides agreeing on an empty list.
    EXPECT_EQ(list[0].toObject()["missing"].toArray().size(), 1);
    EXPECT_EQ(styles["colors"].toArray().size(), 4);
    EXPECT_EQ(styles["sizes"].toArray()[2].toObject()["width"].toInt(), 5000);
    EXPECT_EQ(styles["formats"].toArray().size(), 6);
    EXPECT_EQ(styles["dpi"].toObject()["max"].toInt(), 2400);
    // What the designer's page builds its choices from.
    EXPECT_EQ(styles["fillStyle"].toInt(), design.FillStyle());
    EXPECT_EQ(styles["sizes"].toArray()[0].toObject()["label"].toString(),
              QStringLiteral("小图片"));
    EXPECT_EQ(styles["formats"].toArray()[0].toObject()["filter"].toString(),
              QStringLiteral("PNG图片(*.png)"));
    QList<int> resolutions;
    for (const QJsonValue dpi : styles["dpi"].toObject()["choices"].toArray())
        resolutions << dpi.toInt();
    // Compares the order as well as the values, since the page offers the choices in the order
    // they arrive.
    EXPECT_EQ(resolutions, QList<int>(std::begin(kPrintResolutions), std::end(kPrintResolutions)));
    // The same limit the refusal test exceeds by one with its 101 letters.
    EXPECT_EQ(styles["maxText"].toInt(), 100);
    const QJsonObject defaults = styles["defaults"].toObject();
    EXPECT_EQ(defaults["text"].toString(), CSignatureDesign::DefaultName());
    EXPECT_EQ(defaults["size"].toInt(), design.Settings().sizePreset);
    EXPECT_EQ(defaults["color"].toInt(), design.Settings().colorStyle);
    EXPECT_TRUE(defaults["stamp"].toBool());
}

// Every sample line of the text format, by name with its labels.
QMap<QString, double> Samples(const QByteArray& text)
{
    // Keyed by the name with its labels, exactly as written, so a lookup has to give the labels in
    // the server's order. A line repeated with the same key would overwrite the earlier one.
    QMap<QString, double> samples;
    // Group 1 is the name with its labels, group 2 the labels alone and group 3 the value. The
    // line velqua_cache_hits_total 3 gives that name and 3. Names may hold only small letters and
    // underscores, and a label's value may not contain a closing brace.
    const QRegularExpression sample(QStringLiteral(R"(^([a-z_]+(\{[^}]*\})?) (\S+)$)"));
    for (const QByteArray& line : text.split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QRegularExpressionMatch match = sample.match(QString::fromUtf8(line));
        // EXPECT and not ASSERT, as the function returns a value; a malformed line marks the test
        // as failed and reading goes on.
        EXPECT_TRUE(match.hasMatch()) << line.toStdString();
        bool isNumber = false;
        samples.insert(match.captured(1), match.captured(3).toDouble(&isNumber));
        EXPECT_TRUE(isNumber) << line.toStdString();
    }
    return samples;
}

TEST_F(ServerTest, MetricsCountRequestsRendersAndTheCache)
{
    const QByteArray target = "/v1/signature.gif?size=small&text=metrics";
    // The text is used by no other test here, so the first request has to draw the picture and the
    // second can come from the cache.
    ASSERT_EQ(Get(target).status, 200);
    ASSERT_EQ(Get(target).status, 200);
    const HttpAnswer answer = Get("/metrics");
    ASSERT_EQ(answer.status, 200);
    EXPECT_TRUE(answer.Header("content-type").startsWith("text/plain; version=0.0.4"));
    const QMap<QString, double> samples = Samples(answer.body);
    // The counters are compared with "at least", because the other tests of this fixture may have
    // used the same server before.
    EXPECT_GE(samples.value(QStringLiteral(
                  R"(velqua_http_requests_total{route="signature",format="gif",status="200"})")),
              2);
    EXPECT_GE(samples.value(QStringLiteral("velqua_cache_hits_total")), 1);
    EXPECT_GT(samples.value(QStringLiteral("velqua_cache_bytes")), 0);
    EXPECT_GE(samples.value(QStringLiteral("velqua_render_seconds_count")), 1);
    // Gauges may well be 0 at this moment, and value() also gives 0 for a key that is missing, so
    // their presence is asked for instead.
    EXPECT_TRUE(samples.contains(QStringLiteral("velqua_renders_in_flight")));
    EXPECT_TRUE(samples.contains(QStringLiteral("velqua_queue_length")));
    // Buckets only grow, up to the count.
    double previous = 0;
    // The map sorts its keys as text, so a bucket up to 10 can come before one up to 2 and
    // neighbours cannot be compared. The loop takes the largest value instead: buckets are
    // cumulative, the one without an upper bound holds every measurement, and so the largest must
    // equal the count.
    for (auto i = samples.cbegin(); i != samples.cend(); ++i) {
        if (!i.key().startsWith(QLatin1String("velqua_encode_seconds_bucket")))
            continue;
        EXPECT_GE(i.value(), 0);
        previous = std::max(previous, i.value());
    }
    EXPECT_EQ(previous, samples.value(QStringLiteral("velqua_encode_seconds_count")));
    EXPECT_EQ(Get("/readyz").status, 200);
}

TEST_F(ServerTest, SealAloneEqualsVelquaSignsSealOnlyByteForByte)
{
    // The first row leaves the side out of the query and gives velqua-sign 512, which pins the
    // server's default. The row with seal_cut=zhuwen has no cut in its design, which pins the
    // default cut in the same way. The escapes %E7%8E%8B%E7%8E%A5 are 王玥.
    const struct {
        QByteArray query;
        QString design; //!< velqua-sign's --design
        int side;
        QString format;
    } cases[] = {
        // The default side; both cuts, raster and vector.
        {"text=%E7%8E%8B%E7%8E%A5", QStringLiteral("text=王玥"), 512, QStringLiteral("png")},
        {"text=%E7%8E%8B%E7%8E%A5&seal_cut=baiwen&side=200",
         QStringLiteral("text=王玥&seal_cut=baiwen"), 200, QStringLiteral("png")},
        {"text=%E7%8E%8B%E7%8E%A5&seal_cut=baiwen&side=200",
         QStringLiteral("text=王玥&seal_cut=baiwen"), 200, QStringLiteral("svg")},
        {"side=300&text=%E6%AC%A7%E9%98%B3%E7%8E%A5&seal_cut=zhuwen", QStringLiteral("text=欧阳玥"),
         300, QStringLiteral("pdf")},
        // The least side; a Latin name's initials; the resolution the file records.
        {"text=Anna%20Lena%20Smith&side=16&dpi=600", QStringLiteral("text=Anna Lena Smith&dpi=600"),
         16, QStringLiteral("png")},
        // The whole design, as a page's address holds it: what the seal does not show is read
        // and left out of it.
        {"text=%E7%8E%8B%E7%8E%A5&style=%E8%8D%89%E4%B9%A6%E7%AD%BE&ink=vermilion&stamp=name&"
         "seal_cut=baiwen&fill=1&side=128",
         QStringLiteral("text=王玥&style=草书签&ink=vermilion&stamp=name&seal_cut=baiwen&fill=1"),
         128, QStringLiteral("jpg")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(
            QString(c.format + QLatin1Char(' ') + QString::fromUtf8(c.query)).toStdString());
        const HttpAnswer answer = Get("/v1/seal." + c.format.toLatin1() + '?' + c.query);
        ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
        // The type expected is taken from the export table, so server and programs share one list
        // of formats.
        EXPECT_EQ(answer.Header("content-type"), ExportFormatFor(c.format)->mimeType);
        const QByteArray expected = SealBytes(c.design, c.side, c.format);
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_TRUE(answer.body == expected)
            << answer.body.size() << " bytes against velqua-sign's " << expected.size();
    }
}

TEST_F(ServerTest, SealAloneIsOneEntityForWhatItShows)
{
    const QByteArray target = "/v1/seal.png?text=%E7%8E%8B%E7%8E%A5&seal_cut=baiwen&side=96";
    const HttpAnswer first = Get(target);
    ASSERT_EQ(first.status, 200) << first.body.toStdString();
    const QByteArray tag = first.Header("etag");
    EXPECT_FALSE(tag.isEmpty());
    EXPECT_EQ(first.Header("cache-control"), "public, max-age=86400");
    // What the seal does not show leaves it the same entity; what it shows makes another.
    EXPECT_EQ(Get(target + "&style=4&ink=blue&color=2&stamp=none&trim=1").Header("etag"), tag);
    // The order of the parameters and the case of the cut's name do not count either.
    EXPECT_EQ(Get("/v1/seal.png?side=96&seal_cut=BAIWEN&text=%E7%8E%8B%E7%8E%A5").Header("etag"),
              tag);
    // Each address differs from the first in one thing that reaches the file: the cut, the side by
    // a single pixel, the recorded resolution, the format or the name. The last asks for the whole
    // signature, which must not share a tag with its seal.
    for (const QByteArray other :
         {"/v1/seal.png?text=%E7%8E%8B%E7%8E%A5&side=96",
          "/v1/seal.png?text=%E7%8E%8B%E7%8E%A5&seal_cut=baiwen&side=97",
          "/v1/seal.png?text=%E7%8E%8B%E7%8E%A5&seal_cut=baiwen&side=96&dpi=300",
          "/v1/seal.svg?text=%E7%8E%8B%E7%8E%A5&seal_cut=baiwen&side=96",
          "/v1/seal.png?text=%E7%8E%8B&seal_cut=baiwen&side=96",
          "/v1/signature.png?text=%E7%8E%8B%E7%8E%A5&seal_cut=baiwen&stamp=name"}) {
        EXPECT_NE(Get(other).Header("etag"), tag) << other.toStdString();
    }

    EXPECT_EQ(Get(target, {"If-None-Match: " + tag}).status, 304);
    HttpConnection connection(Port());
    const HttpAnswer head = connection.Request("HEAD", target);
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.Header("content-length").toLongLong(), first.body.size());
    EXPECT_TRUE(head.body.isEmpty());
    EXPECT_EQ(connection.Request("GET", "/healthz").status, 200);

    // Saved under the name the window's seal export proposes.
    const HttpAnswer download = Get(target + "&download=1");
    const QByteArray disposition = download.Header("content-disposition");
    // The plain filename is an ASCII fallback for clients that do not read the extended one
    // checked below.
    EXPECT_TRUE(disposition.startsWith("attachment; filename=\"seal.png\";"))
        << disposition.toStdString();
    const QByteArray marker = "filename*=UTF-8''";
    ASSERT_GE(disposition.indexOf(marker), 0) << disposition.toStdString();
    EXPECT_EQ(
        QUrl::fromPercentEncoding(disposition.mid(disposition.indexOf(marker) + marker.size())),
        ProposedSealFileName(QStringLiteral("王玥")) + QStringLiteral(".png"));
    // Asking for a download changes the headers only, never the picture.
    EXPECT_TRUE(download.body == first.body);

    const QMap<QString, double> samples = Samples(Get("/metrics").body);
    EXPECT_GE(samples.value(QStringLiteral(
                  R"(velqua_http_requests_total{route="seal",format="png",status="200"})")),
              2);
}

// Past the default text limit, a name can be too long to fit whole: the
// picture keeps its whole lines and says how much it left out.
TEST(ServerLongText, ACutTextIsSaidInAHeaderAndRefusedWhenStrict)
{
    // A server of its own, since the shared one keeps the default limit of 100 characters and
    // would refuse both texts with 400.
    ServerProcess server({QStringLiteral("--max-text"), QStringLiteral("2000")});
    ASSERT_NE(server.Port(), 0) << server.Log().toStdString();
    // The phrase has six characters: 100 repeats make 600 and 20 make 120. Both are past the
    // default limit, but only the longer one is too much for the small picture.
    const auto query = [](int repeats) -> QByteArray {
        return "/v1/signature.png?size=small&style=4&text=" +
               Encoded(QStringLiteral("签名设计艺术").repeated(repeats));
    };
    const HttpAnswer cut = HttpConnection::Get(server.Port(), query(100));
    ASSERT_EQ(cut.status, 200);
    const int left = cut.Header("x-cut-characters").toInt();
    // More than none and fewer than all: something was left out, yet something was drawn. The
    // exact number depends on the layout and is not fixed here.
    EXPECT_GT(left, 0);
    EXPECT_LT(left, 600);
    EXPECT_EQ(HttpConnection::Get(server.Port(), query(100) + "&strict=1").status, 422);
    // Strict on purpose: a 200 here shows that the refusal above came from the cut and not from a
    // character the style lacks.
    const HttpAnswer whole = HttpConnection::Get(server.Port(), query(20) + "&strict=1");
    EXPECT_EQ(whole.status, 200);
    EXPECT_TRUE(whole.Header("x-cut-characters").isEmpty());
}

TEST(ServerSignedLinks, OnlyLinksSignedWithTheKeyAreDrawn)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString keyFile = folder.filePath(QStringLiteral("url.key"));
    QFile key(keyFile);
    ASSERT_TRUE(key.open(QIODevice::WriteOnly));
    key.write("a key of forty bytes for the test only!!\n");
    // Closed before any program starts, because QFile buffers what it writes and the others would
    // otherwise find an empty key file.
    key.close();

    QProcess sign;
    // With --sign-url velqua-sign prints a link instead of a picture. The server below is given
    // the same key file, which is what makes the link valid there.
    sign.start(QStringLiteral(VELQUA_SIGN_PATH),
               {QStringLiteral("--sign-url"), keyFile, QStringLiteral("--text"),
                QStringLiteral("王玥"), QStringLiteral("--style"), QStringLiteral("行书签"),
                QStringLiteral("--size"), QStringLiteral("small"), QStringLiteral("--format"),
                QStringLiteral("jpg")});
    ASSERT_TRUE(sign.waitForFinished(60'000));
    ASSERT_EQ(sign.exitCode(), 0) << sign.readAllStandardError().toStdString();
    const QByteArray link = sign.readAllStandardOutput().trimmed();
    ASSERT_TRUE(link.startsWith("/v1/signature.jpg?")) << link.toStdString();
    ASSERT_TRUE(link.contains("&sig=")) << link.toStdString();

    ServerProcess server({QStringLiteral("--url-key-file"), keyFile});
    ASSERT_NE(server.Port(), 0) << server.Log().toStdString();
    const HttpAnswer signedAnswer = HttpConnection::Get(server.Port(), link);
    EXPECT_EQ(signedAnswer.status, 200) << signedAnswer.body.toStdString();
    // The link names the style and the options number it, so this also checks that signing kept
    // the design as it was asked for.
    EXPECT_TRUE(
        signedAnswer.body ==
        SignedBytes({QStringLiteral("--text"), QStringLiteral("王玥"), QStringLiteral("--style"),
                     QStringLiteral("4"), QStringLiteral("--size"), QStringLiteral("small")},
                    QStringLiteral("jpg")));

    const QByteArray unsignedLink = link.left(link.indexOf("&sig="));
    QByteArray largerLink = link;
    // The signature stays as it was while the size changes, so it must cover the values of the
    // parameters.
    largerLink.replace("size=small", "size=large");
    QByteArray forgedLink = link;
    // The signature ends the link, so its last character is the one replaced: by 1 if it was 0,
    // otherwise by 0. That way the forged link can never come out equal to the good one.
    forgedLink.chop(1);
    forgedLink += link.endsWith('0') ? '1' : '0';
    // The seal alone is drawn for signed links only too.
    const QByteArray unsignedSeal = "/v1/seal.png?text=%E7%8E%8B%E7%8E%A5";
    for (const QByteArray& refused : {unsignedLink, largerLink, forgedLink, unsignedSeal}) {
        SCOPED_TRACE(refused.toStdString());
        const HttpAnswer answer = HttpConnection::Get(server.Port(), refused);
        EXPECT_EQ(answer.status, 403);
        // A missing signature and a wrong one are reported alike, under the parameter sig.
        EXPECT_EQ(QJsonDocument::fromJson(answer.body)
                      .object()["error"]
                      .toObject()["parameter"]
                      .toString(),
                  QStringLiteral("sig"));
    }
    // The catalogue and the health of the service stay open.
    EXPECT_EQ(HttpConnection::Get(server.Port(), "/v1/styles").status, 200);

    // Every parameter the service takes is signed, download too.
    QProcess signDownload;
    signDownload.start(QStringLiteral(VELQUA_SIGN_PATH),
                       {QStringLiteral("--sign-url"), keyFile, QStringLiteral("--size"),
                        QStringLiteral("small"), QStringLiteral("--download")});
    ASSERT_TRUE(signDownload.waitForFinished(60'000));
    const QByteArray downloadLink = signDownload.readAllStandardOutput().trimmed();
    ASSERT_TRUE(downloadLink.contains("download=1")) << downloadLink.toStdString();
    const HttpAnswer download = HttpConnection::Get(server.Port(), downloadLink);
    EXPECT_EQ(download.status, 200) << download.body.toStdString();
    EXPECT_TRUE(download.Header("content-disposition").startsWith("attachment;"));
    // One signature speaks for a link: a second, after the good one or before it, is refused.
    const QByteArray signature = link.mid(link.indexOf("&sig=") + 1);
    // The good signature comes first in one link and last in the other, so neither a reader that
    // keeps the first value nor one that keeps the last would pass both. The +1 above drops the
    // '&', leaving "sig=" and its value.
    const QList<QByteArray> twice = {link + "&sig=0", unsignedLink + "&sig=0&" + signature};
    for (const QByteArray& target : twice) {
        const HttpAnswer answer = HttpConnection::Get(server.Port(), target);
        EXPECT_EQ(answer.status, 403) << target.toStdString();
    }
}

// Requests for distinct large pictures, sent at once, each on its own connection.
std::vector<std::unique_ptr<HttpConnection>> SendAtOnce(int port, int count, const char* tag)
{
    // The caller owns the connections and must keep them until it has read the answers: destroying
    // one would hang up on its request.
    std::vector<std::unique_ptr<HttpConnection>> connections;
    for (int i = 0; i < count; ++i) {
        connections.push_back(std::make_unique<HttpConnection>(port));
        // The running number makes each text different, so no request can be served from another's
        // picture. Nothing is read here, which lets the requests pile up at the server.
        connections.back()->Send(
            "GET /v1/signature.png?size=large&color=0&text=" + QByteArray(tag) +
            QByteArray::number(i) + " HTTP/1.1\r\nHost: x\r\n\r\n");
    }
    return connections;
}

TEST(ServerLoad, OverloadIsRefusedAtOnceAndServiceResumes)
{
    // One worker, no queue and no cache: while a picture is being drawn, the next request has
    // neither a place to wait nor a stored answer, and must be turned away.
    ServerProcess server({QStringLiteral("--workers"), QStringLiteral("1"),
                          QStringLiteral("--queue"), QStringLiteral("0"),
                          QStringLiteral("--cache-mb"), QStringLiteral("0")});
    ASSERT_NE(server.Port(), 0);
    auto connections = SendAtOnce(server.Port(), 8, "load");
    int refused = 0;
    for (auto& connection : connections) {
        // Reading one after the other is enough, as answers that came earlier wait in their
        // sockets.
        const HttpAnswer answer = connection->Read();
        ASSERT_TRUE(answer.status == 200 || answer.status == 503) << answer.status;
        if (answer.status == 503) {
            ++refused;
            EXPECT_EQ(answer.Header("retry-after"), "1");
        }
    }
    // How many get through depends on how fast the machine draws, so only one refusal is demanded.
    EXPECT_GE(refused, 1);
    EXPECT_EQ(HttpConnection::Get(server.Port(), "/v1/signature.png?size=small").status, 200);
    const QMap<QString, double> samples =
        Samples(HttpConnection::Get(server.Port(), "/metrics").body);
    // An exact count is possible because this server serves this test alone, and the request in
    // between was accepted.
    EXPECT_EQ(
        samples.value(QStringLiteral(R"(velqua_rejected_requests_total{reason="queue_full"})")),
        refused);
}

TEST(ServerLoad, AThousandIdleConnectionsDoNotKeepAClientWaiting)
{
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    // Raised before the server starts, because a child process inherits the limit, and each side
    // needs a descriptor for each of the 1,000 connections. The 1,100 asked for below leaves 100
    // for logs, libraries and the like.
    limit.rlim_cur = limit.rlim_max;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
    ASSERT_GE(limit.rlim_cur, rlim_t(1100)) << "too few descriptors for the test";

    ServerProcess server({QStringLiteral("--workers"), QStringLiteral("1")});
    ASSERT_NE(server.Port(), 0);
    std::vector<std::unique_ptr<HttpConnection>> idle;
    for (int i = 0; i < 1000; ++i) {
        idle.push_back(std::make_unique<HttpConnection>(server.Port()));
        ASSERT_TRUE(idle.back()->IsOpen()) << i;
        // Half say nothing, half trickle the start of a request.
        if (i % 2 == 1)
            idle.back()->Send("GET /v1/signature.png?te");
    }
    // With a single worker, one idle connection that held it would be enough to block this
    // request.
    const HttpAnswer answer =
        HttpConnection::Get(server.Port(), "/v1/signature.png?size=small&text=idle");
    EXPECT_EQ(answer.status, 200);
    // The escape \x89 ends at the P, which is no hexadecimal digit, so these are the first four
    // bytes of a PNG file.
    EXPECT_TRUE(answer.body.startsWith("\x89PNG"));
}

TEST(ServerLoad, StopSignalsLetEveryStartedRequestFinish)
{
    // A new server for each signal, as the first one has ended by then.
    for (const int stop : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(stop);
        // Two workers and eight places in the queue have room for all four requests, so none can
        // be refused for overload and each must end in 200.
        ServerProcess server({QStringLiteral("--workers"), QStringLiteral("2"),
                              QStringLiteral("--queue"), QStringLiteral("8")});
        ASSERT_NE(server.Port(), 0);
        auto connections = SendAtOnce(server.Port(), 4, "stop");
        // Answered after the four were read: the server has them all.
        ASSERT_EQ(HttpConnection::Get(server.Port(), "/healthz").status, 200);
        server.Signal(stop);
        for (auto& connection : connections) {
            const HttpAnswer answer = connection->Read();
            EXPECT_EQ(answer.status, 200);
            EXPECT_TRUE(answer.body.startsWith("\x89PNG"));
            // Catches a picture that was cut off when the server closed, which would still begin
            // like a PNG.
            EXPECT_EQ(answer.Header("content-length").toLongLong(), answer.body.size());
        }
        // A server that died of the signal instead of handling it would give -1 here.
        EXPECT_EQ(server.WaitForExit(), 0);
        EXPECT_FALSE(HttpConnection(server.Port()).IsOpen()) << "still listening after the drain";
        // The last request must have reached the log with its status before the process ended. The
        // log is a file held by the ServerProcess object, so it can still be read after the exit.
        EXPECT_TRUE(
            server.Log().contains("GET /v1/signature.png?size=large&color=0&text=stop3 200"))
            << server.Log().toStdString();
    }
}

// A balancer learns of a drain from /readyz at its next check: until the
// drain delay is over, the server says it is unready yet still answers, on
// new connections and on kept-alive ones, which it then closes.
TEST(ServerLoad, DrainDelayAnswersUnreadyWhileStillServing)
{
    // The delay has to outlast all the checks up to the second signal, or the server would be gone
    // in the middle of them.
    ServerProcess server({QStringLiteral("--workers"), QStringLiteral("1"),
                          QStringLiteral("--drain-delay"), QStringLiteral("600")});
    ASSERT_NE(server.Port(), 0);
    // Opened and used before the signal, so that the later request on it meets the drain on a
    // connection that was already being kept alive.
    HttpConnection keptAlive(server.Port());
    ASSERT_EQ(keptAlive.Request("GET", "/readyz").status, 200);
    server.Signal(SIGTERM);
    int readiness = 200;
    // The signal is handled at a moment the test cannot see, so readiness is polled until it
    // changes. At 10 ms a turn that is about 10 seconds of waiting at most, besides the requests
    // themselves.
    for (int poll = 0; poll < 1000 && readiness == 200; ++poll) {
        readiness = HttpConnection::Get(server.Port(), "/readyz").status;
        if (readiness == 200)
            QThread::msleep(10);
    }
    EXPECT_EQ(readiness, 503);
    // Health stays good while readiness does not: a supervisor that watches /healthz must not kill
    // a server that is merely draining.
    EXPECT_EQ(HttpConnection::Get(server.Port(), "/healthz").status, 200);
    const HttpAnswer fresh = HttpConnection::Get(server.Port(), "/v1/signature.png?text=drain");
    EXPECT_EQ(fresh.status, 200);
    EXPECT_TRUE(fresh.body.startsWith("\x89PNG"));
    const HttpAnswer reused = keptAlive.Request("GET", "/v1/signature.png?text=drain");
    EXPECT_EQ(reused.status, 200);
    // The answer is complete, but tells the client to open its next connection elsewhere;
    // otherwise busy clients could hold on to a draining server.
    EXPECT_EQ(reused.Header("connection").toLower(), "close");
    // A second signal cuts the delay short.
    server.Signal(SIGTERM);
    // Ends well only if the second signal is taken as a request to hurry and not as a kill, since
    // WaitForExit gives -1 for a crash and for a server still running when its time is up.
    EXPECT_EQ(server.WaitForExit(), 0);
    EXPECT_FALSE(HttpConnection(server.Port()).IsOpen()) << "still listening after the drain";
}

} // namespace
