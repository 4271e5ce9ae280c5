// The RAW triangle file reader: tokens, comments, numbers and names, the
// three input forms, the line counter and the two input errors.
#include <gtest/gtest.h>

#include "temp_dir.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "mesh.h"
#include "optimizer.h"
#include "parallel.h"
#include "raw_reader.h"
#include "store.h"

namespace {

const float inf = std::numeric_limits<float>::infinity();

// One record as the reader hands it over.
struct Record {
    RawResult kind;
    std::vector<float> values; // red, green, blue, then the nine coordinates
    std::string name;          // object or texture name
};

Record obj(const std::string &name) {
    return {raw_object_name, {}, name};
}
Record tri(std::vector<float> xyz) {
    xyz.insert(xyz.begin(), {1, 1, 1});
    return {raw_colour_triangle, xyz, ""};
}
Record ctri(std::vector<float> rgb, const std::vector<float> &xyz) {
    rgb.insert(rgb.end(), xyz.begin(), xyz.end());
    return {raw_colour_triangle, rgb, ""};
}
// Format 2 leaves the colour as it was; the reads below start from 0.25.
Record ttri(std::vector<float> xyz, const std::string &texture) {
    xyz.insert(xyz.begin(), {0.25f, 0.25f, 0.25f});
    return {raw_texture_triangle, xyz, texture};
}

struct Outcome {
    std::vector<Record> records;
    std::string printed; // empty unless the reader ended the program
    long lines = 0;
    size_t tested = 0; // triangles whose degenerate test the reader made
};

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE *)>;

FilePtr memory_file(const std::string &text) {
    // fmemopen does not take an empty buffer; an empty file is /dev/null.
    std::FILE *f = text.empty() ? std::fopen("/dev/null", "rb")
                                : fmemopen(const_cast<char *>(text.data()), text.size(), "rb");
    return FilePtr(f, &std::fclose);
}

// Reads every record of `file` in chunks of `chunk` bytes.
Outcome read_file(std::FILE *file, int format, bool exchange, size_t chunk) {
    Outcome out;
    RawReader reader(file, format, exchange, chunk);
    RawRecord record;
    record.red = record.green = record.blue = 0.25f;
    testing::internal::CaptureStdout();
    try {
        for (;;) {
            const RawResult r = reader.read_record(record);
            if (r == raw_end) break;
            Record got{r, {}, ""};
            if (r == raw_object_name) {
                got.name = record.object_name;
            } else {
                got.values = {record.red, record.green, record.blue};
                got.values.insert(got.values.end(), record.coords, record.coords + 9);
                if (r == raw_texture_triangle) got.name = record.texture_name;
                // A degenerate test made ahead is the store's own.
                if (record.degenerate != -1) {
                    ++out.tested;
                    EXPECT_EQ(record.degenerate == 1, is_degenerate(record.coords))
                        << "record " << out.records.size();
                }
            }
            out.records.push_back(got);
        }
        // The end of input stays the end.
        EXPECT_EQ(reader.read_record(record), raw_end);
    } catch (const OptExit &e) {
        EXPECT_EQ(e.code, 1);
        out.printed = testing::internal::GetCapturedStdout();
        out.lines = reader.line_count();
        return out;
    }
    out.printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.printed, "") << "nothing is printed without an error";
    out.lines = reader.line_count();
    return out;
}

Outcome read_all(const std::string &text, int format, bool exchange = false,
                 size_t chunk = RawReader::default_chunk_bytes) {
    FilePtr file = memory_file(text);
    EXPECT_NE(file, nullptr);
    const Outcome out = read_file(file.get(), format, exchange, chunk);
    EXPECT_EQ(out.printed.find("Error reading"), std::string::npos);
    return out;
}

// Bit for bit, so that -0 and 0 differ.
bool same_bits(float a, float b) {
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

void expect_records(const std::vector<Record> &got, const std::vector<Record> &expected,
                    const std::string &what) {
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].kind, expected[i].kind) << what << ", record " << i;
        EXPECT_EQ(got[i].name, expected[i].name) << what << ", record " << i;
        ASSERT_EQ(got[i].values.size(), expected[i].values.size()) << what << ", record " << i;
        for (size_t k = 0; k < got[i].values.size(); ++k)
            EXPECT_TRUE(same_bits(got[i].values[k], expected[i].values[k]))
                << what << ", record " << i << " value " << k << ": " << got[i].values[k]
                << " instead of " << expected[i].values[k];
    }
}

std::string misplaced(long line) {
    return "Error in input file, line " + std::to_string(line) + ". Misplaced object name.\n";
}
std::string unexpected_end(long line) {
    return "Error in input file, line " + std::to_string(line) + ". Unexpected end of file.\n";
}

struct ReaderCase {
    const char *what;
    std::string text;
    int format;
    bool exchange;
    std::vector<Record> records;
    std::string error; // what the reader prints when it ends the program
    long lines;        // line feeds counted at the end
};

const std::vector<ReaderCase> &reader_cases() {
    static const std::vector<ReaderCase> cases = {
        {"nine numbers over three lines",
         "0 0 0\n1 0 0\n0 1 0\n",
         0,
         false,
         {tri({0, 0, 0, 1, 0, 0, 0, 1, 0})},
         "",
         3},
        {"eighteen numbers on one line",
         "1 2 3 4 5 6 7 8 9 9 8 7 6 5 4 3 2 1\n",
         0,
         false,
         {tri({1, 2, 3, 4, 5, 6, 7, 8, 9}), tri({9, 8, 7, 6, 5, 4, 3, 2, 1})},
         "",
         1},
        {"the plain line with -x",
         "0 0 0 1 0 0 0 1 0\n",
         0,
         true,
         {tri({0, 0, 0, 1, 0, 0, 0, 0, 1})},
         "",
         1},
        {"y and z exchanged at every vertex",
         "1 2 3 4 5 6 7 8 9",
         0,
         true,
         {tri({1, 3, 2, 4, 6, 5, 7, 9, 8})},
         "",
         0},
        {"a name and nine numbers on one line",
         "Chair 0 0 0 1 0 0 0 1 0\n",
         0,
         false,
         {obj("Chair"), tri({0, 0, 0, 1, 0, 0, 0, 1, 0})},
         "",
         1},
        {"blanks of every kind",
         " \t\v\f\r1\t2\r3\v4\f5 6\r\n7 8 9\r\n",
         0,
         false,
         {tri({1, 2, 3, 4, 5, 6, 7, 8, 9})},
         "",
         2},
        {"colour form",
         "0.5 0.25 1 0 0 0 1 0 0 0 1 0\n",
         1,
         false,
         {ctri({0.5f, 0.25f, 1}, {0, 0, 0, 1, 0, 0, 0, 1, 0})},
         "",
         1},
        {"colour form continued on the next line",
         "1 0 0 0 0 0 1 0 0\n0 1 0\n",
         1,
         false,
         {ctri({1, 0, 0}, {0, 0, 0, 1, 0, 0, 0, 1, 0})},
         "",
         2},
        {"colour form with -x leaves the colour",
         "1 2 3 0 0 0 1 0 0 0 1 0",
         1,
         true,
         {ctri({1, 2, 3}, {0, 0, 0, 1, 0, 0, 0, 0, 1})},
         "",
         0},
        {"colour components are not range checked",
         "-1 300 0.5 0 0 0 1 0 0 0 1 0",
         1,
         false,
         {ctri({-1, 300, 0.5f}, {0, 0, 0, 1, 0, 0, 0, 1, 0})},
         "",
         0},
        {"texture form",
         "0 0 0 1 0 0 0 1 0 \"Oak\"\n0 0 0 1 0 0 0 1 0 7\n",
         2,
         false,
         {ttri({0, 0, 0, 1, 0, 0, 0, 1, 0}, "Oak"), ttri({0, 0, 0, 1, 0, 0, 0, 1, 0}, "N7")},
         "",
         2},
        {"texture form with -x",
         "1 2 3 4 5 6 7 8 9 wood",
         2,
         true,
         {ttri({1, 3, 2, 4, 6, 5, 7, 9, 8}, "wood")},
         "",
         0},
        {"texture names cleaned",
         "0 0 0 1 0 0 0 1 0 3D-Oak.1\n",
         2,
         false,
         {ttri({0, 0, 0, 1, 0, 0, 0, 1, 0}, "N3D_Oak_1")},
         "",
         1},
        {"texture form objects",
         "Box 0 0 0 1 0 0 0 1 0 a\nLid\n",
         2,
         false,
         {obj("Box"), ttri({0, 0, 0, 1, 0, 0, 0, 1, 0}, "a"), obj("Lid")},
         "",
         2},
        {"object names cleaned",
         "\"Chair\" .5 \"3D-Box\" Big.Chair\n",
         0,
         false,
         {obj("Chair"), obj("_5"), obj("N3D_Box"), obj("Big_Chair")},
         "",
         1},
        {"a quoted name with a blank is two names",
         "\"My Chair\"\n",
         0,
         false,
         {obj("My"), obj("Chair")},
         "",
         1},
        {"a name that begins with a digit is a number token",
         "3D-Box 0 0 1 0 0 0 1 0",
         0,
         false,
         {tri({3, 0, 0, 1, 0, 0, 0, 1, 0})},
         "",
         0},
        {"-box is a number token",
         "-box 0 0 1 0 0 0 1 0\n",
         0,
         false,
         {tri({0, 0, 0, 1, 0, 0, 0, 1, 0})},
         "",
         1},
        {"a comment between records",
         "{ a comment }0 0 0 1 0 0 0 1 0 {x} ",
         0,
         false,
         {tri({0, 0, 0, 1, 0, 0, 0, 1, 0})},
         "",
         0},
        {"a comment inside a record, over lines",
         "0 0 0 { spans\nthree\nlines } 1 0 0 0 1 0\n",
         0,
         false,
         {tri({0, 0, 0, 1, 0, 0, 0, 1, 0})},
         "",
         3},
        {"comments nest",
         "{ nests { like } this Name 5 } 0 0 0 1 0 0 0 1 0",
         0,
         false,
         {tri({0, 0, 0, 1, 0, 0, 0, 1, 0})},
         "",
         0},
        {"a closing brace outside a comment is ignored",
         "} 0 0 0 }} 1 0 0 0 1 0 }",
         0,
         false,
         {tri({0, 0, 0, 1, 0, 0, 0, 1, 0})},
         "",
         0},
        {"braces inside a token belong to it",
         "1.0{x} 0 0 1 0 0 0 1 0 a{b}c\n",
         0,
         false,
         {tri({1, 0, 0, 1, 0, 0, 0, 1, 0}), obj("a_b_c")},
         "",
         1},
        {"a brace ending a token opens no comment",
         "Lamp{ 0 0 0 }\n",
         0,
         false,
         {obj("Lamp_")},
         unexpected_end(1),
         1},
        {"a comment left open at the end",
         "Lamp { 0 0 0 1 0 0 0 1 0\n",
         0,
         false,
         {obj("Lamp")},
         "",
         1},
        {"a complete record without a final line feed",
         "0 0 0 1 0 0 0 1 0",
         0,
         false,
         {tri({0, 0, 0, 1, 0, 0, 0, 1, 0})},
         "",
         0},
        {"an empty file", "", 0, false, {}, "", 0},
        {"only blanks and comments", "\n\n  { x }\n", 0, false, {}, "", 3},
        {"a file of only names",
         "a\nb c\n\"d\"",
         1,
         false,
         {obj("a"), obj("b"), obj("c"), obj("d")},
         "",
         2},
        {"NUL bytes are ordinary characters",
         std::string("ab\0cd \0 1\0 0 0 1 0 0 0 1 0", 26),
         0,
         false,
         {obj("ab_cd"), obj(""), tri({1, 0, 0, 1, 0, 0, 0, 1, 0})},
         "",
         0},
        {"bytes above 127 are ordinary characters",
         "\xe9t\xe9 caf\xe9\n",
         0,
         false,
         {obj("_t"), obj("caf")},
         "",
         1},

        {"a comment glued to the tokens around it",
         "{a}1 2 3{b} 4 5 6 7 8 9{c}\n",
         0,
         false,
         {tri({1, 2, 3, 4, 5, 6, 7, 8, 9})},
         "",
         1},
        {"closing braces outside a comment, then a nested one over lines",
         "}} 0 0 } 0 {{\n}\n{}} 1 0 0 0 1 0\n",
         0,
         false,
         {tri({0, 0, 0, 1, 0, 0, 0, 1, 0})},
         "",
         3},
        {"a number token beyond 127 characters is read from its first 127",
         "2." + std::string(130, '0') + "e5 0 0 1 0 0 0 1 0\n",
         0,
         false,
         {tri({2, 0, 0, 1, 0, 0, 0, 1, 0})},
         "",
         1},
        {"a name of 200 characters keeps 127",
         std::string(200, 'q') + "\n1 2 3 4 5 6 7 8 9",
         0,
         false,
         {obj(std::string(127, 'q')), tri({1, 2, 3, 4, 5, 6, 7, 8, 9})},
         "",
         1},
        {"a texture name that looks like a number",
         "1 2 3 4 5 6 7 8 9 -5\r\n",
         2,
         true,
         {ttri({1, 3, 2, 4, 6, 5, 7, 9, 8}, "_5")},
         "",
         1},
        {"colour records around names and comments",
         "A\n1 0 0 {red}\n0 0 0 1 0 0 0 1 0\nB 0 1 0 0 0 0 1 0 0 0 1 0",
         1,
         false,
         {obj("A"), ctri({1, 0, 0}, {0, 0, 0, 1, 0, 0, 0, 1, 0}), obj("B"),
          ctri({0, 1, 0}, {0, 0, 0, 1, 0, 0, 0, 1, 0})},
         "",
         3},

        // The two input errors and their line numbers.
        {"a misplaced name ended by a line feed",
         "0 0 0 1 0 0 0 1 0\n\n\n\n0 0 0 bad\n1 1 1",
         0,
         false,
         {tri({0, 0, 0, 1, 0, 0, 0, 1, 0})},
         misplaced(5),
         5},
        {"a misplaced name followed by a blank",
         "0 0 0 1 0 0 0 1 0\n\n\n\n0 0 0 bad \n",
         0,
         false,
         {tri({0, 0, 0, 1, 0, 0, 0, 1, 0})},
         misplaced(4),
         4},
        {"a misplaced name followed by more tokens",
         "\n\n\n\n0 0 0 bad 1 1 1\n",
         0,
         false,
         {},
         misplaced(4),
         4},
        {"a misplaced name at the very end", "\n0 bad", 0, false, {}, misplaced(1), 1},
        {"a name in the middle of the texture form",
         "0 x 0 1 0 0 0 1 0 wood\n",
         2,
         false,
         {},
         misplaced(0),
         0},
        {"a name as the ninth token of the texture form",
         "0 0 0 1 0 0 0 1 wood\n",
         2,
         false,
         {},
         misplaced(1),
         1},
        {"a name among the colour components",
         "1 0 red 0 0 0 1 0 0 0 1 0\n",
         1,
         false,
         {},
         misplaced(0),
         0},
        {"a name where the colour form's tenth token is",
         "1 0 0 0 0 0 1 0 0 Box\n",
         1,
         false,
         {},
         misplaced(1),
         1},
        {"nine numbers at the end of the colour form",
         "0 0 0 1 0 0 0 1 0\n",
         1,
         false,
         {},
         unexpected_end(1),
         1},
        {"an unexpected end counts every line feed",
         "0 0 0\n1 0 0\n{\n}\n0 1\n\n",
         0,
         false,
         {},
         unexpected_end(6),
         6},
        {"an unexpected end without a final line feed",
         "0 0 0\n1 0 0\n0 1",
         0,
         false,
         {},
         unexpected_end(2),
         2},
        {"an unexpected end inside a comment",
         "0 0 0 1 0 0 0 1 { 0\n",
         0,
         false,
         {},
         unexpected_end(1),
         1},
        {"a misplaced name of 200 characters",
         "0 0\n0 1 " + std::string(200, 'n') + "\n",
         0,
         false,
         {},
         misplaced(2),
         2},
        {"a misplaced name after a comment over lines",
         "1 0 0 {\n\n} 0 0 0 1 0 0 wrong{\n}",
         1,
         false,
         {},
         misplaced(3), // the line feed that ends the name counts
         3},
        {"an unexpected end after a long token and a comment left open",
         "0 0 0 1 0 0 0 " + std::string(150, '7') + " {\n\n",
         0,
         false,
         {},
         unexpected_end(2),
         2},
        {"the texture name missing at the end",
         "0 0 0 1 0 0 0 1 0\n",
         2,
         false,
         {},
         unexpected_end(1),
         1},
    };
    return cases;
}

TEST(RawReader, ReadsRecordsOfEveryForm) {
    for (const ReaderCase &c : reader_cases()) {
        const Outcome out = read_all(c.text, c.format, c.exchange);
        expect_records(out.records, c.records, c.what);
        EXPECT_EQ(out.printed, c.error) << c.what;
        EXPECT_EQ(out.lines, c.lines) << c.what;
    }
}

// The thread count of a test, set back to the default at its end.
struct Threads {
    explicit Threads(unsigned n) { set_thread_count(n); }
    Threads(const Threads &) = delete;
    Threads &operator=(const Threads &) = delete;
    ~Threads() { set_thread_count(usable_cores()); }
};

// Every case read in chunks of every size from one byte to past its
// length, so that each chunk boundary falls at every place of the text
// once: inside and between tokens, inside comments, at line feeds. On one
// thread the chunks are read in turn, on four a few ahead.
TEST(RawReader, EveryCaseReadsTheSameInChunksOfAnySize) {
    for (const unsigned threads : {1u, 4u}) {
        const Threads use(threads);
        for (const ReaderCase &c : reader_cases()) {
            for (size_t chunk = 1; chunk <= c.text.size() + 1; ++chunk) {
                const std::string what = std::string(c.what) + ", chunks of " +
                                         std::to_string(chunk) + ", " + std::to_string(threads) +
                                         " threads";
                const Outcome out = read_all(c.text, c.format, c.exchange, chunk);
                expect_records(out.records, c.records, what);
                EXPECT_EQ(out.printed, c.error) << what;
                EXPECT_EQ(out.lines, c.lines) << what;
            }
        }
    }
}

struct NumberCase {
    std::string token;
    float value;
};

TEST(RawReader, NumberTokensReadTheirLongestDecimalPrefix) {
    const std::vector<NumberCase> cases = {
        {"1", 1},
        {"-1", -1},
        {"+1", 1},
        {"007", 7},
        {"1.5", 1.5f},
        {"-0", -0.0f},
        {"+0", 0.0f},
        {"-0.0e5", -0.0f},
        {"0.1", 0x1.99999ap-4f},
        {"0.3", 0x1.333334p-2f},
        {"1e3", 1000},
        {"1E3", 1000},
        {"1e+3", 1000},
        {"25e-4", 0x1.47ae14p-9f},
        {"1e", 1},
        {"1e+", 1},
        {"1e-x", 1},
        {"2E+2.5", 200},
        {"5.", 5},
        {"5.e2", 500},
        {"-.5", -0.5f},
        {"+.5e1", 5},
        {"-", 0},
        {"+", 0},
        {"-.", 0},
        {"+.e5", 0},
        {"-e5", 0},
        {"0x10", 0},
        {"0x1p3", 0},
        {"+inf", 0},
        {"-infinity", 0},
        {"-nan", 0},
        {"+nan(1)", 0},
        {"1,5", 1},
        {"12abc", 12},
        {"3-4", 3},
        {"1.2.3", 1.2f},
        {"2{x}", 2},
        // Double first, then float: these round differently when read
        // straight into a float.
        {"1.00000005960464477539062500001", 1.0f},
        {"1.00000017881393432617187499999", 0x1.000004p+0f},
        {"340282356779733661637539395458142568447", inf},
        {"3.4028235e38", 0x1.fffffep127f},
        // Out of the float range, and out of the double range.
        {"1e39", inf},
        {"-1e39", -inf},
        {"1e400", inf},
        {"-1e400", -inf},
        {"1e-45", 0x1p-149f},
        {"1e-46", 0.0f},
        {"-1e-46", -0.0f},
        {"1e-400", 0.0f},
        {"-1e-400", -0.0f},
        {"4.9406564584124654e-324", 0.0f},
        {"123456789012345678901234567890", 0x1.8ee91p+96f},
        // Only 127 characters of a token are kept: the exponent is cut off.
        {std::string("1").append(126, '0').append("e-100"), inf},
        {std::string("0.").append(120, '0').append("12345e125"), 0.0f},
    };
    for (const NumberCase &c : cases) {
        const Outcome out = read_all(c.token + " 0 0 0 0 0 0 0 0\n", 0);
        ASSERT_EQ(out.records.size(), 1u) << c.token;
        const float got = out.records[0].values[3];
        EXPECT_TRUE(same_bits(got, c.value))
            << c.token << " read as " << got << " instead of " << c.value;
    }
}

TEST(RawReader, NumbersReadAsStrtodThenFloat) {
    // A dense sweep against the C library: decimals of 1 to 20 digits with
    // the point anywhere or absent, exponents of every form, both signs,
    // and many values near float halfway points (17 and more digits).
    uint64_t state = 42;
    auto next = [&state](uint64_t n) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (state >> 33) % n;
    };
    std::vector<std::string> tokens;
    for (int i = 0; i < 90000; ++i) {
        std::string t = next(3) == 0 ? "-" : next(2) ? "" : "+";
        const auto length = static_cast<int>(1 + next(20));
        // A digit first (".5" would be a name); length + 1: no point.
        const auto point = static_cast<int>(1 + next(static_cast<uint64_t>(length) + 1));
        for (int k = 0; k < length; ++k) {
            if (k == point) t += '.';
            t += static_cast<char>('0' + next(10));
        }
        if (point == length) t += '.';
        if (next(2)) {
            t += next(2) ? 'e' : 'E';
            t += next(3) == 0 ? "-" : next(2) ? "" : "+";
            t += std::to_string(next(static_cast<uint64_t>(36 - length)));
        }
        tokens.push_back(t);
    }
    std::string text;
    for (const std::string &t : tokens)
        text += t + ' ';
    const Outcome out = read_all(text, 0);
    ASSERT_EQ(out.records.size(), tokens.size() / 9);
    for (size_t i = 0; i < tokens.size(); ++i) {
        const float got = out.records[i / 9].values[3 + i % 9];
        const auto expected = static_cast<float>(std::strtod(tokens[i].c_str(), nullptr));
        ASSERT_TRUE(same_bits(got, expected))
            << tokens[i] << " read as " << got << " instead of " << expected;
    }
}

TEST(RawReader, NumbersWithoutADigitBeforeThePointAreNames) {
    const Outcome out = read_all(".5 .5e3 0 0 0 1 0 0 0 1 0\n", 0);
    expect_records(out.records, {obj("_5"), obj("_5e3"), tri({0, 0, 0, 1, 0, 0, 0, 1, 0})},
                   "leading point");
}

TEST(RawReader, LongTokensKeep127Characters) {
    const std::string name(1000000, 'x'); // a line of a million characters
    const Outcome out = read_all(name + "\n0 0 0 1 0 0 0 1 0\n" + std::string(130, 'y'), 0);
    expect_records(
        out.records,
        {obj(std::string(127, 'x')), tri({0, 0, 0, 1, 0, 0, 0, 1, 0}), obj(std::string(127, 'y'))},
        "long names");
    EXPECT_EQ(out.lines, 2);

    const std::string texture = std::string("\"").append(200, 't').append("\"");
    const Outcome textured = read_all(std::string("0 0 0 1 0 0 0 1 0 ").append(texture), 2);
    expect_records(textured.records, {ttri({0, 0, 0, 1, 0, 0, 0, 1, 0}, std::string(126, 't'))},
                   "long texture name"); // the opening quote is one of the 127
}

TEST(RawReader, AMillionCharacterLineOfNumbers) {
    std::string text;
    const int count = 55556; // 18 characters each
    for (int i = 0; i < count; ++i)
        text += "1 2 3 4 5 6 7 8 9 ";
    ASSERT_GT(text.size(), 1000000u);
    const Outcome out = read_all(text, 0);
    ASSERT_EQ(out.records.size(), size_t{count});
    expect_records({out.records.back()}, {tri({1, 2, 3, 4, 5, 6, 7, 8, 9})}, "last record");
    EXPECT_GT(out.tested, out.records.size() / 2) << "tested ahead";
    EXPECT_EQ(out.lines, 0);
    // One number short: the end comes inside a record, on line 0.
    text.resize(text.size() - 2);
    EXPECT_EQ(read_all(text, 0).printed, unexpected_end(0));
}

TEST(RawReader, TokensAcrossBlockBoundariesReadWhole) {
    // Records of varying length until well past several read blocks, with
    // long names and comments that straddle block ends somewhere.
    std::string text;
    std::vector<Record> expected;
    for (int i = 0; text.size() < 300000; ++i) {
        if (i % 97 == 0) {
            const std::string name =
                std::string("obj").append(std::to_string(i)).append(static_cast<size_t>(i % 150), 'n');
            text += name + (i % 2 ? "\n" : " { a comment } ");
            expected.push_back(obj(name.substr(0, 127)));
        }
        std::vector<float> xyz;
        for (int k = 0; k < 9; ++k) {
            const int v = i * 9 + k;
            text += std::to_string(v) + ".25" + (k == 8 ? "\n" : " ");
            xyz.push_back(static_cast<float>(v) + 0.25f);
        }
        expected.push_back(tri(xyz));
    }
    const Outcome out = read_all(text, 0);
    expect_records(out.records, expected, "many blocks");
    EXPECT_EQ(out.printed, "");
}

TEST(RawReader, ATokenAtEveryPlaceAroundABlockEnd) {
    // The reader fetches 64 KiB at a time: a token may end just before the
    // boundary, on it, or run across it, with its line feed on either side.
    const size_t block = 65536;
    const std::string number = "-12.5e1";
    for (size_t start = block - 9; start <= block + 1; ++start) {
        std::string text(start - 1, ' ');
        text += "\n" + number + "\n1 2 3 4 5 6 7 8\nLast";
        const Outcome out = read_all(text, 0);
        expect_records(out.records, {tri({-125, 1, 2, 3, 4, 5, 6, 7, 8}), obj("Last")},
                       "token at " + std::to_string(start));
        EXPECT_EQ(out.lines, 3) << start;
    }
}

TEST(RawReader, BinaryGarbageEndsNormallyOrWithAnInputError) {
    // Whatever the bytes, the reader ends at the end of input or with one
    // of its two messages; it never reads outside its buffer.
    uint32_t state = 12345;
    for (int round = 0; round < 40; ++round) {
        std::string text(static_cast<size_t>(70000 + round * 997), '\0');
        for (char &c : text) {
            state = state * 1664525u + 1013904223u;
            c = static_cast<char>(state >> 24);
        }
        if (round % 2) // mostly digits and blanks, so that records do form
            for (char &c : text)
                c = "0123456789 \n-+.e"[static_cast<unsigned char>(c) % 17];
        for (int format = 0; format < 3; ++format) {
            const Outcome out = read_all(text, format, round % 3 == 0);
            if (!out.printed.empty()) {
                EXPECT_TRUE(out.printed == misplaced(out.lines) ||
                            out.printed == unexpected_end(out.lines))
                    << out.printed;
            }
        }
    }
}

// Texts put together at random from tokens, blanks, comments, braces and
// long tokens read in chunks of any size, on one thread or several, give
// what one pass over the whole text gives: the records, the error and its
// line.
TEST(RawReader, GeneratedTextsReadInChunksAsInOnePass) {
    const std::vector<std::string> pieces = {"0",
                                             "-1.5",
                                             "2e3",
                                             "7",
                                             " ",
                                             " ",
                                             "\n",
                                             "\r\n",
                                             "\t",
                                             "{",
                                             "}",
                                             "{}",
                                             "name",
                                             "x{y",
                                             "\"q\"",
                                             "1 2 3",
                                             "{ c\n}",
                                             "+.5",
                                             "}}",
                                             "\n\n",
                                             "1e39",
                                             std::string(130, 'z'),
                                             std::string(140, '4'),
                                             std::string(128, '{')};
    std::mt19937 rng(14);
    std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(0, 80);
    for (int round = 0; round < 120; ++round) {
        std::string text;
        for (int n = length(rng); n > 0; --n)
            text += pieces[pick(rng)];
        const int format = round % 3;
        const bool exchange = round % 2 != 0;
        Outcome whole;
        {
            const Threads one(1);
            whole = read_all(text, format, exchange);
        }
        for (const unsigned threads : {1u, 3u}) {
            const Threads use(threads);
            for (const size_t chunk : {1u, 2u, 3u, 5u, 8u, 13u, 31u, 64u, 200u}) {
                const std::string what = "round " + std::to_string(round) + ", chunks of " +
                                         std::to_string(chunk) + ", " + std::to_string(threads) +
                                         " threads";
                const Outcome out = read_all(text, format, exchange, chunk);
                expect_records(out.records, whole.records, what);
                EXPECT_EQ(out.printed, whole.printed) << what;
                EXPECT_EQ(out.lines, whole.lines) << what;
            }
        }
    }
}

// A file that gives `text` and then fails to read.
struct FailingSource {
    std::string text;
    size_t pos = 0;

    static ssize_t read(void *cookie, char *buffer, size_t size) {
        auto *source = static_cast<FailingSource *>(cookie);
        if (source->pos == source->text.size()) {
            errno = EIO;
            return -1;
        }
        const size_t n = std::min(size, source->text.size() - source->pos);
        std::memcpy(buffer, source->text.data() + source->pos, n);
        source->pos += n;
        return static_cast<ssize_t>(n);
    }

    FilePtr open() {
        cookie_io_functions_t io{};
        io.read = &FailingSource::read;
        return FilePtr(fopencookie(this, "r", io), &std::fclose);
    }
};

// A read that fails after some bytes: the records that end before it are
// handed out, then the run stops with the read error, whatever the chunks.
// A token that the failure cuts short is not used: it might go on.
TEST(RawReader, AReadErrorAfterSomeRecordsEndsAfterThem) {
    const std::string read_error = "\nError reading input file.\n";
    struct Case {
        std::string text;
        std::vector<Record> records;
    };
    const std::vector<Case> cases = {
        {"A\n1 2 3 4 5 6 7 8 9\nB\n", {obj("A"), tri({1, 2, 3, 4, 5, 6, 7, 8, 9}), obj("B")}},
        {"A\n1 2 3 4 5 6 7 8 9\nB 1 2 3", {obj("A"), tri({1, 2, 3, 4, 5, 6, 7, 8, 9}), obj("B")}},
        {"1 2 3 4 5 6 7 8 9", {}},
        {"1 2 3 4 5 6 7 8 9 ", {tri({1, 2, 3, 4, 5, 6, 7, 8, 9})}},
        {"Name { open comment", {obj("Name")}},
        {"", {}},
    };
    for (const unsigned threads : {1u, 4u}) {
        const Threads use(threads);
        for (const Case &c : cases) {
            for (size_t chunk = 1; chunk <= c.text.size() + 1; ++chunk) {
                const std::string what = "\"" + c.text + "\", chunks of " + std::to_string(chunk) +
                                         ", " + std::to_string(threads) + " threads";
                FailingSource source{c.text};
                FilePtr file = source.open();
                ASSERT_NE(file, nullptr);
                const Outcome out = read_file(file.get(), 0, false, chunk);
                expect_records(out.records, c.records, what);
                EXPECT_EQ(out.printed, read_error) << what;
            }
        }
    }
}

// The reader tells the store how many triangles a file holds, from its
// first chunk's tokens per byte and the file's length, so that the vertex
// table is sized for the mesh rather than for the length alone; a texture
// file (its names take any length) and a file whose length is not known
// leave the estimate unmade.
TEST(RawReader, TheFirstChunkEstimatesTheTrianglesOfARegularFile) {
    const support::TempDir temp("raw-reader-estimate");
    struct Case {
        const char *what;
        int format;
        size_t triangles;
        size_t chunk;
        bool regular;  // a file on disk, not one in memory
        bool estimated;
    };
    const Case cases[] = {
        {"a file within one chunk", 0, 100, RawReader::default_chunk_bytes, true, true},
        {"a file of many chunks", 0, 5000, 4096, true, true},
        {"colour triangles", 1, 5000, 4096, true, true},
        {"texture triangles", 2, 5000, 4096, true, false},
        {"a file in memory", 0, 5000, 4096, false, false},
    };
    for (const unsigned threads : {1u, 4u})
        for (const Case &c : cases) {
            const std::string what = std::string(c.what) + ", " + std::to_string(threads) + " threads";
            std::string text;
            for (size_t t = 0; t < c.triangles; ++t) {
                if (c.format == 1) text += "0.25 0.5 0.75 ";
                text += std::to_string(t % 100) + ".125 1.5 2 3 4.25 5 6 7 8.5";
                text += c.format == 2 ? " stone\n" : "\n";
            }
            const std::filesystem::path path = temp / "mesh.raw";
            {
                FilePtr out(std::fopen(path.string().c_str(), "wb"), &std::fclose);
                ASSERT_NE(out, nullptr);
                ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), out.get()), text.size());
            }
            opt_reset();
            const Threads use(threads);
            FilePtr file = c.regular ? FilePtr(std::fopen(path.string().c_str(), "rb"), &std::fclose)
                                     : memory_file(text);
            ASSERT_NE(file, nullptr) << what;
            RawReader reader(file.get(), c.format, false, c.chunk);
            RawRecord record;
            ASSERT_NE(reader.read_record(record), raw_end) << what;
            if (c.estimated) {
                EXPECT_GE(opt.run.expected_triangles, c.triangles - c.triangles / 20) << what;
                EXPECT_LE(opt.run.expected_triangles, c.triangles + c.triangles / 20) << what;
            } else {
                EXPECT_EQ(opt.run.expected_triangles, 0u) << what;
            }
        }
    opt_reset();
}

TEST(RawReader, AReadErrorIsNoEndOfInput) {
    // A directory opens for reading but every read fails: the reader must
    // stop with its message rather than report an empty, complete input.
    const support::TempDir temp("raw-reader-read-error");
    const std::string dir = temp.path().string();
    FilePtr file(std::fopen(dir.c_str(), "r"), &std::fclose);
    ASSERT_NE(file, nullptr);
    RawReader reader(file.get(), 0, false);
    RawRecord record;
    testing::internal::CaptureStdout();
    int code = 0;
    try {
        reader.read_record(record);
    } catch (const OptExit &e) {
        code = e.code;
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nError reading input file.\n");
    EXPECT_EQ(code, 1);
    std::filesystem::remove(dir);
}

} // namespace
