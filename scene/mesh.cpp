/*
 * Hands out ids from one process-wide counter, starting at 1.
 */
#include "scene/mesh.h"

namespace brasa {

std::uint64_t Mesh::nextId() {
    static std::uint64_t next = 0;
    return ++next;
}

}  // namespace brasa
