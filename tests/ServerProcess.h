// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryFile>

//! velqua-server started on a free loopback port for one test, stopped with
//! it.
class ServerProcess final {
public:
    //! Starts the server with options, besides the listening address.
    explicit ServerProcess(const QStringList& options = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    //! The port it listens on; 0 when it did not start.
    int Port() const { return m_port; }
    //! The port of its metrics' own address (--metrics-listen); 0 when it has none.
    int MetricsPort();
    //! Its resident memory now, in bytes.
    qint64 ResidentBytes() const;
    //! Sends a signal, such as SIGTERM.
    void Signal(int number);
    //! Waits for the process to end: its exit status, or -1 when it crashed or did not end.
    int WaitForExit();
    //! Everything written to standard error so far.
    QByteArray Log();

private:
    // The log goes to a file: a pipe nobody reads would stop the server once full.
    QTemporaryFile m_log;
    QProcess m_process;
    int m_port = 0;
};
