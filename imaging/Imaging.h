// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

namespace imaging {

//! Token handed out by Startup() and given back to Shutdown().
using StartupToken = quintptr;

//! Starts the imaging layer. A QGuiApplication (or QApplication) must exist:
//! fonts and text layout come from Qt's font database.
StartupToken Startup();

//! Stops the imaging layer started with token; false, and nothing stopped,
//! for a token Startup() never handed out or one given back already. Every
//! picture, font and font collection must have been released before the last
//! token is given back; a debug build asserts it.
bool Shutdown(StartupToken token);

//! Number of imaging objects (pictures, fonts, collections) alive right now.
int LiveObjectCount();

namespace detail {
void ObjectCreated();
void ObjectDestroyed();

//! Base of every imaging object that must be gone before Shutdown().
class Counted {
protected:
    Counted() { ObjectCreated(); }
    Counted(const Counted&) { ObjectCreated(); }
    Counted& operator=(const Counted&) = default;
    ~Counted() { ObjectDestroyed(); }
};
} // namespace detail

} // namespace imaging
