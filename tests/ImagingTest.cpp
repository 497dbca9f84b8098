// SPDX-License-Identifier: GPL-3.0-or-later
// The imaging layer's pictures and text, as the renderer relies on them.
#include "Imaging.h"
#include "PixelProbe.h"

#include "Bitmap.h"
#include "Brush.h"
#include "Font.h"
#include "Graphics.h"
#include "LineBreaking.h"
#include "PrivateFontCollection.h"
#include "SignatureText.h"
#include "StraightAlpha.h"
#include "StringFormat.h"

#include "EmbeddedFonts.h"

#include <QFile>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(Bitmap, NewPicturesAreFullyTransparentAtEverySize)
{
    // Small pictures come from the heap, large ones from a mapping of their own.
    for (QSize size : {QSize(1, 1), QSize(600, 300), QSize(5000, 2500)}) {
        const auto bitmap = imaging::Bitmap::Create(size.width(), size.height());
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap->Image().size(), size);
        EXPECT_TRUE(bitmap->HasAlpha());
        EXPECT_EQ(probe::Count(bitmap->Image(), probe::Visible), 0) << size.width();
        EXPECT_EQ(bitmap->Image().logicalDpiY(), 96);
    }
    EXPECT_FALSE(imaging::Bitmap::Create(0, 10));
}

// The process's address space in KiB, as the kernel counts it.
qint64 VirtualKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Memory mapped for a picture whose lines are too long for Qt goes back to
// the system: ten refused pictures kept would hold 4 GB of address space.
TEST(Bitmap, APictureQtRefusesKeepsNoMemory)
{
    const qint64 before = VirtualKilobytes();
    ASSERT_GT(before, 0);
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(imaging::Bitmap::Create(100'000'000, 1));
    EXPECT_LT(VirtualKilobytes() - before, 64 * 1024);
}

TEST(Bitmap, ClearMakesAUsedPictureTransparentInPlace)
{
    auto bitmap = imaging::Bitmap::Create(5000, 2500);
    bitmap->Image().fill(0xFF123456);
    const uchar* memory = bitmap->Image().constBits();
    bitmap->Clear();
    EXPECT_EQ(bitmap->Image().constBits(), memory);
    EXPECT_EQ(probe::Count(bitmap->Image(), probe::Visible), 0);
}

TEST(Bitmap, UndecodableDataGivesNone)
{
    EXPECT_FALSE(imaging::Bitmap::FromEncoded(QByteArrayView("not a picture")));
}

TEST(Bitmap, PackedPicturesComeBackPixelForPixel)
{
    for (const auto format : {imaging::Bitmap::Format::Argb32, imaging::Bitmap::Format::Rgb32}) {
        for (const QSize size : {QSize(3, 2), QSize(1200, 700)}) {
            auto bitmap = imaging::Bitmap::Create(size.width(), size.height(), format);
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x)
                    bitmap->Image().setPixel(x, y, qPremultiply(qRgba(x, y, x ^ y, (x * y) & 255)));
            const QByteArray packed = bitmap->Packed();
            const auto back = imaging::Bitmap::FromPacked(packed);
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->PixelFormat(), format);
            EXPECT_EQ(back->Image(), bitmap->Image());
            EXPECT_FALSE(imaging::Bitmap::FromPacked(packed.chopped(1))) << "cut short";
        }
    }
    EXPECT_FALSE(imaging::Bitmap::FromPacked(QByteArrayView("VQPIXEL1 and nothing else")));
}

TEST(Bitmap, DrawnAreaHoldsEveryVisiblePixel)
{
    auto bitmap = imaging::Bitmap::Create(300, 200);
    EXPECT_TRUE(bitmap->DrawnArea().isEmpty());
    const QPoint dots[] = {{7, 150}, {290, 12}, {40, 199}};
    for (const QPoint& dot : dots)
        bitmap->Image().setPixel(dot, qPremultiply(qRgba(0, 0, 0, 1)));
    EXPECT_EQ(bitmap->DrawnArea(), QRect(QPoint(7, 12), QPoint(290, 199)));
    EXPECT_EQ(bitmap->Copy(QRect(5, 10, 3, 2))->Image().size(), QSize(3, 2));
}

class TextDrawing : public ::testing::Test {
protected:
    // Catalogue fonts: 4 covers nearly every character, 2 only Chinese and Latin.
    void SetUp() override
    {
        for (int i : {2, 4}) {
            const res::EmbeddedFont& font = res::EmbeddedFonts()[i];
            m_collections[i].AddMemoryFont(font.data, font.length);
            ASSERT_EQ(m_collections[i].GetFamilies(1, &m_families[i]), 1);
        }
    }

    QImage Draw(const QString& text, const QRectF& rect, int font = 4) const
    {
        auto bitmap = imaging::Bitmap::Create(400, 300);
        imaging::Graphics graphics(*bitmap);
        graphics.SetTextRenderingHint(imaging::TextRenderingHint::AntiAliasGridFit);
        graphics.DrawString(text, imaging::Font(m_families[font], 40), rect,
                            imaging::StringFormat(), imaging::SolidBrush(0xFF000000));
        return bitmap->Image().copy();
    }

    imaging::PrivateFontCollection m_collections[5];
    imaging::FontFamily m_families[5];
};

TEST_F(TextDrawing, TextLandsCentredInItsRectangle)
{
    const QRectF rect(40, 30, 300, 200);
    const QRect ink = probe::Bounds(Draw("签名", rect), probe::Visible);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NEAR(ink.center().x(), rect.center().x(), 4);
    EXPECT_NEAR(ink.center().y(), rect.center().y(), 8);
    // 40 points at 96 dpi: each of the two characters is about 53 pixels wide.
    EXPECT_NEAR(ink.width(), 2 * 40 * 4 / 3, 16);
}

TEST_F(TextDrawing, TooLongTextWrapsAndIsClippedToTheRectangle)
{
    const QRectF rect(100, 100, 200, 60);
    const QImage image = Draw(QString(40, QChar(0x7B7E)), rect);
    const QRect ink = probe::Bounds(image, probe::Visible);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_TRUE(rect.toRect().contains(ink)) << "ink outside the rectangle";
    // Wrapped lines fill the whole height, cut at both edges.
    EXPECT_EQ(ink.top(), 100);
    EXPECT_EQ(ink.bottom(), 159);
}

TEST_F(TextDrawing, MissingCharactersAreNotBorrowedFromOtherFonts)
{
    // Hangul: the system's Noto CJK fonts have it, catalogue font 2 does not.
    const QRectF whole(0, 0, 400, 300);
    const QImage missing = Draw(QStringLiteral("가"), whole, 2);
    const QImage noCharacter = Draw(QString(QChar(0xFFFF)), whole, 2);
    EXPECT_EQ(probe::Difference(missing, noCharacter), QRect());
    EXPECT_FALSE(probe::Bounds(Draw(QStringLiteral("签"), whole, 2), probe::Visible).isEmpty());
}

TEST_F(TextDrawing, ControlCharactersDrawNothing)
{
    // Font 2 draws its box for a character it lacks, controls included.
    const QRectF whole(0, 0, 400, 300);
    const QImage plain = Draw(QStringLiteral("签名"), whole, 2);
    for (const char16_t control : {0x00, 0x01, 0x07, 0x0b, 0x0c, 0x1b, 0x7f, 0x85, 0x9b}) {
        const QChar c(control);
        const QString between = QStringLiteral("签") + c + QStringLiteral("名");
        EXPECT_EQ(probe::Difference(Draw(between, whole, 2), plain), QRect())
            << "U+" << std::hex << int(control);
        EXPECT_EQ(probe::Count(Draw(QString(8, c), whole, 2), probe::Visible), 0)
            << "U+" << std::hex << int(control);
    }
}

using LineRanges = QList<std::pair<int, int>>;

LineRanges Lines(const QTextLayout& layout)
{
    LineRanges lines;
    for (int i = 0; i < layout.lineCount(); ++i)
        lines.append({layout.lineAt(i).textStart(), layout.lineAt(i).textLength()});
    return lines;
}

// Qt's own line breaking, one line after another: what BreakLines must match.
qreal QtBreakLines(QTextLayout& layout, qreal width)
{
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

struct LineCase {
    const char* label;
    QString text;
};

TEST_F(TextDrawing, LongRunsWithoutBreaksWrapWhereQtWould)
{
    const QString x = QStringLiteral("x");
    const LineCase cases[] = {
        {"one long word", QString(3000, 'W')},
        {"long words among short ones",
         "Hello " + x.repeated(2000) + " world and more " + QString(700, 'y') + " end"},
        {"a long run that fits, of zero-width word joiners",
         "a" + QString(600, QChar(0x2060)) + "b and some words to wrap here"},
        {"a long run ending the text", "short words " + QString(1000, 'm')},
        {"an address", "https://example.com/" + QString(1500, 'a') + "/p?q=" + QString(400, 'b')},
        {"Chinese", QStringLiteral("艺术签名").repeated(500)},
        {"combining marks on one character", "签" + QString(800, QChar(0x301)) + " 名"},
        {"right to left", QStringLiteral("محمد").repeated(400)},
        {"spaces and tabs", QStringLiteral(" \t").repeated(800) + QString(900, 'z')},
        {"line separators", QString(QString(400, 'q') + QChar(QChar::LineSeparator)).repeated(3)},
    };
    const imaging::Font font(m_families[4], 20);
    for (const LineCase& c : cases) {
        for (const qreal width : {170.0, 600.0}) {
            QTextLayout fast(c.text, font.QtFont());
            fast.setTextOption(imaging::StringFormat().Option());
            QTextLayout reference(c.text, font.QtFont());
            reference.setTextOption(imaging::StringFormat().Option());
            const qreal height = imaging::BreakLines(fast, width);
            EXPECT_EQ(height, QtBreakLines(reference, width)) << c.label << ", width " << width;
            EXPECT_EQ(Lines(fast), Lines(reference)) << c.label << ", width " << width;
        }
    }
}

// A signature's text drawn in a rectangle of size, and what was cut off.
std::pair<QImage, QString> Signed(const QString& text, const imaging::TextFaces& faces,
                                  float points, QSize size, const QList<QRectF>& keepOut)
{
    auto bitmap = imaging::Bitmap::Create(size.width(), size.height());
    imaging::Graphics graphics(*bitmap);
    graphics.SetTextRenderingHint(imaging::TextRenderingHint::AntiAliasGridFit);
    const QString cut = graphics.DrawSignatureText(
        text, faces, points, QRectF(QPointF(5, 5), size - QSize(10, 10)), imaging::StringFormat(),
        imaging::SolidBrush(0xFF000000), keepOut);
    return {bitmap->Image().copy(), cut};
}

// A text far longer than its rectangle holds has its lines found from a part
// of it; what shows and what is cut off must be what the whole text gives. A
// right-to-left letter at the very end, far past what shows, has the whole
// text laid out every time, and changes nothing that shows.
TEST_F(TextDrawing, TextsFarTooLongDrawAsTheirWholeLayout)
{
    const LineCase cases[] = {
        {"unbroken Latin", QString(32767, 'W')},
        {"Chinese", QStringLiteral("艺术签名").repeated(8000)},
        {"words", QStringLiteral("Lily Wang ").repeated(3000)},
        {"a long run among words",
         "short words " + QString(5000, 'm') + QStringLiteral(" 名").repeated(3000)},
        {"line breaks", QStringLiteral("签名\n").repeated(6000)},
        {"accents", QStringLiteral("e\u0301\u0323 ").repeated(6000)},
        {"spaces before the name", QString(5000, ' ') + QStringLiteral("王").repeated(3000)},
        {"digits before the name", QString(3000, '7') + QStringLiteral("签").repeated(3000)},
        {"characters the face lacks", QStringLiteral("签ēㄅ").repeated(6000)},
    };
    struct Surface {
        const char* label;
        QSize size;
        float points;
        QList<QRectF> keepOut;
    };
    const Surface surfaces[] = {
        {"a card", QSize(300, 60), 20, {}},
        {"a picture with a seal", QSize(400, 300), 60, {QRectF(330, 230, 60, 60)}},
    };
    // Only the face's own characters: a filled character is placed by a small
    // layout of its own, which the right-to-left character that makes the
    // text whole moves by a pixel.
    const imaging::TextFaces faces[] = {{&m_families[4]}, {&m_families[2], &m_families[4], false}};
    const QString whole = QStringLiteral("א");
    for (const LineCase& c : cases) {
        for (const Surface& surface : surfaces) {
            for (const imaging::TextFaces& face : faces) {
                SCOPED_TRACE(testing::Message() << c.label << ", " << surface.label << ", "
                                                << (face.fill ? "lacking" : "whole"));
                const auto [part, partCut] =
                    Signed(c.text, face, surface.points, surface.size, surface.keepOut);
                const auto [all, allCut] =
                    Signed(c.text + whole, face, surface.points, surface.size, surface.keepOut);
                EXPECT_FALSE(partCut.isEmpty()) << "the text overflows";
                EXPECT_EQ(partCut + whole, allCut);
                EXPECT_EQ(probe::Difference(part, all), QRect());
            }
        }
    }
}

struct WrapCase {
    const char* label;
    QString text;
    qsizetype unbroken;
    QSizeF rect;
    QStringList lines;
};

// Wrapped, a name with spaces ends its lines at them rather than between two
// Chinese characters; a last character alone goes down with the one before it,
// but never out of the unbroken start (a compound surname).
TEST_F(TextDrawing, WrappedLinesEndAtSpacesAndKeepTheSurnameWhole)
{
    const WrapCase cases[] = {
        {"mixed",
         QStringLiteral("欧阳娜娜 Anna Maria"),
         2,
         {420, 300},
         {QStringLiteral("欧阳娜娜 "), QStringLiteral("Anna "), QStringLiteral("Maria")}},
        {"Chinese words",
         QStringLiteral("欧阳娜娜 司马相如"),
         2,
         {420, 300},
         {QStringLiteral("欧阳娜娜 "), QStringLiteral("司马相如")}},
        {"a lone last character",
         QStringLiteral("欧阳娜"),
         0,
         {200, 400},
         {QStringLiteral("欧"), QStringLiteral("阳娜")}},
        {"a lone last character after a surname",
         QStringLiteral("欧阳娜"),
         2,
         {200, 400},
         {QStringLiteral("欧阳"), QStringLiteral("娜")}},
    };
    QImage surface(400, 400, QImage::Format_ARGB32_Premultiplied);
    for (const WrapCase& c : cases) {
        const imaging::StringFormat format;
        imaging::SignatureText text(c.text, {&m_families[4], nullptr, false, c.unbroken}, 100,
                                    QRectF(QPointF(0, 0), c.rect), format, &surface);
        QStringList lines;
        for (int i = 0; i < text.Layout().lineCount(); ++i) {
            const QTextLine line = text.Layout().lineAt(i);
            lines.append(c.text.mid(line.textStart(), line.textLength()));
        }
        EXPECT_EQ(lines, c.lines) << c.label;
    }
}

TEST(Graphics, ShrunkPicturesKeepThinStrokes)
{
    // One-pixel lines every 6 pixels, reduced six times: each must still
    // leave a trace, which plain bilinear sampling would skip.
    auto source = imaging::Bitmap::Create(600, 60);
    for (int x = 0; x < 600; x += 6) {
        for (int y = 0; y < 60; ++y)
            source->Image().setPixel(x, y, 0xFF000000);
    }
    auto target = imaging::Bitmap::Create(100, 10);
    {
        imaging::Graphics graphics(*target);
        graphics.DrawImage(*source, QRectF(0, 0, 100, 10), QRectF(0, 0, 600, 60));
    }
    EXPECT_EQ(probe::Count(target->Image(), probe::Visible), 100 * 10);
}

} // namespace

namespace {

// The token is what Shutdown() checks: one never handed out, or one given back
// already, stops nothing.
// c * 255 / a to the nearest whole number, halves up, in floating point: a
// second way to the figure the conversion must give on every processor.
int ExactStraight(int c, int a)
{
    return a == 0 ? 0 : int(std::min(255.0, std::floor(c * 255.0 / a + 0.5)));
}

// Every (colour, alpha) pair, red carrying c and green and blue other values
// so that a channel mixed up shows. The pairs go through in two orders: by
// alpha, where runs of eight share their alpha (opaque and empty runs take
// their own way), and by colour, where each run mixes alphas; the second
// leaves a few pixels past the last whole run.
TEST(StraightAlpha, EveryColourAndAlphaPairIsRoundedExactly)
{
    for (const bool byAlpha : {true, false}) {
        std::vector<QRgb> pixels;
        for (int outer = 0; outer < 256; ++outer) {
            for (int inner = 0; inner < 256; ++inner) {
                const int a = byAlpha ? outer : inner;
                const int c = byAlpha ? inner : outer;
                pixels.push_back(qRgba(c, 255 - c, (c * 7) % 256, a));
            }
        }
        const int count = byAlpha ? int(pixels.size()) : int(pixels.size()) - 5;
        std::vector<uint8_t> samples(size_t(count) * 4);
        imaging::ToStraightRgba(pixels.data(), count, samples.data());
        int wrong = 0;
        for (int i = 0; i < count; ++i) {
            const QRgb p = pixels[size_t(i)];
            const uint8_t* s = &samples[size_t(i) * 4];
            const bool exact = s[0] == ExactStraight(qRed(p), qAlpha(p)) &&
                               s[1] == ExactStraight(qGreen(p), qAlpha(p)) &&
                               s[2] == ExactStraight(qBlue(p), qAlpha(p)) && s[3] == qAlpha(p);
            if (!exact && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << std::hex << p << " became " << int(s[0]) << ","
                              << int(s[1]) << "," << int(s[2]) << "," << int(s[3]);
        }
        EXPECT_EQ(wrong, 0) << (byAlpha ? "by alpha" : "by colour");
    }
}

TEST(StraightAlpha, OpaquePicturesGiveTheirBytesAndOthersPassThrough)
{
    const QRgb pixels[] = {qRgb(1, 2, 3), qRgb(250, 128, 0)};
    uint8_t samples[6];
    imaging::ToRgb(pixels, 2, samples);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(samples), 6),
              QByteArray::fromHex("010203fa8000"));

    QImage premultiplied(3, 1, QImage::Format_ARGB32_Premultiplied);
    premultiplied.setPixel(0, 0, qRgba(0, 0, 0, 0));
    premultiplied.setPixel(1, 0, qRgba(10, 20, 30, 40));
    premultiplied.setPixel(2, 0, qRgba(10, 20, 30, 255));
    const QImage straight = imaging::StraightImage(premultiplied);
    ASSERT_EQ(straight.format(), QImage::Format_ARGB32);
    EXPECT_EQ(straight.pixel(0, 0), qRgba(0, 0, 0, 0));
    EXPECT_EQ(straight.pixel(1, 0), qRgba(64, 128, 191, 40));
    EXPECT_EQ(straight.pixel(2, 0), qRgba(10, 20, 30, 255));
    const QImage opaque(4, 4, QImage::Format_RGB32);
    EXPECT_EQ(imaging::StraightImage(opaque).format(), QImage::Format_RGB32);
}

TEST(ImagingLifetime, ShutdownTakesOnlyATokenStartupHandedOut)
{
    const imaging::StartupToken token = imaging::Startup();
    EXPECT_FALSE(imaging::Shutdown(0));
    EXPECT_FALSE(imaging::Shutdown(token + 1000));
    EXPECT_TRUE(imaging::Shutdown(token));
    EXPECT_FALSE(imaging::Shutdown(token));
}

} // namespace
