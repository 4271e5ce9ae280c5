// The child process of an import: every way it can end gives its own
// reason, its bytes come back whole, and the limits grow with the file and
// follow the environment.
#include <gtest/gtest.h>

#include "import_sandbox.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The 512 MiB and the 2 s default are quoted in the failure texts of the memory and hang cases
// below, so a change here has to be made there too.
ImportLimits small(unsigned seconds = 2) {
    ImportLimits limits;
    limits.memory_bytes = 512ull << 20;
    limits.seconds = seconds;
    return limits;
}

// Allocates until the limit stops it.
std::string endless_allocation() {
    // The blocks are never freed, so usage only climbs: at 16 MiB each, 32 of them alone make up
    // the 512 MiB of small(). No return is needed, as the loop has no normal way out.
    std::vector<char *> blocks;
    for (;;)
        blocks.push_back(new char[16 << 20]);
}

TEST(ImportSandbox, EachWayTheChildEndsGivesItsReason) {
    struct Case {
        const char *label;
        std::function<std::string()> work;
        std::string failure;
        // Rows that leave this out get 30; the hang row sets 2, the number its message repeats.
        unsigned seconds = 30; // ample, but for the hang
    } cases[] = {
        {"crash",
         [] {
             // The return after it gives the lambda its std::string result type, which the other
             // lambdas spell out.
             raise(SIGSEGV);
             return std::string();
         },
         "the import crashed (signal SIGSEGV)"},
        {"abort", []() -> std::string { std::abort(); }, "the import aborted (signal SIGABRT)"},
        {"memory", endless_allocation,
         "the import ran out of memory: it needed more than its limit of 512 MB "
         "(MERIVOX_IMPORT_MEMORY_MB sets it)"},
        {"hang",
         []() -> std::string {
             // pause() returns once a signal handler has run, hence the loop. It sleeps without
             // using CPU time, so only a limit on elapsed time can end this case.
             for (;;)
                 pause();
         },
         "the import did not finish within its time limit of 2 s (MERIVOX_IMPORT_SECONDS sets it)",
         2},
        {"exception", []() -> std::string { throw std::runtime_error("x"); },
         "the import failed with an unexpected exception"},
        {"exit", []() -> std::string { _exit(3); }, "the import ended with exit status 3"},
    };
    for (const Case &c : cases) {
        const SandboxOutcome outcome = run_sandboxed(c.work, small(c.seconds));
        EXPECT_FALSE(outcome.ok) << c.label;
        EXPECT_EQ(outcome.failure, c.failure) << c.label;
        EXPECT_TRUE(outcome.bytes.empty()) << c.label;
    }
}

// More than a pipe holds, with every byte value, comes back unchanged.
TEST(ImportSandbox, BytesOfTheChildComeBackWhole) {
    std::string big(5 << 20, '\0');
    // 7 is odd, so i * 7 runs through all 256 byte values; i / 251 shifts the pattern, so bytes
    // 256 apart differ and a lost or swapped block shows. Byte 250 is 214, byte 251 is 222.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7 + i / 251);
    // An empty result is still a success: ok, not the size of bytes, tells it from a failure.
    for (const std::string &bytes : {std::string(), std::string("x"), big}) {
        const SandboxOutcome outcome = run_sandboxed([&] { return bytes; }, small());
        ASSERT_TRUE(outcome.ok) << outcome.failure;
        EXPECT_EQ(outcome.bytes, bytes);
    }
}

class LimitsEnvironment : public testing::Test {
  protected:
    // Variables set in the caller's shell would otherwise change the expected defaults.
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear() {
        unsetenv("MERIVOX_IMPORT_MEMORY_MB");
        unsetenv("MERIVOX_IMPORT_SECONDS");
    }
};

TEST_F(LimitsEnvironment, LimitsGrowWithTheFile) {
    const ImportLimits tiny = import_limits(1000);
    const ImportLimits big = import_limits(400ull << 20);
    EXPECT_LE(tiny.seconds, 60u); // a hang on a small file ends within a minute
    EXPECT_LT(tiny.seconds, big.seconds);
    EXPECT_LT(tiny.memory_bytes, big.memory_bytes);
    EXPECT_GE(big.memory_bytes, 10 * (400ull << 20));
}

TEST_F(LimitsEnvironment, EnvironmentSetsEitherLimitAndBadValuesAreIgnored) {
    // Taken while both variables are unset, and for the same size as in the loop, since the
    // defaults depend on it.
    const ImportLimits plain = import_limits(1000);
    struct Case {
        // nullptr leaves the variable unset, while "" sets it to nothing.
        const char *memory, *seconds;
        uint64_t memory_bytes;
        unsigned secs;
    } cases[] = {
        {"300", "7", 300ull << 20, 7},
        {"300", nullptr, 300ull << 20, plain.seconds},
        {nullptr, "1", plain.memory_bytes, 1},
        {"0", "-3", plain.memory_bytes, plain.seconds},
        {"12abc", "", plain.memory_bytes, plain.seconds},
        {"-5", "99999999999999999999", plain.memory_bytes, plain.seconds},
    };
    for (const Case &c : cases) {
        // Without this, the 7 of the first row would still be set in the second.
        clear();
        if (c.memory) setenv("MERIVOX_IMPORT_MEMORY_MB", c.memory, 1);
        if (c.seconds) setenv("MERIVOX_IMPORT_SECONDS", c.seconds, 1);
        const ImportLimits limits = import_limits(1000);
        EXPECT_EQ(limits.memory_bytes, c.memory_bytes)
            << (c.memory ? c.memory : "-") << " " << (c.seconds ? c.seconds : "-");
        EXPECT_EQ(limits.seconds, c.secs)
            << (c.memory ? c.memory : "-") << " " << (c.seconds ? c.seconds : "-");
    }
}

} // namespace
