// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "HttpReply.h"

#include <QByteArray>
#include <QHash>

//! The designer's page (web/), embedded in the program: the page at "/", each
//! file it loads at its own name, and the program's icon. Every answer carries
//! the policy that lets the page load only from this service and run no
//! script but its own files.
class WebPage final {
public:
    WebPage();

    //! Whether the page has a file at path.
    bool Has(const QByteArray& path) const { return m_files.contains(path); }
    //! The file at path (which the page has), with its entity tag.
    HttpReply Answer(const QByteArray& path) const;

    //! The policy every file of the page is served with.
    static QByteArray ContentSecurityPolicy();

private:
    struct File {
        QByteArray type;
        QByteArray body;
        QByteArray compressed; //!< made once, for the clients that take gzip
        QByteArray tag;
    };

    void Add(const QByteArray& path, const QString& resource, const QByteArray& type);

    QHash<QByteArray, File> m_files;
};
