// The notes on standard error after a conversion: which appear for what a
// run found, their wording, and the threshold of one in a hundred from which
// the degenerate note says what keeps the triangles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_notes.h"

namespace {

// Baseline for the cases: the first row of the table expects no note at all from these facts, so a
// note in another row comes from the fields that row changes.
RunFacts pov37_run() {
    RunFacts f;
    f.main_name = "scene.pov";
    f.scene_syntax = 1;
    return f;
}

struct NoteCase {
    const char *label;
    RunFacts facts;
    std::vector<std::string> notes;
};

// `with_area` counts a part of `dropped`, not an addition to it: 3 dropped with 2 having an area
// means one truly flat triangle. `dec` shows up both in the wording and in the -p value the note
// suggests.
RunFacts with_dropped(int dec, uint64_t read, uint64_t dropped, uint64_t with_area) {
    RunFacts f = pov37_run();
    f.decimal_places = dec;
    f.triangles_read = read;
    f.triangles_dropped = dropped;
    f.dropped_with_area = with_area;
    return f;
}

// The "small ones" case appends its second sentence to this text, because the advice belongs to
// the same note and is not a separate entry in the list.
const std::string dropped_3_of_100_at_4 = "3 of 100 triangles were dropped as degenerate (their "
                                          "corners in one line or one point at 4 decimal places).";

TEST(RunNotes, EachFactGivesItsNote) {
    RunFacts pov2 = pov37_run();
    pov2.scene_syntax = 0;
    RunFacts mesh2 = pov37_run();
    mesh2.scene_syntax = 2;
    RunFacts imported = pov37_run();
    // One point and four lines check singular and plural within one sentence; `lines_only` below
    // checks that a count of zero is left out and the verb becomes "was".
    imported.points_dropped = 1;
    imported.lines_dropped = 4;
    RunFacts axes = pov37_run();
    axes.declared_axes = "FBX";
    axes.exchange_yz = true;
    // Copied while `exchange_yz` is still true, then cleared, so the two differ in that flag
    // alone: declared axes give a note only together with -x.
    RunFacts axes_without_x = axes;
    axes_without_x.exchange_yz = false;
    RunFacts lines_only = pov37_run();
    lines_only.lines_dropped = 1;

    // The share is taken of the triangles read, not of those dropped: 1 of 100 with an area adds
    // no advice though it is a third of the 3 dropped, while 2 of 100 does. The suggested -p is
    // two places more, capped at 9: 4 gives 6, 6 gives 8, 8 gives 9, and at 9 only the scale is
    // left.
    const std::vector<NoteCase> cases = {
        {"nothing to note", pov37_run(), {}},
        {"nothing for mesh2 either", mesh2, {}},
        {"POV-Ray 2",
         pov2,
         {"scene.pov is POV-Ray 2 syntax, which POV-Ray 3.7 refuses: -3 or -m writes POV-Ray "
          "3.7."}},
        {"import",
         imported,
         {"1 point and 4 lines of the file were dropped: only triangles are converted."}},
        {"a line alone",
         lines_only,
         {"1 line of the file was dropped: only triangles are converted."}},
        {"-x against declared axes",
         axes,
         {"-x is not applied: the FBX file gives its own axes, which set the model upright."}},
        {"declared axes without -x", axes_without_x, {}},
        // One in a hundred lost to rounding is no reason to change anything.
        {"few dropped", with_dropped(4, 100, 3, 1), {dropped_3_of_100_at_4}},
        {"flat ones only", with_dropped(4, 100, 3, 0), {dropped_3_of_100_at_4}},
        {"small ones",
         with_dropped(4, 100, 3, 2),
         {dropped_3_of_100_at_4 +
          " 2 of them are only small: -p6 or a larger scale of the model keeps them."}},
        {"at 6 places two more",
         with_dropped(6, 10, 5, 5),
         {"5 of 10 triangles were dropped as degenerate (their corners in one line or one point "
          "at 6 decimal places). 5 of them are only small: -p8 or a larger scale of the model "
          "keeps them."}},
        {"at 8 places the most",
         with_dropped(8, 10, 5, 5),
         {"5 of 10 triangles were dropped as degenerate (their corners in one line or one point "
          "at 8 decimal places). 5 of them are only small: -p9 or a larger scale of the model "
          "keeps them."}},
        {"at 9 places only the scale",
         with_dropped(9, 10, 5, 5),
         {"5 of 10 triangles were dropped as degenerate (their corners in one line or one point "
          "at 9 decimal places). 5 of them are only small: a larger scale of the model keeps "
          "them."}},
    };
    // Whole lists are compared, so an extra, missing or reordered note fails too.
    for (const NoteCase &c : cases)
        EXPECT_EQ(run_notes(c.facts), c.notes) << c.label;
}

TEST(RunNotes, NotesComeInTheirOrder) {
    RunFacts f = with_dropped(4, 10, 1, 0);
    f.scene_syntax = 0;
    f.points_dropped = 2;
    f.declared_axes = "glTF";
    f.exchange_yz = true;
    const std::vector<std::string> notes = run_notes(f);
    // Must stop the test on a mismatch, since the lines below index up to `notes[3]`.
    ASSERT_EQ(notes.size(), 4u);
    // `rfind` with position 0 can match only at the start, so 0 means the note begins with this
    // text.
    EXPECT_EQ(notes[0].rfind("-x is not applied", 0), 0u);
    EXPECT_EQ(notes[1].rfind("2 points of the file", 0), 0u);
    EXPECT_EQ(notes[2].rfind("1 of 10 triangles", 0), 0u);
    EXPECT_EQ(notes[3].rfind("scene.pov is POV-Ray 2 syntax", 0), 0u);
}

TEST(RunNotes, ATriangleHasAnAreaUntilItsCornersAreInOneLine) {
    const float flat[9] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
    const float point[9] = {5, 5, 5, 5, 5, 5, 5, 5, 5};
    const float small[9] = {0, 0, 0, 1e-5f, 0, 0, 0, 1e-5f, 0};  // 1e-10
    // These corners are not in one line, yet the triangle counts as having no area: the limit lies
    // between this size and that of `small`.
    const float tiny[9] = {0, 0, 0, 1e-10f, 0, 0, 0, 1e-10f, 0}; // 1e-20: below 9 places
    EXPECT_FALSE(triangle_has_area(flat));
    EXPECT_FALSE(triangle_has_area(point));
    EXPECT_TRUE(triangle_has_area(small));
    EXPECT_FALSE(triangle_has_area(tiny));
}

} // namespace
