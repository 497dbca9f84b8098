// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SignatureComposition.h"

#include <QString>
#include <QStringView>

//! How the name is set on the picture.
enum class Composition {
    Plain,    //!< 平排: one line of type, as the face sets it
    Designed, //!< 签名式: spaced by the ink, the surname larger, rising, leaning
    Flowing,  //!< 连笔式: designed, the characters running on and a closing stroke
};

//! The shape a composition gives a name in a style: how much larger the
//! surname, how steep the climb, how much lean and how close the characters,
//! as a hand writes in that style. One row a style, looked up by its name.
imaging::CompositionShape CompositionShapeFor(Composition composition, const QString& style,
                                              QStringView text);
