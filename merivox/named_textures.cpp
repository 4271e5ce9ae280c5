// Named-texture list and its declarations. Lookups go through a hash set
// (and the last name entered) since every triangle of a texture-format
// input enters its name; the list keeps the order of first appearance.
#include "named_textures.h"

#include "optimizer.h"
#include "scene_text.h"

void NamedTextures::enter(const std::string &name) {
    if (!names_.empty() && names_.back() == name) return;
    // Both lookups come before the limit, so a full list still takes names it already holds; only
    // a new one is fatal.
    if (known_.count(name) != 0) return;
    if (names_.size() >= max_names) fatal_error("Too many textures", 1);
    names_.push_back(name);
    known_.insert(name);
}

namespace {

// Both branches declare the same white texture with equal finish values; the pov37 form nests them
// in pigment and finish blocks, the other lists them directly.
void write_declaration(OutputFile &file, const std::string &name, bool pov37) {
    if (pov37) {
        file.write("#declare ");
        file.write(scene_identifier(name));
        file.write(" = texture {\n"
                   "    pigment { color rgb <1.0, 1.0, 1.0> }\n"
                   "    finish { ambient 0.1 diffuse 0.7 phong 1.0 phong_size 70.0 }\n"
                   "}\n");
        return;
    }
    file.write("declare ");
    file.write(scene_identifier(name));
    file.write(" = texture {\n"
               "    ambient 0.1\n"
               "    diffuse 0.7\n"
               "    phong 1.0\n"
               "    phong_size 70.0\n"
               "    color red 1.0 green 1.0 blue 1.0\n"
               "}\n");
}

} // namespace

// Writes every name, including those write_new has already declared, then empties the list for a
// fresh start.
void NamedTextures::write(const std::string &main_name, bool pov37) {
    OutputFile file(main_name);
    if (!names_.empty()) file.write("\n/* Named textures, modify as needed */\n");
    for (const std::string &name : names_) {
        write_declaration(file, name, pov37);
        file.write("\n");
    }
    file.close();
    names_.clear();
    known_.clear();
    // written_ is an index into names_, so it must fall back with the list: left at 3, it would
    // make write_new skip the next three names.
    written_ = 0;
}

void NamedTextures::write_new(const std::string &file_name, bool pov37) {
    // Names below written_ are already declared. With 5 names and written_ at 3, the loop writes
    // entries 3 and 4, and a repeated call without new names returns here.
    if (written_ == names_.size()) return;
    OutputFile file(file_name);
    file.write("\n/* Named textures, modify as needed */\n");
    for (; written_ < names_.size(); ++written_) {
        if (pov37) {
            file.write("#ifndef (");
            file.write(names_[written_]);
            file.write(")\n");
        }
        write_declaration(file, names_[written_], pov37);
        if (pov37) file.write("#end\n");
        file.write("\n");
    }
    file.close();
}
