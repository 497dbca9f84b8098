// SPDX-License-Identifier: GPL-3.0-or-later
// What the export's file-name rules must keep for any path or name a user can
// type. Each check returns what is wrong; empty when nothing is.
#pragma once

#include <QString>

//! A path that is not empty settles keeping every character given, only ever
//! adding ".png", ending in the extension of the format it names, the same
//! way a second time, and to a format with an installed encoder.
QString CheckSettledPath(const QString& path);

//! The proposed file name starts with the fixed prefix, stays within 259
//! characters and within the chosen folder, and holds no unpaired surrogate
//! that the name did not hold.
QString CheckProposedFileName(const QString& text);

//! Whether every surrogate in text is half of a pair.
bool IsWellFormedUtf16(const QString& text);
