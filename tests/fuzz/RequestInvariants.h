// SPDX-License-Identifier: GPL-3.0-or-later
// What the service's reading of a request must keep for any target a client
// can send.
#pragma once

#include "SignatureService.h"

#include <QByteArray>
#include <QString>

//! Checks the service's answer to a GET of any target (path and query as
//! sent), without drawing: every answer has a status of the API, headers of
//! printable ASCII alone (no line break a client's text could smuggle in),
//! an error body of JSON that names its status; every picture asked for has
//! a text within the limit, a proposed name with its extension, a quoted
//! entity tag, and the same design when its parameters are sent again
//! encoded another way.
class RequestInvariants final {
public:
    RequestInvariants();

    //! What is wrong with the answer to target; empty when nothing is.
    QString Check(const QByteArray& target);

private:
    SignatureService m_service;
};
