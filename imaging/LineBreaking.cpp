// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineBreaking.h"

#include <QTextBoundaryFinder>
#include <QTextLayout>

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
    if (runEnd - line.textStart() <= kLongRun) {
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
        if (wordsOrAnywhere && start < text.size() && !text[start].isSpace())
            BreakLine(line, width, next[size_t(start) + 1], layout);
        else
            line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

} // namespace imaging
