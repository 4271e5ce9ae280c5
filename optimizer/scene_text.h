// What a front end shares with the optimizer when it names files and objects
// and writes scene text of its own (a camera, a light, texture
// declarations): the identifier and extension rules, fixed-point number
// text, the buffered output file the optimizer writes through, and the
// staging that replaces the outputs only when a run succeeds.
#pragma once

#include <string>

#include "output_file.h"
#include "output_staging.h"

// The identifier rule, in place: leading blanks and quotes, and trailing
// quotes, blanks and unprintable characters are trimmed; an "N" goes before
// a leading digit; every other character that is not a letter or a digit
// becomes "_". Never allocates. Object and texture names pass through it.
void make_identifier(std::string &name);

// A name as the scene declares and uses it as an identifier: a reserved
// word of POV-Ray 3.7 gets "_" appended ("red" -> "red_", since "#declare
// red =" fails to parse in every POV-Ray version); every other name stays.
std::string scene_identifier(const std::string &name);

// The extension rule on the last path component of `name` (a "." in a
// directory name does not count): with `replace`, everything from the
// component's first "." is cut and "." + ext appended (nothing appended when
// ext is empty); without it, a name that has an extension stays as it is and
// one without gets "." + ext.
std::string default_extension(const std::string &name, const std::string &ext, bool replace);

// printf("%*.*f", width, decimals, v) as a string: v with `decimals`
// decimals (0 to 9), right-aligned in a field of at least `width` characters.
std::string fixed_text(double v, int decimals, int width = 0);
