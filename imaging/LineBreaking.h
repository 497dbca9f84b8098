// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <limits>

class QTextLayout;

namespace imaging {

//! Breaks the whole text of layout into lines of width, stacked from y 0, as
//! the layout's text option says, and returns the height of the block. The
//! lines are the ones Qt's own line breaking makes; the time grows with the
//! text's length alone, where Qt's grows with the square of the longest run
//! that offers no break, such as a pasted name without spaces.
//!
//! Stops after the first line that ends below tallest: the block is then
//! known to be taller than that, and the rest of the text has no lines.
qreal BreakLines(QTextLayout& layout, qreal width,
                 qreal tallest = std::numeric_limits<qreal>::infinity());

//! How far into the text of layout, broken by BreakLines, the breaking of its
//! lines looked: past the end of each line, to the end of the word that did
//! not fit, or of the character when the line was broken anywhere. The text
//! after it changed none of the lines. The whole text when a line ends with it.
qsizetype BreakingReach(const QTextLayout& layout);

//! Breaks the whole text of layout into lines of width at most, for a reader:
//! stacked from y 0 with leading between them, each centred in width. Where
//! Qt's line breaking (BreakLines) would break between two characters of a
//! text that also has white space, the line ends at the last white space on
//! it instead, so that words stay whole; no line ends inside the text's first
//! unbroken code units (a compound surname) unless they fill a line alone; and
//! a last line of a single character takes the one before it from the line
//! above. Returns the height of the block.
//!
//! Stops after the first line that ends below tallest, as BreakLines does.
qreal WrapLines(QTextLayout& layout, qreal width, qreal leading, qsizetype unbroken,
                qreal tallest = std::numeric_limits<qreal>::infinity());

} // namespace imaging
