// SPDX-License-Identifier: GPL-3.0-or-later
#include "StaticControl.h"

#include <QLabel>

// The label belongs to parent, which deletes it; callers need not.
QLabel* NewStatic(QWidget& parent, const QString& text)
{
    auto* label = new QLabel(text, &parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}
