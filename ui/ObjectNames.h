// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <initializer_list>

class QObject;

//! A control and the object name it is found by.
struct ObjectName {
    QObject* object;
    const char* name; //!< Latin-1
};

//! Names the controls for whoever looks them up from outside: tests, style
//! sheets, accessibility inspectors.
void NameObjects(std::initializer_list<ObjectName> names);
