#include "platform/resident_pages.h"

#include <sys/mman.h>
#include <unistd.h>

namespace brasa {

void releaseResidentPages(std::span<const std::uint8_t> bytes) {
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(bytes.data());
    const std::uintptr_t first = (begin + page - 1) / page * page;
    const std::uintptr_t end = (begin + bytes.size()) / page * page;
    if (end <= first) return;
    // Clean pages of a private file mapping: dropped, they are read from the file again on the next touch. A
    // refusal only leaves them resident, which is where they were.
    madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
}

}  // namespace brasa
