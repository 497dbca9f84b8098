// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QLabel;
class QString;
class QWidget;

//! A static text control of parent's, as the windows' templates have them:
//! left-aligned and centred vertically in its rectangle.
QLabel* NewStatic(QWidget& parent, const QString& text);
