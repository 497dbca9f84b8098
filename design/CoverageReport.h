// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class CSignatureDesign;

//! The characters of a name that a picture in one style lacks, and the
//! styles that would draw the whole name, as the command line tells them.
class CoverageReport final {
public:
    //! With fill, the characters a face filling the style draws are not lacking.
    CoverageReport(const CSignatureDesign& design, const QString& text, int style, bool fill);

    const QString& Text() const { return m_text; }
    bool IsComplete() const { return m_missing.isEmpty(); }
    const QStringList& Missing() const { return m_missing; }
    //! The names of the styles that draw the whole text, in catalogue order.
    const QStringList& CompleteStyles() const { return m_complete; }

    //! One line for standard error, without the program's name: the style,
    //! what it lacks, and the styles that draw the whole name.
    QString Message() const;

    //! text as it may go to a terminal: control and format characters (an
    //! escape sequence, a change of writing direction) written as \u{…}.
    static QString Printable(const QString& text);

    //! text, or when it is long, its start and "…": the whole of a very long
    //! name would bury the point of a message.
    static QString Shortened(const QString& text);

    //! The lacking characters, separated by spaces.
    QString MissingList() const;

private:
    QString m_text;
    QString m_styleName;
    QStringList m_missing;
    QStringList m_complete;
};
