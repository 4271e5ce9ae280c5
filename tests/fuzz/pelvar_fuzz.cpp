// PELVAR's three passes over one scene text: the dump head, the first pass
// (kept lines and textures), the second (camera and lights) and the third
// (RAW file), then the texts of the closing screen. A failure of the column
// arithmetic is the failure handler's case (TextFailure) and a normal end
// here; only crashes, sanitizer reports, hangs and leaks are findings.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "consoletext.h"
#include "first_pass.h"
#include "fuzz_dir.h"
#include "head.h"
#include "messages.h"
#include "names.h"
#include "second_pass.h"
#include "third_pass.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static fuzz::WorkDir dir;
    dir.empty();
    const pelvar::StripNames names = pelvar::build_names("ROBOT.3DW");
    fuzz::write_file(names.input, std::string_view(reinterpret_cast<const char *>(data), size));
    try {
        pelvar::write_dump_head(pelvar::dump_file_name, names.base);
        pelvar::first_pass(names.input, pelvar::dump_file_name, names.textures);
        pelvar::second_pass(pelvar::dump_file_name, names.camera);
        const pelvar::RawCounts counts = pelvar::third_pass(names.input, names.raw, nullptr);
        (void)pelvar::closing_lines(names, counts);
    } catch (const consoletext::TextFailure &) {
    }
    return 0;
}
