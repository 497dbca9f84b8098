// SPDX-License-Identifier: GPL-3.0-or-later
#include "ColorStyle.h"

#include "ClassicScroll.h"

namespace {

constexpr QRgb kOpaqueBlack = 0xFF000000;
constexpr QRgb kOpaqueWhite = 0xFFFFFFFF;
// Room kept between the text's lines and what is not paper, as a share of the
// picture's height: a brush face's strokes reach a little past the advance
// and line height that lines are measured by.
constexpr double kClearance = 0.02;

// The free paper of the classic scroll where the name goes: its average over
// the text band, measured once from the scroll painted at the medium size
// (relative luminance 0.73; its fibres and clouds range from 0.49 to 0.87).
constexpr QRgb kScrollPaper = 0xFFE9DDC1;

// The window shows the names in its language, translated in the context
// "ColorStyle"; the command line takes and prints them as they are.
//
// A transparent picture has no ground of its own, and may be laid on white or
// on black. Every colour reaches √21 ≈ 4.6:1 against one of the two (the
// ratios against white and against black multiply to 21), so "unreadable on
// both" never happens, and "unreadable on either" would fault every dark ink,
// the style's own black first. Its ink is read against white: the page such a
// picture is mostly laid on, and the ground its exports without alpha get.
constexpr ColorStyleInfo kColorStyles[kColorStyleCount] = {
    {QT_TRANSLATE_NOOP("ColorStyle", "古典风格"), kOpaqueBlack, Underlay::ClassicBackground,
     kOpaqueWhite, true, true, kScrollPaper},
    {QT_TRANSLATE_NOOP("ColorStyle", "白底黑字"), kOpaqueBlack, Underlay::Stamp, kOpaqueWhite,
     false, false, kOpaqueWhite},
    {QT_TRANSLATE_NOOP("ColorStyle", "黑底白字"), kOpaqueWhite, Underlay::WhiteStamp, kOpaqueBlack,
     false, false, kOpaqueBlack},
    {QT_TRANSLATE_NOOP("ColorStyle", "透明背景"), kOpaqueBlack, Underlay::Stamp, kOpaqueWhite, true,
     true, kOpaqueWhite},
};

} // namespace

const ColorStyleInfo* ColorStyleRow(int colorStyle)
{
    if (colorStyle < 0 || colorStyle >= kColorStyleCount)
        return nullptr;
    return &kColorStyles[colorStyle];
}

QRectF TextRectangle(int colorStyle, int width, int height)
{
    if (colorStyle != Classic)
        return QRectF(0, 0, width, height);
    // The scroll's rollers and the painting at the right leave the text a
    // band from 7 % to 73 % of the width; kept fractional, as laid out.
    const float left = float(0.07 * width);
    const float textWidth = float(width - 0.27 * width);
    return QRectF(left, 0, textWidth, height);
}

QList<QRectF> TextKeepOut(int colorStyle, int width, int height, bool sealed, const QRectF& stamp)
{
    const double room = kClearance * height;
    if (colorStyle != Classic) {
        if (stamp.isEmpty())
            return {};
        return {stamp.adjusted(-room, -room, room, room)};
    }
    using res::ClassicScroll;
    const double sx = width / ClassicScroll::kSize.width();
    const double sy = height / ClassicScroll::kSize.height();
    const QRectF text = TextRectangle(colorStyle, width, height);
    const double paperTop = ClassicScroll::kPaper.top() * sy + room;
    const double paperBottom = ClassicScroll::kPaper.bottom() * sy - room;
    QList<QRectF> keepOut = {
        QRectF(QPointF(text.left(), text.top()), QPointF(text.right(), paperTop)),
        QRectF(QPointF(text.left(), paperBottom), QPointF(text.right(), text.bottom())),
    };
    if (sealed) {
        const QRectF& seal = ClassicScroll::kSeal;
        keepOut.append(QRectF(QPointF(seal.left() * sx, seal.top() * sy),
                              QPointF(seal.right() * sx, seal.bottom() * sy))
                           .adjusted(-room, -room, room, room));
    }
    return keepOut;
}

QString ColorStyleName(int colorStyle)
{
    const ColorStyleInfo* row = ColorStyleRow(colorStyle);
    return row ? QString::fromUtf8(row->name) : QString();
}
