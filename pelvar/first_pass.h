// The first pass: input scene to dump file (the lines that are neither
// geometry nor object structure) and textures file (one texture per object
// marker).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pelvar {

// True when the line (already stripped of blanks) goes to the dump file.
bool is_kept_line(const std::string &line);
// True when the line holds an object marker ("/* o").
bool is_object_marker(const std::string &line);
// The marker's object name cut to ten characters: "/* object Body */"
// gives "Body". A marker shorter than five characters is a failure.
std::string texture_object_name(const std::string &marker);
// The four textures-file lines that declare `name`_C1.
std::vector<std::string> texture_declaration(const std::string &name);
// "// Total of 3 textxures" (the closing line of the textures file).
std::string textures_total_line(std::int32_t textures_written);

// Runs the first pass: creates `textures`, appends to `dump`, reads
// `input`. Returns the number of textures written.
std::int32_t first_pass(const std::string &input, const std::string &dump,
                        const std::string &textures);

} // namespace pelvar
