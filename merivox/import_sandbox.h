// Runs untrusted work (a mesh import) in a child process with a memory and a
// time limit, so that a crash, an abort, a runaway allocation or a hang in
// the import library ends with a reason instead of taking the converter (or
// the machine) with it. The child hands its result back as bytes through a
// pipe.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct ImportLimits {
    uint64_t memory_bytes = 0; // address space of the child
    unsigned seconds = 0;      // wall-clock time of the child
};

// The limits for an input of `file_size` bytes: they grow with the size, so
// a model of a few hundred MB converts while a small file that blows up or
// hangs ends within a minute. MERIVOX_IMPORT_MEMORY_MB and
// MERIVOX_IMPORT_SECONDS (positive whole numbers) replace either; a value
// that is no such number is ignored with a note on standard error.
ImportLimits import_limits(uint64_t file_size);

struct SandboxOutcome {
    bool ok = false;
    std::string bytes;   // what the work returned, when ok
    std::string failure; // why not, one line: crash, abort, memory, time
};

// Runs `work` in a child process under `limits` and returns its bytes. The
// child ends with _exit, so what the converter has buffered for standard
// output is written once, by the converter; `work` must not print there.
SandboxOutcome run_sandboxed(const std::function<std::string()> &work, const ImportLimits &limits);
