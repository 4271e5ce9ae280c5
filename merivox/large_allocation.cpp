// The program's operator new: large blocks (the mesh pools of a big object)
// are asked to be backed by huge pages where the system gives them on
// request. A pool of a million triangles is touched from end to end; on
// small pages every 4 KiB of it is a page fault of its own, and those faults
// were a tenth of a conversion's time.
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t huge_page = std::size_t{2} << 20;
constexpr std::size_t large_block = 4 * huge_page;

// Advises the whole huge pages inside [p, p + n); the advice is a hint, and
// a system without huge pages just ignores it.
void advise_huge_pages(void *p, std::size_t n) {
    const auto first = (reinterpret_cast<std::uintptr_t>(p) + huge_page - 1) & ~(huge_page - 1);
    const auto last = (reinterpret_cast<std::uintptr_t>(p) + n) & ~(huge_page - 1);
    if (last > first) madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
}

} // namespace

void *operator new(std::size_t n) {
    // As the library's own: on failure the new handler, while there is one,
    // may make room (or end the program) before the next try.
    void *p;
    while ((p = std::malloc(n == 0 ? 1 : n)) == nullptr) {
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) throw std::bad_alloc();
        handler();
    }
    if (n >= large_block) advise_huge_pages(p, n);
    return p;
}

void operator delete(void *p) noexcept {
    std::free(p);
}

void operator delete(void *p, std::size_t) noexcept {
    std::free(p);
}
