// MERIVOX's driver: the steps of a conversion run in their fixed order. The
// work is done by the command line, the RAW reader, the optimizer, the named
// textures and the camera; this unit only calls them in turn.
#include "driver.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "camera.h"
#include "command_line.h"
#include "input_files.h"
#include "named_textures.h"
#include "optimizer.h"
#include "raw_reader.h"
#include "run_notes.h"
#include "scene_text.h"
#include "store.h"
#ifdef MERIVOX_HAVE_ASSIMP
#include "import_shading.h"
#include "mesh_import.h"
#endif

namespace {

struct FileCloser {
    void operator()(std::FILE *f) const { std::fclose(f); }
};
using InputFile = std::unique_ptr<std::FILE, FileCloser>;

void print_banner() {
    std::fputs("\n", stdout);
    print_title();
    std::fputs("Shared vertices, smooth triangles and nested bounding boxes\n\n", stdout);
}

// The first object's name: the last path component cut at its first ".".
std::string base_object_name(const std::string &input_name) {
    const size_t slash = input_name.rfind('/');
    const std::string last = slash == std::string::npos ? input_name : input_name.substr(slash + 1);
    return last.substr(0, last.find('.'));
}

// The optimizer would truncate its input if the main or include file were
// the input file: refuse before either is created.
void refuse_output_over_input(const std::string &input_given, const std::string &input_opened,
                              const std::string &output_name) {
    const std::string include_name = default_extension(output_name, "inc", true);
    if (include_name == output_name) {
        opt_set_outputs(output_name, ""); // reports the equal names itself
        return;
    }
    for (const std::string *name : {&output_name, &include_name})
        if (*name == input_given || input_files::same_file_on_disk(*name, input_opened))
            fatal_error("Input file and output file cannot have the same name", 1);
}

// What the conversion of the records found, for the notes. not_finite
// records were skipped and are not among the triangles.
struct RecordCounts {
    uint64_t triangles = 0, dropped = 0, dropped_with_area = 0, not_finite = 0;
};

// POV-Ray reads no "inf" or "nan": a record with a number that is not
// finite as a float (1e39 overflows) would give a scene that fails to parse.
bool all_finite(const float *values, int count) {
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i])) return false;
    return true;
}

bool colour_record_is_finite(const RawRecord &record) {
    const float colour[3] = {record.red, record.green, record.blue};
    return all_finite(colour, 3) && all_finite(record.coords, 9);
}

// The record's triangle, stored with the selection just made; a dropped
// (degenerate) triangle still counts as read.
void put_triangle(const RawRecord &record, RecordCounts &counts) {
    const float *c = record.coords;
    ++counts.triangles;
    if (store_put_triangle(c, record.degenerate) != 0) {
        ++counts.dropped;
        if (triangle_has_area(c)) ++counts.dropped_with_area;
    }
}

// Ends the object. Named objects declare their textures in the include
// file, ahead of the object: the named textures entered so far go there.
void end_object(const std::string &object, const RunSettings &run, NamedTextures &textures) {
    if (run.named_objects)
        textures.write_new(default_extension(run.output_name, "inc", true), run.scene_syntax != 0);
    opt_end_object(object);
}

// Feeds every record of the input to the optimizer, ending an object at
// every object name once any triangle has been read (the end of the input
// is the caller's). The reader is the RAW reader or a mesh import: both
// hand out the same records. select_shade makes the selection of a colour
// triangle. A triangle record with a number that is not finite is skipped
// whole (its colour, its texture name and its triangle) but still counts as
// read for the rule that ends an object at a name.
template <class Reader, class SelectShade>
RecordCounts convert_records(Reader &reader, const RunSettings &run, NamedTextures &textures,
                             std::string &object, SelectShade &select_shade) {
    RecordCounts counts;
    RawRecord record;
    for (;;) {
        const int kind = reader.read_record(record);
        if ((kind == raw_colour_triangle && !colour_record_is_finite(record)) ||
            (kind == raw_texture_triangle && !all_finite(record.coords, 9))) {
            ++counts.not_finite;
            continue;
        }
        switch (kind) {
        case raw_end:
            return counts;
        case raw_colour_triangle:
            select_shade(record);
            put_triangle(record, counts);
            break;
        case raw_texture_triangle:
            textures.enter(record.texture_name);
            opt_use_texture(record.texture_name);
            put_triangle(record, counts);
            break;
        case raw_object_name:
            if (run.one_object) break;
            if (counts.triangles + counts.not_finite != 0) end_object(object, run, textures);
            object = record.object_name;
            std::printf("Working on: %s\n", object.c_str());
            break;
        }
    }
}

} // namespace

namespace {

// The steps after the input is open: settings, output files, the records,
// the named textures, the final wrapper, the camera and the notes.
// `facts` holds what the reader knows for the notes.
template <class Reader, class SelectShade>
int convert(Reader &reader, const RunSettings &run, const std::string &opened_name,
            SelectShade &select_shade, const std::function<void()> &after_reading, RunFacts facts) {
    opt_set_dec(run.decimal_places);
    opt_set_bound(run.bound_mode);
    opt_set_smooth(run.smooth_angle);
    opt_set_quiet(run.verbose ? 0 : 1);
    opt_set_syntax(run.scene_syntax);
    opt_set_named(run.named_objects ? 1 : 0);
    if (run.threads != 0) opt_set_threads(run.threads);
    refuse_output_over_input(run.input_name, opened_name, run.output_name);
    // A run that fails or is interrupted leaves the scene of the run before.
    StagedOutputs outputs;
    opt_set_outputs(run.output_name, "");

    std::string object = base_object_name(run.input_name);
    std::fputs("Reading file...\n", stdout);
    NamedTextures textures;
    const RecordCounts counts = convert_records(reader, run, textures, object, select_shade);
    after_reading();
    end_object(object, run, textures);
    std::fputs("\n", stdout);

    const bool pov37 = run.scene_syntax != 0;
    // Named objects declared their named textures in the include file.
    if (!run.named_objects) textures.write(run.output_name, pov37);
    opt_close_scene();
    if (run.camera) write_camera(run.output_name, pov37);
    outputs.commit();

    facts.main_name = run.output_name;
    facts.scene_syntax = run.scene_syntax;
    facts.decimal_places = run.decimal_places;
    facts.triangles_read = counts.triangles;
    facts.triangles_dropped = counts.dropped;
    facts.dropped_with_area = counts.dropped_with_area;
    facts.exchange_yz = run.exchange_yz;
    if (counts.not_finite != 0)
        std::fprintf(stderr,
                     "Note: %llu triangles with a number that is not finite (POV-Ray reads no inf "
                     "or nan) were skipped\n",
                     static_cast<unsigned long long>(counts.not_finite));
    print_run_notes(facts);
    return 0;
}

#ifdef MERIVOX_HAVE_ASSIMP
// Pictures and corner colours need the POV-Ray 3.7 forms; say so rather
// than drop them without a word.
void note_pov2_leaves_out(const MeshImport &import) {
    bool textures = false;
    for (const ImportMaterial &m : import.materials())
        textures = textures || !m.texture.empty();
    if (textures || import.has_vertex_colours())
        std::fputs("Note: image textures, UVs and vertex colours are written only in the POV-Ray "
                   "3.7 forms (-3, -m); the material colours are used\n",
                   stderr);
}

// A mesh extension goes to assimp unless -fr, -fc or -ft ask for the RAW
// reader (only RAW has the colour and texture forms).
bool reads_as_mesh(const RunSettings &run) {
    return !run.raw_reader && run.input_format == 0 && imports_with_assimp(run.input_name);
}

// "Error opening input file NAME" and the reason on the next line; a file
// that reads as RAW text is pointed to -fr.
int refuse_mesh(const RunSettings &run, const std::string &opened_name, std::string reason) {
    if (looks_like_raw_text(opened_name))
        reason += "; the file looks like a RAW triangle file: -fr reads it as one";
    std::printf("Error opening input file %s\n%s\n", run.input_name.c_str(), reason.c_str());
    return 1;
}

int convert_mesh(const RunSettings &run, const std::string &opened_name) {
    MeshImport import(opened_name, run.exchange_yz);
    if (!import.is_open()) return refuse_mesh(run, opened_name, import.error());
    // An empty scene and a camera at nonsense would pass for a conversion.
    if (import.triangle_count() == 0) {
        std::string reason = "no triangles in the file";
        if (import.points_dropped() != 0 || import.lines_dropped() != 0)
            reason += " (it holds " + std::to_string(import.points_dropped()) + " point(s) and " +
                      std::to_string(import.lines_dropped()) + " line(s), which are not converted)";
        return refuse_mesh(run, opened_name, reason);
    }
    RunFacts facts;
    facts.points_dropped = import.points_dropped();
    facts.lines_dropped = import.lines_dropped();
    if (import.frame().declared) facts.declared_axes = import.frame().source;
    if (run.scene_syntax == 0) {
        // The POV-Ray 2 form has no UV mapping: material colours only.
        note_pov2_leaves_out(import);
        auto colour = [](const RawRecord &r) { opt_use_colour(r.red, r.green, r.blue); };
        return convert(
            import, run, opened_name, colour, [] {}, facts);
    }
    ImportShading shading(import, opened_name, run.output_name, run.scene_syntax == 2);
    auto shade = [&](const RawRecord &r) { shading.select(r); };
    return convert(
        import, run, opened_name, shade, [] {}, facts);
}
#endif

} // namespace

int run_merivox(const std::vector<std::string> &args) {
    const InfoRequest request = info_request(args);
    if (request == InfoRequest::version) {
        print_title();
        return 0;
    }
    print_banner();
    if (args.empty()) {
        print_usage();
        return 1;
    }
    if (request == InfoRequest::help) {
        print_help();
        return 0;
    }
    const RunSettings run = parse_command_line(args);
    // A name that names no file readable as input (a NUL byte in it, a
    // folder) opens nothing and fails below as a missing file does.
    const std::string opened_name = input_files::input_path(run.input_name).value_or("");

    // A folder is no input, whatever its name says.
    if (opened_name.empty()) {
        std::printf("Error opening input file %s\n", run.input_name.c_str());
        return 1;
    }

#ifdef MERIVOX_HAVE_ASSIMP
    if (reads_as_mesh(run)) return convert_mesh(run, opened_name);
#endif

    InputFile input(opened_name.empty() ? nullptr : std::fopen(opened_name.c_str(), "r"));
    // The store sizes its vertex table from the length of the file.
    struct stat opened;
    if (input && fstat(fileno(input.get()), &opened) == 0 && S_ISREG(opened.st_mode))
        store_expect_input_bytes(static_cast<uint64_t>(opened.st_size));
    if (!input) {
        std::printf("Error opening input file %s\n", run.input_name.c_str());
        return 1;
    }
    RawReader reader(input.get(), run.input_format, run.exchange_yz);
    auto colour = [](const RawRecord &r) { opt_use_colour(r.red, r.green, r.blue); };
    return convert(
        reader, run, opened_name, colour, [&] { input.reset(); }, RunFacts{});
}
