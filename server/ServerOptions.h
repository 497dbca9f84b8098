// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

//! How velqua-server was asked to run: each setting from its option, else
//! from its environment variable (VELQUA_…), else its default.
struct ServerOptions {
    enum class Mode { Serve, Help, Version };

    Mode mode = Mode::Serve;
    QString host = QStringLiteral("127.0.0.1");
    int port = 8080;
    int workers = 0;  //!< 0: one per processor
    int queue = 16;   //!< requests waiting for a worker
    int cacheMb = 64; //!< the response cache's budget
    int maxText = 100;
    double drainDelaySeconds = 0;    //!< how long a drain goes on taking requests while unready
    double graceSeconds = 10;        //!< how long a drain lets requests finish
    double deadlineSeconds = 10;     //!< how long a picture may take
    int idleSeconds = 10;            //!< how long a connection may stay silent
    double headDeadlineSeconds = 10; //!< from a request head's first byte to its last
    int connectionsPerClient = 0;    //!< connections one address may hold; 0: no limit
    QString urlKeyFile;              //!< with a key in it, only signed links are drawn
    QStringList allowedOrigins;      //!< origins whose pages may read the API (CORS)
    QString metricsHost;             //!< where /metrics is served apart; empty: with the rest
    int metricsPort = 0;

    //! Reads arguments (without the program name) and environment. On bad
    //! input returns nothing and sets error.
    static std::optional<ServerOptions>
    Parse(const QStringList& arguments, const QProcessEnvironment& environment, QString* error);

    //! The usage text, with every option and its variable.
    static QString Usage();
};
