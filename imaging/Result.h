// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <utility>

namespace imaging {

//! Outcome of an operation that can fail: success, or the reason it failed in
//! words a user can read. Returned by every imaging and export call that
//! touches files or codecs, so callers decide how to report it.
class Result final {
public:
    static Result Ok() { return Result(); }
    static Result Failure(QString reason) { return Result(std::move(reason)); }

    bool IsOk() const { return m_failed == false; }
    explicit operator bool() const { return IsOk(); }
    //! Why it failed; empty on success.
    const QString& Error() const { return m_error; }

private:
    Result() = default;
    explicit Result(QString reason)
        : m_failed(true)
        , m_error(std::move(reason))
    {
    }

    bool m_failed = false;
    QString m_error;
};

} // namespace imaging
