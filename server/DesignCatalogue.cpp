// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesignCatalogue.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QTranslator>

namespace {

// The window's English, built from the same translation file as the window's.
const QTranslator& English()
{
    // Built on the first call, in an initialiser that C++ runs once even when threads race to it.
    // The translator is never deleted, so the reference stays valid until the process ends.
    static const QTranslator* const translator = [] {
        auto* loaded = new QTranslator;
        // A failed load only logs: an empty translator finds no translation, and LabelText then
        // keeps the source text.
        if (!loaded->load(QStringLiteral(":/catalogue-i18n/velqua_en.qm")))
            qWarning("velqua-server: the English labels are missing; Chinese ones are listed");
        return loaded;
    }();
    return *translator;
}

QJsonObject Labels(const DesignParameters::Label& label)
{
    return {{QStringLiteral("zh"), DesignCatalogue::LabelText(label, false)},
            {QStringLiteral("en"), DesignCatalogue::LabelText(label, true)}};
}

QString KindName(DesignParameters::Kind kind)
{
    switch (kind) {
    case DesignParameters::Kind::Text:
        return QStringLiteral("text");
    case DesignParameters::Kind::Choice:
        return QStringLiteral("choice");
    case DesignParameters::Kind::Number:
        return QStringLiteral("number");
    case DesignParameters::Kind::Switch:
        return QStringLiteral("switch");
    case DesignParameters::Kind::Color:
        return QStringLiteral("color");
    }
    // Reached only by a value outside the enumerators. Leaving out a default case lets the
    // compiler warn when a new kind has no name here.
    return {};
}

} // namespace

QString DesignCatalogue::LabelText(const DesignParameters::Label& label, bool english)
{
    QString text = label.source;
    if (english && !label.context.isEmpty()) {
        // The lookup needs the context and source exactly as the translation file holds them, so
        // the mnemonic and colon come off only afterwards.
        const QString translated = English().translate(label.context.toUtf8().constData(),
                                                       label.source.toUtf8().constData());
        if (!translated.isEmpty())
            text = translated;
    }
    // "缺字补全(&B)", "&Name:", "输入姓名(&N)：" as a page shows them, without Alt keys.
    static const QRegularExpression mnemonic(QStringLiteral("\\(&.\\)|&(?=.)"));
    // Goes before the colon loop, as a mnemonic may hide the colon: "姓名：(&N)" becomes "姓名：", then
    // "姓名". The bracketed form is tried first, or "(&B)" would leave "(B)" behind. A lone "&" at
    // the very end stays.
    text.remove(mnemonic);
    while (text.endsWith(QLatin1Char(':')) || text.endsWith(QChar(0xFF1A)))
        text.chop(1);
    return text.trimmed();
}

QJsonArray DesignCatalogue::Parameters(const DesignParameters::Context& context)
{
    // The defaults pass through each row's own write, so a default is spelled as that row writes
    // any other setting.
    static const DesignSettings defaults;
    QJsonArray parameters;
    for (const DesignParameters::Row& row : DesignParameters::Rows()) {
        QJsonArray values;
        for (const DesignParameters::Value& value : row.values(context)) {
            QJsonObject entry{{QStringLiteral("name"), value.name}};
            // Label and aliases are left out when empty, so a reader of the list must treat both
            // keys as optional; name is always there.
            if (!value.label.source.isEmpty())
                entry.insert(QStringLiteral("label"), Labels(value.label));
            if (!value.aliases.isEmpty())
                entry.insert(QStringLiteral("aliases"), QJsonArray::fromStringList(value.aliases));
            values.append(entry);
        }
        parameters.append(QJsonObject{{QStringLiteral("name"), QLatin1String(row.name)},
                                      {QStringLiteral("kind"), KindName(row.kind)},
                                      {QStringLiteral("label"), Labels(row.label)},
                                      {QStringLiteral("help"), QString::fromUtf8(row.help)},
                                      {QStringLiteral("default"), row.write(defaults, context)},
                                      {QStringLiteral("values"), values}});
    }
    return parameters;
}
