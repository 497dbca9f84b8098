// SPDX-License-Identifier: GPL-3.0-or-later
#include "CLinkLabel.h"

#include <QFocusEvent>

CLinkLabel::CLinkLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    setFocusPolicy(Qt::TabFocus);
}

void CLinkLabel::focusInEvent(QFocusEvent* event)
{
    QLabel::focusInEvent(event);
    // The base class's step selects the link, forwards on Tab and backwards on Shift+Tab. Focus
    // gained otherwise, as when the window is activated, skips it.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        QLabel::focusNextPrevChild(event->reason() == Qt::TabFocusReason);
}
