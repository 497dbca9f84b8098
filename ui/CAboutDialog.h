// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ResourceIds.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

//! The About window: banner, product name, the maker's rights notice, a
//! link to the maker's web site, a usage note and the program's version.
//!
//! Modeless. The object lives as long as the main window; its window is
//! made on the first Create() and from then on only hidden and shown again,
//! so it keeps the position the user left it at.
class CAboutDialog final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CAboutDialog)

public:
    static constexpr int kClientWidth = res::PaintedSize(IDB_ABOUT_BANNER).width();
    static constexpr int kClientHeight = 280;

    CAboutDialog();
    ~CAboutDialog() override;

    //! Makes the window, owned by and centred over parent. Call once.
    void Create(QWidget& parent);
    //! Whether Create() has run.
    bool IsCreated() const { return m_bCreated; }

private:
    void OnInitDialog();
    void LayoutControls();
    void OnClickLink();

    QLabel* m_banner = nullptr;
    QLabel* m_staticProduct = nullptr;
    QLabel* m_staticRights = nullptr;
    QLabel* m_staticVersion = nullptr; //!< the program's version
    QLabel* m_ctrlLink = nullptr;
    QPlainTextEdit* m_editNote = nullptr;
    QPushButton* m_buttonOk = nullptr;
    bool m_bCreated = false;
};
