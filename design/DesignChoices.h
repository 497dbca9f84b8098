// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

//! The names a design's choices are given by from outside the window (the
//! command line, the render service), and how a given value is read: one
//! table for every face, so that each takes exactly the same values.
class DesignChoices final {
public:
    //! The colour-style names, in the order of their indexes.
    static QStringList ColorNames();
    //! The size names (small, medium, large), in the order of their indexes.
    static const QStringList& SizeNames();
    //! The export formats' extensions, in the save dialog's order.
    static const QStringList& FormatNames();
    //! What is pressed beside the name, in the order of Stamp.
    static const QStringList& StampNames();
    //! How a name seal is cut, in the order of SealCut.
    static const QStringList& SealCutNames();
    //! How the name is set, in the order of Composition.
    static const QStringList& CompositionNames();

    //! A choice given as its index or its name; spaces around it do not count.
    static std::optional<int> Choose(const QString& given, const QStringList& names,
                                     Qt::CaseSensitivity sensitivity = Qt::CaseSensitive);
    //! The size given as its index or its name, in any case.
    static std::optional<int> ChooseSize(const QString& given);
    //! A print resolution given as a whole number within the accepted range.
    static std::optional<int> ChooseDotsPerInch(const QString& given);
    //! "0 (a), 1 (b)": the choices with their indexes, for a message.
    static QString Listed(const QStringList& names);
};
