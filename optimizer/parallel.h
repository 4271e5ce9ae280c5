// The optimizer's work on several cores: a thread count and two shapes of
// parallel work, a loop over independent index ranges and a set of
// independent calls. Every caller gives each piece of work its own data (or
// disjoint parts of shared arrays), so the results, and every float
// operation in them, are the same whatever the thread count or the order in
// which the pieces run.
//
// The tasks run on oneTBB where the build found it, else on std::thread;
// with one thread every call runs its work inline, in order, on the calling
// thread. An exception thrown by a piece of work (fatal_error's OptExit, a
// bad_alloc) reaches the caller once every piece has ended.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

// The number of cores this process may run on (its CPU affinity), at least 1.
unsigned usable_cores();

// Threads the optimizer may use, 1 to max_threads; usable_cores() until set.
constexpr unsigned max_threads = 4096;
unsigned thread_count();
void set_thread_count(unsigned threads);

// Calls body(begin, end) over disjoint ranges that together cover 0..n,
// each at least `grain` long (but the last), on up to thread_count()
// threads.
void parallel_for(std::size_t n, std::size_t grain,
                  const std::function<void(std::size_t, std::size_t)> &body);

// Runs a and b, at the same time where a thread is free.
void parallel_invoke(const std::function<void()> &a, const std::function<void()> &b);
// Runs a, b and c likewise.
void parallel_invoke(const std::function<void()> &a, const std::function<void()> &b,
                     const std::function<void()> &c);

// Work handed to other threads while the caller goes on, for a pipeline
// whose caller takes each result in turn and waits for it itself. Each task
// must catch what it throws. With one thread there are no other threads:
// run() then runs nothing later and the caller does all the work itself, so
// callers hand over only work they would otherwise do themselves.
class BackgroundWork {
  public:
    BackgroundWork();
    BackgroundWork(const BackgroundWork &) = delete;
    BackgroundWork &operator=(const BackgroundWork &) = delete;
    ~BackgroundWork(); // waits for every task handed over

    // False when run() would never start a task (a single thread).
    bool has_threads() const;
    // Starts `task` on another thread when one is free, now or later.
    void run(std::function<void()> task);
    // Returns once every task handed over has ended.
    void wait();

  private:
    struct Pending;
    std::shared_ptr<Pending> pending_;
};

// Hands the whole pages of memory inside [begin, end) back to the system:
// they stay allocated, and read as zero until written again. For the parts
// of large working arrays that are done with while the rest is in use.
void release_pages(const void *begin, const void *end);

// The name of the task library the build uses: "oneTBB" or "std::thread".
const char *task_library();
