// SPDX-License-Identifier: GPL-3.0-or-later
// The controls, the status bar and where they go.
#include "CMainDialog.h"

#include "ResourceIds.h"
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
    m_staticName = NewStatic(m_wndClient, tr("输入姓名："));
    m_editName = new QLineEdit(&m_wndClient);
    m_staticColor = NewStatic(m_wndClient, tr("颜色风格："));
    m_comboColor = new QComboBox(&m_wndClient);
    m_buttonPreview = NewButton(m_wndClient, tr("预览(&P)"));
    m_buttonSave = NewButton(m_wndClient, tr("保存图片(&S)"));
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
    m_wndStatusBar.addWidget(&m_paneCoverage, 1);
    m_paneLink.setFixedWidth(kLinkPaneWidth);
    m_wndStatusBar.addPermanentWidget(&m_paneLink);
    m_wndStatusBar.show();

    m_ctrlLink.setParent(&m_wndStatusBar);
    m_ctrlLink.raise();
    m_ctrlLink.show();
}

void CMainDialog::OrderTabStops()
{
    // The link lives in the status bar, yet keeps its place after the
    // buttons in the tab order.
    setTabOrder(m_editName, m_comboColor);
    setTabOrder(m_comboColor, m_buttonPreview);
    setTabOrder(m_buttonPreview, m_buttonSave);
    setTabOrder(m_buttonSave, &m_ctrlLink);
    setTabOrder(&m_ctrlLink, &m_listStyle);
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
