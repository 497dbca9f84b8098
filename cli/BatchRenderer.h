// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

//! Renders many names with one style, colour style and size into a folder,
//! one picture a name, named as the save dialog would propose. The work is
//! shared between worker threads, each with a design of its own.
class BatchRenderer final {
public:
    struct Settings {
        int style = 0;
        int colorStyle = 0;
        int sizePreset = 1;
        QString format = QStringLiteral("png");
        QString outputDir;
        bool fillMissing = false;
    };

    struct Report {
        QStringList written;  //!< paths written
        QStringList failures; //!< "path: reason"
    };

    //! Called after each name with the number done and the total; from worker threads.
    using Progress = std::function<void(int done, int total)>;

    explicit BatchRenderer(Settings settings);

    //! The non-empty lines of a UTF-8 text, without a trailing carriage return.
    static QStringList NamesFrom(const QByteArray& utf8);

    Report Run(const QStringList& names, const Progress& progress) const;

private:
    Settings m_settings;
};
