// SPDX-License-Identifier: GPL-3.0-or-later
#include "GuardedHandler.h"

#include "CInvalidArgException.h"

#include <QMessageBox>
#include <QWidget>

void RunGuarded(QWidget& owner, const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const CInvalidArgException&) {
        QMessageBox::critical(&owner, owner.window()->windowTitle(),
                              QString::fromUtf8(CInvalidArgException::UserMessage()));
    }
}
