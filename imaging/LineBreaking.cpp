// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineBreaking.h"

#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <vector>

namespace imaging {

namespace {

// Runs shorter than this cost Qt nothing worth avoiding.
constexpr qsizetype kLongRun = 256;

// For each position, whether Qt may end a line there: its line break opportunities.
std::vector<bool> Opportunities(const QString& text)
{
    std::vector<bool> at(size_t(text.size()) + 1, false);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    for (qsizetype p = finder.toNextBoundary(); p >= 0; p = finder.toNextBoundary())
        at[size_t(p)] = true;
    return at;
}

// For each position, the first position at or after it where a line may
// break: a break opportunity, or white space, which Qt breaks at too.
std::vector<qsizetype> NextBreaks(const QString& text, const std::vector<bool>& opportunities)
{
    std::vector<qsizetype> next(size_t(text.size()) + 1, text.size());
    for (qsizetype i = text.size() - 1; i >= 0; --i)
        next[size_t(i)] = text[i].isSpace() || opportunities[size_t(i)] ? i : next[size_t(i) + 1];
    return next;
}

// Whether a line starting at start of text, a long run's next break at
// runEnd, is broken anywhere first (BreakLine).
bool StartsLongRun(const QString& text, qsizetype start, qsizetype runEnd)
{
    return start < text.size() && !text[start].isSpace() && runEnd - start > kLongRun;
}

void SetWrapMode(QTextLayout& layout, QTextOption::WrapMode mode)
{
    QTextOption option = layout.textOption();
    option.setWrapMode(mode);
    layout.setTextOption(option);
}

// Wrapping at words measures the whole run from the line's start before it
// falls back to breaking anywhere, and does so again for every line the run
// spans. A line that starts a long run is laid out breaking anywhere first:
// where the run overflows the line, that is what word wrapping arrives at.
// Only when the run fits after all is the line laid out again by words.
void BreakLine(QTextLine& line, qreal width, qsizetype runEnd, QTextLayout& layout)
{
    if (!StartsLongRun(layout.text(), line.textStart(), runEnd)) {
        line.setLineWidth(width);
        return;
    }
    SetWrapMode(layout, QTextOption::WrapAnywhere);
    line.setLineWidth(width);
    SetWrapMode(layout, QTextOption::WrapAtWordBoundaryOrAnywhere);
    if (line.textStart() + line.textLength() >= runEnd)
        line.setLineWidth(width);
}

// A line ended early is given this much more than its ink's width: rounding
// must not push its last character to the next line, and no character is
// this narrow.
constexpr qreal kSlack = 0.5;

// Whether text from start to end holds characters set right to left, where a
// line's x positions no longer follow the text's order.
bool HasRightToLeft(const QString& text, qsizetype start, qsizetype end)
{
    for (qsizetype i = start; i < end; ++i) {
        char32_t character = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < end && text[i + 1].isLowSurrogate())
            character = QChar::surrogateToUcs4(text[i], text[i + 1]);
        switch (QChar::direction(character)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
        case QChar::DirFSI:
            return true;
        default:
            break;
        }
    }
    return false;
}

// The last place after start, up to end, where a line of text may end:
// after white space that follows ink on the line, else at any break. Never
// inside the first unbroken code units; -1 when there is no such place.
qsizetype LastBreak(const QString& text, const std::vector<bool>& opportunities, qsizetype start,
                    qsizetype end, qsizetype unbroken)
{
    qsizetype ink = start;
    while (ink < end && text[ink].isSpace())
        ++ink;
    qsizetype last = -1;
    for (qsizetype p = end; p > start; --p) {
        if (!opportunities[size_t(p)] || p < unbroken)
            continue;
        if (text[p - 1].isSpace() && p - 1 > ink)
            return p;
        if (last < 0)
            last = p;
    }
    return last;
}

// Ends line, as Qt's breaking ended it, where WrapLines wants it, one break
// earlier still when shortened: the line is narrowed to the width of its
// text up to there.
void EndLine(QTextLine& line, const QString& text, const std::vector<bool>& opportunities,
             qsizetype unbroken, bool shortened)
{
    const qsizetype start = line.textStart();
    const qsizetype end = start + line.textLength();
    if (end >= text.size() || text[end - 1] == QChar::LineSeparator)
        return;
    qsizetype wanted = LastBreak(text, opportunities, start, end, unbroken);
    if (wanted < 0)
        wanted = end;
    if (shortened) {
        if (const qsizetype earlier = LastBreak(text, opportunities, start, wanted - 1, unbroken);
            earlier > 0)
            wanted = earlier;
    }
    if (wanted == end || HasRightToLeft(text, start, end))
        return;
    qsizetype ink = wanted;
    while (ink > start && text[ink - 1].isSpace())
        --ink;
    line.setLineWidth(std::abs(line.cursorToX(int(ink)) - line.cursorToX(int(start))) + kSlack);
}

// Whether the last line of layout ends its text and holds one character that
// wrapping left there alone.
bool LoneLastCharacter(const QTextLayout& layout)
{
    if (layout.lineCount() < 2)
        return false;
    const QString text = layout.text();
    const QTextLine last = layout.lineAt(layout.lineCount() - 1);
    const qsizetype start = last.textStart();
    if (start + last.textLength() < text.size() || text[start - 1] == QChar::LineSeparator)
        return false;
    const QString rest = text.mid(start).trimmed();
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, rest);
    return !rest.isEmpty() && characters.toNextBoundary() == rest.size();
}

} // namespace

qreal BreakLines(QTextLayout& layout, qreal width, qreal tallest)
{
    const bool wordsOrAnywhere =
        layout.textOption().wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;
    const QString text = layout.text();
    const std::vector<qsizetype> next =
        wordsOrAnywhere ? NextBreaks(text, Opportunities(text)) : std::vector<qsizetype>();
    qreal height = 0;
    layout.beginLayout();
    while (height <= tallest) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        const qsizetype start = line.textStart();
        if (wordsOrAnywhere && start < text.size())
            BreakLine(line, width, next[size_t(start) + 1], layout);
        else
            line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

qsizetype BreakingReach(const QTextLayout& layout)
{
    const QString text = layout.text();
    if (layout.textOption().wrapMode() != QTextOption::WrapAtWordBoundaryOrAnywhere)
        return text.size();
    const std::vector<qsizetype> next = NextBreaks(text, Opportunities(text));
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    qsizetype reach = 0;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const qsizetype start = line.textStart();
        const qsizetype end = start + line.textLength();
        if (end >= text.size())
            return text.size();
        const qsizetype runEnd = next[size_t(start) + 1];
        // Broken anywhere, the line ended before the character that did not
        // fit; by words, before the word that did not.
        if (StartsLongRun(text, start, runEnd) && end < runEnd) {
            characters.setPosition(end);
            reach = std::max(reach, characters.toNextBoundary());
        } else {
            reach = std::max(reach, next[size_t(end) + 1]);
        }
    }
    return reach;
}

qreal WrapLines(QTextLayout& layout, qreal width, qreal leading, qsizetype unbroken, qreal tallest)
{
    const QString text = layout.text();
    const std::vector<bool> opportunities = Opportunities(text);
    const std::vector<qsizetype> next = NextBreaks(text, opportunities);
    // Lines are laid out one after another and cannot be taken back: a line
    // to be shortened is known only once the whole text is, and all of it is
    // laid out again.
    const auto wrap = [&](int shortened) {
        qreal height = 0;
        layout.beginLayout();
        for (int i = 0; height <= tallest; ++i) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            const qsizetype start = line.textStart();
            if (start < text.size()) {
                BreakLine(line, width, next[size_t(start) + 1], layout);
                EndLine(line, text, opportunities, unbroken, i == shortened);
            } else {
                line.setLineWidth(width);
            }
            line.setPosition(QPointF((width - line.width()) / 2, i == 0 ? 0 : height + leading));
            height = line.y() + line.height();
        }
        layout.endLayout();
        return height;
    };
    const qreal height = wrap(-1);
    if (!LoneLastCharacter(layout))
        return height;
    // The character before the lone one goes down to it, unless the last line
    // cannot take both.
    const int lines = layout.lineCount();
    const qreal evened = wrap(lines - 2);
    return layout.lineCount() > lines ? wrap(-1) : evened;
}

} // namespace imaging
