// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>

class QUrl;
class QWidget;

//! Opens web addresses in the desktop's browser.
class LinkOpener final {
    Q_DECLARE_TR_FUNCTIONS(LinkOpener)

public:
    LinkOpener() = delete;

    //! Opens url; where the desktop cannot, tells the user in a box over
    //! owner that shows the address as text to copy.
    static void Open(QWidget& owner, const QUrl& url);
};
