// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignatureRequest.h"

#include "CSignatureDesign.h"
#include "DesignChoices.h"
#include "ExportFormat.h"
#include "SignatureExport.h"

#include <QCryptographicHash>
#include <QSet>

#include <functional>
#include <optional>

namespace {

using Refusal = SignatureRequest::Refusal;

Refusal BadValue(const QString& parameter, const QString& message)
{
    return {400, parameter, message};
}

std::optional<bool> Switch(const QString& value)
{
    const QString given = value.trimmed().toLower();
    if (given == QLatin1String("1") || given == QLatin1String("true"))
        return true;
    if (given == QLatin1String("0") || given == QLatin1String("false"))
        return false;
    return std::nullopt;
}

// Reads one parameter into the request; a refusal when the value is not one it takes.
using Reader = std::function<std::optional<Refusal>(SignatureRequest&, const QString& value,
                                                    const SignatureRequest::Limits&)>;

std::optional<Refusal> ReadText(SignatureRequest& request, const QString& value,
                                const SignatureRequest::Limits& limits)
{
    // Spaces alone are no name, as in the window and on the command line.
    if (value.trimmed().isEmpty())
        return BadValue(QStringLiteral("text"), QStringLiteral("the text is empty"));
    const qsizetype length = value.toUcs4().size();
    if (length > limits.maxText) {
        return BadValue(QStringLiteral("text"),
                        QStringLiteral("the text has %1 characters; at most %2 are drawn")
                            .arg(length)
                            .arg(limits.maxText));
    }
    request.text = value;
    return std::nullopt;
}

std::optional<Refusal> ReadChoice(int& field, std::optional<int> chosen, const QString& parameter,
                                  const QString& value, const QString& what, const QString& choices)
{
    if (!chosen) {
        return BadValue(parameter,
                        QStringLiteral("no %1 '%2'; the %1s are: %3").arg(what, value, choices));
    }
    field = *chosen;
    return std::nullopt;
}

Reader SwitchReader(bool SignatureRequest::*field, const char* parameter)
{
    return [field, parameter](SignatureRequest& request, const QString& value,
                              const SignatureRequest::Limits&) -> std::optional<Refusal> {
        const std::optional<bool> on = Switch(value);
        if (!on) {
            return BadValue(QString::fromLatin1(parameter),
                            QStringLiteral("'%1' is neither 1 nor 0").arg(value));
        }
        request.*field = *on;
        return std::nullopt;
    };
}

// The stamp by name, or as the switch it was before the name seal: 1 the
// maker's, 0 none.
std::optional<Refusal> ReadStamp(SignatureRequest& request, const QString& value,
                                 const SignatureRequest::Limits&)
{
    if (const std::optional<bool> on = Switch(value)) {
        request.stamp = *on ? Stamp::Maker : Stamp::None;
        return std::nullopt;
    }
    const QStringList& stamps = DesignChoices::StampNames();
    int stamp = 0;
    const std::optional<Refusal> refusal = ReadChoice(
        stamp, DesignChoices::Choose(value, stamps, Qt::CaseInsensitive), QStringLiteral("stamp"),
        value, QStringLiteral("stamp"), DesignChoices::Listed(stamps));
    request.stamp = Stamp(stamp);
    return refusal;
}

const QList<std::pair<QString, Reader>>& Readers()
{
    static const QList<std::pair<QString, Reader>> readers = {
        {QStringLiteral("text"), ReadText},
        {QStringLiteral("style"),
         [](SignatureRequest& request, const QString& value,
            const SignatureRequest::Limits& limits) {
             return ReadChoice(request.style, DesignChoices::Choose(value, limits.styleNames),
                               QStringLiteral("style"), value, QStringLiteral("style"),
                               DesignChoices::Listed(limits.styleNames));
         }},
        {QStringLiteral("color"),
         [](SignatureRequest& request, const QString& value, const SignatureRequest::Limits&) {
             const QStringList names = DesignChoices::ColorNames();
             return ReadChoice(request.colorStyle, DesignChoices::Choose(value, names),
                               QStringLiteral("color"), value, QStringLiteral("colour style"),
                               DesignChoices::Listed(names));
         }},
        {QStringLiteral("size"),
         [](SignatureRequest& request, const QString& value, const SignatureRequest::Limits&) {
             return ReadChoice(request.sizePreset, DesignChoices::ChooseSize(value),
                               QStringLiteral("size"), value, QStringLiteral("size"),
                               DesignChoices::Listed(DesignChoices::SizeNames()));
         }},
        {QStringLiteral("dpi"),
         [](SignatureRequest& request, const QString& value,
            const SignatureRequest::Limits&) -> std::optional<Refusal> {
             const std::optional<int> dpi = DesignChoices::ChooseDotsPerInch(value);
             if (!dpi) {
                 return BadValue(QStringLiteral("dpi"),
                                 QStringLiteral("dpi takes a whole number from %1 to %2, not '%3'")
                                     .arg(kMinDotsPerInch)
                                     .arg(kMaxDotsPerInch)
                                     .arg(value));
             }
             request.dotsPerInch = *dpi;
             return std::nullopt;
         }},
        {QStringLiteral("ink"),
         [](SignatureRequest& request, const QString& value,
            const SignatureRequest::Limits&) -> std::optional<Refusal> {
             const std::optional<InkColor> ink = InkColor::FromKey(value);
             if (!ink) {
                 QStringList keys = {InkColor::StyleKey()};
                 for (const InkColor::Named& named : InkColor::NamedInks())
                     keys << QString::fromLatin1(named.key);
                 return BadValue(QStringLiteral("ink"),
                                 QStringLiteral("no ink '%1'; the inks are: %2 or #RRGGBB")
                                     .arg(value, keys.join(QStringLiteral(", "))));
             }
             request.ink = *ink;
             return std::nullopt;
         }},
        {QStringLiteral("trim"), SwitchReader(&SignatureRequest::trim, "trim")},
        {QStringLiteral("stamp"), ReadStamp},
        {QStringLiteral("seal_cut"),
         [](SignatureRequest& request, const QString& value, const SignatureRequest::Limits&) {
             const QStringList& cuts = DesignChoices::SealCutNames();
             int cut = 0;
             const std::optional<Refusal> refusal =
                 ReadChoice(cut, DesignChoices::Choose(value, cuts, Qt::CaseInsensitive),
                            QStringLiteral("seal_cut"), value, QStringLiteral("seal cut"),
                            DesignChoices::Listed(cuts));
             request.sealCut = SealCut(cut);
             return refusal;
         }},
        {QStringLiteral("fill"), SwitchReader(&SignatureRequest::fillMissing, "fill")},
        {QStringLiteral("strict"), SwitchReader(&SignatureRequest::strict, "strict")},
        {QStringLiteral("download"), SwitchReader(&SignatureRequest::download, "download")},
    };
    return readers;
}

const Reader* ReaderFor(const QString& name)
{
    for (const auto& [parameter, reader] : Readers()) {
        if (parameter == name)
            return &reader;
    }
    return nullptr;
}

} // namespace

std::variant<SignatureRequest, Refusal>
SignatureRequest::Read(const QString& format, const QList<QueryString::Parameter>& parameters,
                       const Limits& limits)
{
    SignatureRequest request;
    if (!ExportFormatFor(format)) {
        return Refusal{400, QStringLiteral("format"),
                       QStringLiteral("no format '%1'; the formats are: %2")
                           .arg(format, DesignChoices::FormatNames().join(QStringLiteral(", ")))};
    }
    request.format = format;
    request.text = CSignatureDesign::DefaultName();
    QSet<QString> seen;
    for (const QueryString::Parameter& parameter : parameters) {
        const Reader* reader = ReaderFor(parameter.name);
        if (!reader)
            return BadValue(parameter.name, QStringLiteral("unknown parameter"));
        if (seen.contains(parameter.name))
            return BadValue(parameter.name,
                            QStringLiteral("the parameter is given more than once"));
        seen.insert(parameter.name);
        if (const std::optional<Refusal> refusal = (*reader)(request, parameter.value, limits))
            return *refusal;
    }
    return request;
}

QString SignatureRequest::DesignKey() const
{
    // A cut changes only a name seal's file.
    const QString stampKey =
        stamp == Stamp::Name ? QStringLiteral("name-") + DesignChoices::SealCutNames()[int(sealCut)]
                             : DesignChoices::StampNames()[int(stamp)];
    // The text goes last: whatever it holds cannot be read as another field.
    return QStringLiteral(
               "v1 %1 style=%2 color=%3 size=%4 dpi=%5 trim=%6 stamp=%7 fill=%8 ink=%9 text=%10")
        .arg(format)
        .arg(style)
        .arg(colorStyle)
        .arg(sizePreset)
        .arg(dotsPerInch)
        .arg(int(trim))
        .arg(stampKey)
        .arg(int(fillMissing))
        .arg(ink.Key())
        .arg(text);
}

QByteArray SignatureRequest::EntityTag(const QByteArray& version) const
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(version);
    hash.addData(QByteArrayView("\n"));
    hash.addData(DesignKey().toUtf8());
    return '"' + hash.result().toHex().left(32) + '"';
}

QString SignatureRequest::FileName() const
{
    return WithExtension(ProposedFileName(text), format);
}
