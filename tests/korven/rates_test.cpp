/*
 * Steps a RateState through runs of frames and compares the thirteen "#declare" lines it yields
 * with fixed texts, which pins both the arithmetic and the printed form down to the last digit.
 * One object stands for one run: advance(k) moves it to the k-th frame, and block_lines() then
 * gives the text of that frame. run_texts does this for a whole run and keeps the bare values,
 * while two tests look at full lines with their blanks.
 */
#include "rates.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using korven::RateState;

namespace {

// The value part of a rate line: what follows " = ", item blanks removed.
std::string value_text(const std::string &line) {
    // "#declare F_Rate =  .3333333 " leaves " .3333333 " here and "#declare DoubleDip = .8660254"
    // leaves no outer blanks; after trimming, both forms compare alike. The line must contain " =
    // ".
    std::string value = line.substr(line.find(" = ") + 3);
    while (!value.empty() && value.front() == ' ')
        value.erase(value.begin());
    while (!value.empty() && value.back() == ' ')
        value.pop_back();
    return value;
}

std::vector<std::vector<std::string>> run_texts(int first, int last) {
    RateState rates(first, last);
    std::vector<std::vector<std::string>> frames;
    // k is the place in the run, not the frame number: frames 12 and 13 would be steps 1 and 2.
    // The steps go through one object in rising order, because the phases are running sums.
    for (int k = 1; k <= last - first + 1; ++k) {
        rates.advance(k);
        std::vector<std::string> texts;
        for (const auto &line : rates.block_lines())
            texts.push_back(value_text(line));
        frames.push_back(texts);
    }
    return frames;
}

using Row = std::array<const char *, 13>;

TEST(KorvenRates, FirstFrameOneToLastFrameFour) {
    // Four frames make three intervals, so F_Rate moves by 1/3 and OneSpin by 120. Phase3 moves by
    // 3/4 and falls to 0 when its sum passes 1: 0, .75, 1.5 becomes 0, .75. Phase5 would start
    // with 5/4 and so stays 0.
    const std::vector<Row> table = {
        Row{"1", "0", "0", "1", "0", "1", "0", "0", "0", "0", "0", "0", "0"},
        Row{"2", "120", ".3333333", ".6666666", ".8660254", ".1339746", ".8660254", ".8660254",
            ".5", ".75", "1", "0", "0"},
        Row{"3", "240", ".6666667", ".3333333", ".8660254", ".1339746", ".8660254", ".8660253", "1",
            "0", "0", "0", "0"},
        Row{"4", "360", "1", "0", "0", "1", "0", "0", "0", ".75", "1", "0", "0"},
    };
    const auto frames = run_texts(1, 4);
    ASSERT_EQ(frames.size(), table.size());
    for (std::size_t f = 0; f < table.size(); ++f)
        for (std::size_t i = 0; i < 13; ++i)
            EXPECT_EQ(frames[f][i], table[f][i]) << "frame " << f + 1 << " rate " << i + 1;
}

TEST(KorvenRates, LineFormsWithItemBlanks) {
    RateState rates(1, 4);
    rates.advance(1);
    rates.advance(2);
    // Most values carry a blank on each side, but DoubleDip and QuadDip are written without them.
    const std::vector<std::string> expected = {
        "#declare Frame =  2 ",
        "#declare OneSpin =  120 ",
        "#declare F_Rate =  .3333333 ",
        "#declare B_Rate =  .6666666 ",
        "#declare PulseRate =  .8660254 ",
        "#declare DipRate =  .1339746 ",
        "#declare DoubleDip = .8660254",
        "#declare QuadDip = .8660254",
        "#declare Phase2 =  .5 ",
        "#declare Phase3 =  .75 ",
        "#declare Phase4 =  1 ",
        "#declare Phase5 =  0 ",
        "#declare Phase10 =  0 ",
    };
    EXPECT_EQ(rates.block_lines(), expected);
    rates.advance(3);
    rates.advance(4);
    // In the last frame the six lines from F_Rate to QuadDip hold a plain 1 or 0 without the extra
    // blanks; the other lines keep theirs.
    const std::vector<std::string> last = {
        "#declare Frame =  4 ",    "#declare OneSpin =  360 ", "#declare F_Rate = 1",
        "#declare B_Rate = 0",     "#declare PulseRate = 0",   "#declare DipRate = 1",
        "#declare DoubleDip = 0",  "#declare QuadDip = 0",     "#declare Phase2 =  0 ",
        "#declare Phase3 =  .75 ", "#declare Phase4 =  1 ",    "#declare Phase5 =  0 ",
        "#declare Phase10 =  0 ",
    };
    EXPECT_EQ(rates.block_lines(), last);
}

struct Sample {
    int frame; // frame number, first frame 1
    int rate;  // 1 = Frame ... 13 = Phase10
    const char *text;
};

TEST(KorvenRates, ThirtyFramesDrift) {
    // The order must follow block_lines(), since a value is looked up at rate - 1. Phase4 and
    // Phase5 have no samples but keep Phase10 at 13.
    enum {
        Frame = 1,
        OneSpin,
        F_Rate,
        B_Rate,
        PulseRate,
        DipRate,
        DoubleDip,
        QuadDip,
        Phase2,
        Phase3,
        Phase4,
        Phase5,
        Phase10
    };
    // Rounding errors in the sums are part of the expected text. Phase3 reaches .9000001 in frame
    // 10, so the next .1 passes 1 and frame 11 shows 0, while Phase2 lands on 1 in frame 16 and is
    // reset one frame later. Values that need more than seven decimals turn to exponent form:
    // .0344826 fits, 6.896538E-02 does not.
    const std::vector<Sample> samples = {
        {2, F_Rate, "3.448276E-02"}, {28, B_Rate, "6.896538E-02"},
        {29, B_Rate, ".0344826"},    {1, Phase3, "0"},
        {2, Phase3, ".1"},           {3, Phase3, ".2"},
        {4, Phase3, ".3"},           {5, Phase3, ".4"},
        {6, Phase3, ".5"},           {7, Phase3, ".6"},
        {8, Phase3, ".7"},           {9, Phase3, ".8000001"},
        {10, Phase3, ".9000001"},    {11, Phase3, "0"},
        {16, Phase2, "1"},           {17, Phase2, "0"},
        {1, Phase10, "0"},           {2, Phase10, ".3333333"},
        {3, Phase10, ".6666667"},    {4, Phase10, "1"},
        {5, Phase10, "0"},           {6, Phase10, ".3333333"},
        {7, Phase10, ".6666667"},    {8, Phase10, "1"},
        {9, Phase10, "0"},           {16, DipRate, "1.466584E-03"},
        {30, OneSpin, "360"},        {30, Phase2, ".8666667"},
        {30, Phase3, ".9000001"},    {30, Frame, "30"},
        {30, F_Rate, "1"},           {30, QuadDip, "0"},
    };
    const auto frames = run_texts(1, 30);
    ASSERT_EQ(frames.size(), 30u);
    for (const auto &s : samples)
        EXPECT_EQ(
            frames[static_cast<std::size_t>(s.frame - 1)][static_cast<std::size_t>(s.rate - 1)],
            s.text)
            << "frame " << s.frame << " rate " << s.rate;
}

// Positions 6 and 7 are DoubleDip and QuadDip. Searching for a minus works in this run because
// their smallest value above 0 is about .108 (the sine of 180/29 degrees); an exponent such as
// E-02 would contain a minus too.
TEST(KorvenRates, SinePulsesAreWrittenWithoutSign) {
    // From frame 16 of 30 on, the double dip sine is negative.
    for (const auto &frame : run_texts(1, 30))
        for (std::size_t i : {std::size_t{6}, std::size_t{7}})
            EXPECT_EQ(frame[i].find('-'), std::string::npos) << frame[i];
}

TEST(KorvenRates, FirstFrameOfAnyRunAndNegativeFrames) {
    RateState rates(-3, 5);
    rates.advance(1);
    const auto lines = rates.block_lines();
    // The minus takes the place of the blank that stands before a positive number, so there is one
    // blank after "=" here and not two.
    EXPECT_EQ(lines[0], "#declare Frame = -3 ");
    const std::vector<std::string> rest = {
        "#declare OneSpin =  0 ",   "#declare F_Rate =  0 ",  "#declare B_Rate =  1 ",
        "#declare PulseRate =  0 ", "#declare DipRate =  1 ", "#declare DoubleDip = 0",
        "#declare QuadDip = 0",     "#declare Phase2 =  0 ",  "#declare Phase3 =  0 ",
        "#declare Phase4 =  0 ",    "#declare Phase5 =  0 ",  "#declare Phase10 =  0 ",
    };
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), rest);
}

} // namespace
