// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleApplication>

//! The application as screen readers meet it: Qt's own account of it, less
//! the description, which Qt fills with the program file's path. That path
//! names the folder the program was built or installed in: it tells a
//! listener nothing, and tells every program reading the accessibility tree
//! where the user keeps things.
class ApplicationAccessible final : public QAccessibleApplication {
public:
    QString text(QAccessible::Text t) const override;

    //! Makes this the application's interface from now on; call once, before
    //! anything asks for it.
    static void Install();
};
