// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignatureRequest.h"

#include "DesignChoices.h"
#include "ExportFormat.h"
#include "NameSeal.h"
#include "SignatureExport.h"

#include <QCryptographicHash>

namespace {

// The seal's side as velqua-sign's --seal-side takes it in pixels.
std::optional<int> ReadSide(const QString& value)
{
    bool isNumber = false;
    const int side = value.trimmed().toInt(&isNumber);
    // A side out of range is refused, not clamped to the nearest limit.
    if (!isNumber || side < NameSeal::kMinExportSide || side > NameSeal::kMaxExportSide)
        return std::nullopt;
    return side;
}

} // namespace

// Checks the format first, then has DesignParameters::Read take the design and hand back in
// answering the parameters that concern only the answer. The first failure ends the reading with a
// 400 that names the parameter at fault.
std::variant<SignatureRequest, SignatureRequest::Refusal>
SignatureRequest::Read(const QString& format, const QList<QueryString::Parameter>& parameters,
                       const DesignParameters::Context& context, Drawing drawing)
{
    SignatureRequest request;
    request.drawing = drawing;
    if (!ExportFormatFor(format)) {
        return Refusal{400, QStringLiteral("format"),
                       QStringLiteral("no format '%1'; the formats are: %2")
                           .arg(format, DesignChoices::FormatNames().join(QStringLiteral(", ")))};
    }
    request.format = format;
    const bool seal = drawing == Drawing::Seal;
    // Besides the design, how the picture is answered.
    const QString sideName = QStringLiteral("side");
    // A seal has a side where a signature has the strict switch; both can be downloads.
    const QStringList others = {seal ? sideName : QStringLiteral("strict"),
                                QStringLiteral("download")};
    QList<QueryString::Parameter> answering;
    const auto read = DesignParameters::Read(parameters, context, {}, others, &answering);
    if (const auto* refused = std::get_if<DesignParameters::Refusal>(&read))
        return Refusal{400, refused->parameter, refused->message};
    const DesignSettings given = std::get<DesignSettings>(read);
    request.design = given;
    if (seal) {
        // Starts again from default settings and keeps only what is copied below. Two seal
        // requests that differ in some other design setting thus get the same DesignKey.
        request.design = {};
        request.design.text = given.text;
        request.design.sealCut = given.sealCut;
        request.design.dotsPerInch = given.dotsPerInch;
        request.design.stamp = Stamp::Name;
        // Stands unless a side parameter replaces it in the loop below.
        request.sealSide = NameSeal::kExportSide;
    }
    for (const QueryString::Parameter& parameter : answering) {
        if (parameter.name == sideName) {
            const std::optional<int> side = ReadSide(parameter.value);
            if (!side) {
                return Refusal{400, parameter.name,
                               QStringLiteral("side takes a whole number of pixels from %1 to "
                                              "%2, not '%3'")
                                   .arg(NameSeal::kMinExportSide)
                                   .arg(NameSeal::kMaxExportSide)
                                   .arg(parameter.value)};
            }
            request.sealSide = *side;
            continue;
        }
        // Whatever is not the side is read as a switch, and one not called strict sets download. A
        // new name in others therefore needs a branch of its own.
        const std::optional<bool> on = DesignParameters::Switch(parameter.value);
        if (!on) {
            return Refusal{400, parameter.name,
                           QStringLiteral("'%1' is neither 1 nor 0").arg(parameter.value)};
        }
        (parameter.name == QLatin1String("strict") ? request.strict : request.download) = *on;
    }
    return request;
}

// Names the drawing by format and design, plus the side for a seal. strict and download are left
// out, so requests that differ only in those share a key.
QString SignatureRequest::DesignKey(const DesignParameters::Context& context) const
{
    if (drawing == Drawing::Seal) {
        // The written design is filled in last, so a "%1" inside it is not mistaken for a place to
        // fill.
        return QStringLiteral("v2 seal %1 %2 %3")
            .arg(format)
            .arg(sealSide)
            .arg(DesignParameters::Write(design, context));
    }
    // Works on a copy, so the request keeps the cut it was given while keys that differ only in an
    // unused cut become equal.
    DesignSettings drawn = design;
    // A cut changes only a name seal's file.
    if (drawn.stamp != Stamp::Name)
        drawn.sealCut = DesignSettings().sealCut;
    return QStringLiteral("v2 %1 %2").arg(format, DesignParameters::Write(drawn, context));
}

// Hashes the version together with the design key, so a new version changes the tag of an
// unchanged request.
QByteArray SignatureRequest::EntityTag(const QByteArray& version,
                                       const DesignParameters::Context& context) const
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(version);
    // Keeps the two parts apart: without it, "1" then "23" would hash the same as "12" then "3".
    hash.addData(QByteArrayView("\n"));
    hash.addData(DesignKey(context).toUtf8());
    // Keeps 32 of the 64 hex digits, which is 128 bits; the quotes are part of an HTTP entity tag.
    return '"' + hash.result().toHex().left(32) + '"';
}

QString SignatureRequest::FileName() const
{
    // The name comes from the text alone, and the extension from the format that Read has checked.
    const QString proposed = drawing == Drawing::Seal ? ProposedSealFileName(design.text)
                                                      : ProposedFileName(design.text);
    return WithExtension(proposed, format);
}
