// Named objects: the include file declares each object under its identifier,
// with its own texture declarations before it, so that any scene can include
// the file and place the objects; the main file places every one of them.
#include <algorithm>
#include <cstdio>
#include <string>

#include "output_file.h"
#include "pov_keywords.h"
#include "scene_text.h"
#include "writer.h"
#include "writer_parts.h"

namespace {

bool declared(const std::string &identifier) {
    return std::find(opt.run.declared_objects.begin(), opt.run.declared_objects.end(),
                     identifier) != opt.run.declared_objects.end();
}

std::string identifier_of(const std::string &name) {
    return scene_identifier(name);
}

// Texture guards need #ifndef, which the POV-Ray 2 form does not have.
bool guards_textures() {
    return opt.run.named_objects != 0 && scene_form().guards_named_textures;
}

} // namespace

void declare_object_name() {
    // A second declaration under a taken name would replace the first
    // object, and the main file would place the second one twice.
    const std::string cleaned = opt.object.object_name;
    for (unsigned n = 2; declared(identifier_of(opt.object.object_name)); ++n)
        opt.object.object_name = cleaned + "_" + std::to_string(n);
    if (opt.object.object_name != cleaned)
        std::fprintf(stderr, "Note: a second object named %s is declared as %s.\n", cleaned.c_str(),
                     identifier_of(opt.object.object_name).c_str());
    opt.run.declared_objects.push_back(identifier_of(opt.object.object_name));
}

void write_object_head(OutputFile &file) {
    file.write("\n/* Object '");
    file.write(opt.object.object_name);
    file.write("' */\n");
    if (opt.run.named_objects == 0) return;
    file.write("#declare ");
    file.write(opt.run.declared_objects.back());
    file.write(" =\n");
}

void open_texture_guard(OutputFile &file, uint32_t shade) {
    if (!guards_textures()) return;
    file.write("#ifndef (");
    write_generated_name(file, shade);
    file.write(")\n");
}

void close_texture_guard(OutputFile &file) {
    if (guards_textures()) file.write("#end\n");
}

void write_named_include(OutputFile &file) {
    if (opt.run.named_objects == 0 || !scene_form().names_objects) return;
    file.write("#include \"");
    file.write(opt.run.include_file_name);
    file.write("\"\n\n");
}

void write_wrapper_members(OutputFile &file) {
    if (opt.run.named_objects == 0 || !scene_form().names_objects) {
        file.write(scene_form().member_indent);
        file.write("#include ");
        file.write(scene_form().include_quote);
        file.write(opt.run.include_file_name);
        file.write(scene_form().include_quote);
        file.write("\n");
        return;
    }
    // The 3.7 wrapper of a single object is an object block, which takes
    // the identifier itself.
    if (scene_form().bare_single_named && opt.run.declared_objects.size() == 1) {
        file.write("    ");
        file.write(opt.run.declared_objects.front());
        file.write("\n");
        return;
    }
    const char *const keyword = scene_form().named_member_open;
    for (const std::string &identifier : opt.run.declared_objects) {
        file.write(keyword);
        file.write(identifier);
        file.write(" }\n");
    }
}
