// SPDX-License-Identifier: GPL-3.0-or-later
#include "InterfaceLanguage.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLibraryInfo>
#include <QStringList>

namespace {

// Where the build puts the compiled translations, velqua_<language>.qm.
const QString& ProgramTranslations()
{
    static const QString folder = QStringLiteral(":/i18n");
    return folder;
}

bool Load(QTranslator& translator, const QLocale& language, const QString& name,
          const QString& folder)
{
    return translator.load(language, name, QStringLiteral("_"), folder);
}

bool IsTranslated(const QLocale& language)
{
    QTranslator probe;
    return Load(probe, language, QStringLiteral("velqua"), ProgramTranslations());
}

} // namespace

QString InterfaceLanguage::SimplifiedChineseFamily()
{
    return QStringLiteral("Noto Sans CJK SC");
}

QFont InterfaceLanguage::Font(const QFont& system)
{
    // The family the system font resolves to, not an alias such as "Sans
    // Serif", which as a list entry would match nothing. Fontconfig resolves
    // it by the locale: under ja_JP or zh_TW to a face that draws Chinese
    // itself, in Japanese or Traditional forms, which must not come first.
    const QString resolved = QFontInfo(system).family();
    const bool drawsChinese =
        QFontDatabase::writingSystems(resolved).contains(QFontDatabase::SimplifiedChinese);
    QFont font = system;
    font.setFamilies(drawsChinese ? QStringList{SimplifiedChineseFamily(), resolved}
                                  : QStringList{resolved, SimplifiedChineseFamily()});
    return font;
}

QLocale InterfaceLanguage::Choose(const QLocale& locale)
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    // As gettext does, the C locale ignores any list of preferred languages.
    if (locale.language() == QLocale::C)
        return chinese;
    for (const QString& name : locale.uiLanguages()) {
        const QLocale language(name);
        if (language.language() == QLocale::Chinese)
            return chinese;
        if (IsTranslated(language))
            return language;
    }
    return chinese;
}

void InterfaceLanguage::Install(QCoreApplication& app, const QLocale& locale)
{
    m_language = Choose(locale);
    // Either may be missing: the program's texts are Chinese to begin with,
    // and Qt's are English.
    if (Load(m_program, m_language, QStringLiteral("velqua"), ProgramTranslations()))
        app.installTranslator(&m_program);
    if (Load(m_qt, m_language, QStringLiteral("qtbase"),
             QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&m_qt);
    if (qobject_cast<QApplication*>(&app))
        QApplication::setFont(Font(QApplication::font()));
}
