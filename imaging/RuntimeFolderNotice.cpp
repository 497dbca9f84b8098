// SPDX-License-Identifier: GPL-3.0-or-later
#include "RuntimeFolderNotice.h"

#include <QString>
#include <QtGlobal>

namespace imaging {

namespace {

// Puts a filter in front of the message handler already there, kept here so that all but one
// warning still reaches it.
QtMessageHandler g_next = nullptr;

void Filter(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Only the start is compared, so the rest may vary.
    if (type == QtWarningMsg &&
        message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    g_next(type, context, message);
}

} // namespace

void DropRuntimeFolderNotice()
{
    g_next = qInstallMessageHandler(Filter);
}

} // namespace imaging
