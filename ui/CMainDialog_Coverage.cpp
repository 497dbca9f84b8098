// SPDX-License-Identifier: GPL-3.0-or-later
// Characters of the name a style cannot draw, the cards' marks, and a name too
// long for the picture: what the status bar says of the name, beside what it
// says of the ink.
#include "CMainDialog.h"

#include <QSet>

namespace {

// The smallest window leaves the message room for about twenty characters;
// the cards' tooltips list more.
constexpr qsizetype kListed = 2;

} // namespace

void CMainDialog::ShowCoverage()
{
    const QString text = NameToDraw();
    const CSignatureDesign& design = m_wndPanel.Design();
    const int chosen = SelectedStyle();
    QStringList chosenMissing;
    QStringList chosenFilled;
    QStringList whole;
    for (int style = 0; style < design.m_nStyleCount; ++style) {
        QStringList missing = design.MissingCharacters(text, style);
        QStringList filled;
        if (Settings().fillMissing) {
            // A set: a pasted page can lack thousands of characters.
            const QStringList unfilled = design.UnfilledCharacters(text, style);
            const QSet<QString> lacking(unfilled.cbegin(), unfilled.cend());
            for (const QString& character : std::as_const(missing)) {
                if (!lacking.contains(character))
                    filled.append(character);
            }
            missing = unfilled;
        }
        if (missing.isEmpty() && filled.isEmpty())
            whole.append(design.StyleAt(style).strName);
        if (style == chosen) {
            chosenMissing = missing;
            chosenFilled = filled;
        }
        m_listStyle.SetMarks(style, missing, filled);
    }
    m_strCoverage = CoverageMessage(design.FillingStyles(chosenFilled, chosen), chosenMissing,
                                    chosenFilled, whole);
    ShowCoveragePane();
}

// Only drawing tells whether the name fits: the pane follows the preview.
void CMainDialog::OnPreviewDrawn()
{
    const bool cut = !m_wndPanel.Design().CutOffText().isEmpty();
    if (cut == m_bNameCut)
        return;
    m_bNameCut = cut;
    ShowCoveragePane();
}

void CMainDialog::ShowCoveragePane()
{
    // Losing part of the name matters most: a narrow window cuts the message's end.
    QStringList parts;
    if (m_bNameCut)
        parts.append(tr("名字太长，已截去…"));
    if (!m_strCoverage.isEmpty())
        parts.append(m_strCoverage);
    m_paneCoverage.SetFullText(parts.join(PaneSeparator()));
    ShowNotePanes();
}

void CMainDialog::ShowNotePanes()
{
    // An empty coverage pane stays for a screen reader to find, but not
    // beside an ink note, whose room it would halve.
    const bool inkNote = !m_paneInk.FullText().isEmpty();
    m_paneInk.setVisible(inkNote);
    m_paneCoverage.setVisible(!inkNote || !m_paneCoverage.FullText().isEmpty());
}

QString CMainDialog::CoverageMessage(const QStringList& fillers, const QStringList& missing,
                                     const QStringList& filled, const QStringList& whole) const
{
    // What cannot be drawn at all comes first: a narrow window cuts the message's end.
    QStringList parts;
    if (!missing.isEmpty()) {
        parts.append(tr("缺字：") + CStyleListBox::CharacterList(missing, kListed));
        parts.append(whole.isEmpty()
                         ? tr("没有样式能完整显示")
                         : tr("可完整显示：") + whole.join(CStyleListBox::ListSeparator()));
    }
    if (!filled.isEmpty()) {
        parts.append(tr("已用%1补全：%2")
                         .arg(fillers.join(CStyleListBox::ListSeparator()),
                              CStyleListBox::CharacterList(filled, kListed)));
    }
    return parts.join(PaneSeparator());
}

const QString& CMainDialog::PaneSeparator()
{
    static const QString separator = QStringLiteral(" · ");
    return separator;
}
