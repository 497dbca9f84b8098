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

// The window shows the names in its language, translated in the context
// "ColorStyle"; the command line takes and prints them as they are.
constexpr ColorStyleInfo kColorStyles[kColorStyleCount] = {
    {QT_TRANSLATE_NOOP("ColorStyle", "古典风格"), kOpaqueBlack, Underlay::ClassicBackground,
     kOpaqueWhite, true, true},
    {QT_TRANSLATE_NOOP("ColorStyle", "白底黑字"), kOpaqueBlack, Underlay::Stamp, kOpaqueWhite,
     false, false},
    {QT_TRANSLATE_NOOP("ColorStyle", "黑底白字"), kOpaqueWhite, Underlay::WhiteStamp, kOpaqueBlack,
     false, false},
    {QT_TRANSLATE_NOOP("ColorStyle", "透明背景"), kOpaqueBlack, Underlay::Stamp, kOpaqueWhite, true,
     true},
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
