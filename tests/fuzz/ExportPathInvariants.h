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

//! Where a picture for path (the signature text being path too) is written:
//! "-" is standard output; a folder, or a path ending in '/', holds the
//! proposal, cut to fit a file name, in the format asked for; a path naming
//! nothing goes through the extension rule; one naming a device, a pipe or
//! the program's own standard output is written as it is.
QString CheckDestination(const QString& path);

//! Changing the save dialog's type replaces one accepted extension at most,
//! never anything else, ends in the new one, and a second change to the same
//! type changes nothing.
QString CheckTypeChange(const QString& fileName);

//! Whether every surrogate in text is half of a pair.
bool IsWellFormedUtf16(const QString& text);
