// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinkOpener.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

void LinkOpener::Open(QWidget& owner, const QUrl& url)
{
    if (QDesktopServices::openUrl(url))
        return;
    // Without a browser the address is all the user can take away: plain
    // text, so that nothing in it is read as markup, and selectable.
    QMessageBox box(QMessageBox::Warning, owner.window()->windowTitle(),
                    tr("无法打开链接。请复制下面的地址，在浏览器中打开：\n%1")
                        .arg(url.toString(QUrl::FullyEncoded)),
                    QMessageBox::Ok, &owner);
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
}
