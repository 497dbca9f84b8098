// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

//! The names of a batch: a text of one name a line, in UTF-8. CR, LF and
//! CRLF each end a line; white space around a name is dropped, and empty or
//! blank lines are passed over.
struct BatchInput {
    struct Line {
        int number; //!< counted from 1
        QString name;
    };

    QList<Line> names;
    QList<int> invalidLines; //!< numbers of the lines that are not valid UTF-8, left out of names
    QList<int> blankLines;   //!< numbers of the lines empty or of white space alone

    static BatchInput Parse(const QByteArray& text);
};
