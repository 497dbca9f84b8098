// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

//! Makes the next allocation by operator new on the calling thread throw
//! std::bad_alloc, as it does when memory runs out; the ones after it succeed.
//! FailingAllocation.cpp replaces the executable's operator new for this: a
//! test executable links it, and only one.
void FailNextAllocation();
