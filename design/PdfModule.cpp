// SPDX-License-Identifier: GPL-3.0-or-later
#include "PdfModule.h"

#include <QCoreApplication>
#include <QFile>

#include <dlfcn.h>

namespace {

// Loads the PDF module from beside the program at the first request and hands out its two entry
// points, one for signing and one for opening pages. Both requests go through Module, which keeps
// a single Loaded for the life of the process; a non-empty error there means neither function is
// given out.
struct Loaded {
    PdfModule::SignFunction sign = nullptr;
    PdfModule::OpenPagesFunction openPages = nullptr;
    QString error;
};

Loaded Load()
{
    const QString path = PdfModule::Path();
    // Never closed: qpdf and Poppler keep static state that outlives any one document.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    // dlerror names the file.
    if (!handle)
        return {nullptr, nullptr,
                QStringLiteral("could not load the PDF module: %1")
                    .arg(QString::fromLocal8Bit(dlerror()))};
    Loaded loaded;
    loaded.sign = reinterpret_cast<PdfModule::SignFunction>(dlsym(handle, "velqua_sign_pdf"));
    loaded.openPages =
        reinterpret_cast<PdfModule::OpenPagesFunction>(dlsym(handle, "velqua_open_pdf_pages"));
    if (!loaded.sign || !loaded.openPages)
        loaded.error = QStringLiteral("could not find the PDF functions in %1").arg(path);
    return loaded;
}

const Loaded& Module(QString* error)
{
    // Initialised once, even when threads race to it. A failure is kept too, so a later call
    // reports the same error without trying again.
    static const Loaded loaded = Load();
    if (!loaded.error.isEmpty())
        *error = loaded.error;
    return loaded;
}

} // namespace

QString PdfModule::Path()
{
    return QCoreApplication::applicationDirPath() +
           QLatin1String("/" VELQUA_MODULE_DIR_FROM_PROGRAM "/libvelqua-pdf.so");
}

PdfModule::SignFunction PdfModule::Sign(QString* error)
{
    const Loaded& loaded = Module(error);
    // The error decides, not the pointer: sign may have been found while openPages was not.
    return loaded.error.isEmpty() ? loaded.sign : nullptr;
}

PdfModule::OpenPagesFunction PdfModule::OpenPages(QString* error)
{
    const Loaded& loaded = Module(error);
    return loaded.error.isEmpty() ? loaded.openPages : nullptr;
}
