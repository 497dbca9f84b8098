// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServerProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <csignal>

namespace {

// Bounds two waits: the constructor's for the announced port, and WaitForExit's for the end of the
// process.
constexpr int kStartMilliseconds = 30'000;

} // namespace

ServerProcess::ServerProcess(const QStringList& options)
{
    if (!m_log.open())
        return;
    m_process.setProgram(QStringLiteral(VELQUA_SERVER_PATH));
    // Port 0 lets the system pick a free port, so the real number has to be read back from the
    // log.
    m_process.setArguments(QStringList{QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")} +
                           options);
    // Set before start(), as QProcess applies the redirection when it launches the program.
    m_process.setStandardErrorFile(m_log.fileName());
    m_process.start();
    const QRegularExpression listening(
        QStringLiteral("listening on http://127\\.0\\.0\\.1:(\\d+)/"));
    QElapsedTimer waited;
    waited.start();
    // A server that exits early, say over a bad option, ends the loop at once; m_port then stays
    // 0, which is how callers see the failure.
    while (m_process.state() != QProcess::NotRunning && waited.elapsed() < kStartMilliseconds) {
        const QRegularExpressionMatch match = listening.match(QString::fromUtf8(Log()));
        if (match.hasMatch()) {
            m_port = match.captured(1).toInt();
            return;
        }
        QThread::msleep(10);
    }
}

ServerProcess::~ServerProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

int ServerProcess::MetricsPort()
{
    // Without a match captured(1) is empty and toInt() gives 0.
    const QRegularExpression metrics(QStringLiteral("metrics on http://127\\.0\\.0\\.1:(\\d+)/"));
    return metrics.match(QString::fromUtf8(Log())).captured(1).toInt();
}

qint64 ServerProcess::ResidentBytes() const
{
    QFile status(QStringLiteral("/proc/%1/status").arg(m_process.processId()));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The kernel counts in kB: "VmRSS:    2048 kB" is cut to "2048" and becomes 2,097,152
        // bytes.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

void ServerProcess::Signal(int number)
{
    ::kill(pid_t(m_process.processId()), number);
}

int ServerProcess::WaitForExit()
{
    if (!m_process.waitForFinished(kStartMilliseconds) ||
        m_process.exitStatus() != QProcess::NormalExit)
        return -1;
    return m_process.exitCode();
}

QByteArray ServerProcess::Log()
{
    // Opened anew on each call, so a read starts at the beginning and sees what the server has
    // added since.
    QFile log(m_log.fileName());
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}
