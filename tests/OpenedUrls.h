// SPDX-License-Identifier: GPL-3.0-or-later
// Catches the addresses the program hands to the desktop, so that no browser
// starts and the tests can see what would have opened.
#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

class OpenedUrls final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OpenedUrls)

public:
    explicit OpenedUrls(const QStringList& schemes)
        : m_schemes(schemes)
    {
        m_schemes.removeDuplicates();
        for (const QString& scheme : m_schemes)
            QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
    ~OpenedUrls() override
    {
        for (const QString& scheme : m_schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }

    QList<QUrl> urls;

public slots:
    void Open(const QUrl& url) { urls.append(url); }

private:
    QStringList m_schemes;
};
