// The notes after a conversion, worded for the user who sees the scene
// unlike what was expected: holes in a small model, a file that POV-Ray 3.7
// refuses, looks of the model that did not come along.
#include "run_notes.h"

#include <cmath>
#include <cstdio>

namespace {

std::string count_of(uint64_t n, const char *one, const char *many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string> &items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
        text += items[i];
    }
    return text;
}

std::string degenerate_note(const RunFacts &f) {
    std::string note = std::to_string(f.triangles_dropped) + " of " +
                       std::to_string(f.triangles_read) +
                       " triangles were dropped as degenerate (their corners in one line or "
                       "one point at " +
                       std::to_string(f.decimal_places) + " decimal places).";
    // More than one in a hundred lost to the rounding alone: the model is
    // small for the decimal places, and the scene shows holes.
    if (f.dropped_with_area * 100 > f.triangles_read) {
        note += ' ';
        note += std::to_string(f.dropped_with_area);
        note += " of them are only small: ";
        if (f.decimal_places < 9) {
            const int more = f.decimal_places + 2 < 6 ? 6 : f.decimal_places + 2;
            note += "-p";
            note += std::to_string(more > 9 ? 9 : more);
            note += " or a larger scale of the model keeps them.";
        } else {
            note += "a larger scale of the model keeps them.";
        }
    }
    return note;
}

} // namespace

std::vector<std::string> run_notes(const RunFacts &f) {
    std::vector<std::string> notes;
    if (f.exchange_yz && !f.declared_axes.empty())
        notes.push_back("-x is not applied: the " + f.declared_axes +
                        " file gives its own axes, which set the model upright.");
    if (f.points_dropped != 0 || f.lines_dropped != 0) {
        std::vector<std::string> dropped;
        if (f.points_dropped != 0) dropped.push_back(count_of(f.points_dropped, "point", "points"));
        if (f.lines_dropped != 0) dropped.push_back(count_of(f.lines_dropped, "line", "lines"));
        const bool one = f.points_dropped + f.lines_dropped == 1;
        notes.push_back(listed(dropped) + " of the file " + (one ? "was" : "were") +
                        " dropped: only triangles are converted.");
    }
    if (f.triangles_dropped != 0) notes.push_back(degenerate_note(f));
    if (f.scene_syntax == 0)
        notes.push_back(f.main_name +
                        " is POV-Ray 2 syntax, which POV-Ray 3.7 refuses: -3 or -m writes "
                        "POV-Ray 3.7.");
    return notes;
}

bool triangle_has_area(const float c[9]) {
    const float a[3] = {c[0] - c[3], c[1] - c[4], c[2] - c[5]};
    const float b[3] = {c[0] - c[6], c[1] - c[7], c[2] - c[8]};
    const float n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                        a[0] * b[1] - a[1] * b[0]};
    return static_cast<double>(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2])) >= 1e-18;
}

void print_run_notes(const RunFacts &facts) {
    for (const std::string &note : run_notes(facts))
        std::fprintf(stderr, "Note: %s\n", note.c_str());
    std::fflush(stderr);
}
