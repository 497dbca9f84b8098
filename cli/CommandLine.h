// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DesignSettings.h"
#include "NameSeal.h"
#include "PdfPlacer.h"
#include "PrintResolution.h"
#include "SizePreset.h"

#include "Stamp.h"

#include <QString>
#include <QStringList>

#include <optional>

//! What the command line asked for, checked against the catalogue and
//! against the mode it chose.
struct CommandLine {
    enum class Mode {
        Render,
        Batch,
        SignPdf,
        ListStyles,
        ListColors,
        ListSizes,
        SignUrl,
        Help,
        Version
    };

    Mode mode = Mode::Render;
    DesignSettings design; //!< --design, then the options that add to it
    //! --text was given but empty or only white space: the default name is drawn.
    bool blankText = false;
    QString output;            //!< Render: the file to write, a folder, or "-" for standard output
    QString batchFile;         //!< Batch: names, one a line; "-" for standard input
    QString outputDir;         //!< Batch: where the pictures go
    bool overwrite = false;    //!< Batch: replace files already there rather than number new ones
    bool skipExisting = false; //!< Batch: pass over a name whose file is already there whole
    QString format = QStringLiteral("png");
    bool strict = false;        //!< a name with characters missing is an error
    bool download = false;      //!< SignUrl: the link asks for the file to be saved
    bool sealOnly = false;      //!< Render: write the name seal alone
    int sealSide = kSealSide;   //!< Render: the side of the seal alone, in pixels
    QString urlKeyFile;         //!< SignUrl: the file holding velqua-server's key
    QString signPdf;            //!< SignPdf: the document signed; never written
    PdfPlacer::Placement place; //!< SignPdf: the page and where on it
    bool force = false;         //!< SignPdf: sign a document that carries a digital signature

    //! Parses arguments (without the program name). styleNames is the
    //! catalogue in order. On bad input returns nothing and sets error.
    static std::optional<CommandLine> Parse(const QStringList& arguments,
                                            const QStringList& styleNames, QString* error);

    //! The side of a seal written alone, in pixels: by default, and the least and most.
    static constexpr int kSealSide = NameSeal::kExportSide;
    static constexpr int kMinSealSide = NameSeal::kMinExportSide;
    static constexpr int kMaxSealSide = NameSeal::kMaxExportSide;

    //! The usage text, with every option.
    static QString Usage();

    //! The size names, in the order of their indexes.
    static const QStringList& SizeNames();
};
