// SPDX-License-Identifier: GPL-3.0-or-later
#include "RequestInvariants.h"

#include "QueryString.h"
#include "SignatureRequest.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

#include <variant>

namespace {

// Given to the service and to the second reading in CheckPicture alike; with different limits the
// two could disagree about the same request.
constexpr qsizetype kMaxText = 100;

// Control characters, line breaks included, fall below 0x20. A byte from 0x80 up fails whether
// char is signed (negative) or not (above 0x7e).
bool IsPrintableAscii(const QByteArray& bytes)
{
    return std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return c >= 0x20 && c <= 0x7e; });
}

QString CheckReply(const HttpReply& reply)
{
    static const QList<int> statuses = {200, 304, 400, 403, 404, 405, 422};
    if (!statuses.contains(reply.status))
        return QStringLiteral("status %1").arg(reply.status);
    for (const auto& [name, value] : reply.headers) {
        if (!IsPrintableAscii(name) || !IsPrintableAscii(value))
            return QStringLiteral("header %1 is not printable ASCII")
                .arg(QString::fromLatin1(name.toPercentEncoding()));
    }
    if (reply.status >= 400) {
        // One comparison covers every malformed body: text that is not JSON, a missing error
        // object or a status that is no number all read as 0, which cannot equal a status of 400
        // or more.
        const QJsonObject error =
            QJsonDocument::fromJson(reply.body).object()[QStringLiteral("error")].toObject();
        if (error[QStringLiteral("status")].toInt() != reply.status)
            return QStringLiteral("the error body does not name its status: %1")
                .arg(QString::fromUtf8(reply.body));
    }
    return {};
}

// The parameters written again, every byte but the unreserved ones encoded.
QByteArray Reencoded(const QList<QueryString::Parameter>& parameters)
{
    // Order and repeated names are kept, so only the spelling changes: a value "b c" under the
    // name "a" becomes "a=b%20c".
    QList<QByteArray> parts;
    for (const QueryString::Parameter& parameter : parameters)
        parts << QUrl::toPercentEncoding(parameter.name) + '=' +
                     QUrl::toPercentEncoding(parameter.value);
    return parts.join('&');
}

// Reads the query independently of the service, which has already accepted it: a failure to parse
// or read here means the two disagree. The request is then encoded, parsed and read again to
// compare designs.
QString CheckPicture(const QByteArray& format, const QByteArray& query,
                     const QStringList& styleNames)
{
    QueryString::Fault fault;
    const auto parameters = QueryString::Parse(query, &fault);
    if (!parameters)
        return QStringLiteral("work was handed out for a query that does not parse");
    const DesignParameters::Context limits{styleNames, kMaxText};
    const auto read = SignatureRequest::Read(QString::fromUtf8(format), *parameters, limits);
    const auto* request = std::get_if<SignatureRequest>(&read);
    if (!request)
        return QStringLiteral("work was handed out for a refused request");
    const QString& text = request->design.text;
    // Counted in code points, not QChars: a character outside the basic plane takes two QChars but
    // counts as one towards the limit.
    if (text.isEmpty() || text.toUcs4().size() > kMaxText)
        return QStringLiteral("a text of %1 characters").arg(text.toUcs4().size());
    if (!request->FileName().startsWith(QStringLiteral("签名设计_")) ||
        !request->FileName().endsWith(QLatin1Char('.') + request->format))
        return QStringLiteral("proposed name %1").arg(request->FileName());
    static const QRegularExpression tag(QStringLiteral("^\"[0-9a-f]{32}\"$"));
    if (!tag.match(QString::fromLatin1(request->EntityTag("1", limits))).hasMatch())
        return QStringLiteral("entity tag %1")
            .arg(QString::fromLatin1(request->EntityTag("1", limits)));

    QueryString::Fault again;
    const auto reparsed = QueryString::Parse(Reencoded(*parameters), &again);
    if (!reparsed)
        return QStringLiteral("the parameters encoded again do not parse: %1").arg(again.reason);
    // The format comes from the first reading, so only the query's spelling differs between the
    // two. The same limits go into both keys, or they would not be comparable.
    const auto reread = SignatureRequest::Read(request->format, *reparsed, limits);
    const auto* same = std::get_if<SignatureRequest>(&reread);
    if (!same || same->DesignKey(limits) != request->DesignKey(limits))
        return QStringLiteral("the parameters encoded again ask for another design");
    return {};
}

} // namespace

RequestInvariants::RequestInvariants()
    : m_service({1, 0, 1 << 20, kMaxText, QByteArrayLiteral("1"), {}, {}})
{
}

QString RequestInvariants::Check(const QByteArray& target)
{
    // Only the first question mark splits: "/a?b?c" has the path "/a" and the query "b?c".
    const qsizetype mark = target.indexOf('?');
    const QByteArray path = mark < 0 ? target : target.left(mark);
    const QByteArray query = mark < 0 ? QByteArray() : target.mid(mark + 1);
    SignatureService::Request request;
    request.method = "GET";
    request.path = path;
    request.query = query;
    const SignatureService::Answer answer = m_service.Handle(request);
    // A finished reply ends the check here; only work still to be drawn goes on to CheckPicture.
    if (answer.reply)
        return CheckReply(*answer.reply);
    if (!answer.work)
        return QStringLiteral("neither an answer nor work");
    if (!path.startsWith("/v1/signature."))
        return QStringLiteral("work for %1").arg(QString::fromLatin1(path.toPercentEncoding()));
    // The prefix test above makes this cut valid. sizeof counts the terminating null, so 15 - 1 =
    // 14 bytes are skipped and "/v1/signature.png" leaves "png".
    return CheckPicture(path.mid(qsizetype(sizeof "/v1/signature.") - 1), query,
                        m_service.StyleNames());
}
