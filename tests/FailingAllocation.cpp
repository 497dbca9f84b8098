// SPDX-License-Identifier: GPL-3.0-or-later
#include "FailingAllocation.h"

#include <cstdlib>
#include <new>

namespace {

// Per thread: Qt's and the renderer's own threads allocate at any time.
thread_local bool t_failNext = false;

} // namespace

void FailNextAllocation()
{
    t_failNext = true;
}

// The forms of new and delete not replaced here (arrays, nothrow) reach
// these through the standard library.
void* operator new(std::size_t size)
{
    if (t_failNext) {
        t_failNext = false;
        throw std::bad_alloc();
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
