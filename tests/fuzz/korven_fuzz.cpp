// KORVEN from the object scan to Mesh.tex: the first frame's scene is
// scanned into the object list, every frame of a short run is written from
// the per-frame include file, and Mesh.tex from the frame-zero scene. An
// input is a header byte and three texts separated by lines "%%": the
// first-frame scene, the include file (the same for every frame) and the
// frame-zero scene. The header picks the number of frames and whether the
// last frame's include file is missing. A guard's failure (TextFailure) is
// a normal end here; only crashes, sanitizer reports, hangs and leaks are
// findings.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "consoletext.h"
#include "frame_writer.h"
#include "fuzz_dir.h"
#include "mesh_texture.h"
#include "object_scan.h"
#include "rates.h"
#include "run_setup.h"
#include "run_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    namespace ct = consoletext;
    static fuzz::WorkDir dir;
    if (size < 1) return 0;
    dir.empty();
    const std::uint8_t header = data[0];
    std::string_view rest(reinterpret_cast<const char *>(data) + 1, size - 1);
    const std::string_view first_scene = fuzz::take_section(rest, "\n%%\n");
    const std::string_view include = fuzz::take_section(rest, "\n%%\n");
    const std::string_view frame_zero = rest;

    korven::RunState run;
    run.frame_zero_name = "SCENE000.POV";
    run.first_frame = 1;
    run.last_frame = 2 + header % 3; // two to four frames
    run.interval_count = run.last_frame - run.first_frame;
    run.animation_name = "Walk";
    run.first_frame_text = korven::frame_number_text(run.first_frame);
    run.scene = korven::split_frame_zero_name(run.frame_zero_name);
    fuzz::write_file(run.frame_zero_name, frame_zero);
    fuzz::write_file(korven::modeller_scene_name(run.scene, run.first_frame), first_scene);
    const bool last_missing = (header & 0x80) != 0;
    for (int f = run.first_frame; f <= run.last_frame - (last_missing ? 1 : 0); ++f)
        fuzz::write_file(korven::include_file_name(run.scene, f), include);

    try {
        {
            ct::LineWriter object_list("@Temp.lst", ct::LineWriter::Mode::create);
            ct::LineReader scene(korven::modeller_scene_name(run.scene, run.first_frame));
            run.object_count = korven::scan_objects(scene, object_list);
            object_list.close();
        }
        ct::LineWriter anim_bat("Anim.bat", ct::LineWriter::Mode::create);
        korven::RateState rates(run.first_frame, run.last_frame);
        korven::write_frames(run, rates, anim_bat);
        korven::write_mesh_texture(run.frame_zero_name);
    } catch (const ct::TextFailure &) {
    }
    return 0;
}
