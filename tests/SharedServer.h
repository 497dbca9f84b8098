// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "HttpConnection.h"
#include "ServerProcess.h"

#include <memory>

#include <gtest/gtest.h>

//! One velqua-server, with two workers, for a suite of cases that leave it as
//! they found it.
class SharedServer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_server = std::make_unique<ServerProcess>(
            QStringList{QStringLiteral("--workers"), QStringLiteral("2")});
    }
    static void TearDownTestSuite() { s_server.reset(); }
    void SetUp() override { ASSERT_NE(s_server->Port(), 0) << s_server->Log().toStdString(); }

    static int Port() { return s_server->Port(); }
    static HttpAnswer Get(const QByteArray& target, const QList<QByteArray>& headers = {})
    {
        return HttpConnection::Get(Port(), target, headers);
    }

    static inline std::unique_ptr<ServerProcess> s_server;
};
