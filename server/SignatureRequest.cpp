// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignatureRequest.h"

#include "DesignChoices.h"
#include "ExportFormat.h"
#include "SignatureExport.h"

#include <QCryptographicHash>

std::variant<SignatureRequest, SignatureRequest::Refusal>
SignatureRequest::Read(const QString& format, const QList<QueryString::Parameter>& parameters,
                       const DesignParameters::Context& context)
{
    SignatureRequest request;
    if (!ExportFormatFor(format)) {
        return Refusal{400, QStringLiteral("format"),
                       QStringLiteral("no format '%1'; the formats are: %2")
                           .arg(format, DesignChoices::FormatNames().join(QStringLiteral(", ")))};
    }
    request.format = format;
    // Besides the design, how the picture is answered.
    QList<QueryString::Parameter> answering;
    const auto read =
        DesignParameters::Read(parameters, context, {},
                               {QStringLiteral("strict"), QStringLiteral("download")}, &answering);
    if (const auto* refused = std::get_if<DesignParameters::Refusal>(&read))
        return Refusal{400, refused->parameter, refused->message};
    request.design = std::get<DesignSettings>(read);
    for (const QueryString::Parameter& parameter : answering) {
        const std::optional<bool> on = DesignParameters::Switch(parameter.value);
        if (!on) {
            return Refusal{400, parameter.name,
                           QStringLiteral("'%1' is neither 1 nor 0").arg(parameter.value)};
        }
        (parameter.name == QLatin1String("strict") ? request.strict : request.download) = *on;
    }
    return request;
}

QString SignatureRequest::DesignKey(const DesignParameters::Context& context) const
{
    DesignSettings drawn = design;
    // A cut changes only a name seal's file.
    if (drawn.stamp != Stamp::Name)
        drawn.sealCut = DesignSettings().sealCut;
    return QStringLiteral("v2 %1 %2").arg(format, DesignParameters::Write(drawn, context));
}

QByteArray SignatureRequest::EntityTag(const QByteArray& version,
                                       const DesignParameters::Context& context) const
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(version);
    hash.addData(QByteArrayView("\n"));
    hash.addData(DesignKey(context).toUtf8());
    return '"' + hash.result().toHex().left(32) + '"';
}

QString SignatureRequest::FileName() const
{
    return WithExtension(ProposedFileName(design.text), format);
}
