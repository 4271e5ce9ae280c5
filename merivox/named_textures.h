// The texture names a texture-format input uses, declared once each at the
// end of the main file as placeholders for the user to modify.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

class NamedTextures {
  public:
    // Most distinct names a run may use.
    static constexpr std::size_t max_names = 400;

    // Enters a name (already cleaned by the identifier rule) unless it is
    // listed; a 401st distinct name stops the run: fatal_error "Too many textures".
    void enter(const std::string &name);

    // Appends the declarations, in order of first appearance, to the file;
    // nothing at all for an empty list. Empties the list. With pov37 they are
    // #declare statements with pigment and finish blocks, which POV-Ray 3.7
    // parses.
    void write(const std::string &main_name, bool pov37 = false);

    const std::vector<std::string> &names() const { return names_; }

  private:
    std::vector<std::string> names_;
    std::unordered_set<std::string> known_; // the same names, for a fast lookup
};
