// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QString;

namespace fuzz {

//! Starts what the design needs, once per process: a QGuiApplication on the
//! offscreen platform (fonts and text layout come from Qt) and the imaging
//! layer. Both live until the process ends, as libFuzzer never returns.
void StartApplication(const char* program);

//! Prints what broke for the input and aborts, so that libFuzzer keeps the
//! input as a crash.
[[noreturn]] void Fail(const char* target, const QString& fault);

} // namespace fuzz
