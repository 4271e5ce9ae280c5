// Parallel work on oneTBB (an arena limited to the thread count) or, in a
// build without it, on plain std::thread fork and join: a piece of work gets
// its own thread while fewer than thread_count() threads are busy, and runs
// on the caller's thread otherwise, so nested calls never oversubscribe.
#include "parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <malloc.h>
#include <mutex>
#include <sched.h>
#include <sys/mman.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

#if MERIVOX_HAVE_TBB
#include <memory>
#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/parallel_invoke.h>
#include <oneapi/tbb/task_arena.h>
#endif

namespace {

unsigned threads_setting = 0; // 0: not set, usable_cores()

// Called before the first parallel work, at any thread count. Large blocks
// are always mapped on their own and returned when freed: glibc would
// otherwise raise its threshold for that to the size of the largest block
// freed so far (the reader's chunks), and the blocks of the steps after it
// would come from a heap that keeps what is freed inside it (7 MB held while
// the tree of 1,000,000 triangles is built, on one thread). And glibc gives
// each thread its own heap, and a block freed in one heap can be taken
// again only from that heap: the threads share one heap (the tasks allocate
// little, so they seldom wait for it), which keeps the peak of memory that
// of one thread.
void prepare_heap() {
    static const bool prepared = [] {
        mallopt(M_MMAP_THRESHOLD, 256 * 1024);
        mallopt(M_ARENA_MAX, 1);
        return true;
    }();
    (void)prepared;
}

} // namespace

void release_pages(const void *begin, const void *end) {
    static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto first = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) & ~(page - 1);
    const auto last = reinterpret_cast<std::uintptr_t>(end) & ~(page - 1);
    if (last > first) madvise(reinterpret_cast<void *>(first), last - first, MADV_DONTNEED);
}

unsigned usable_cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) return static_cast<unsigned>(count);
    }
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware > 0 ? hardware : 1;
}

unsigned thread_count() {
    prepare_heap();
    if (threads_setting == 0) threads_setting = std::min(usable_cores(), max_threads);
    return threads_setting;
}

void set_thread_count(unsigned threads) {
    threads_setting = std::clamp(threads, 1u, max_threads);
}

// The count of tasks handed over and not yet ended. The tasks hold it too,
// so that the last one may still signal after the owner stopped waiting.
struct BackgroundWork::Pending {
    std::mutex mutex;
    std::condition_variable ended;
    unsigned tasks = 0;

    void add() {
        const std::lock_guard lock(mutex);
        ++tasks;
    }
    void done() {
        const std::lock_guard lock(mutex);
        if (--tasks == 0) ended.notify_all();
    }
    void wait() {
        std::unique_lock lock(mutex);
        ended.wait(lock, [this] { return tasks == 0; });
    }
};

BackgroundWork::BackgroundWork() : pending_(std::make_shared<Pending>()) {}

BackgroundWork::~BackgroundWork() {
    wait();
}

bool BackgroundWork::has_threads() const {
    return thread_count() > 1;
}

void BackgroundWork::wait() {
    pending_->wait();
}

#if MERIVOX_HAVE_TBB

namespace {

// One arena for the run, made again when the thread count changes.
std::unique_ptr<oneapi::tbb::task_arena> arena;
unsigned arena_threads = 0;

oneapi::tbb::task_arena &current_arena() {
    prepare_heap();
    if (!arena || arena_threads != thread_count()) {
        arena = std::make_unique<oneapi::tbb::task_arena>(static_cast<int>(thread_count()));
        arena_threads = thread_count();
    }
    return *arena;
}

// Runs f so that a thread waiting in it for its pieces takes only pieces of
// this call: a thread that took unrelated work there (another sort's whole
// part, say) would return only once that is done, holding up the caller.
template <typename F> void isolated(const F &f) {
    oneapi::tbb::this_task_arena::isolate(f);
}

} // namespace

const char *task_library() {
    return "oneTBB";
}

// Ranges of at least `grain` on the arena's threads (n above grain).
static void spread_for(std::size_t n, std::size_t grain,
                       const std::function<void(std::size_t, std::size_t)> &body) {
    current_arena().execute([&] {
        isolated([&] {
            oneapi::tbb::parallel_for(oneapi::tbb::blocked_range<std::size_t>(0, n, grain),
                                      [&](const oneapi::tbb::blocked_range<std::size_t> &r) {
                                          body(r.begin(), r.end());
                                      });
        });
    });
}

// The arena's threads take the task up as they come free; the caller, not
// in the arena, keeps its own thread.
void BackgroundWork::run(std::function<void()> task) {
    if (!has_threads()) return;
    pending_->add();
    current_arena().enqueue([pending = pending_, task = std::move(task)] {
        task();
        pending->done();
    });
}

void parallel_invoke(const std::function<void()> &a, const std::function<void()> &b) {
    if (thread_count() == 1) {
        a();
        b();
        return;
    }
    current_arena().execute([&] { isolated([&] { oneapi::tbb::parallel_invoke(a, b); }); });
}

void parallel_invoke(const std::function<void()> &a, const std::function<void()> &b,
                     const std::function<void()> &c) {
    if (thread_count() == 1) {
        a();
        b();
        c();
        return;
    }
    current_arena().execute([&] { isolated([&] { oneapi::tbb::parallel_invoke(a, b, c); }); });
}

#else

namespace {

// Threads started and not yet joined, besides the main one.
std::atomic<unsigned> extra_threads{0};

// Takes one thread from the budget, if one is left.
bool take_thread() {
    unsigned busy = extra_threads.load();
    while (busy + 1 < thread_count())
        if (extra_threads.compare_exchange_weak(busy, busy + 1)) return true;
    return false;
}

// Runs every piece; all but the last get their own thread while the budget
// lasts. The first exception is passed on once all have ended.
void run_all(const std::vector<const std::function<void()> *> &pieces) {
    if (thread_count() > 1) prepare_heap();
    std::vector<std::exception_ptr> errors(pieces.size());
    std::vector<std::thread> threads;
    threads.reserve(pieces.size());
    auto guarded = [&](std::size_t k) {
        try {
            (*pieces[k])();
        } catch (...) {
            errors[k] = std::current_exception();
        }
    };
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        if (k + 1 < pieces.size() && take_thread()) {
            try {
                threads.emplace_back([&guarded, k] {
                    guarded(k);
                    --extra_threads;
                });
                continue;
            } catch (const std::system_error &) {
                --extra_threads; // no thread to be had: run it here
            }
        }
        guarded(k);
    }
    for (std::thread &t : threads)
        t.join();
    for (const std::exception_ptr &e : errors)
        if (e) std::rethrow_exception(e);
}

} // namespace

const char *task_library() {
    return "std::thread";
}

static void spread_for(std::size_t n, std::size_t grain,
                       const std::function<void(std::size_t, std::size_t)> &body) {
    // Ranges of `grain` handed out in turn to up to thread_count() workers.
    std::atomic<std::size_t> next{0};
    const std::function<void()> worker = [&] {
        for (std::size_t begin = next.fetch_add(grain); begin < n; begin = next.fetch_add(grain))
            body(begin, std::min(n, begin + grain));
    };
    const std::size_t workers = std::min<std::size_t>(thread_count(), (n + grain - 1) / grain);
    std::vector<const std::function<void()> *> pieces(workers, &worker);
    run_all(pieces);
}

// A thread of its own while the budget lasts; else the task is left to the
// caller, who does the work itself.
void BackgroundWork::run(std::function<void()> task) {
    if (!has_threads() || !take_thread()) return;
    pending_->add();
    try {
        std::thread([pending = pending_, task = std::move(task)] {
            task();
            --extra_threads;
            pending->done();
        }).detach();
    } catch (const std::system_error &) {
        --extra_threads;
        pending_->done();
    }
}

void parallel_invoke(const std::function<void()> &a, const std::function<void()> &b) {
    run_all({&a, &b});
}

void parallel_invoke(const std::function<void()> &a, const std::function<void()> &b,
                     const std::function<void()> &c) {
    run_all({&a, &b, &c});
}

#endif

// One range, or one thread: the work runs inline on the caller, whichever
// task library spreads it otherwise.
void parallel_for(std::size_t n, std::size_t grain,
                  const std::function<void(std::size_t, std::size_t)> &body) {
    if (n == 0) return;
    grain = std::max<std::size_t>(grain, 1);
    if (thread_count() == 1 || n <= grain) {
        body(0, n);
        return;
    }
    spread_for(n, grain, body);
}
