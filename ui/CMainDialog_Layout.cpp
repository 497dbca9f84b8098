// SPDX-License-Identifier: GPL-3.0-or-later
// The controls, the status bar and where they go.
#include "CMainDialog.h"

#include "ObjectNames.h"
#include "StaticControl.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

QPushButton* NewButton(QWidget& parent, const QString& text)
{
    auto* button = new QPushButton(text, &parent);
    // Enter never presses a button here: it updates the design.
    button->setAutoDefault(false);
    return button;
}

constexpr int kLinkPaneWidth = 200;
constexpr int kPaneGap = 12;

// The Chinese labels end in a full-width colon, whose blank half parts them
// from their boxes; a label widened for another language keeps as much.
constexpr int kLabelGap = 6;

// The widths of the top row suit the Chinese texts. A translation whose text
// needs more widens its control, and the name box gives up the room.
int Fitted(const QWidget& control, int width, int gap = 0)
{
    const int needed = control.sizeHint().width();
    return needed <= width ? width : needed + gap;
}

} // namespace

void CMainDialog::CreateControls()
{
    m_wndClient.setParent(this);
    m_staticName = NewStatic(m_wndClient, tr("输入姓名(&N)："));
    m_editName = new QLineEdit(&m_wndClient);
    m_staticName->setBuddy(m_editName);
    m_staticColor = NewStatic(m_wndClient, tr("颜色风格(&O)："));
    m_comboColor = new QComboBox(&m_wndClient);
    m_staticColor->setBuddy(m_comboColor);
    m_buttonPreview = NewButton(m_wndClient, tr("预览(&P)"));
    m_buttonSave = NewButton(m_wndClient, tr("保存图片(&S)"));

    NameObjects({
        {m_staticName, "nameLabel"},
        {m_editName, "nameEdit"},
        {m_staticColor, "colorStyleLabel"},
        {m_comboColor, "colorStyleBox"},
        {m_buttonPreview, "previewButton"},
        {m_buttonSave, "saveButton"},
        {&m_listStyle, "styleList"},
        {&m_ctrlLink, "makerLink"},
        {&m_wndPanel, "preview"},
        {&m_wndStatusBar, "statusBar"},
        {&m_paneSize, "sizePane"},
        {&m_paneInk, "inkPane"},
        {&m_paneCoverage, "coveragePane"},
        {&m_paneLink, "linkPane"},
    });
}

void CMainDialog::CreateStatusBar()
{
    m_wndStatusBar.setParent(&m_wndClient);
    // Pane 0 is as wide as its longest text, so that the coverage message
    // beside it, which takes what the panes leave, keeps its place.
    const SizePresetInfo& largest = *SizePresetRow(kSizePresetCount - 1);
    m_paneSize.setMinimumWidth(
        m_paneSize.fontMetrics().horizontalAdvance(SizeText(largest.width, largest.height)) +
        kPaneGap);
    m_wndStatusBar.addWidget(&m_paneSize);
    // An ink hard to read comes first, and shares the room with the coverage
    // message while it is shown.
    m_wndStatusBar.addWidget(&m_paneInk, 1);
    m_paneInk.hide();
    m_wndStatusBar.addWidget(&m_paneCoverage, 1);
    m_paneLink.setFixedWidth(kLinkPaneWidth);
    m_wndStatusBar.addPermanentWidget(&m_paneLink);
    m_wndStatusBar.show();
    // A screen reader would read a pane by its text alone, and nothing of an
    // empty one: each is named, and says what it shows in its description.
    m_paneSize.setAccessibleName(tr("图片尺寸"));
    m_paneCoverage.setAccessibleName(tr("姓名提示"));
    m_paneInk.setAccessibleName(tr("墨色提示"));
    m_paneLink.setAccessibleName(tr("出品链接"));

    m_ctrlLink.setParent(&m_wndStatusBar);
    m_ctrlLink.raise();
    m_ctrlLink.show();
}

void CMainDialog::OrderTabStops()
{
    // As the eye reads the window: the top row, the list at its right, then
    // the link, which lives in the status bar at the bottom.
    setTabOrder(m_editName, m_comboColor);
    setTabOrder(m_comboColor, m_buttonPreview);
    setTabOrder(m_buttonPreview, m_buttonSave);
    setTabOrder(m_buttonSave, &m_listStyle);
    setTabOrder(&m_listStyle, &m_ctrlLink);
}

void CMainDialog::DescribeControls()
{
    // Screen readers announce these instead of a label's colon, a button's
    // mnemonic or the colour box's current value.
    const struct {
        QWidget* control;
        QString name;
        QString description;
    } controls[] = {
        {m_editName, tr("姓名"), tr("写成签名的姓名；输入稍停后预览和样式列表随之更新")},
        {m_comboColor, tr("颜色风格"), tr("签名图片的背景和文字颜色")},
        {m_buttonPreview, tr("预览"), tr("立即按输入的姓名更新预览和样式列表")},
        {m_buttonSave, tr("保存图片"), tr("把签名图片保存为文件")},
        {&m_wndPanel, tr("签名预览"), tr("按所选样式、颜色风格和尺寸绘制的签名图片")},
        {&m_listStyle, tr("签名样式"), tr("每种样式写出的姓名；选中的样式用于签名图片")},
        {&m_ctrlLink, tr("岚澈工作室 出品"), tr("在浏览器中打开岚澈工作室的网站")},
    };
    for (const auto& control : controls) {
        control.control->setAccessibleName(control.name);
        control.control->setAccessibleDescription(control.description);
    }
}

void CMainDialog::LayoutControls()
{
    if (isMinimized())
        return;
    setUpdatesEnabled(false);

    const int menuHeight = m_menu.heightForWidth(width());
    m_menu.setGeometry(0, 0, width(), menuHeight);
    m_wndClient.setGeometry(0, menuHeight, width(), height() - menuHeight);
    const int cx = m_wndClient.width();
    const int ch = m_wndClient.height();

    const int barHeight = m_wndStatusBar.sizeHint().height();
    m_wndStatusBar.setGeometry(0, ch - barHeight, cx, barHeight);
    LayoutStatusBar();
    const int h = ch - barHeight;

    // From the right, 8 pixels apart: save (cx - 108, 100 wide), preview
    // (cx - 216, 100), the colour box (cx - 314, 90) with its label just
    // before it (cx - 374, 60); the name's label at 8, 60 wide, and the name
    // box filling what is left, 8 pixels short of the colour label.
    const int saveWidth = Fitted(*m_buttonSave, 100);
    const int previewWidth = Fitted(*m_buttonPreview, 100);
    const int comboWidth = Fitted(*m_comboColor, 90);
    const int colorLabelWidth = Fitted(*m_staticColor, 60, kLabelGap);
    const int nameLabelWidth = Fitted(*m_staticName, 60, kLabelGap);
    const int saveX = cx - 8 - saveWidth;
    const int previewX = saveX - 8 - previewWidth;
    const int comboX = previewX - 8 - comboWidth;
    const int colorLabelX = comboX - colorLabelWidth;
    const int editX = 8 + nameLabelWidth;

    m_buttonSave->setGeometry(saveX, 6, saveWidth, 24);
    m_buttonPreview->setGeometry(previewX, 6, previewWidth, 24);
    // The classic layout gave the combo box 100 pixels, its list included;
    // Qt sizes the list on its own, so the box keeps its natural height.
    m_comboColor->setGeometry(comboX, 8, comboWidth, m_comboColor->sizeHint().height());
    m_staticColor->setGeometry(colorLabelX, 8, colorLabelWidth, 20);
    m_staticName->setGeometry(8, 8, nameLabelWidth, 20);
    m_editName->setGeometry(editX, 8, colorLabelX - 8 - editX, 20);
    m_wndPanel.setGeometry(0, 36, cx - 185, h - 36);
    m_listStyle.setGeometry(cx - 180, 36, 180, h - 36);

    setUpdatesEnabled(true);
}

void CMainDialog::LayoutStatusBar()
{
    const int sw = m_wndStatusBar.width();
    const int sh = m_wndStatusBar.height();
    // As tall as its text needs: 14 pixels suit a 9-point bitmap font but cut
    // the underline and the feet of the glyphs of today's interface fonts.
    const int linkHeight = std::max(14, m_ctrlLink.sizeHint().height());
    m_ctrlLink.setGeometry(sw - 180, (sh - linkHeight) / 2, 170, linkHeight);
}
