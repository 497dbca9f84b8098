// SPDX-License-Identifier: GPL-3.0-or-later
#include "PdfModule.h"

#include <QCoreApplication>
#include <QFile>

#include <dlfcn.h>

// Loads a shared library once and hands out the address of one function in it. Construction keeps
// only the two pointers, so both strings must outlive the object; Function runs Load through the
// once flag, and Load takes the file's place from Path.
PdfModule::PdfModule(const char* fileName, const char* function)
    : m_fileName(fileName)
    , m_function(function)
{
}

void* PdfModule::Function(QString* error)
{
    // A failure is kept too: later calls repeat the stored reason and do not try the file again.
    std::call_once(m_once, [this] { m_loaded = Load(); });
    if (!m_loaded.error.isEmpty())
        *error = m_loaded.error;
    return m_loaded.function;
}

QString PdfModule::Path() const
{
    return QCoreApplication::applicationDirPath() +
           QLatin1String("/" VELQUA_MODULE_DIR_FROM_PROGRAM "/") + QLatin1String(m_fileName);
}

PdfModule::Loaded PdfModule::Load() const
{
    const QString path = Path();
    // Never closed: qpdf and Poppler keep static state that outlives any one document.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    // dlerror names the file.
    if (!handle)
        return {nullptr, QStringLiteral("could not load the PDF module: %1")
                             .arg(QString::fromLocal8Bit(dlerror()))};
    void* function = dlsym(handle, m_function);
    if (!function)
        return {nullptr, QStringLiteral("could not find the PDF functions in %1").arg(path)};
    return {function, QString()};
}
