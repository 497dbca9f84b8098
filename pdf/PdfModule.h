// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <mutex>

//! One of the modules that do the programs' work on PDF documents, loaded on
//! first use: velqua-pdf-placing puts a picture on a page through qpdf
//! (PicturePlacing.cpp), velqua-pdf-rendering draws pages through Poppler
//! (PopplerPageRenderer.cpp). Linked to the programs, the two and the
//! twenty-odd libraries they bring would cost every start about 18 ms of
//! dynamic linking, for the few runs that sign a document; kept apart, a
//! document signed from the command line never loads Poppler, which only the
//! window needs to show the pages.
class PdfModule final {
public:
    //! The module whose file is fileName (libNAME.so) and the function it is loaded for.
    PdfModule(const char* fileName, const char* function);
    PdfModule(const PdfModule&) = delete;
    PdfModule& operator=(const PdfModule&) = delete;

    //! The function, the module loaded on the first call and kept; null when
    //! the module cannot be loaded or lacks it, with the reason in *error.
    //! Safe to call from several threads.
    void* Function(QString* error);

    //! Where the module is looked for: beside the program's folder, where the
    //! install rules put it and the build leaves it.
    QString Path() const;

private:
    struct Loaded {
        void* function = nullptr;
        QString error;
    };
    Loaded Load() const;

    const char* m_fileName;
    const char* m_function;
    std::once_flag m_once;
    Loaded m_loaded;
};
