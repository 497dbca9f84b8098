// SPDX-License-Identifier: GPL-3.0-or-later
// Things in a folder that are not regular files: named pipes with a reader,
// a null device, sockets; and what kind of thing a path names.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

//! What is at a path without following a link: "link", "pipe", "socket",
//! "device", "file", "folder", or "" when nothing is.
inline QString KindAt(const QString& path)
{
    struct stat entry {};
    if (lstat(QFile::encodeName(path).constData(), &entry) != 0)
        return {};
    if (S_ISLNK(entry.st_mode))
        return QStringLiteral("link");
    if (S_ISFIFO(entry.st_mode))
        return QStringLiteral("pipe");
    if (S_ISSOCK(entry.st_mode))
        return QStringLiteral("socket");
    if (S_ISCHR(entry.st_mode) || S_ISBLK(entry.st_mode))
        return QStringLiteral("device");
    return S_ISDIR(entry.st_mode) ? QStringLiteral("folder") : QStringLiteral("file");
}

//! "name:kind" of every entry of dir, hidden ones included, sorted.
inline QStringList EntriesOf(const QDir& dir)
{
    QStringList entries;
    for (const QString& name : dir.entryList(
             QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name))
        entries << name + QLatin1Char(':') + KindAt(dir.filePath(name));
    entries.sort();
    return entries;
}

//! A null device that a faulty save may destroy without harm: root, who
//! could replace /dev/null itself, gets one of its own in dir, named "null";
//! anyone else gets /dev/null, which they cannot replace. Empty when root
//! may not make device nodes here.
inline QString NullDevice(const QDir& dir)
{
    if (geteuid() != 0)
        return QStringLiteral("/dev/null");
    const QString own = dir.filePath(QStringLiteral("null"));
    if (QFile::exists(own))
        return own;
    return mknod(QFile::encodeName(own).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0
               ? own
               : QString();
}

//! A Unix socket bound at path and closed again: its name stays.
inline bool MakeSocket(const QString& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (fd < 0 || size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), name.size());
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return bound;
}

//! A named pipe and a reader on a thread of its own that takes everything
//! written into it, as a shell's "cat pipe" would.
class PipeReader final {
public:
    //! Makes the pipe at path and starts reading it.
    explicit PipeReader(const QString& path)
        : m_made(mkfifo(QFile::encodeName(path).constData(), 0600) == 0)
        // Holds the pipe itself, whatever later happens to its name.
        , m_hold(m_made ? open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK) : -1)
        , m_thread([this, path] {
            m_bytes = ReadAll(path);
            m_done = true;
        })
    {
    }
    ~PipeReader() { Finish(); }
    PipeReader(const PipeReader&) = delete;
    PipeReader& operator=(const PipeReader&) = delete;

    bool Made() const { return m_made && m_hold >= 0; }

    //! Everything read once the writer is done. A reader still waiting for a
    //! writer (nothing was ever written) is let go with nothing.
    QByteArray Finish()
    {
        if (m_thread.joinable()) {
            // The reader may not be waiting yet: knock until it is done.
            const QByteArray held = QByteArray("/proc/self/fd/") + QByteArray::number(m_hold);
            while (!m_done) {
                if (const int wake = open(held.constData(), O_WRONLY | O_NONBLOCK); wake >= 0)
                    close(wake);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            m_thread.join();
            if (m_hold >= 0)
                close(m_hold);
        }
        return m_bytes;
    }

private:
    static QByteArray ReadAll(const QString& path)
    {
        QByteArray bytes;
        const int fd = open(QFile::encodeName(path).constData(), O_RDONLY);
        if (fd < 0)
            return bytes;
        char buffer[65536];
        for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, got);
        close(fd);
        return bytes;
    }

    bool m_made;
    int m_hold;
    QByteArray m_bytes;
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};
