// SPDX-License-Identifier: GPL-3.0-or-later
// The designer used for a while, as a person uses it: names typed, styles,
// colour styles and sizes chosen from the menu, the preview and the style
// list painted, pictures saved. Memory must stay bounded over hundreds of
// updates, and in the sanitizer build the leak checker watches the session.
#include "PixelProbe.h"
#include "ShownWindow.h"

#include "CMainDialog.h"
#include "ResourceIds.h"

#include <QAction>
#include <QCoreApplication>
#include <QImageReader>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kUpdates = 500;
// A 5000 x 2500 picture is 50 MB; a leak of anything drawn per update would
// pass this within a few dozen updates.
constexpr long kAllowedGrowthKiB = 24 * 1024;

const char* const kNames[] = {"张三", "Anna-Lena Müller", "Lily 王", "欧阳修", "José García 李娜"};

long ResidentKiB()
{
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

class Session : public ::testing::Test {
protected:
    Session()
    {
        m_dialog.SetSavePathPrompt([this](QWidget&, const QString&) { return m_savePath; });
        EXPECT_TRUE(ShowAndUpdate(m_dialog));
    }

    // Update i: a name typed, then a size, a style or a colour style chosen in
    // turn from the menu, and the window painted.
    void Update(int i)
    {
        Edit().setText(QString::fromUtf8(kNames[i % std::size(kNames)]));
        const int step = i / 3;
        switch (i % 3) {
        case 0:
            m_dialog.GetCommand(ID_SIZE_SMALL + step % 3)->trigger();
            break;
        case 1:
            m_dialog.GetCommand(ID_STYLE_FIRST + step % 6)->trigger();
            break;
        default:
            m_dialog.GetCommand(ID_COLOR_FIRST + step % 4)->trigger();
            break;
        }
        m_dialog.grab();
    }

    QLineEdit& Edit() { return *m_dialog.findChild<QLineEdit*>("nameEdit"); }

    CMainDialog m_dialog;
    QString m_savePath;
};

TEST_F(Session, FiveHundredUpdatesKeepTheResidentSizeBounded)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer holds freed memory back; the leak checker watches this build";
#endif
    std::vector<long> resident;
    for (int i = 0; i < kUpdates; ++i) {
        Update(i);
        resident.push_back(ResidentKiB());
    }
    ASSERT_GT(resident.front(), 0) << "no /proc/self/statm";
    // Every size, style and colour style has been seen within the first
    // hundred updates: what they need is in use by then.
    const long warm = *std::max_element(resident.begin(), resident.begin() + 100);
    const long late = *std::max_element(resident.end() - 100, resident.end());
    const long peak = *std::max_element(resident.begin(), resident.end());
    std::printf("resident KiB over %d updates: first %ld, peak %ld, last %ld\n", kUpdates,
                resident.front(), peak, resident.back());
    RecordProperty("resident_first_kib", int(resident.front()));
    RecordProperty("resident_peak_kib", int(peak));
    RecordProperty("resident_last_kib", int(resident.back()));
    EXPECT_LE(late, warm + kAllowedGrowthKiB)
        << "the peak of the last hundred updates against the first hundred's";
    EXPECT_LE(resident.back(), warm + kAllowedGrowthKiB);
}

TEST_F(Session, RendersPreviewsListsAndSavesInEveryFormat)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The last of these leaves the small size and black ink on transparency.
    for (int i = 0; i < 12; ++i)
        Update(i);
    const CDrawPanel& panel = *m_dialog.findChild<CDrawPanel*>();
    ASSERT_EQ(panel.Design().Settings().colorStyle, Transparent);
    for (const char* extension : {"png", "jpg", "gif", "bmp"}) {
        m_savePath = dir.filePath(QStringLiteral("session.") + QLatin1String(extension));
        m_dialog.GetCommand(ID_FILE_SAVE)->trigger();
        QImageReader reader(m_savePath);
        const QImage saved = reader.read();
        ASSERT_FALSE(saved.isNull()) << extension << ": " << qPrintable(reader.errorString());
        EXPECT_EQ(saved.size(), QSize(panel.Design().Width(), panel.Design().Height()))
            << extension;
        EXPECT_GT(probe::Count(saved, probe::DarkInk), 500) << extension;
    }
}

} // namespace
