#pragma once
// newObjectId(): names that outlive their objects' addresses.

#include <cstdint>

namespace brasa {

// A number no other call of this run has given, never 0. What is read out of the tree (a frame, the renderer's
// uploads, a control's kept image) names an object by it, never by its address: an object made later at a freed
// one's address gets a new number, so it is never taken for the one before.
std::uint64_t newObjectId();

}  // namespace brasa
