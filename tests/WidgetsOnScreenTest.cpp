// SPDX-License-Identifier: GPL-3.0-or-later
// The preview and the style list together in a window, as the main window
// holds them, read back from the screen. With VELQUA_SCREENSHOT set to a file
// name the capture is saved there for a look by eye; under xvfb-run with
// QT_QPA_PLATFORM=xcb it goes through a real X server.
#include "CDrawPanel.h"
#include "CStyleListBox.h"
#include "DesignEdit.h"

#include "PixelProbe.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(WidgetsOnScreen, PreviewShowsItsBufferAndListShowsEveryStyle)
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* panel = new CDrawPanel;
    auto* list = new CStyleListBox;
    layout->addWidget(panel, 1);
    layout->addWidget(list);
    list->setFixedWidth(200);
    window.resize(860, 520);

    for (const auto* style : panel->Design().m_arrStyles)
        list->AddStyle(style->strName, &style->fontFamily);
    SetDesign(panel->Design(), &DesignSettings::text, "艺术签名");
    SetDesign(panel->Design(), &DesignSettings::style, 1);
    SetDesign(panel->Design(), &DesignSettings::colorStyle, Classic);
    SetDesign(panel->Design(), &DesignSettings::sizePreset, Medium);
    list->setCurrentRow(panel->Design().Settings().style);
    list->SetSampleText(panel->Design().Settings().text);

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    panel->Design().RenderSignature();
    QCoreApplication::processEvents();

    const QImage screen = window.screen()->grabWindow(window.winId()).toImage();
    if (const QString path = qEnvironmentVariable("VELQUA_SCREENSHOT"); !path.isEmpty())
        screen.save(path);

    const QImage shown = screen.copy(QRect(panel->pos(), panel->size()));
    EXPECT_EQ(probe::Difference(shown, panel->BackBuffer()), QRect());

    const QPoint listCorner = list->viewport()->mapTo(&window, QPoint(0, 0));
    const QRect selectedBody(listCorner + QPoint(7, CStyleListBox::kItemHeight + 27), QSize(4, 4));
    const QRgb highlight = list->palette().color(QPalette::Highlight).rgb();
    EXPECT_EQ(probe::Count(
                  screen, [highlight](QRgb p) { return p == highlight; }, selectedBody),
              16);
    EXPECT_EQ(list->RenderCount(), list->count());
}

} // namespace
