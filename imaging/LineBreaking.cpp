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

// For each position, the first position at or after it where a line may
// break: a break opportunity, or white space, which Qt breaks at too.
std::vector<qsizetype> NextBreaks(const QString& text)
{
    std::vector<qsizetype> next(size_t(text.size()) + 1, text.size());
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    for (qsizetype at = finder.toNextBoundary(); at >= 0 && at < text.size();
         at = finder.toNextBoundary())
        next[size_t(at)] = at;
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (text[i].isSpace())
            next[size_t(i)] = i;
        else if (next[size_t(i)] != i)
            next[size_t(i)] = next[size_t(i) + 1];
    }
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

} // namespace

qreal BreakLines(QTextLayout& layout, qreal width, qreal tallest)
{
    const bool wordsOrAnywhere =
        layout.textOption().wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;
    const QString text = layout.text();
    const std::vector<qsizetype> next =
        wordsOrAnywhere ? NextBreaks(text) : std::vector<qsizetype>();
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
    const std::vector<qsizetype> next = NextBreaks(text);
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

} // namespace imaging
