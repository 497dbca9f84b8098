// SPDX-License-Identifier: GPL-3.0-or-later
#include "PdfSigningModule.h"

#include <QCoreApplication>
#include <QFile>

#include <dlfcn.h>

namespace {

// Finds the signing function in the PDF module at the first call of Get and keeps the outcome,
// pointer or error text, for the rest of the process. Load fills one or the other, so a null sign
// comes with a reason.
struct Loaded {
    PdfSigningModule::SignFunction sign = nullptr;
    QString error;
};

Loaded Load()
{
    const QString path = PdfSigningModule::Path();
    // Never closed: qpdf keeps static state that outlives any one document.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    // dlerror names the file.
    if (!handle)
        return {nullptr, QStringLiteral("could not load the PDF module: %1")
                             .arg(QString::fromLocal8Bit(dlerror()))};
    void* symbol = dlsym(handle, "velqua_sign_pdf");
    if (!symbol)
        return {nullptr, QStringLiteral("could not find velqua_sign_pdf in %1").arg(path)};
    return {reinterpret_cast<PdfSigningModule::SignFunction>(symbol), QString()};
}

} // namespace

QString PdfSigningModule::Path()
{
    return QCoreApplication::applicationDirPath() +
           QLatin1String("/" VELQUA_MODULE_DIR_FROM_PROGRAM "/libvelqua-pdf.so");
}

PdfSigningModule::SignFunction PdfSigningModule::Get(QString* error)
{
    // A failed load is kept as well: later calls do not try again.
    static const Loaded loaded = Load();
    // On success *error is left as the caller had it.
    if (!loaded.sign)
        *error = loaded.error;
    return loaded.sign;
}
