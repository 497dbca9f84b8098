// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <utility>

class QWidget;

//! Runs a handler of owner's window. What it throws stops here, at the
//! handler's entry: Qt does not let an exception cross its event loop. A style
//! number outside the catalogue is told in the stock box "遇到了不恰当的参数。"
//! ("Encountered an improper argument." in English); any other standard
//! exception, running out of memory among them, in a box that names the
//! reason. Either way the program carries on.
void RunGuarded(QWidget& owner, const std::function<void()>& handler);

//! The same where no window may be there to speak over, as for an event sent
//! to an object that is no widget: the box then stands on its own.
void RunGuarded(QWidget* owner, const std::function<void()>& handler);

//! A slot for connect() that runs handler through RunGuarded(); the signal's
//! arguments are not passed on.
template <typename Handler> auto Guarded(QWidget& owner, Handler handler)
{
    return [&owner, handler = std::move(handler)] { RunGuarded(owner, handler); };
}

//! The same for a member function of the owner itself.
template <typename Owner> auto Guarded(Owner& owner, void (Owner::*handler)())
{
    return Guarded(owner, [&owner, handler] { (owner.*handler)(); });
}
