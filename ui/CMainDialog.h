// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CAboutDialog.h"
#include "CDrawPanel.h"
#include "CElidedLabel.h"
#include "CLinkLabel.h"
#include "CStyleListBox.h"
#include "DesignParameters.h"
#include "PreviewDrag.h"
#include "SignatureTransfer.h"

#include <QDialog>
#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QPushButton;

//! The program's main window: the name, the colour style, the buttons, the
//! preview, the list of styles, the menu and the status bar.
//!
//! Every user action ends in one UpdateDesign(), which copies the controls'
//! state into the preview panel's design and renders it. Layout numbers are
//! pixels of the client area, the part of the window below the menu bar.
class CMainDialog final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CMainDialog)

public:
    //! Posted to the window once it exists; the first rendering happens when
    //! it arrives, and in a shown window not before its first paint.
    static constexpr QEvent::Type WM_UPDATE_DESIGN = QEvent::Type(QEvent::User + 100);

    //! Asks where to save, proposing a file name; an empty answer cancels.
    using SavePathPrompt = std::function<QString(QWidget& owner, const QString& proposal)>;
    //! Asks which file to open; an empty answer cancels.
    using OpenPathPrompt = std::function<QString(QWidget& owner)>;

    explicit CMainDialog(QWidget* parent = nullptr);
    //! The same with other catalogue fonts (for tests).
    explicit CMainDialog(std::span<const res::EmbeddedFont> fonts, QWidget* parent = nullptr);
    explicit CMainDialog(std::shared_ptr<const StyleCatalogue> catalogue,
                         QWidget* parent = nullptr);
    ~CMainDialog() override;

    //! Copies the name, style, colour style and size into the panel, sets the
    //! menu's check marks and the status text, and renders.
    void UpdateDesign();

    //! The design shown.
    const DesignSettings& Settings() const { return m_wndPanel.Design().Settings(); }
    //! Shows a design: the controls take its choices and the preview draws it.
    void ShowDesign(const DesignSettings& settings);
    //! What the design's text form is read against: the window's catalogue.
    DesignParameters::Context ParameterContext() const;
    //! The address of the current design on the designer's page.
    QString DesignLink() const;

    //! Places every control for the current client size.
    void LayoutControls();

    //! The menu command with this number, or null.
    QAction* GetCommand(int nID) const;
    //! The text of status pane 0 (picture size) or 1 (under the link).
    QString GetPaneText(int nIndex) const;
    //! What the status bar says beside pane 0 about characters the chosen
    //! style cannot draw, in full; empty when it draws the whole name.
    QString GetCoverageText() const;

    //! Replaces the save dialog, for instance by a script.
    void SetSavePathPrompt(SavePathPrompt prompt);
    //! Replaces the dialogs that choose the document to sign and where the signed copy goes.
    void SetSignPdfPrompts(OpenPathPrompt askDocument, SavePathPrompt askSignedPath);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    //! Remembers the window's size and place for the next run.
    void done(int result) override;

private:
    void CreateControls();
    void DoDataExchange();
    void OnInitDialog();
    //! What waits until the window has been painted once: its icon and its first update.
    void OnFirstPaint();
    void ConnectHandlers();
    bool PreTranslateMessage(const QKeyEvent& key);

    // The menu (CMainDialog_Menu.cpp).
    void LoadMenu();
    QMenu* AddPopup(const QString& title);
    QAction* AddCommand(QMenu& popup, int nID, const QString& text);
    void MakeChoice(const QList<int>& commands);
    void ConnectCommands();
    int StyleCommand(int index) const;
    void CheckMenuItems();
    void OnSelectStyle(int index);
    void OnSelectColorStyle(int nID);
    void OnSelectSize(int nID);
    void OnFillMissing(bool checked);
    void OnTrim();
    void OnStamp(Stamp stamp);
    void OnSealCut(SealCut cut);
    void OnSelectDpi(int nID);
    void OnAbout();

    // The ink (CMainDialog_Ink.cpp).
    void LoadInkMenu();
    void ConnectInkCommands();
    void CheckInkItems();
    void OnSelectInk(const InkColor& ink);
    void OnOtherInk();
    //! Says in the ink pane what makes the ink hard to read; hides it when the ink reads.
    void ShowInkContrast();

    // The status bar (CMainDialog_Layout.cpp).
    void CreateStatusBar();
    void OrderTabStops();
    void DescribeControls();
    void LayoutStatusBar();

    // Missing characters and a name cut short (CMainDialog_Coverage.cpp).
    void ShowCoverage();
    void OnPreviewDrawn();
    void ShowCoveragePane();
    QString CoverageMessage(const QStringList& fillers, const QStringList& missing,
                            const QStringList& filled, const QStringList& whole) const;
    //! Between the messages of one pane.
    static const QString& PaneSeparator();
    //! Shows the ink pane while it says something, and then the coverage pane only when it does.
    void ShowNotePanes();

    // Saving (CMainDialog_Save.cpp).
    static QString AskSavePathWithDialog(QWidget& owner, const QString& proposal);
    void OnSave();
    void OnExportSeal();
    void UpdateNameIfChanged();
    bool MayReplace(const QString& chosen);
    void ReportSaveFailure(const CSignatureDesign::SaveOutcome& outcome);

    // Signing a PDF (CMainDialog_SignPdf.cpp).
    static QString AskPdfWithDialog(QWidget& owner);
    static QString AskSignedPdfPathWithDialog(QWidget& owner, const QString& proposal);
    void OnSignPdf();

    // Shortcuts, the clipboard, passing messages (CMainDialog_Desktop.cpp).
    void AssignShortcuts();
    bool LeavesCopyToTheMenu(const QObject* watched, const QKeyEvent& key) const;
    void OnCopy();
    void ShowStatusMessage(const QString& message);
    void ShowDroppedStyles();

    //! Gives the panel the design and remembers it for the next run.
    void SetSettings(const DesignSettings& settings);
    //! Changes the current design by change.
    void Change(const std::function<void(DesignSettings&)>& change);
    void OnCopyDesignLink();
    //! A design's address pasted as the name: offers to open that design instead.
    void OfferPastedLink(const QString& text);

    QString NameToDraw() const;
    //! The face the cards fill missing characters from; null while the fill is off.
    const imaging::FontFamily* FillFamily() const;
    static QString SizeText(int width, int height);
    int SelectedStyle() const;
    void SelectStyle(int position);
    void OnWebsite();
    void OnMicroblog();

    QWidget m_wndClient; //!< everything below the menu bar
    CDrawPanel m_wndPanel;
    QStatusBar m_wndStatusBar;
    QLabel m_paneSize; //!< pane 0
    //! Beside pane 0, shown only while the ink is hard to read on its ground or beside the seal.
    CElidedLabel m_paneInk;
    //! Beside pane 0: a name cut short, and the characters the chosen style lacks.
    CElidedLabel m_paneCoverage;
    QString m_strCoverage;   //!< what the chosen style lacks, for the pane
    bool m_bNameCut = false; //!< the preview could not show the whole name
    QLabel m_paneLink;       //!< pane 1, empty, under the link
    QMenuBar m_menu;
    bool m_bPainted = false;           //!< the window has been painted once
    bool m_bUpdateWhenPainted = false; //!< the first update waits for that paint
    //! Made on first use: its banner and controls would cost every start.
    std::unique_ptr<CAboutDialog> m_dlgAbout;
    CLinkLabel m_ctrlLink;
    CStyleListBox m_listStyle;

    // The template's other controls, owned by m_wndClient.
    QLabel* m_staticName = nullptr;
    QLineEdit* m_editName = nullptr;
    QLabel* m_staticColor = nullptr;
    QComboBox* m_comboColor = nullptr;
    QPushButton* m_buttonPreview = nullptr;
    QPushButton* m_buttonSave = nullptr;

    QMenu* m_popupStyle = nullptr;
    QMenu* m_popupColor = nullptr;
    QMenu* m_popupSize = nullptr;
    QMenu* m_popupDpi = nullptr; //!< the print resolutions, inside the size pop-up
    QMenu* m_popupInk = nullptr; //!< the inks, inside the colour pop-up
    QHash<int, QAction*> m_commands;

    qsizetype m_nNameLength = 0; //!< of the name before the edit being told
    //! Runs the design update once typing pauses.
    QTimer m_typingPause;
    SavePathPrompt m_askSavePath;
    OpenPathPrompt m_askPdf = AskPdfWithDialog;
    SavePathPrompt m_askSignedPdfPath = AskSignedPdfPathWithDialog;
    SignatureTransfer m_transfer;
    PreviewDrag m_drag{m_wndPanel, m_transfer};
};
