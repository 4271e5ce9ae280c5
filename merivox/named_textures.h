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

    // For named objects, whose include file must declare a texture before
    // the object that uses it: appends the declarations of the names entered
    // since the last call (nothing when there are none) to `file_name`. With
    // pov37 each is guarded by #ifndef, so a look the including scene
    // declared first stays.
    void write_new(const std::string &file_name, bool pov37);

    const std::vector<std::string> &names() const { return names_; }

  private:
    std::vector<std::string> names_;
    std::unordered_set<std::string> known_; // the same names, for a fast lookup
    std::size_t written_ = 0;               // names_ before this are declared (write_new)
};
