// Allocation failures on demand, for the memory messages: the next
// operator new on the thread that set fail_next_allocation throws bad_alloc
// (the task library's own threads may allocate at any moment). The
// replacement allocates with malloc, so its delete frees with free.
// Include it in one source file of a test program only.
#pragma once

#include <cstdlib>
#include <new>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
inline thread_local bool fail_next_allocation = false;
void *operator new(std::size_t size) {
    if (fail_next_allocation) {
        fail_next_allocation = false;
        throw std::bad_alloc();
    }
    if (void *p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept {
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop
