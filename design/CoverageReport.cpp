// SPDX-License-Identifier: GPL-3.0-or-later
#include "CoverageReport.h"

#include "CSignatureDesign.h"

namespace {

// Takes what a design says about missing characters when the report is built and later words it as
// a one-line message. The design is read only in the constructor, so later changes to it do not
// reach the report. Message shortens the name before escaping it, so the limit counts the name's
// own UTF-16 units, not the longer escapes.
constexpr qsizetype kQuotedLength = 60;

} // namespace

CoverageReport::CoverageReport(const CSignatureDesign& design, const QString& text, int style,
                               bool fill)
    : m_text(text)
    , m_styleName(design.StyleAt(style).strName)
    , m_missing(fill ? design.UnfilledCharacters(text, style)
                     : design.MissingCharacters(text, style))
{
    // Judged without the fill face even when fill is set: a style that needs filling is not listed
    // here, though the report itself may be complete.
    for (int i = 0; i < design.m_nStyleCount; ++i) {
        if (design.MissingCharacters(text, i).isEmpty())
            m_complete << design.StyleAt(i).strName;
    }
}

QString CoverageReport::MissingList() const
{
    return m_missing.join(QLatin1Char(' '));
}

QString CoverageReport::Message() const
{
    const QString others = m_complete.isEmpty()
                               ? QStringLiteral("no style draws the whole name")
                               : QStringLiteral("styles that draw the whole name: %1")
                                     .arg(m_complete.join(QStringLiteral(", ")));
    // One call with all four arguments replaces the places in a single pass, so a "%1" inside the
    // name stays as typed.
    return QStringLiteral("%1 cannot draw %2 of \"%3\"; %4")
        .arg(m_styleName, MissingList(), Printable(Shortened(m_text)), others);
}

QString CoverageReport::Shortened(const QString& text)
{
    if (text.size() <= kQuotedLength)
        return text;
    // Never half a character: a lone surrogate would reach the terminal as garbage.
    const qsizetype end =
        text[kQuotedLength - 1].isHighSurrogate() ? kQuotedLength - 1 : kQuotedLength;
    return text.left(end) + QStringLiteral("…");
}

QString CoverageReport::Printable(const QString& text)
{
    QString printable;
    printable.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        const auto category = QChar::category(c);
        if (category == QChar::Other_Control || category == QChar::Other_Format)
            printable += QStringLiteral("\\u{%1}").arg(uint(c), 4, 16, QLatin1Char('0'));
        else
            printable += QString::fromUcs4(&c, 1);
    }
    return printable;
}
