// MERIVOX's mesh import: the first byte of an input picks the file's
// extension (and so assimp's importer), the rest is the file. By default
// the whole conversion runs as the program runs it, the import in its
// limited child process: whatever assimp does with the file, the converter
// must end with a message, never crash, hang or leak. With
// IMPORT_FUZZ_IN_PROCESS=1 the import runs in this process instead, so the
// fuzzer sees the coverage of the checks and the flattening, and assimp's
// own crashes, hangs and blow-ups become findings (run it with -fork=N
// -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 to collect them).
// The child's limits are 2 s and 512 MB unless MERIVOX_IMPORT_SECONDS and
// MERIVOX_IMPORT_MEMORY_MB say otherwise. Run the default mode with
// -rss_limit_mb=0: the children are limited by the converter, and
// libFuzzer's own allocation limit, inherited by a child, would report a
// child's runaway allocation as a finding of its own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "driver.h"
#include "fuzz_dir.h"
#include "import_record.h"
#include "mesh_import.h"
#include "optimizer.h"

namespace {

const char *const extensions[] = {
    "obj", "ply",  "stl", "off", "dae", "smd",   "nff", "gltf", "glb",     "3ds", "x",   "ase",
    "ac",  "ms3d", "md2", "md3", "mdl", "lwo",   "b3d", "csm",  "irrmesh", "q3o", "ter", "hmp",
    "cob", "xgl",  "amf", "3mf", "fbx", "blend", "iqm", "m3d",  "ogex",    "sib", "bvh"};
constexpr std::size_t extension_count = sizeof extensions / sizeof extensions[0];

bool set_small_limits() {
    setenv("MERIVOX_IMPORT_SECONDS", "2", 0);
    setenv("MERIVOX_IMPORT_MEMORY_MB", "512", 0);
    return true;
}

bool in_process() {
    const char *v = std::getenv("IMPORT_FUZZ_IN_PROCESS");
    return v != nullptr && std::strcmp(v, "1") == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static fuzz::WorkDir dir;
    static const bool silent = (fuzz::silence_stdout(), true);
    static const bool direct = in_process();
    static const bool limited = set_small_limits();
    (void)limited;
    (void)silent;
    if (size < 1) return 0;
    dir.empty();
    const std::string name = std::string("in.") + extensions[data[0] % extension_count];
    fuzz::write_file(name, std::string_view(reinterpret_cast<const char *>(data) + 1, size - 1));
    if (direct) {
        // The import, its byte form there and back, and the records.
        ImportResult back;
        if (!read_import_result(write_import_result(import_mesh_file(name, false)), back))
            std::abort();
        return 0;
    }
    const std::vector<std::string> args = {name, "out.pov", "-3"};
    try {
        run_merivox(args);
    } catch (const OptExit &) {
    }
    opt_reset(); // a new input starts from the state of a fresh program
    return 0;
}
