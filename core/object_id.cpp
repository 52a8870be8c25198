#include "core/object_id.h"

#include <atomic>

namespace brasa {

std::uint64_t newObjectId() {
    // Images are decoded on other threads while the form loads: the count is shared safely.
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace brasa
