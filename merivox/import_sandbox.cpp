// The child process of an import: limits set before the work starts, the
// result written to a pipe, and every way the child can end told apart.
#include "import_sandbox.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define MERIVOX_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MERIVOX_ASAN 1
#endif
#endif

#ifdef MERIVOX_ASAN
// AddressSanitizer reserves terabytes of address space for itself, so an
// address-space limit would stop every child at once; its allocator hooks
// watch the heap instead.
extern "C" {
void __sanitizer_set_death_callback(void (*callback)());
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void *, size_t),
                                              void (*free_hook)(const volatile void *));
size_t __sanitizer_get_current_allocated_bytes();
}
#endif

namespace {

// Exit codes of the child beyond 0 (result written).
constexpr int exit_out_of_memory = 101;
constexpr int exit_exception = 102;
constexpr int exit_write_failed = 103;

// Memory: a base for the library and the converter, plus a multiple of the
// file, since a parsed mesh takes several times the bytes of its text.
constexpr uint64_t base_memory = 1024ull << 20;
constexpr uint64_t memory_per_file_byte = 40;
// Time: a base, plus a second for every 4 MB.
constexpr unsigned base_seconds = 20;
constexpr uint64_t file_bytes_per_second = 4ull << 20;

bool positive_number(const char *variable, uint64_t &value) {
    const char *text = std::getenv(variable);
    if (text == nullptr || *text == '\0') return false;
    char *end = nullptr;
    errno = 0;
    const unsigned long long n = std::strtoull(text, &end, 10);
    if (errno != 0 || *end != '\0' || n == 0 || text[0] == '-' || n > (1ull << 40)) {
        std::fprintf(stderr, "merivox: ignoring %s=%s (not a positive whole number)\n", variable,
                     text);
        return false;
    }
    value = n;
    return true;
}

#ifdef MERIVOX_ASAN
uint64_t heap_limit = 0;
void watch_heap(const volatile void *, size_t size) {
    if (size > heap_limit || __sanitizer_get_current_allocated_bytes() > heap_limit)
        _exit(exit_out_of_memory);
}
void heap_freed(const volatile void *) {} // installed only with a malloc hook
#endif

[[noreturn]] void out_of_memory() {
    _exit(exit_out_of_memory);
}

void apply_limits(const ImportLimits &limits) {
    rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none); // a crash of the import leaves no core file
#ifdef MERIVOX_ASAN
    // A sanitizer report about the library ends the child like a crash;
    // a death callback of the converter's (a fuzzer's, that would record
    // the input as its own finding) is not the child's.
    __sanitizer_set_death_callback(nullptr);
    heap_limit = limits.memory_bytes;
    __sanitizer_install_malloc_and_free_hooks(watch_heap, heap_freed);
#else
    rlimit memory{limits.memory_bytes, limits.memory_bytes};
    setrlimit(RLIMIT_AS, &memory);
#endif
    // Operator new failing means the limit was reached, whatever the
    // library would make of a bad_alloc.
    std::set_new_handler(out_of_memory);
}

bool write_all(int fd, const std::string &bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

[[noreturn]] void child(int fd, const std::function<std::string()> &work,
                        const ImportLimits &limits) {
    prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlive the converter
    // The converter's handlers (and a sanitizer's or fuzzer's crash report)
    // are not the child's: a crash of the library ends the child with its
    // signal, which the converter then names.
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP})
        signal(sig, SIG_DFL);
    signal(SIGPIPE, SIG_IGN);
    apply_limits(limits);
    std::string bytes;
    try {
        bytes = work();
    } catch (const std::bad_alloc &) {
        _exit(exit_out_of_memory);
    } catch (...) {
        _exit(exit_exception);
    }
    _exit(write_all(fd, bytes) ? 0 : exit_write_failed);
}

// The resident set of a process, from /proc; 0 when it cannot be read.
uint64_t resident_bytes(pid_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/statm";
    std::FILE *f = std::fopen(path.c_str(), "r");
    if (f == nullptr) return 0;
    unsigned long long size = 0, resident = 0;
    const int read = std::fscanf(f, "%llu %llu", &size, &resident);
    std::fclose(f);
    if (read != 2) return 0;
    return resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

double now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::string megabytes(uint64_t bytes) {
    return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MB";
}

std::string out_of_memory_reason(const ImportLimits &limits) {
    return "the import ran out of memory: it needed more than its limit of " +
           megabytes(limits.memory_bytes) + " (MERIVOX_IMPORT_MEMORY_MB sets it)";
}

std::string describe_end(int status, bool timed_out, const ImportLimits &limits) {
    if (timed_out)
        return "the import did not finish within its time limit of " +
               std::to_string(limits.seconds) + " s (MERIVOX_IMPORT_SECONDS sets it)";
    if (WIFEXITED(status)) {
        switch (WEXITSTATUS(status)) {
        case exit_out_of_memory:
            return out_of_memory_reason(limits);
        case exit_exception:
            return "the import failed with an unexpected exception";
        case exit_write_failed:
            return "the import could not hand back its result";
        default:
            return "the import ended with exit status " + std::to_string(WEXITSTATUS(status));
        }
    }
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        if (sig == SIGABRT) return "the import aborted (signal SIGABRT)";
        if (sig == SIGKILL)
            return "the import was killed (signal SIGKILL; the system may be out of memory)";
        const char *name = sigabbrev_np(sig);
        return "the import crashed (signal " + std::string(name ? "SIG" : "") +
               (name ? name : std::to_string(sig)) + ")";
    }
    return "the import ended abnormally";
}

} // namespace

ImportLimits import_limits(uint64_t file_size) {
    ImportLimits limits;
    limits.memory_bytes = base_memory + memory_per_file_byte * file_size;
    limits.seconds = base_seconds + static_cast<unsigned>(file_size / file_bytes_per_second);
    uint64_t value = 0;
    if (positive_number("MERIVOX_IMPORT_MEMORY_MB", value)) limits.memory_bytes = value << 20;
    if (positive_number("MERIVOX_IMPORT_SECONDS", value))
        limits.seconds = static_cast<unsigned>(value);
    return limits;
}

SandboxOutcome run_sandboxed(const std::function<std::string()> &work, const ImportLimits &limits) {
    SandboxOutcome outcome;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        outcome.failure = std::string("cannot start the import: ") + std::strerror(errno);
        return outcome;
    }
    // No flush: the child ends with _exit and never writes what the
    // converter has buffered, so the console keeps its order.
    const pid_t pid = fork();
    if (pid < 0) {
        outcome.failure = std::string("cannot start the import: ") + std::strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return outcome;
    }
    if (pid == 0) {
        close(fds[0]);
        child(fds[1], work, limits);
    }
    close(fds[1]);

    // Read until the child closes its end or the time is up, looking at
    // the child's resident memory now and then: memory that the address
    // limit does not see (or, under AddressSanitizer, that its allocator
    // keeps) counts too.
    const double deadline = now() + limits.seconds;
    bool timed_out = false, too_big = false;
    char buffer[1 << 16];
    for (;;) {
        const double left = deadline - now();
        if (left <= 0) {
            timed_out = true;
            break;
        }
        if (resident_bytes(pid) > limits.memory_bytes) {
            too_big = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        const int ready = poll(&p, 1, std::min(static_cast<int>(left * 1000) + 1, 100));
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) continue; // the checks above decide
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        outcome.bytes.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (timed_out || too_big) kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!timed_out && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        outcome.ok = true;
        return outcome;
    }
    outcome.bytes.clear();
    outcome.failure =
        too_big ? out_of_memory_reason(limits) : describe_end(status, timed_out, limits);
    return outcome;
}
