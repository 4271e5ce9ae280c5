// MERIVOX's driver: the steps of a conversion run in their fixed order. The
// work is done by the command line, the RAW reader, the optimizer, the named
// textures and the camera; this unit only calls them in turn.
#include "driver.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>

#include "camera.h"
#include "command_line.h"
#include "named_textures.h"
#include "optimizer.h"
#include "raw_reader.h"
#include "run_notes.h"
#include "scene_text.h"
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

bool ascii_equal_ignoring_case(const std::string &a, const std::string &b) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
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
        if (*name == input_given || names_same_file(*name, input_opened))
            fatal_error("Input file and output file cannot have the same name", 1);
}

// What the conversion of the records found, for the notes.
struct RecordCounts {
    uint64_t triangles = 0, dropped = 0, dropped_with_area = 0;
};

// The record's triangle, stored with the selection just made; a dropped
// (degenerate) triangle still counts as read.
void put_triangle(const RawRecord &record, RecordCounts &counts) {
    const float *c = record.coords;
    ++counts.triangles;
    if (opt_put_triangle(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8]) != 0) {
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
// triangle.
template <class Reader, class SelectShade>
RecordCounts convert_records(Reader &reader, const RunSettings &run, NamedTextures &textures,
                             std::string &object, SelectShade &select_shade) {
    RecordCounts counts;
    RawRecord record;
    for (;;) {
        switch (reader.read_record(record)) {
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
            if (counts.triangles != 0) end_object(object, run, textures);
            object = record.object_name;
            std::printf("Working on: %s\n", object.c_str());
            break;
        }
    }
}

} // namespace

std::string resolve_input_name(const std::string &name) {
    struct stat info;
    if (stat(name.c_str(), &info) == 0) return name;
    const size_t slash = name.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : name.substr(0, slash + 1);
    const std::string prefix = slash == std::string::npos ? "" : dir;
    const std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
    std::unique_ptr<DIR, int (*)(DIR *)> listing(opendir(dir.c_str()), closedir);
    if (!listing) return name;
    std::string best;
    bool found = false;
    while (const dirent *entry = readdir(listing.get())) {
        const std::string candidate = entry->d_name;
        if (ascii_equal_ignoring_case(candidate, last) && (!found || candidate < best)) {
            best = candidate;
            found = true;
        }
    }
    return found ? prefix + best : name;
}

bool names_same_file(const std::string &a, const std::string &b) {
    if (a == b) return true;
    struct stat sa, sb;
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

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
    refuse_output_over_input(run.input_name, opened_name, run.output_name);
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

    facts.main_name = run.output_name;
    facts.scene_syntax = run.scene_syntax;
    facts.decimal_places = run.decimal_places;
    facts.triangles_read = counts.triangles;
    facts.triangles_dropped = counts.dropped;
    facts.dropped_with_area = counts.dropped_with_area;
    facts.exchange_yz = run.exchange_yz;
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
    const int status = convert(
        import, run, opened_name, shade, [] {}, facts);
    shading.commit();
    return status;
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
    const std::string opened_name = resolve_input_name(run.input_name);

    // A folder is no input, whatever its name says.
    struct stat named;
    if (stat(opened_name.c_str(), &named) == 0 && S_ISDIR(named.st_mode)) {
        std::printf("Error opening input file %s\n", run.input_name.c_str());
        return 1;
    }

#ifdef MERIVOX_HAVE_ASSIMP
    if (reads_as_mesh(run)) return convert_mesh(run, opened_name);
#endif

    InputFile input(std::fopen(opened_name.c_str(), "r"));
    // A directory opens for reading here but gives no bytes: it cannot be
    // read as an input file, and must not convert as an empty one.
    struct stat opened;
    if (input && fstat(fileno(input.get()), &opened) == 0 && S_ISDIR(opened.st_mode)) input.reset();
    if (!input) {
        std::printf("Error opening input file %s\n", run.input_name.c_str());
        return 1;
    }
    RawReader reader(input.get(), run.input_format, run.exchange_yz);
    reader.line_counter = 0;
    auto colour = [](const RawRecord &r) { opt_use_colour(r.red, r.green, r.blue); };
    return convert(
        reader, run, opened_name, colour, [&] { input.reset(); }, RunFacts{});
}
