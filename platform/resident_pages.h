#pragma once
// Giving back to the system the memory pages of bytes the program reads from its own file once.

#include <cstdint>
#include <span>

namespace brasa {

// The whole pages inside `bytes`, which must be read-only data of the program's file (never written), leave the
// process's resident memory; read again, they come back from the file. Pages `bytes` shares with other data at
// its two ends stay.
void releaseResidentPages(std::span<const std::uint8_t> bytes);

}  // namespace brasa
