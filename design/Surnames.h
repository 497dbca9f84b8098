// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

//! Chinese surnames of more than one character (欧阳, 司马, 諸葛, 爱新觉罗 …), in simplified and
//! traditional forms: the one table the seal, the composition and the line
//! breaking ask where a name's surname ends.
class Surnames final {
public:
    //! How many code units of name, from its start, are its surname: the two
    //! characters of a compound surname, one Han character, or 0 when name
    //! does not start with a Han character.
    static qsizetype SurnameLength(QStringView name);
    //! How many code units of name, from its start, are a surname of more than
    //! one character (欧阳, 爱新觉罗); 0 when it starts with none.
    static qsizetype CompoundLength(QStringView name);
    //! Whether character is a Han ideograph (unified, extensions or compatibility).
    static bool IsHan(char32_t character);
};
