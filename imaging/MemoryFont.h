// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CharacterCoverage.h"

#include <QString>

#include <mutex>

namespace imaging {

//! A whole TrueType file held in memory: its family and character map are read
//! at once, straight from the file, but it is registered with Qt's font
//! database only when text is first drawn in it. A job that draws one style
//! pays for one font; the others only tell what they can draw.
class MemoryFont final {
public:
    //! The font at data for length bytes, which must outlive this object and
    //! every family naming it. Data that is no font has no family.
    MemoryFont(const void* data, int length);
    ~MemoryFont();
    MemoryFont(const MemoryFont&) = delete;
    MemoryFont& operator=(const MemoryFont&) = delete;

    //! The family the font names; empty when the data is no usable font.
    const QString& Family() const { return m_family; }
    const CharacterCoverage& Coverage() const { return m_coverage; }

    //! Registers the font for drawing, once, whichever thread asks first; the
    //! others wait for it. False when the font database refused it.
    bool Register() const;

private:
    const void* m_data;
    int m_length;
    CharacterCoverage m_coverage;
    QString m_family;
    mutable std::once_flag m_registering;
    mutable int m_id = -1;
};

} // namespace imaging
