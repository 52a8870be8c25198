#pragma once
// allocationsDuring(): how many times a piece of code allocated on the calling thread, for the tests that hold a
// frame like the last to allocating nothing. It replaces the test program's operator new and delete, so include
// it in one source file of a test program only.

#include <cstdlib>
#include <new>

namespace brasa::test::allocations {
inline thread_local bool counting = false;
inline thread_local long counted = 0;
}  // namespace brasa::test::allocations

void* operator new(std::size_t size) {
    if (brasa::test::allocations::counting) ++brasa::test::allocations::counted;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Out of line: inlined where a pointer comes from a new-expression, the free() in them reads to GCC as a
// mismatched deallocation (-Wmismatched-new-delete), although it matches the malloc() above.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace brasa::test {

template <class Code>
long allocationsDuring(Code&& code) {
    allocations::counted = 0;
    allocations::counting = true;
    code();
    allocations::counting = false;
    return allocations::counted;
}

}  // namespace brasa::test
