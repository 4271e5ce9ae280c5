// The notes MERIVOX prints on standard error after a conversion: what the
// user may not expect from the scene written, and what to do about it.
// Standard output keeps its own lines only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RunFacts {
    std::string main_name;
    int scene_syntax = 0;   // 0 POV-Ray 2, 1 POV-Ray 3.7, 2 mesh2
    int decimal_places = 4; // as set for the run
    uint64_t triangles_read = 0;
    uint64_t triangles_dropped = 0; // as degenerate, by opt_put_triangle
    uint64_t dropped_with_area = 0; // of those, the ones with an area unrounded
    // Imported files only.
    uint64_t points_dropped = 0, lines_dropped = 0;
    std::string declared_axes; // the format that gave its axes ("glTF"), or empty
    bool exchange_yz = false;  // -x was given
};

// The notes for a run, one line each (without the line end), in the order
// they are printed; none for a RAW conversion in POV-Ray 3.7 syntax that kept
// every triangle.
std::vector<std::string> run_notes(const RunFacts &facts);

// True when the triangle's corners, as given (before any rounding to decimal
// places), span an area: its cross product is at least 1e-18 long, the
// store's degenerate threshold at 9 places. A dropped triangle with an area
// was lost to the rounding alone, and more decimal places keep it.
bool triangle_has_area(const float corners[9]);

// Prints each note on standard error, as "Note: " and the line.
void print_run_notes(const RunFacts &facts);
