// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

//! A TCP socket bound to a numeric address and port and listening; -1 with
//! error set when it cannot be. Port 0 takes a free port.
int OpenListenSocket(const QString& host, int port, QString* error);

//! "127.0.0.1:8080", "[::1]:8080": where socket listens.
QString ListenAddress(int socket);
