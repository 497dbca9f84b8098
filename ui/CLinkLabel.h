// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

//! A label holding one link, reached with Tab like a button.
//!
//! A plain label takes a first Tab for itself, showing nothing, and a second
//! to select its link. This one selects the link as Tab arrives, so the focus
//! shows at once and the next Tab moves on.
class CLinkLabel final : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CLinkLabel)

public:
    explicit CLinkLabel(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
};
