// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

namespace imaging {

//! Anonymous memory in a mapping of its own, aligned to a huge page and
//! offered to the kernel for huge pages. It comes zeroed, and fresh memory
//! costs a page fault every 4 KiB: huge pages cut the faults of a large
//! buffer by a factor of 500, some 70 ms for 30 MB here.
class HugePageMemory final {
public:
    //! No memory.
    HugePageMemory() = default;
    //! At least bytes of zeroed memory; no memory when the system refuses it.
    explicit HugePageMemory(size_t bytes);
    HugePageMemory(HugePageMemory&& other) noexcept;
    HugePageMemory& operator=(HugePageMemory&& other) noexcept;
    HugePageMemory(const HugePageMemory&) = delete;
    HugePageMemory& operator=(const HugePageMemory&) = delete;
    ~HugePageMemory();

    //! The first byte, on a huge page's boundary; null when there is no memory.
    uint8_t* Data() const { return m_data; }
    explicit operator bool() const { return m_data != nullptr; }

private:
    void Release();

    void* m_mapping = nullptr;
    size_t m_mappedBytes = 0;
    uint8_t* m_data = nullptr;
};

} // namespace imaging
