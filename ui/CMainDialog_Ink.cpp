// SPDX-License-Identifier: GPL-3.0-or-later
// The ink: the colour the name is written in, chosen in the colour menu and
// remembered between runs, and what the status bar says when it is hard to read.
#include "CMainDialog.h"

#include "GuardedHandler.h"
#include "InkContrast.h"
#include "ResourceIds.h"
#include "WindowSettings.h"

#include <QAction>
#include <QColorDialog>
#include <QCoreApplication>
#include <QMenu>

void CMainDialog::LoadInkMenu()
{
    m_popupInk = m_popupColor->addMenu(tr("墨色(&I)"));
    QList<int> choice = {ID_INK_STYLE};
    AddCommand(*m_popupInk, ID_INK_STYLE, tr("风格本色(&S)"));
    const QList<InkColor::Named>& inks = InkColor::NamedInks();
    for (int i = 0; i < int(inks.size()); ++i) {
        choice << ID_INK_NAMED_FIRST + i;
        AddCommand(*m_popupInk, choice.last(),
                   QCoreApplication::translate("InkColor", inks[i].name));
    }
    m_popupInk->addSeparator();
    choice << ID_INK_OTHER;
    AddCommand(*m_popupInk, ID_INK_OTHER, tr("其他颜色(&O)…"));
    MakeChoice(choice);
}

void CMainDialog::ConnectInkCommands()
{
    const auto on = [this](int nID, auto handler) {
        connect(GetCommand(nID), &QAction::triggered, this, Guarded(*this, std::move(handler)));
    };
    on(ID_INK_STYLE, [this] { OnSelectInk(InkColor()); });
    const QList<InkColor::Named>& inks = InkColor::NamedInks();
    for (int i = 0; i < int(inks.size()); ++i) {
        const QRgb color = inks[i].color;
        on(ID_INK_NAMED_FIRST + i, [this, color] { OnSelectInk(InkColor(color)); });
    }
    on(ID_INK_OTHER, [this] { OnOtherInk(); });
}

void CMainDialog::CheckInkItems()
{
    const InkColor& ink = Settings().ink;
    GetCommand(ID_INK_STYLE)->setChecked(ink.IsStyleOwn());
    bool named = ink.IsStyleOwn();
    const QList<InkColor::Named>& inks = InkColor::NamedInks();
    for (int i = 0; i < int(inks.size()); ++i) {
        const bool chosen = ink.Chosen() == inks[i].color;
        GetCommand(ID_INK_NAMED_FIRST + i)->setChecked(chosen);
        named = named || chosen;
    }
    // Any other colour is the one "other colour" gave: its check, and its value to see.
    QAction* other = GetCommand(ID_INK_OTHER);
    other->setChecked(!named);
    other->setToolTip(named ? QString() : ink.Key());
}

void CMainDialog::OnSelectInk(const InkColor& ink)
{
    Change([&](DesignSettings& settings) { settings.ink = ink; });
    UpdateDesign();
}

void CMainDialog::OnOtherInk()
{
    // The dialog starts from the ink the name has now, whatever gave it.
    const QRgb current =
        m_wndPanel.Design().CanRender() ? m_wndPanel.Design().TextColor() : 0xFF000000;
    QColorDialog dialog(QColor::fromRgb(current), this);
    dialog.setWindowTitle(tr("墨色"));
    if (dialog.exec() != QDialog::Accepted) {
        // The menu checked the command as it was chosen: put the marks back.
        CheckMenuItems();
        return;
    }
    OnSelectInk(InkColor(dialog.selectedColor().rgb()));
}

void CMainDialog::ShowInkContrast()
{
    // The menu the ink is chosen in closes on the choice: the status bar,
    // under the picture that shows the ink, is where the window says so.
    const InkContrast contrast(Settings());
    QStringList parts;
    if (contrast.LowContrast())
        parts.append(tr("墨色难以看清：与底色的对比度仅 %1:1").arg(contrast.RatioText()));
    if (contrast.LikeSeal())
        parts.append(tr("墨色与红色印章相近，印章难以分辨"));
    m_paneInk.SetFullText(parts.join(PaneSeparator()));
    ShowNotePanes();
}
