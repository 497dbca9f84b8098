// SPDX-License-Identifier: GPL-3.0-or-later
// The seal cut from the name: its characters and layout, where it is pressed,
// its two cuts, its wear, and its outlines in vector files.
#include "DesignEdit.h"
#include "DesignRender.h"
#include "PixelProbe.h"

#include "CSignatureDesign.h"
#include "NameSeal.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTransform>

#include <algorithm>
#include <climits>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {

class NameSealTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_design = new CSignatureDesign; }
    static void TearDownTestSuite() { delete s_design; }
    void SetUp() override
    {
        SetDesign(*s_design, &DesignSettings::stamp, Stamp::Name);
        SetDesign(*s_design, &DesignSettings::sealCut, SealCut::Zhuwen);
    }

    static QImage Seal(const QString& name, SealCut cut, int side = 256)
    {
        SetDesign(*s_design, &DesignSettings::text, name);
        SetDesign(*s_design, &DesignSettings::sealCut, cut);
        return s_design->RenderSeal(side)->Image().copy();
    }

    static inline CSignatureDesign* s_design = nullptr;
};

struct SealCase {
    const char* name;
    QStringList characters;
    NameSeal::Layout layout;
    QList<int> columns; // characters in each column, the right first
};

TEST_F(NameSealTest, NamesGiveTheirSealCharactersAndLayout)
{
    using Layout = NameSeal::Layout;
    const SealCase cases[] = {
        {"王", {"王"}, Layout::One, {1}},
        {"王玥", {"王", "玥"}, Layout::Two, {1, 1}},
        {"张三丰", {"张", "三", "丰"}, Layout::Three, {1, 2}},
        // A compound surname stacked on the right, the given name tall on the left.
        {"欧阳修", {"欧", "阳", "修"}, Layout::Three, {2, 1}},
        {"司马光", {"司", "马", "光"}, Layout::Three, {2, 1}},
        {"诸葛亮", {"诸", "葛", "亮"}, Layout::Three, {2, 1}},
        {"上官婉", {"上", "官", "婉"}, Layout::Three, {2, 1}},
        {"欧阳娜娜", {"欧", "阳", "娜", "娜"}, Layout::Four, {2, 2}},
        {"王小明明明", {"王", "小", "明", "明", "明"}, Layout::Five, {1, 2, 2}},
        {"司马相如君", {"司", "马", "相", "如", "君"}, Layout::Five, {2, 2, 1}},
        {"爱新觉罗溥仪", {"爱", "新", "觉", "罗", "溥", "仪"}, Layout::Six, {2, 2, 2}},
        {"叶赫那拉婉贞", {"叶", "赫", "那", "拉", "婉", "贞"}, Layout::Six, {2, 2, 2}},
        // Past six: the surname and the start of the given name.
        {"阿卜杜热合曼江", {"阿", "卜", "杜", "热", "合", "曼"}, Layout::Six, {2, 2, 2}},
        // Only the Han characters of a name written in two scripts.
        {"Mary 王", {"王"}, Layout::One, {1}},
        {"张三 Zhang San", {"张", "三"}, Layout::Two, {1, 1}},
        {"王 😀 玥", {"王", "玥"}, Layout::Two, {1, 1}},
        {"김민준", {"김", "민", "준"}, Layout::Three, {1, 2}},
        {"Anna Müller", {"A", "M"}, Layout::Initials, {}},
        {"jean-luc de la rue", {"J", "L", "D"}, Layout::Initials, {}},
        {"😀🎉", {}, Layout::None, {}},
        {"", {}, Layout::None, {}},
    };
    for (const SealCase& c : cases) {
        const NameSeal seal = s_design->NameSealFor(QString::fromUtf8(c.name));
        EXPECT_EQ(seal.Characters(), c.characters) << c.name;
        EXPECT_EQ(seal.SealLayout(), c.layout) << c.name;
        EXPECT_EQ(seal.Columns(), c.columns) << c.name;
    }
}

const imaging::FontFamily& FaceNamed(const CSignatureDesign& design, const QString& style)
{
    for (const CSignatureDesign::tagFontStyleEx* entry : design.m_arrStyles) {
        if (entry->strName == style)
            return entry->fontFamily;
    }
    throw std::runtime_error("no such style");
}

// Where character in family puts ink when stretched over box, in a picture of side.
QImage Reference(const imaging::FontFamily& family, const QString& character, const QRect& box,
                 int side)
{
    family.Register();
    QFont font(family.Name());
    font.setPixelSize(256);
    font.setStyleStrategy(QFont::NoFontMerging);
    QPainterPath glyph;
    glyph.addText(0, 0, font, character);
    const QRectF ink = glyph.boundingRect();
    QTransform fit;
    fit.translate(box.left(), box.top());
    fit.scale((box.width() + 1) / ink.width(), (box.height() + 1) / ink.height());
    fit.translate(-ink.left(), -ink.top());
    QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(fit.map(glyph), QColor(NameSeal::kRed));
    return picture;
}

// How much of the red in area two pictures share: their overlap over their union.
double Overlap(const QImage& a, const QImage& b, const QRect& area)
{
    int both = 0, either = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const bool ra = probe::Red(a.pixel(x, y)), rb = probe::Red(b.pixel(x, y));
            both += ra && rb ? 1 : 0;
            either += ra || rb ? 1 : 0;
        }
    }
    return either == 0 ? 0 : double(both) / either;
}

struct InkCase {
    const char* name;
    bool fill; // cut in the fill face, not the seal face
};

// Each character's ink lies in its own cell, in the one face of the whole
// seal: the seal's red in a cell matches that character drawn there alone
// better than any other character, or the same character in the other face.
TEST_F(NameSealTest, EachCharacterIsCutInItsCellInTheSealsOneFace)
{
    const InkCase cases[] = {
        {"欧阳修", false}, {"司马光", false},       {"诸葛亮", false},  {"上官婉", false},
        {"李雨桐", false}, {"爱新觉罗溥仪", false}, {"Mary 王", false}, {"王晞", true},
    };
    constexpr int kSide = 256;
    const imaging::FontFamily& sealFace = FaceNamed(*s_design, CSignatureDesign::SealStyleName());
    const imaging::FontFamily& fillFace = FaceNamed(*s_design, CSignatureDesign::FillStyleName());
    for (const InkCase& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        const NameSeal seal = s_design->NameSealFor(name);
        const QImage picture = probe::Straight(Seal(name, SealCut::Zhuwen, kSide));
        const QList<QRectF> cells = seal.Cells(SealCut::Zhuwen);
        ASSERT_EQ(cells.size(), seal.Characters().size()) << c.name;
        const imaging::FontFamily& face = c.fill ? fillFace : sealFace;
        const imaging::FontFamily& other = c.fill ? sealFace : fillFace;
        for (qsizetype i = 0; i < cells.size(); ++i) {
            const QRect cell = QTransform::fromScale(kSide, kSide)
                                   .mapRect(cells[i])
                                   .toAlignedRect()
                                   .adjusted(-3, -3, 3, 3);
            const QRect ink =
                probe::Bounds(picture.copy(cell), probe::Red).translated(cell.topLeft());
            ASSERT_FALSE(ink.isEmpty()) << c.name << " cell " << i;
            const QString own = seal.Characters()[i];
            const double match = Overlap(picture, Reference(face, own, ink, kSide), cell);
            EXPECT_GT(match, 0.7) << c.name << " " << qPrintable(own);
            for (const QString& character : seal.Characters()) {
                if (character != own) {
                    EXPECT_LT(Overlap(picture, Reference(face, character, ink, kSide), cell), match)
                        << c.name << " " << qPrintable(own) << " against " << qPrintable(character);
                }
            }
            if (other.Coverage()->Draws(own)) {
                EXPECT_LT(Overlap(picture, Reference(other, own, ink, kSide), cell), match - 0.1)
                    << c.name << " " << qPrintable(own) << " in the other face";
            }
        }
    }
}

// A character alone in a tall column is fitted to it, not drawn out to it:
// its ink keeps near its own proportions and sits in the middle of the cell.
TEST_F(NameSealTest, ALoneCharacterInATallColumnIsNotDrawnOut)
{
    constexpr int kSide = 512;
    const imaging::FontFamily& face = FaceNamed(*s_design, CSignatureDesign::SealStyleName());
    for (const char* name : {"李雨桐", "欧阳修", "王小明明明"}) {
        const NameSeal seal = s_design->NameSealFor(QString::fromUtf8(name));
        const QList<int> columns = seal.Columns();
        const qsizetype lone = columns.front() == 1 ? 0 : seal.Characters().size() - 1;
        const QRect cell = QTransform::fromScale(kSide, kSide)
                               .mapRect(seal.Cells(SealCut::Baiwen)[lone])
                               .toAlignedRect();
        const QImage picture = Seal(QString::fromUtf8(name), SealCut::Baiwen, kSide);
        const QRect ink = probe::Bounds(picture.copy(cell), probe::Transparent);
        QPainterPath glyph;
        QFont font(face.Name());
        font.setPixelSize(256);
        glyph.addText(0, 0, font, seal.Characters()[lone]);
        const double own = glyph.boundingRect().height() / glyph.boundingRect().width();
        const double cut = double(ink.height()) / ink.width();
        EXPECT_LT(cut / own, 1.4) << name;
        EXPECT_NEAR(ink.center().y(), cell.height() / 2, 4) << name;
        EXPECT_NEAR(ink.center().x(), cell.width() / 2, 4) << name;
    }
}

TEST_F(NameSealTest, HangulIsCutInTheFillFace)
{
    // The seal face has no Hangul: without the fill face the seal would be blank.
    const QImage seal = Seal(QStringLiteral("김민준"), SealCut::Baiwen);
    const QRect inner(64, 64, 128, 128);
    EXPECT_GT(probe::Count(seal, probe::Transparent, inner), 1500) << "strokes cut out of the red";
}

TEST_F(NameSealTest, AnEmojiNameGetsNoSealAndNoMakersStamp)
{
    const QImage picture = RenderedBy(*s_design, QStringLiteral("😀🎉"), BlackOnWhite, Medium, 0);
    EXPECT_TRUE(s_design->SealMissing());
    EXPECT_TRUE(s_design->SealRect().isEmpty());
    EXPECT_EQ(probe::Count(picture, probe::Red), 0);
}

// Paper around the seal, in the pixels the text colour has where the seal is.
bool TextInk(int colorStyle, QRgb pixel)
{
    return colorStyle == WhiteOnBlack ? probe::WhiteInk(pixel) : probe::DarkInk(pixel);
}

TEST_F(NameSealTest, SealLiesInThePictureClearOfTheText)
{
    const QString characters = QStringLiteral(
        "欧阳娜王玥张三丰爱新觉罗溥仪司马相如诸葛孔明上官婉儿东方不败令狐冲独孤求败");
    std::map<int, QImage> blanks;
    for (const int preset : {Small, Medium, Large}) {
        SetDesign(*s_design, &DesignSettings::stamp, Stamp::None);
        blanks[preset] = RenderedBy(*s_design, QString(), Classic, preset, 0);
        SetDesign(*s_design, &DesignSettings::stamp, Stamp::Name);
    }
    for (const int length : {1, 2, 3, 4, 6, 9, 14, 20, 28, 40}) {
        const QString name = characters.left(length);
        for (const int preset : {Small, Medium, Large}) {
            // The large picture is slow: there a short name and the longest.
            if (preset == Large && length != 4 && length != 40)
                continue;
            for (int colorStyle = 0; colorStyle < kColorStyleCount; ++colorStyle) {
                const int style = length % s_design->m_nStyleCount;
                const QImage picture = RenderedBy(*s_design, name, colorStyle, preset, style);
                const QRect seal = s_design->SealRect().toAlignedRect();
                const auto where = testing::Message() << "length " << length << " preset " << preset
                                                      << " colour " << colorStyle;
                ASSERT_FALSE(seal.isEmpty()) << where;
                EXPECT_TRUE(picture.rect().contains(seal)) << where;
                EXPECT_GT(probe::Count(picture, probe::Red, seal), seal.width()) << where;
                // 朱文 leaves the paper between its strokes: text under it would show.
                const QRect around = seal.adjusted(-1, -1, 1, 1);
                EXPECT_EQ(probe::Count(
                              picture, [&](QRgb p) { return TextInk(colorStyle, p); }, around),
                          0)
                    << where;
                if (colorStyle == Classic) {
                    EXPECT_EQ(probe::InkOffThePaper(blanks[preset], picture), 0) << where;
                }
            }
        }
    }
}

TEST_F(NameSealTest, ZhuwenStrokesAreRedAndBaiwenStrokesAreCutOutOfRed)
{
    for (const char* name : {"王", "王玥", "张三丰", "欧阳娜娜", "Anna Müller"}) {
        const QImage zhuwen = Seal(QString::fromUtf8(name), SealCut::Zhuwen);
        const QImage baiwen = Seal(QString::fromUtf8(name), SealCut::Baiwen);
        const QRect inner(40, 40, 176, 176);
        const int area = inner.width() * inner.height();
        // The two cuts are each other's negative inside the border: where one
        // has red strokes the other has them cut out, save for the wear. 白文
        // has no border to keep clear of, and takes its characters nearer the
        // edge: its cells are brought over the 朱文's first.
        const NameSeal seal = s_design->NameSealFor(QString::fromUtf8(name));
        const auto span = [&](SealCut cut) {
            QRectF all;
            for (const QRectF& cell : seal.Cells(cut))
                all |= cell;
            return QTransform::fromScale(256, 256).mapRect(all);
        };
        const QImage a = probe::Straight(zhuwen);
        QImage b(a.size(), QImage::Format_ARGB32);
        b.fill(Qt::transparent);
        const QRectF from = span(SealCut::Baiwen), to = span(SealCut::Zhuwen);
        const qreal scale = to.width() / from.width();
        QPainter(&b).drawImage(QRectF(to.topLeft() - from.topLeft() * scale, a.size() * scale),
                               probe::Straight(baiwen));
        int both = 0, one = 0;
        for (int y = inner.top(); y <= inner.bottom(); ++y) {
            for (int x = inner.left(); x <= inner.right(); ++x) {
                const bool ra = probe::Red(a.pixel(x, y)), rb = probe::Red(b.pixel(x, y));
                both += ra && rb ? 1 : 0;
                one += ra != rb ? 1 : 0;
            }
        }
        EXPECT_LT(both, area / 20) << name;
        EXPECT_GT(one, area * 8 / 10) << name;
        EXPECT_GT(probe::Count(zhuwen, probe::Red, inner), area / 12) << name;
        EXPECT_GT(probe::Count(baiwen, probe::Transparent, inner), area / 12) << name;
        // 朱文 has its red border; a square seal's corners are red in both.
        if (QString::fromUtf8(name).at(0).script() != QChar::Script_Latin) {
            EXPECT_GT(probe::Count(zhuwen, probe::Red, QRect(0, 100, 12, 56)), 400) << name;
            EXPECT_EQ(probe::Count(zhuwen, probe::Red, QRect(24, 24, 8, 8)), 0) << name;
        }
    }
}

TEST_F(NameSealTest, SameNameSameBytesOtherNameOtherWear)
{
    const QImage first = Seal(QStringLiteral("王"), SealCut::Zhuwen);
    CSignatureDesign other;
    SetDesign(other, &DesignSettings::text, QStringLiteral("王"));
    EXPECT_EQ(other.RenderSeal(256)->Image(), first) << "a design of its own makes the same seal";

    // Another character: the frame alone, where its wear lies, is another.
    const QImage second = Seal(QStringLiteral("玉"), SealCut::Zhuwen);
    const QRect frame(0, 0, 256, 16);
    EXPECT_GT(probe::DifferingPixels(first, second, frame), 20);

    QTemporaryDir dir;
    const QString a = dir.filePath("a.png");
    const QString b = dir.filePath("b.png");
    SetDesign(*s_design, &DesignSettings::text, QStringLiteral("张三丰"));
    ASSERT_TRUE(s_design->SaveSealTo(a, 512).result);
    ASSERT_TRUE(other.SaveSealTo(b, 512).result);
    SetDesign(other, &DesignSettings::text, QStringLiteral("张三丰"));
    ASSERT_TRUE(other.SaveSealTo(b, 512).result);
    QFile fa(a), fb(b);
    ASSERT_TRUE(fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly));
    EXPECT_EQ(fa.readAll(), fb.readAll());
}

// The sizes of the pieces of image that test holds, each piece its pixels
// joined side by side or corner to corner; pieces at the image's edge (the
// paper around a rounded corner) are left out.
QList<int> Pieces(const QImage& image, const probe::PixelTest& test)
{
    const int w = image.width(), h = image.height();
    QList<bool> seen(qsizetype(w) * h, false);
    QList<int> sizes;
    for (int start = 0; start < w * h; ++start) {
        if (seen[start] || !test(image.pixel(start % w, start / w)))
            continue;
        int size = 0;
        bool edge = false;
        QList<int> open{start};
        seen[start] = true;
        while (!open.isEmpty()) {
            const int at = open.takeLast();
            ++size;
            edge = edge || at % w == 0 || at / w == 0 || at % w == w - 1 || at / w == h - 1;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = at % w + dx, y = at / w + dy;
                    if (x < 0 || y < 0 || x >= w || y >= h || seen[y * w + x] ||
                        !test(image.pixel(x, y)))
                        continue;
                    seen[y * w + x] = true;
                    open.append(y * w + x);
                }
            }
        }
        if (!edge)
            sizes.append(size);
    }
    return sizes;
}

// Worn as stone is, not printed: no specks of red off the strokes and
// border, no pinholes of paper in the red, a 朱文 border whole along most of
// its length and broken somewhere, corners that are not sharp, and the same
// bytes for the same name every time.
TEST_F(NameSealTest, TheSealLooksCarvedNotPrinted)
{
    constexpr int kSide = 256;
    for (const char* name : {"王", "王玥", "李雨桐", "欧阳修", "司马相如", "爱新觉罗溥仪"}) {
        for (const SealCut cut : {SealCut::Zhuwen, SealCut::Baiwen}) {
            const QImage seal = probe::Straight(Seal(QString::fromUtf8(name), cut, kSide));
            const auto where = testing::Message()
                               << name << (cut == SealCut::Zhuwen ? " 朱文" : " 白文");
            const auto least = [](const QList<int>& sizes) {
                return sizes.isEmpty() ? INT_MAX : *std::min_element(sizes.cbegin(), sizes.cend());
            };
            EXPECT_GE(least(Pieces(seal, probe::Red)), 12) << where;
            EXPECT_GE(least(Pieces(seal, [](QRgb p) { return !probe::Red(p); })), 12) << where;
            for (const QPoint corner : {QPoint(0, 0), QPoint(kSide - 1, 0), QPoint(0, kSide - 1),
                                        QPoint(kSide - 1, kSide - 1)}) {
                EXPECT_FALSE(probe::Red(seal.pixel(corner))) << where << " corner rounded";
            }
            EXPECT_EQ(Seal(QString::fromUtf8(name), cut, kSide),
                      Seal(QString::fromUtf8(name), cut, kSide))
                << where;
            if (cut == SealCut::Baiwen)
                continue;
            // Around the middle of the border, past the rounded corners.
            const int middle = int(kSide * 0.035);
            int along = 0, redAlong = 0, gaps = 0;
            bool inGap = false;
            for (int t = 16; t < 4 * kSide - 16; ++t) {
                const int side = t / kSide, u = t % kSide;
                if (u < 16 || u >= kSide - 16)
                    continue;
                const QPoint at[] = {{u, middle},
                                     {kSide - 1 - middle, u},
                                     {kSide - 1 - u, kSide - 1 - middle},
                                     {middle, kSide - 1 - u}};
                const bool isRed = probe::Red(seal.pixel(at[side]));
                ++along;
                redAlong += isRed ? 1 : 0;
                gaps += !isRed && !inGap ? 1 : 0;
                inGap = !isRed;
            }
            EXPECT_GT(redAlong, along * 95 / 100) << where;
            EXPECT_GE(gaps, 1) << where;
            EXPECT_LE(gaps, 2) << where;
        }
    }
}

// Pressed beside a name at the small picture, the seal is large enough to be
// read; the style cards' much smaller seal keeps only what they can show.
TEST_F(NameSealTest, SmallSealsStayLegible)
{
    for (const char* name : {"王玥", "欧阳娜娜", "李雨桐"}) {
        RenderedBy(*s_design, QString::fromUtf8(name), BlackOnWhite, Small, 0);
        const QRectF seal = s_design->SealRect();
        EXPECT_GE(seal.width(), 90) << name;
        EXPECT_EQ(seal.width(), seal.height()) << name;
    }
    const auto drawn = [](const QString& name, int side) {
        QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        const NameSeal::Ink ink =
            s_design->NameSealFor(name).Outline(QRectF(0, 0, side, side), SealCut::Zhuwen);
        painter.fillPath(ink.red, QColor(NameSeal::kRed));
        painter.fillPath(ink.pale, QColor(NameSeal::kPale));
        return picture;
    };
    EXPECT_EQ(drawn(QStringLiteral("王小明"), 15), drawn(QStringLiteral("王"), 15))
        << "a card's seal carries the surname alone";
    EXPECT_NE(drawn(QStringLiteral("王小明"), 90), drawn(QStringLiteral("王"), 90));
}

TEST_F(NameSealTest, VectorFilesCarryTheSealAsOutlines)
{
    QTemporaryDir dir;
    SetDesign(*s_design, &DesignSettings::text, QStringLiteral("王玥"));
    for (const char* extension : {"svg", "pdf"}) {
        for (const bool alone : {true, false}) {
            const QString path = dir.filePath(QStringLiteral("seal.") + extension);
            if (alone) {
                ASSERT_TRUE(s_design->SaveSealTo(path, 512).result);
            } else {
                RenderedBy(*s_design, QStringLiteral("王玥"), BlackOnWhite, Medium, 0);
                ASSERT_TRUE(s_design->SaveSignatureTo(path).result);
            }
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            if (QLatin1String(extension) == QLatin1String("svg")) {
                EXPECT_TRUE(bytes.contains("<path")) << alone;
                EXPECT_FALSE(bytes.contains("<image")) << alone;
                EXPECT_FALSE(bytes.contains("glyph")) << alone;
                // The seal's red, as cairo writes it.
                EXPECT_TRUE(bytes.contains("rgb(75.294118%,13.333333%,17.254902%)")) << alone;
            } else {
                EXPECT_FALSE(bytes.contains("/Font")) << alone;
                EXPECT_FALSE(bytes.contains("/Image")) << alone;
            }
        }
    }
}

} // namespace
