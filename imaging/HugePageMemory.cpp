// SPDX-License-Identifier: GPL-3.0-or-later
#include "HugePageMemory.h"

#include <sys/mman.h>

#include <utility>

namespace imaging {

namespace {

// Maps anonymous memory with one spare huge page, rounds the start up to a 2 MiB boundary and asks
// the kernel for huge pages from there. The raw mapping and its full length are kept beside the
// aligned pointer, because munmap needs them; a move hands over all three together.
constexpr size_t kHugePage = 2 * 1024 * 1024;

} // namespace

HugePageMemory::HugePageMemory(size_t bytes)
{
    // One huge page more than asked for leaves room to align the start.
    const size_t mapped = bytes + kHugePage;
    void* mapping =
        mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        return;
    m_mapping = mapping;
    m_mappedBytes = mapped;
    // Rounding up takes a mapping at 0x201000 to 0x400000; the shift is under one huge page, so
    // bytes still fit.
    m_data = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(mapping) + kHugePage - 1) &
                                        ~uintptr_t(kHugePage - 1));
    // Only a hint: if the kernel declines, the memory still works with ordinary pages.
    madvise(m_data, bytes, MADV_HUGEPAGE);
}

HugePageMemory::HugePageMemory(HugePageMemory&& other) noexcept
    : m_mapping(std::exchange(other.m_mapping, nullptr))
    , m_mappedBytes(std::exchange(other.m_mappedBytes, 0))
    , m_data(std::exchange(other.m_data, nullptr))
{
}

HugePageMemory& HugePageMemory::operator=(HugePageMemory&& other) noexcept
{
    // Without this test, a self-move would unmap the memory it should keep.
    if (this != &other) {
        Release();
        m_mapping = std::exchange(other.m_mapping, nullptr);
        m_mappedBytes = std::exchange(other.m_mappedBytes, 0);
        m_data = std::exchange(other.m_data, nullptr);
    }
    return *this;
}

HugePageMemory::~HugePageMemory()
{
    Release();
}

void HugePageMemory::Release()
{
    if (m_mapping)
        munmap(m_mapping, m_mappedBytes);
    m_mapping = nullptr;
    m_mappedBytes = 0;
    m_data = nullptr;
}

} // namespace imaging
