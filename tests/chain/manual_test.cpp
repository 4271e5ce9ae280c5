// The manual pages against the programs: every option that a program's
// --help names is in its manual page, and MERIVOX's --help names every
// option, the mesh file extensions it reads and where its page is.
#include "file_tree.h"
#include "program_run.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using support::read_file;

const fs::path manual_dir = MANUAL_DIR;

// The text of a manual page with the roff escapes for fonts, hyphens and
// zero-width breaks removed, as a reader sees it.
std::string manual_text(const std::string &program) {
    std::string text = read_file(manual_dir / (program + ".1"));
    for (const char *escape : {"\\fB", "\\fI", "\\fR", "\\fP", "\\&"})
        for (size_t at = text.find(escape); at != std::string::npos; at = text.find(escape, at))
            text.erase(at, std::string(escape).size());
    for (size_t at = text.find("\\-"); at != std::string::npos; at = text.find("\\-", at))
        text.erase(at, 1);
    return text;
}

bool is_alnum(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// Every word of the help text that is an option: a sign or two, then a
// letter or digit, standing at the start of a word (after a blank, "[",
// "|" or "("). (Scanned by hand: std::regex trips GCC 12's warnings under
// the sanitizers.)
std::set<std::string> help_options(const std::string &help) {
    std::set<std::string> options;
    for (size_t i = 0; i < help.size(); ++i) {
        if (help[i] != '-') continue;
        if (i > 0 && std::string(" \t\n[|(").find(help[i - 1]) == std::string::npos) continue;
        size_t end = help[i + 1] == '-' ? i + 2 : i + 1;
        if (end >= help.size() || !is_alnum(help[end])) continue;
        while (end < help.size() && (is_alnum(help[end]) || help[end] == '-'))
            ++end;
        options.insert(help.substr(i, end - i));
        i = end;
    }
    return options;
}

// `word` stands in `text` as a word of its own, not inside a longer one.
bool has_word(const std::string &text, const std::string &word) {
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const bool starts = at == 0 || (!is_alnum(text[at - 1]) && text[at - 1] != '-');
        const size_t after = at + word.size();
        if (starts && (after == text.size() || !is_alnum(text[after]))) return true;
    }
    return false;
}

// The program run in a fresh folder with no standard input; the console is
// its standard output.
support::RunResult help_of(const std::string &binary,
                           const std::vector<std::string> &args = {"--help"}) {
    const support::TempDir dir("manual-test");
    return support::run_program(binary, args, support::in_dir(dir.path()));
}

TEST(ManualPages, HoldEveryOptionOfTheirProgramsHelp) {
    struct Program {
        std::string name;
        std::string binary;
        std::vector<std::string> some_options; // a floor for the option reader itself
    };
    const std::vector<Program> programs = {
        {"korven", KORVEN_BIN, {"--pov37", "--help", "--version", "-j"}},
        {"pelvar", PELVAR_BIN, {"--pov37", "--help", "--version"}},
        {"merivox",
         MERIVOX_BIN,
         {"-snnn", "-u", "-fc", "-ft", "-3", "--pov37", "-m", "-pN", "-n", "--help", "--version"}},
    };
    for (const Program &p : programs) {
        if (!fs::exists(manual_dir / (p.name + ".1")))
            GTEST_SKIP() << "no manual pages in " << manual_dir << " (scdoc not installed)";
        const support::RunResult help = help_of(p.binary);
        ASSERT_EQ(help.status, 0) << p.name;
        const std::set<std::string> options = help_options(help.out);
        for (const std::string &o : p.some_options)
            EXPECT_TRUE(options.count(o)) << p.name << " --help lacks " << o;
        const std::string manual = manual_text(p.name);
        for (const std::string &o : options)
            EXPECT_TRUE(has_word(manual, o)) << p.name << ".1 lacks the option " << o;
    }
}

TEST(ManualPages, MerivoxHelpNamesItsOptionsMeshFormatsAndPage) {
    const std::string usage = "\nMERIVOX v1.7 - RAW triangle file to POV-Ray scene converter\n"
                              "Shared vertices, smooth triangles and nested bounding boxes\n"
                              "\n"
                              "Usage: merivox inputfile[.raw] [outputfile[.pov]] [[-/]options]\n\n"
                              "Options: -snnn  - Smooth triangles with angles < nnn\n"
                              "         -u     - Do not add nested bounds to output (unbounded)\n"
                              "         -v     - Verbose status messages\n"
                              "         -1     - Generate one object only\n"
                              "         -x     - Exchange the Y and Z coords\n"
                              "         -c     - Add camera and light source\n"
                              "         -fc    - Input file in fractint color format\n"
                              "         -ft    - Input file has textures specified\n";
    const std::string example = "\nex. merivox chess.raw chess.pov -s60 -v\n\n";
    const std::string tail = "\nManual page: man merivox (share/man/man1/merivox.1 beside the bin "
                             "folder\nof this program)\n";
    const support::RunResult help = help_of(MERIVOX_BIN);
    EXPECT_EQ(help.status, 0);
    const std::string &text = help.out;
    EXPECT_EQ(text.substr(0, usage.size()), usage);
    // Every option has its line; the two information requests close the list.
    for (const std::string &line : std::vector<std::string>{
             "         -3     - Write POV-Ray 3.7 syntax (also --pov37)\n",
             "         -m     - Write every object as one POV-Ray 3.7 mesh2\n",
             "         -n     - Named objects: the include file declares every object\n",
             "         --help    - This text\n"
             "         --version - The version line\n" +
                 example})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);

    // The extensions between their heading and the manual line.
    const std::string heading =
        "\n\nMesh files read through assimp, by extension (any other name is a RAW file):\n";
    const size_t from = text.find(heading);
    if (from == std::string::npos) {
        EXPECT_NE(text.find("\n\nMesh files: none besides RAW (built without assimp)\n"),
                  std::string::npos)
            << text;
    } else {
        const std::string list =
            text.substr(from + heading.size(), text.size() - tail.size() - from - heading.size());
        std::istringstream words(list);
        std::set<std::string> extensions;
        for (std::string w; words >> w;)
            extensions.insert(w);
        for (const char *ext : {"obj", "ply", "stl", "gltf", "glb", "3ds", "fbx", "dae", "off"})
            EXPECT_TRUE(extensions.count(ext)) << "lacks " << ext << " in\n" << list;
        EXPECT_FALSE(extensions.count("raw")) << "RAW files are ours, not assimp's";
        std::istringstream lines(list);
        for (std::string line; std::getline(lines, line);) {
            EXPECT_LE(line.size(), 78u) << line;
            EXPECT_EQ(line.substr(0, 2), "  ") << line;
        }
    }

    // Wherever --help stands, the text is the same; without arguments the
    // short usage stays, with status 1.
    EXPECT_EQ(help_of(MERIVOX_BIN, {"roof", "-3", "--help"}).out, text);
    const support::RunResult bare = help_of(MERIVOX_BIN, {});
    EXPECT_EQ(bare.status, 1);
    EXPECT_EQ(bare.out, usage + example);
}

} // namespace
