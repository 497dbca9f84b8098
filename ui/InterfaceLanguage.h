// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QLocale>
#include <QTranslator>

class QCoreApplication;

//! The language of the window's texts, chosen from the locale, and the
//! translators that put it on the screen.
//!
//! The texts are written in Simplified Chinese, and Chinese is what every
//! locale gets unless it asks for a language the program is translated to:
//! the translations are compiled into the program from res/translations.
//! Qt's own dialogs and buttons follow the same language, from Qt's
//! translations where they are installed.
class InterfaceLanguage final {
    Q_DISABLE_COPY_MOVE(InterfaceLanguage)

public:
    InterfaceLanguage() = default;

    //! The language for locale: the first of its interface languages (most
    //! preferred first) that is Chinese or has a translation. The C locale,
    //! and a locale none of whose languages has one, get Chinese.
    static QLocale Choose(const QLocale& locale);

    //! Chooses the language for locale and installs into app the
    //! translations of the program's texts and of Qt's own that it has, and,
    //! in a widget application, the interface font (Font()).
    void Install(QCoreApplication& app, const QLocale& locale);

    //! The interface font made from the system's: it draws the Chinese texts,
    //! the style names among them, in Simplified Chinese glyph forms, in
    //! every locale.
    static QFont Font(const QFont& system);

    //! The family Font() draws Chinese with.
    static QString SimplifiedChineseFamily();

    //! The language Install() chose; Chinese before.
    const QLocale& Language() const { return m_language; }

private:
    QLocale m_language{QLocale::Chinese, QLocale::China};
    QTranslator m_program;
    QTranslator m_qt;
};
