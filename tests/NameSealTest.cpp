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
#include <QTemporaryDir>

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
};

TEST_F(NameSealTest, NamesGiveTheirSealCharactersAndLayout)
{
    using Layout = NameSeal::Layout;
    const SealCase cases[] = {
        {"王", {"王"}, Layout::One},
        {"王玥", {"王", "玥"}, Layout::Two},
        {"张三丰", {"张", "三", "丰"}, Layout::Three},
        {"欧阳娜娜", {"欧", "阳", "娜", "娜"}, Layout::Four},
        {"爱新觉罗溥仪", {"爱", "新", "觉", "罗"}, Layout::Four},
        {"王 😀 玥", {"王", "玥"}, Layout::Two},
        {"김민준", {"김", "민", "준"}, Layout::Three},
        {"Anna Müller", {"A", "M"}, Layout::Initials},
        {"jean-luc de la rue", {"J", "L", "D"}, Layout::Initials},
        {"😀🎉", {}, Layout::None},
        {"", {}, Layout::None},
    };
    for (const SealCase& c : cases) {
        const NameSeal seal = s_design->NameSealFor(QString::fromUtf8(c.name));
        EXPECT_EQ(seal.Characters(), c.characters) << c.name;
        EXPECT_EQ(seal.SealLayout(), c.layout) << c.name;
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
        // has red strokes the other has them cut out, save for the wear.
        const QImage a = probe::Straight(zhuwen);
        const QImage b = probe::Straight(baiwen);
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
