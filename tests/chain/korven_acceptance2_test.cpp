// Second acceptance table for KORVEN: scripted runs of the built program in
// fresh directories. The rows cover rate blocks of further frame ranges
// (frame numbers below zero, crossing zero, above 999, a hundred frames),
// answers with blanks, tabs, a plus sign and CR LF ends, the cut of the
// animation name, overwrite refusals by letter case and directory part, a
// frame-zero name with a directory part, include files with several camera,
// light and spotlight blocks, and scenes with CR-only line ends. Console
// text, exit status and every file of the directory are compared byte for
// byte; the rate lines were worked out by hand with single-precision
// rounding at every store.
#include "program_sandbox.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace program_sandbox;

// Binds the shared sandbox helper to this program, so that a test body can declare a box without
// arguments. Each test declares its own, and no files carry over from one row to the next.
struct Sandbox : ProgramSandbox {
    // KORVEN_BIN is not defined in this source, so the build has to supply it as a macro naming
    // the program to run.
    Sandbox() : ProgramSandbox("korven-accept", KORVEN_BIN, true) {}
};

// ---------------------------------------------------------------- texts

const std::string banner = "KORVEN 1.1\n\n";
// The blank after each question mark is part of the expected console text; dropping it makes every
// row fail.
const std::string q1 = "File Name of Frame Zero ? ";
const std::string q2 = "File NUMBER of First Frame ? ";
const std::string q3 = "File NUMBER of Last Frame ? ";
const std::string q4 = "Animation Name ? ";
// The prompts follow each other without line ends, because the typed answers do not show up in the
// captured console text. Rows where a number is refused build their own sequence from q1 to q4
// instead. These strings are initialized in the order they stand in, so q1 to q4 have to stay
// above this line.
const std::string questions = q1 + q2 + q3 + q4;
// Starts with a line end of its own, which leaves an empty line between the message before it and
// the key prompt.
const std::string hit_key = "\nHit Any Key to continue or CTRL+BREAK to exit.\n";
const std::string invalid_start = "Invalid starting frame\n" + hit_key;
// Expected for failures in the middle of a run as well as for bad numbers: the rows with an empty
// object name, a marker without a blank and a frame-zero name with a leading blank all end with
// this text, one more line end and status 1.
const std::string invalid_end = "Invalid ending frame\n";
// The caller passes the frame-zero name already in capitals, directory part included: for the
// answer scenes/SCENE000.POV it is SCENES/SCENE000.POV. Nothing is converted here, so a name in
// small letters would go into the expected text unchanged.
std::string closing(const std::string &zero_caps) {
    return "The frame scenes and Anim.bat are written.\nProcess " + zero_caps +
           " with PELVAR / MERIVOX / Declare\n";
}
// The doubled backslash is C++ escaping, so the file holds a single one before pov1. The line end
// is written out as CR LF because this string is compared as it stands, without passing through
// crlf.
const std::string povray_def = "+d03 -v0 -p +x -a0.2 -q9 +ft -b10 -w160 -h100 -l\\pov1\r\n";

// Fixed head of Mesh.tex, to which rows with textures append their declarations. The spelling and
// the spacing are part of the expected bytes, so wording such as "ever 1/3" has to stay exactly as
// the program writes it. The last entry is an empty line that separates the head from the
// declarations.
const Lines mesh_head = {
    "/*",
    " -- Declared Rates that interpolate across the length of total frames --",
    "    Frame     = present frame number",
    "    OneSpin   = (360 / total frames) * present frame number",
    "    F_Rate    = 0 to 1 over total frames",
    "    B_Rate    = 1 to 0 over total frames",
    "    PulseRate = One SinWave (0-1-0) over total frames",
    "    DipRate   = One inverse SinWave (1-0-1) over total frames",
    "    DoubleDip = Two SinWaves (0-1-0-1-0) over total frames",
    "    QuadDip   = Four SinWaves (0-1-0-1-0-1-0-1-0) over total frames",
    "    Phase2    = Two F_Rates (resets to 0) 1/2 way through total frames",
    "    Phase3    = Three F_Rates (resets to 0) ever 1/3 of total frames",
    "    Phase4    = Four F_Rates (resets to 0) ever 1/4 of total frames",
    "    Phase5    = Five F_Rates (resets to 0) every 1/5 of total frames",
    "    Phase10   = Ten F_Rates (resets to 0) every 1/10 of total frames",
    "*/",
    "",
    "#declare Aspect = -1.3333",
    "",
};

// The rate lines 2 to 13 of every frame position, for runs of N = 1, 2, 3

// Rate lines 2 to 13 by frame interval count N and frame position k
// (1-based), worked out with single-precision rounding at every store.
const std::map<std::pair<int, int>, Lines> rates = {
    {{1, 1},
     {"#declare OneSpin =  0 ", "#declare F_Rate =  0 ", "#declare B_Rate =  1 ",
      "#declare PulseRate =  0 ", "#declare DipRate =  1 ", "#declare DoubleDip = 0",
      "#declare QuadDip = 0", "#declare Phase2 =  0 ", "#declare Phase3 =  0 ",
      "#declare Phase4 =  0 ", "#declare Phase5 =  0 ", "#declare Phase10 =  0 "}},
    {{1, 2},
     {"#declare OneSpin =  360 ", "#declare F_Rate = 1", "#declare B_Rate = 0",
      "#declare PulseRate = 0", "#declare DipRate = 1", "#declare DoubleDip = 0",
      "#declare QuadDip = 0", "#declare Phase2 =  1 ", "#declare Phase3 =  0 ",
      "#declare Phase4 =  0 ", "#declare Phase5 =  0 ", "#declare Phase10 =  0 "}},
    {{2, 1},
     {"#declare OneSpin =  0 ", "#declare F_Rate =  0 ", "#declare B_Rate =  1 ",
      "#declare PulseRate =  0 ", "#declare DipRate =  1 ", "#declare DoubleDip = 0",
      "#declare QuadDip = 0", "#declare Phase2 =  0 ", "#declare Phase3 =  0 ",
      "#declare Phase4 =  0 ", "#declare Phase5 =  0 ", "#declare Phase10 =  0 "}},
    {{2, 2},
     {"#declare OneSpin =  180 ", "#declare F_Rate =  .5 ", "#declare B_Rate =  .5 ",
      "#declare PulseRate =  1 ", "#declare DipRate =  9.992007E-16 ",
      "#declare DoubleDip = 8.742278E-08", "#declare QuadDip = 1.748456E-07",
      "#declare Phase2 =  .6666667 ", "#declare Phase3 =  1 ", "#declare Phase4 =  0 ",
      "#declare Phase5 =  0 ", "#declare Phase10 =  0 "}},
    {{2, 3},
     {"#declare OneSpin =  360 ", "#declare F_Rate = 1", "#declare B_Rate = 0",
      "#declare PulseRate = 0", "#declare DipRate = 1", "#declare DoubleDip = 0",
      "#declare QuadDip = 0", "#declare Phase2 =  0 ", "#declare Phase3 =  0 ",
      "#declare Phase4 =  0 ", "#declare Phase5 =  0 ", "#declare Phase10 =  0 "}},
    {{3, 1},
     {"#declare OneSpin =  0 ", "#declare F_Rate =  0 ", "#declare B_Rate =  1 ",
      "#declare PulseRate =  0 ", "#declare DipRate =  1 ", "#declare DoubleDip = 0",
      "#declare QuadDip = 0", "#declare Phase2 =  0 ", "#declare Phase3 =  0 ",
      "#declare Phase4 =  0 ", "#declare Phase5 =  0 ", "#declare Phase10 =  0 "}},
    {{3, 2},
     {"#declare OneSpin =  120 ", "#declare F_Rate =  .3333333 ", "#declare B_Rate =  .6666666 ",
      "#declare PulseRate =  .8660254 ", "#declare DipRate =  .1339746 ",
      "#declare DoubleDip = .8660254", "#declare QuadDip = .8660254", "#declare Phase2 =  .5 ",
      "#declare Phase3 =  .75 ", "#declare Phase4 =  1 ", "#declare Phase5 =  0 ",
      "#declare Phase10 =  0 "}},
    {{3, 3},
     {"#declare OneSpin =  240 ", "#declare F_Rate =  .6666667 ", "#declare B_Rate =  .3333333 ",
      "#declare PulseRate =  .8660254 ", "#declare DipRate =  .1339746 ",
      "#declare DoubleDip = .8660254", "#declare QuadDip = .8660253", "#declare Phase2 =  1 ",
      "#declare Phase3 =  0 ", "#declare Phase4 =  0 ", "#declare Phase5 =  0 ",
      "#declare Phase10 =  0 "}},
    {{3, 4},
     {"#declare OneSpin =  360 ", "#declare F_Rate = 1", "#declare B_Rate = 0",
      "#declare PulseRate = 0", "#declare DipRate = 1", "#declare DoubleDip = 0",
      "#declare QuadDip = 0", "#declare Phase2 =  0 ", "#declare Phase3 =  .75 ",
      "#declare Phase4 =  1 ", "#declare Phase5 =  0 ", "#declare Phase10 =  0 "}},
    {{10, 1},
     {"#declare OneSpin =  0 ", "#declare F_Rate =  0 ", "#declare B_Rate =  1 ",
      "#declare PulseRate =  0 ", "#declare DipRate =  1 ", "#declare DoubleDip = 0",
      "#declare QuadDip = 0", "#declare Phase2 =  0 ", "#declare Phase3 =  0 ",
      "#declare Phase4 =  0 ", "#declare Phase5 =  0 ", "#declare Phase10 =  0 "}},
    {{10, 2},
     {"#declare OneSpin =  36 ", "#declare F_Rate =  .1 ", "#declare B_Rate =  .9 ",
      "#declare PulseRate =  .309017 ", "#declare DipRate =  .690983 ",
      "#declare DoubleDip = .5877852", "#declare QuadDip = .9510565",
      "#declare Phase2 =  .1818182 ", "#declare Phase3 =  .2727273 ",
      "#declare Phase4 =  .3636364 ", "#declare Phase5 =  .4545454 ",
      "#declare Phase10 =  .9090909 "}},
    {{10, 3},
     {"#declare OneSpin =  72 ", "#declare F_Rate =  .2 ", "#declare B_Rate =  .8 ",
      "#declare PulseRate =  .5877852 ", "#declare DipRate =  .4122147 ",
      "#declare DoubleDip = .9510565", "#declare QuadDip = .5877852",
      "#declare Phase2 =  .3636364 ", "#declare Phase3 =  .5454546 ",
      "#declare Phase4 =  .7272727 ", "#declare Phase5 =  .9090909 ", "#declare Phase10 =  0 "}},
    {{10, 4},
     {"#declare OneSpin =  108 ", "#declare F_Rate =  .3 ", "#declare B_Rate =  .7 ",
      "#declare PulseRate =  .809017 ", "#declare DipRate =  .190983 ",
      "#declare DoubleDip = .9510565", "#declare QuadDip = .5877854",
      "#declare Phase2 =  .5454546 ", "#declare Phase3 =  .8181819 ", "#declare Phase4 =  0 ",
      "#declare Phase5 =  0 ", "#declare Phase10 =  .9090909 "}},
    {{10, 5},
     {"#declare OneSpin =  144 ", "#declare F_Rate =  .4 ", "#declare B_Rate =  .6 ",
      "#declare PulseRate =  .9510565 ", "#declare DipRate =  4.894347E-02 ",
      "#declare DoubleDip = .5877852", "#declare QuadDip = .9510565",
      "#declare Phase2 =  .7272727 ", "#declare Phase3 =  0 ", "#declare Phase4 =  .3636364 ",
      "#declare Phase5 =  .4545454 ", "#declare Phase10 =  0 "}},
    {{10, 6},
     {"#declare OneSpin =  180 ", "#declare F_Rate =  .5 ", "#declare B_Rate =  .5 ",
      "#declare PulseRate =  1 ", "#declare DipRate =  9.992007E-16 ",
      "#declare DoubleDip = 8.742278E-08", "#declare QuadDip = 1.748456E-07",
      "#declare Phase2 =  .9090909 ", "#declare Phase3 =  .2727273 ",
      "#declare Phase4 =  .7272727 ", "#declare Phase5 =  .9090909 ",
      "#declare Phase10 =  .9090909 "}},
    {{10, 7},
     {"#declare OneSpin =  216 ", "#declare F_Rate =  .6 ", "#declare B_Rate =  .4 ",
      "#declare PulseRate =  .9510565 ", "#declare DipRate =  .0489435 ",
      "#declare DoubleDip = .5877854", "#declare QuadDip = .9510566", "#declare Phase2 =  0 ",
      "#declare Phase3 =  .5454546 ", "#declare Phase4 =  0 ", "#declare Phase5 =  0 ",
      "#declare Phase10 =  0 "}},
    {{10, 8},
     {"#declare OneSpin =  252 ", "#declare F_Rate =  .7 ", "#declare B_Rate =  .3 ",
      "#declare PulseRate =  .8090169 ", "#declare DipRate =  .190983 ",
      "#declare DoubleDip = .9510565", "#declare QuadDip = .5877851",
      "#declare Phase2 =  .1818182 ", "#declare Phase3 =  .8181819 ",
      "#declare Phase4 =  .3636364 ", "#declare Phase5 =  .4545454 ",
      "#declare Phase10 =  .9090909 "}},
    {{10, 9},
     {"#declare OneSpin =  288 ", "#declare F_Rate =  .8 ", "#declare B_Rate =  .1999999 ",
      "#declare PulseRate =  .5877852 ", "#declare DipRate =  .4122148 ",
      "#declare DoubleDip = .9510565", "#declare QuadDip = .5877855",
      "#declare Phase2 =  .3636364 ", "#declare Phase3 =  0 ", "#declare Phase4 =  .7272727 ",
      "#declare Phase5 =  .9090909 ", "#declare Phase10 =  0 "}},
    {{10, 10},
     {"#declare OneSpin =  324 ", "#declare F_Rate =  .9 ", "#declare B_Rate =  .0999999 ",
      "#declare PulseRate =  .3090169 ", "#declare DipRate =  .6909831 ",
      "#declare DoubleDip = .5877851", "#declare QuadDip = .9510564",
      "#declare Phase2 =  .5454546 ", "#declare Phase3 =  .2727273 ", "#declare Phase4 =  0 ",
      "#declare Phase5 =  0 ", "#declare Phase10 =  .9090909 "}},
    {{10, 11},
     {"#declare OneSpin =  360 ", "#declare F_Rate = 1", "#declare B_Rate = 0",
      "#declare PulseRate = 0", "#declare DipRate = 1", "#declare DoubleDip = 0",
      "#declare QuadDip = 0", "#declare Phase2 =  .7272727 ", "#declare Phase3 =  .5454546 ",
      "#declare Phase4 =  .3636364 ", "#declare Phase5 =  .4545454 ", "#declare Phase10 =  0 "}},
    {{99, 1},
     {"#declare OneSpin =  0 ", "#declare F_Rate =  0 ", "#declare B_Rate =  1 ",
      "#declare PulseRate =  0 ", "#declare DipRate =  1 ", "#declare DoubleDip = 0",
      "#declare QuadDip = 0", "#declare Phase2 =  0 ", "#declare Phase3 =  0 ",
      "#declare Phase4 =  0 ", "#declare Phase5 =  0 ", "#declare Phase10 =  0 "}},
    {{99, 2},
     {"#declare OneSpin =  3.636364 ", "#declare F_Rate =  1.010101E-02 ",
      "#declare B_Rate =  .989899 ", "#declare PulseRate =  3.172793E-02 ",
      "#declare DipRate =  .9682721 ", "#declare DoubleDip = 6.342392E-02",
      "#declare QuadDip = .1265925", "#declare Phase2 =  .02 ", "#declare Phase3 =  .03 ",
      "#declare Phase4 =  .04 ", "#declare Phase5 =  .05 ", "#declare Phase10 =  .1 "}},
    {{99, 26},
     {"#declare OneSpin =  90.90909 ", "#declare F_Rate =  .2525252 ",
      "#declare B_Rate =  .7474748 ", "#declare PulseRate =  .7126942 ",
      "#declare DipRate =  .2873058 ", "#declare DoubleDip = .9998741",
      "#declare QuadDip = 3.172798E-02", "#declare Phase2 =  .5000001 ",
      "#declare Phase3 =  .7499998 ", "#declare Phase4 =  0 ", "#declare Phase5 =  .25 ",
      "#declare Phase10 =  .5 "}},
    {{99, 34},
     {"#declare OneSpin =  120 ", "#declare F_Rate =  .3333333 ", "#declare B_Rate =  .6666666 ",
      "#declare PulseRate =  .8660254 ", "#declare DipRate =  .1339746 ",
      "#declare DoubleDip = .8660254", "#declare QuadDip = .8660254",
      "#declare Phase2 =  .6599999 ", "#declare Phase3 =  .9899995 ", "#declare Phase4 =  .32 ",
      "#declare Phase5 =  .6500001 ", "#declare Phase10 =  .3 "}},
    {{99, 35},
     {"#declare OneSpin =  123.6364 ", "#declare F_Rate =  .3434343 ",
      "#declare B_Rate =  .6565656 ", "#declare PulseRate =  .8814534 ",
      "#declare DipRate =  .1185466 ", "#declare DoubleDip = .8325698",
      "#declare QuadDip = .9223543", "#declare Phase2 =  .6799999 ", "#declare Phase3 =  0 ",
      "#declare Phase4 =  .36 ", "#declare Phase5 =  .7000001 ", "#declare Phase10 =  .4 "}},
    {{99, 50},
     {"#declare OneSpin =  178.1818 ", "#declare F_Rate =  .4949495 ",
      "#declare B_Rate =  .5050503 ", "#declare PulseRate =  .9998741 ",
      "#declare DipRate =  1.25872E-04 ", "#declare DoubleDip = 3.172789E-02",
      "#declare QuadDip = 6.342383E-02", "#declare Phase2 =  .9799996 ", "#declare Phase3 =  .45 ",
      "#declare Phase4 =  .9600002 ", "#declare Phase5 =  .45 ", "#declare Phase10 =  .9000001 "}},
    {{99, 51},
     {"#declare OneSpin =  181.8182 ", "#declare F_Rate =  .5050505 ",
      "#declare B_Rate =  .4949493 ", "#declare PulseRate =  .9998741 ",
      "#declare DipRate =  1.258727E-04 ", "#declare DoubleDip = 3.172798E-02",
      "#declare QuadDip = 6.342401E-02", "#declare Phase2 =  .9999996 ", "#declare Phase3 =  .48 ",
      "#declare Phase4 =  0 ", "#declare Phase5 =  .5000001 ", "#declare Phase10 =  0 "}},
    {{99, 67},
     {"#declare OneSpin =  240 ", "#declare F_Rate =  .6666667 ", "#declare B_Rate =  .333333 ",
      "#declare PulseRate =  .8660254 ", "#declare DipRate =  .1339746 ",
      "#declare DoubleDip = .8660254", "#declare QuadDip = .8660253", "#declare Phase2 =  .3 ",
      "#declare Phase3 =  .9599996 ", "#declare Phase4 =  .64 ", "#declare Phase5 =  .3 ",
      "#declare Phase10 =  .6 "}},
    {{99, 68},
     {"#declare OneSpin =  243.6364 ", "#declare F_Rate =  .6767676 ",
      "#declare B_Rate =  .3232319 ", "#declare PulseRate =  .8497254 ",
      "#declare DipRate =  .1502746 ", "#declare DoubleDip = .8959938",
      "#declare QuadDip = .7957618", "#declare Phase2 =  .32 ", "#declare Phase3 =  .9899995 ",
      "#declare Phase4 =  .68 ", "#declare Phase5 =  .35 ", "#declare Phase10 =  .7 "}},
    {{99, 99},
     {"#declare OneSpin =  356.3636 ", "#declare F_Rate =  .989899 ",
      "#declare B_Rate =  1.010031E-02 ", "#declare PulseRate =  3.172789E-02 ",
      "#declare DipRate =  .9682721 ", "#declare DoubleDip = 6.342383E-02",
      "#declare QuadDip = .1265923", "#declare Phase2 =  .9399996 ", "#declare Phase3 =  .8999996 ",
      "#declare Phase4 =  .9200001 ", "#declare Phase5 =  .9000002 ",
      "#declare Phase10 =  .8000001 "}},
    {{99, 100},
     {"#declare OneSpin =  360 ", "#declare F_Rate = 1", "#declare B_Rate = 0",
      "#declare PulseRate = 0", "#declare DipRate = 1", "#declare DoubleDip = 0",
      "#declare QuadDip = 0", "#declare Phase2 =  .9599996 ", "#declare Phase3 =  .9299996 ",
      "#declare Phase4 =  .9600002 ", "#declare Phase5 =  .9500002 ",
      "#declare Phase10 =  .9000001 "}},
};

// Frame text: the decimal text, zeros in front up to three characters.
std::string frame_text(int frame) {
    // The minus sign counts as one of the three characters and the zeros go in front of it: 5
    // gives 005, -5 gives 0-5, -10 stays -10 and 1000 stays 1000.
    std::string t = std::to_string(frame);
    // The size test also protects the subtraction: size() is unsigned, so for a text of four
    // characters 3 - t.size() would wrap round to a huge count.
    if (t.size() < 3) t.insert(0, 3 - t.size(), '0');
    return t;
}

// A file name: the prefix, the frame text and the extension.
std::string file_name(const std::string &prefix, int frame, const std::string &ext) {
    // The extension is used exactly as given, so callers choose its letter case; SCENE, -5 and
    // .POV give SCENE0-5.POV.
    std::string s = prefix;
    s.append(frame_text(frame));
    s.append(ext);
    return s;
}

// Integer item: sign position, digits, one blank.
std::string int_item(int n) {
    // A number that is not negative gets a blank where the minus sign would stand, so 5 becomes "
    // 5 " and -10 becomes "-10 ". This is why a frame line shows two blanks after the equals sign
    // for 5 but only one for -10.
    std::string s(1, n < 0 ? '-' : ' ');
    s += std::to_string(n < 0 ? -n : n);
    s += ' ';
    return s;
}

// Builds the expected first lines of a frame scene: the frame number, the twelve rate lines and
// the include lines. zero_typed goes in exactly as the user typed it, with its letter case,
// directory part and even a leading blank, unlike the capitals in the closing text.
Lines header(int first, int last, int frame, const std::string &zero_typed) {
    Lines l = {"#declare Frame = " + int_item(frame)};
    // The table is keyed by interval count and position, not by frame number, so ranges of equal
    // length share their rows: frame 1000 of 999 to 1001 and frame 6 of 5 to 7 both read {2, 2}. A
    // pair that is not in the table makes at() throw while the list of cases is being built, so a
    // new range needs its rates added first.
    const Lines &rest = rates.at({last - first, frame - first + 1});
    l.insert(l.end(), rest.begin(), rest.end());
    return l + Lines{"", "#include \"3dws.tex\"", "#include \"Mesh.tex\"",
                     "#include \"" + zero_typed + "\"", ""};
}

// One CALL line for each frame, both ends included. Frame 5 with the name W gives "CALL POVRAY
// -iW005.pov -oW005.tga". The extension is in small letters here although the scenes themselves
// are written as .POV. With last below first the result is an empty string.
std::string batch(const std::string &anim, int first, int last) {
    std::string s;
    for (int f = first; f <= last; ++f)
        s +=
            "CALL POVRAY -i" + anim + frame_text(f) + ".pov -o" + anim + frame_text(f) + ".tga\r\n";
    return s;
}

// ---------------------------------------------------------------- cases

struct Case {
    // Also used as the test name, so it must be unique in the table and hold only letters, digits
    // and underscores. The test body compares it with HundredFrames as well.
    std::string name;
    // File contents by name relative to the sandbox directory. A name may hold a directory part,
    // such as scenes/SCENE000.POV. Those files also form the starting point of the expected
    // directory after the run.
    Files inputs;
    // The raw input bytes with their line ends, since several rows test blanks, tabs and CR LF
    // within the answers.
    std::string answers;
    // The whole expected console text from the first banner on, not an extract.
    std::string console;
    // Rows that end in a refusal or an error set this to 1; the others keep the zero.
    int status = 0;
    Files outputs;                 // written or replaced; inputs not named here stay as they are
    std::vector<std::string> gone; // inputs that the run deletes
};

// Lets googletest show the row's name when it prints a parameter. Without it the report would hold
// a dump of the object's raw bytes. It has to stay in the namespace of Case so that
// argument-dependent lookup finds it.
std::ostream &operator<<(std::ostream &os, const Case &c) {
    return os << c.name;
}

// A run over frames first..last with no objects and empty include files:
// every frame scene is its header alone.
// With frames listed, only those frame scenes are compared (the others must
// exist).
Case rate_case(const std::string &name, int first, int last, const std::string &answers,
               const std::vector<int> &listed = {}) {
    Case c;
    c.name = name;
    // Holds neither an object marker nor a texture line, which is why Mesh.tex is expected to be
    // the bare head.
    c.inputs["SCENE000.POV"] = crlf({"// frame zero"});
    // The scene of the first frame is the one scanned for objects. For a range starting at 0 the
    // name is SCENE000.POV again, so this assignment replaces the text set just before and a
    // single file serves both purposes.
    c.inputs[file_name("SCENE", first, ".POV")] = crlf({"// nothing to scan"});
    // An include file is supplied for each frame of the range, empty because there is no object to
    // place.
    for (int f = first; f <= last; ++f)
        c.inputs[file_name("SCENE", f, ".inc")] = "";
    c.answers = answers;
    // Assumes that each question is asked once; a row with refused answers has to replace this
    // text after the call.
    c.console = banner + questions + closing("SCENE000.POV");
    // An empty list means that each frame is compared. The filter also keeps header() away from
    // positions without rates: of the hundred-frame run, only the listed positions are in the
    // table.
    for (int f = first; f <= last; ++f)
        if (listed.empty() || std::find(listed.begin(), listed.end(), f) != listed.end())
            c.outputs[file_name("W", f, ".POV")] = crlf(header(first, last, f, "SCENE000.POV"));
    // Covers the full range even when only some frames are listed, so the batch file is compared
    // in full.
    c.outputs["Anim.bat"] = batch("W", first, last);
    c.outputs["povray.def"] = povray_def;
    c.outputs["Mesh.tex"] = crlf(mesh_head);
    return c;
}

// Builds the whole table, one Case per run. Rows that differ only in range or in the form of the
// answers go through rate_case; the others fill in their own files and console text. New rows may
// go in anywhere, since no row depends on another.
std::vector<Case> all_cases() {
    std::vector<Case> cases;
    // Ten intervals give positions 1 to 11, which uses all the {10, k} rows of the table.
    cases.push_back(rate_case("ElevenFramesFromZero", 0, 10, "SCENE000.POV\n0\n10\nW\n"));
    cases.push_back(rate_case("ThreeFramesFromFive", 5, 7, "SCENE000.POV\n5\n7\nW\n"));
    // Covers both forms of a negative name: -10 fills the three characters by itself, while -9 to
    // -7 are padded, giving W0-9.POV down to W0-7.POV. The interval count is -7 - -10 = 3.
    cases.push_back(rate_case("FourFramesBelowZero", -10, -7, "SCENE000.POV\n-10\n-7\nW\n"));
    // Frame 0 is at position 0 - -5 + 1 = 6, so it takes the halfway rates {10, 6}. The last
    // number is answered with a plus sign, which must be accepted.
    cases.push_back(rate_case("ElevenFramesCrossingZero", -5, 5, "SCENE000.POV\n-5\n+5\nW\n"));
    // The names grow from three to four digits inside one range: W999.POV is followed by
    // W1000.POV.
    cases.push_back(rate_case("FramesFrom999To1001", 999, 1001, "SCENE000.POV\n999\n1001\nW\n"));
    // The same range as ThreeFramesFromFive with blanks, a tab, a plus sign and CR LF around the
    // answers. The expected files and console are those of the plain row, so none of the additions
    // may reach a number or a file name.
    cases.push_back(rate_case("NumberAnswersWithBlanksTabsAndCrLf", 5, 7,
                              "SCENE000.POV\r\n \t+5 \r\n7\t\r\n W  \r\n"));
    {
        // 5x and ++7 are refused, while " 5" with its leading blank is taken. The files are those
        // of a plain run from 5 to 7.
        Case c = rate_case("NumberAnswerRetriedAfterRedoFromStart", 5, 7,
                           "SCENE000.POV\n5x\n 5\n++7\n7\nW\n");
        // Each refusal prints "Redo from start" and repeats only the question concerned, so q2 and
        // q3 each appear twice and q1 is not asked again.
        c.console = banner + q1 + q2 + "Redo from start\n" + q2 + q3 + "Redo from start\n" + q3 +
                    q4 + closing("SCENE000.POV");
        cases.push_back(c);
    }
    // A hundred frames: only the frames around the phase resets are listed.
    cases.push_back(rate_case("HundredFrames", 1, 100, "SCENE000.POV\n1\n100\nW\n",
                              {1, 2, 26, 34, 35, 50, 51, 67, 68, 99, 100}));
    {
        // The answers keep their blanks: the animation name is cut after its
        // fifth character (a blank) and stripped; a placement line padded with
        // blanks matches; a clone's parent keeps its inner blank; the camera's
        // blank seventh line is replaced; "infrared" holds "red"; two
        // spotlights back to back and a second camera; a texture line without
        // blanks around its name loses the name's last character.
        Case c;
        c.name = "BlankCutNameAndSeveralBlocks";
        // In "texture {Chrome}" the cut drops the character in front of the closing brace, leaving
        // Chrom. In the last line that character is a blank, so after stripping the name Gold
        // comes out whole.
        c.inputs["SCENE000.POV"] =
            crlf({"/* object Body */", "texture {Chrome}", "/*C object W2 CLONEOF  P Q  */",
                  "texture {   Gold    }"});
        // Only the scene of the first frame is supplied besides frame zero; its markers give the
        // object names for both frames.
        c.inputs["SCENE001.POV"] = crlf({"/* object Body */", "/*C object W2 CLONEOF  P Q  */"});
        // Every construct the row tests stands in this one include text: an object line with the
        // placement line after it, two cameras of nine lines, a light that is kept and one that is
        // dropped, and two spotlight markers followed by ten lines each.
        Lines inc = {"object { Body     ",
                     " translate <1 0 0>",
                     "camera {",
                     " c2",
                     " c3",
                     " c4",
                     " c5",
                     " c6",
                     "",
                     " c8",
                     " c9",
                     "light_source { <1 1 1> color infrared }",
                     "light_source { <1 1 1> color Blue }",
                     "/* spotlight A */",
                     "a1",
                     "a2",
                     "a3",
                     "a4",
                     "a5",
                     "a6",
                     "a7",
                     "a8",
                     "a9",
                     "a10",
                     "/* spotlight B */",
                     "b1",
                     "b2",
                     "b3",
                     "b4",
                     "b5",
                     "b6",
                     "b7",
                     "b8",
                     "b9",
                     "b10",
                     "camera {",
                     "d2",
                     "d3",
                     "d4",
                     "d5",
                     "d6",
                     "d7",
                     "d8",
                     "d9",
                     "object { W2",
                     " rotate 1"};
        // Both frames get the same include text, so their expected scenes differ only in the
        // header.
        c.inputs["SCENE001.inc"] = crlf(inc);
        c.inputs["SCENE002.inc"] = crlf(inc);
        // The leading blank of the animation name makes no difference to the result: five
        // characters taken with it are " abcd" and without it "abcd ", and both strip to abcd.
        c.answers = "SCENE000.POV\r\n \t+1 \r\n2\t\r\n abcd efg\r\n";
        c.console = banner + questions + closing("SCENE000.POV");
        // The objects come first, although the placement of W2 stands at the very end of the
        // include file. Cameras, the light and the spotlights follow in include order. The Blue
        // light is missing because its line does not hold "red", and the two spotlight marker
        // lines are not copied. In both cameras the seventh line gives way to the Aspect line,
        // whether it was blank or d7.
        Lines body = {"composite { ",
                      "Body",
                      " translate <1 0 0>",
                      "}",
                      "",
                      "#declare W2 = composite { P Q }",
                      "",
                      "composite { ",
                      "W2",
                      " rotate 1",
                      "}",
                      "",
                      "camera {",
                      " c2",
                      " c3",
                      " c4",
                      " c5",
                      " c6",
                      "        right <Aspect 0 0>",
                      " c8",
                      " c9",
                      "",
                      "object {",
                      "light_source { <1 1 1> color infrared }",
                      "}",
                      "",
                      "a1",
                      "a2",
                      "a3",
                      "a4",
                      "a5",
                      "a6",
                      "a7",
                      "a8",
                      "a9",
                      "a10",
                      "",
                      "b1",
                      "b2",
                      "b3",
                      "b4",
                      "b5",
                      "b6",
                      "b7",
                      "b8",
                      "b9",
                      "b10",
                      "",
                      "camera {",
                      "d2",
                      "d3",
                      "d4",
                      "d5",
                      "d6",
                      "        right <Aspect 0 0>",
                      "d8",
                      "d9",
                      ""};
        // With the range 1 to 2 the interval count is 1, so frame 1 takes the starting rates {1,
        // 1} and frame 2 the final rates {1, 2}.
        for (int f : {1, 2})
            c.outputs[file_name("abcd", f, ".POV")] = crlf(header(1, 2, f, "SCENE000.POV") + body);
        c.outputs["Anim.bat"] = batch("abcd", 1, 2);
        c.outputs["povray.def"] = povray_def;
        // A clone marker has one more character before its name, so position 11 of that line is a
        // blank and the name read from there is empty. The second declaration is therefore called
        // just _C1.
        c.outputs["Mesh.tex"] = crlf(mesh_head + Lines{"#declare Body_C1 = texture { Chrom }",
                                                       "#declare _C1 = texture { Gold }"});
        cases.push_back(c);
    }
    {
        // A frame-zero name with a directory part: the scanned scene and the
        // include files are looked for beside it (in any letter case), the
        // frame scenes are written in the current directory.
        Case c;
        c.name = "FrameZeroNameWithDirectoryPartAndFiveCharacterName";
        c.inputs["scenes/SCENE000.POV"] = crlf({"/* object Body */", "texture { Chrome }"});
        // Stored in small letters, while the typed name is scenes/SCENE000.POV. The row passes
        // only if the lookup of the derived names ignores letter case.
        c.inputs["scenes/scene001.pov"] = crlf({"/* object Body */"});
        // The two include files place Body with different lines, t1 and t2, so a frame that read
        // the wrong include file would show in its scene.
        c.inputs["scenes/SCENE001.inc"] = crlf({"object { Body", " t1"});
        c.inputs["scenes/Scene002.INC"] = crlf({"object { Body", " t2"});
        // Walks has exactly five characters, the longest name that is kept without a cut.
        c.answers = "scenes/SCENE000.POV\n1\n2\nWalks\n";
        // The directory part appears in capitals here, while the include line of each frame scene
        // keeps it as typed.
        c.console = banner + questions + closing("SCENES/SCENE000.POV");
        for (int f : {1, 2})
            c.outputs[file_name("Walks", f, ".POV")] =
                crlf(header(1, 2, f, "scenes/SCENE000.POV") +
                     Lines{"composite { ", "Body", " t" + std::to_string(f), "}", ""});
        c.outputs["Anim.bat"] = batch("Walks", 1, 2);
        c.outputs["povray.def"] = povray_def;
        c.outputs["Mesh.tex"] = crlf(mesh_head + Lines{"#declare Body_C1 = texture { Chrome }"});
        cases.push_back(c);
    }
    // Each row gives the test name, the frame-zero name as typed, the animation name as typed and
    // that name as the refusal shows it. All three ranges start at 0, so the first frame scene
    // would be SCENE000.POV apart from letter case, which is the frame-zero scene itself.
    for (const auto &[name, zero, anim, caps] :
         std::vector<std::tuple<std::string, std::string, std::string, std::string>>{
             {"OverwriteOfFrameZeroInOtherLetterCase", "scene000.pov", "SCENE", "SCENE"},
             {"OverwriteOfFrameZeroGivenWithDotSlash", "./SCENE000.POV", "Scene", "SCENE"},
             {"OverwriteOfFrameZeroInSubdirectoryThroughDotDot", "sub/../SCENE000.POV", "scene",
              "SCENE"}}) {
        Case c;
        c.name = name;
        c.inputs["SCENE000.POV"] = crlf({"/* object Body */", "texture { Chrome }"});
        // Makes the directory sub exist, so that the path sub/../SCENE000.POV can be resolved. The
        // file must also still be there unchanged after the run.
        c.inputs["sub/keep.txt"] = "x";
        // Only an empty line follows the animation name, so there are no answers left for a second
        // round of questions.
        c.answers = zero + "\n0\n1\n" + anim + "\n\n";
        // After the refusal and the key prompt the program starts over with its banner and first
        // question. The input is used up there, which ends the console text with a line end and
        // the run with status 1.
        c.console = banner + questions + "Animation name " + caps +
                    " would overwrite the scene files.\n" + hit_key + banner + q1 + "\n";
        // No outputs are set, so the comparison requires that the refused run has neither created
        // nor changed a file.
        c.status = 1;
        cases.push_back(c);
    }
    {
        // Line ends of CR alone do not end a line: the scanned scene is one
        // line (one marker), the frame-zero scene's third line holds two
        // markers and a texture and counts as one object name.
        Case c;
        c.name = "CrOnlyLineEndsJoinLines";
        // Split at CR LF this is three lines. The last one holds the markers of A and B and the
        // texture T3, with bare CR characters between them.
        std::string zero =
            "texture { T1 }\r\ntexture { T2 }\r\n/* object A */\r/* object B */\rtexture { T3 }";
        c.inputs["SCENE000.POV"] = zero;
        c.inputs["SCENE001.POV"] = zero;
        // Both A and B are placed here, but the joined marker line yields only the name A, so the
        // lines for B must not reach the frame scenes.
        c.inputs["SCENE001.inc"] = crlf({"object { A", " p1", "object { B", " p2"});
        c.inputs["SCENE002.inc"] = c.inputs["SCENE001.inc"];
        c.answers = "SCENE000.POV\r\n1\r\n2\r\nAnim\r\n";
        c.console = banner + questions + closing("SCENE000.POV");
        for (int f : {1, 2})
            c.outputs[file_name("Anim", f, ".POV")] =
                crlf(header(1, 2, f, "SCENE000.POV") + Lines{"composite { ", "A", " p1", "}", ""});
        c.outputs["Anim.bat"] = batch("Anim", 1, 2);
        c.outputs["povray.def"] = povray_def;
        // Names and textures are paired by their order, not by their place in the file: the only
        // name A takes the first texture T1, although that line stands above the marker. T2 has no
        // partner and is left out.
        c.outputs["Mesh.tex"] = crlf(mesh_head + Lines{"#declare A_C1 = texture { T1 }"});
        cases.push_back(c);
    }
    {
        // The last frame below the first by more than one: no frame, the
        // wrap-up runs; a last scene line without a line end still counts.
        Case c;
        c.name = "LastFrameThreeBelowFirstAndLastLineWithoutEnd";
        // If the unfinished last line were lost there would be no texture to pair with A, and the
        // declaration in Mesh.tex would be missing.
        c.inputs["SCENE000.POV"] = "/* object A */\r\ntexture { T1 }";
        c.inputs["SCENE003.POV"] = "/* object A */";
        // -0 is accepted and means 0, which lies three below the first frame.
        c.answers = "SCENE000.POV\n3\n-0\nab\n";
        c.console = banner + questions + closing("SCENE000.POV");
        // The batch file is still expected, with no bytes in it: an empty loop over the frames
        // does not keep the file from being created.
        c.outputs["Anim.bat"] = "";
        c.outputs["povray.def"] = povray_def;
        c.outputs["Mesh.tex"] = crlf(mesh_head + Lines{"#declare A_C1 = texture { T1 }"});
        cases.push_back(c);
    }
    {
        // A plain name holding "!" is taken as a clone; a clone marker
        // without CLONEOF takes its parent from the fixed positions.
        Case c;
        c.name = "PlainNameWithBangAndCloneWithoutCloneof";
        c.inputs["SCENE000.POV"] = crlf({"// frame zero"});
        // A!B is split at the bang into the clone A and its parent B. The object known from this
        // marker is therefore A.
        c.inputs["SCENE001.POV"] = crlf({"/* object A!B */", "/*C object W2 */"});
        // The placement for the full text A!B matches no object, so its line t does not appear in
        // the expected scenes; only u for A and v for W2 do.
        c.inputs["SCENE001.inc"] =
            crlf({"object { A!B", " t", "object { A", " u", "object { W2", " v"});
        c.inputs["SCENE002.inc"] = c.inputs["SCENE001.inc"];
        c.answers = "SCENE000.POV\n1\n2\nW\n";
        c.console = banner + questions + closing("SCENE000.POV");
        for (int f : {1, 2})
            c.outputs[file_name("W", f, ".POV")] =
                crlf(header(1, 2, f, "SCENE000.POV") +
                     Lines{"#declare A = composite { B }", "", "composite { ", "A", " u", "}", "",
                           "#declare W2 = composite { ect W2 }", "", "composite { ", "W2", " v",
                           "}", ""});
        c.outputs["Anim.bat"] = batch("W", 1, 2);
        c.outputs["povray.def"] = povray_def;
        c.outputs["Mesh.tex"] = crlf(mesh_head);
        cases.push_back(c);
    }
    {
        // An empty object name matches every short line: the last line of
        // the include file matches and the placement read runs past its end.
        Case c;
        c.name = "EmptyObjectNameMatchingTheLastLineEndsTheRun";
        c.inputs["SCENE000.POV"] = crlf({"// frame zero"});
        c.inputs["SCENE001.POV"] = crlf({"/* object Body*/", "/* object  */"});
        // Spelled Bod to match the shortened name; with Body the first object would not be found
        // and the expected scene would differ.
        c.inputs["SCENE001.inc"] = crlf({"object { Bod", " t"});
        c.inputs["SCENE002.inc"] = c.inputs["SCENE001.inc"];
        c.answers = "SCENE000.POV\n1\n2\nW\n";
        c.console = banner + questions + invalid_end + "\n";
        c.status = 1;
        // The work list stays behind because the run stops early. It holds the two names, the
        // second being empty, and two more empty lines. Rows that run to the end do not name this
        // file, so there it must be gone.
        c.outputs["@Temp.lst"] = crlf({"Bod", "", "", ""});
        // The scene of frame 1 stops in the middle: Bod is complete, but the second composite has
        // only its opening line and the empty name. W002.POV is not expected at all.
        c.outputs["W001.POV"] =
            crlf(header(1, 2, 1, "SCENE000.POV") +
                 Lines{"composite { ", "Bod", " t", "}", "", "composite { ", ""});
        // Only the first CALL line is there, since the run ends within frame 1. povray.def is
        // complete by then, while Mesh.tex is not expected because it comes after the frames.
        c.outputs["Anim.bat"] = batch("W", 1, 1);
        c.outputs["povray.def"] = povray_def;
        cases.push_back(c);
    }
    {
        // Texture lines without "{" or with the name against the braces; a
        // line holding a marker and a texture counts only as a name.
        Case c;
        c.name = "TextureTextsCutAtTheBracePositions";
        // The first texture line has no opening brace, so its text is taken from the start of the
        // line and gives "texture T". The last one gives Q although "texture" is only part of a
        // longer word. The X on the marker line of B is not taken.
        c.inputs["SCENE000.POV"] = crlf(
            {"/* object A */", "texture T }", "/* object B */ texture { X }", "xtexturex{Q  }"});
        // Without markers in the scanned scene there are no objects to place, so each frame scene
        // is its header alone and the row tests only the texture file.
        c.inputs["SCENE001.POV"] = crlf({"// none"});
        c.inputs["SCENE001.inc"] = "";
        c.inputs["SCENE002.inc"] = "";
        c.answers = "SCENE000.POV\n1\n2\nW\n";
        c.console = banner + questions + closing("SCENE000.POV");
        for (int f : {1, 2})
            c.outputs[file_name("W", f, ".POV")] = crlf(header(1, 2, f, "SCENE000.POV"));
        c.outputs["Anim.bat"] = batch("W", 1, 2);
        c.outputs["povray.def"] = povray_def;
        // The names A and B are paired in order with the two texts "texture T" and Q, which is why
        // the first declaration holds the word texture twice.
        c.outputs["Mesh.tex"] = crlf(mesh_head + Lines{"#declare A_C1 = texture { texture T }",
                                                       "#declare B_C1 = texture { Q }"});
        cases.push_back(c);
    }
    {
        // A "*/" line without a blank from position 11 on ends the run while
        // the texture file is written: only its head is there.
        Case c;
        c.name = "MarkerWithoutBlankAfterTheNameInFrameZero";
        c.inputs["SCENE000.POV"] =
            crlf({"/* object A */", "texture { T }", "/* object Body*/", "texture { U }"});
        c.inputs["SCENE001.POV"] = crlf({"// none"});
        c.inputs["SCENE001.inc"] = "";
        c.inputs["SCENE002.inc"] = "";
        c.answers = "SCENE000.POV\n1\n2\nW\n";
        c.console = banner + questions + invalid_end + "\n";
        c.status = 1;
        // Both frame scenes are complete, because the frames are written before the frame-zero
        // scene is read for the textures.
        for (int f : {1, 2})
            c.outputs[file_name("W", f, ".POV")] = crlf(header(1, 2, f, "SCENE000.POV"));
        c.outputs["Anim.bat"] = batch("W", 1, 2);
        c.outputs["povray.def"] = povray_def;
        // With no object found the list is two empty lines. It stays behind together with the
        // object and texture lists, which show how far the reading came: one name and one texture.
        c.outputs["@Temp.lst"] = crlf({"", ""});
        c.outputs["@Obj.lst"] = crlf({"A"});
        c.outputs["@Tex.lst"] = crlf({"T"});
        // The head is written before the declarations, so it stands alone when the reading of
        // names and textures fails.
        c.outputs["Mesh.tex"] = crlf(mesh_head);
        cases.push_back(c);
    }
    {
        // The frame-zero name keeps a leading blank: the base name is
        // stripped, so the scan and the frames run, but the frame-zero scene
        // itself is opened by the name as typed and is not found.
        Case c;
        c.name = "LeadingBlankInFrameZeroNameFailsAtTheTextureFile";
        c.inputs["SCENE000.POV"] = crlf({"/* object Body */", "texture { Chrome }"});
        c.inputs["SCENE001.POV"] = crlf({"// none"});
        c.inputs["SCENE001.inc"] = "";
        c.inputs["SCENE002.inc"] = "";
        // The blank before the name is the only difference from an ordinary run over frames 1 and
        // 2.
        c.answers = " SCENE000.POV\n1\n2\nW\n";
        c.console = banner + questions + invalid_end + "\n";
        c.status = 1;
        // The include line in each frame scene keeps the leading blank, since it repeats the typed
        // name without stripping it.
        for (int f : {1, 2})
            c.outputs[file_name("W", f, ".POV")] = crlf(header(1, 2, f, " SCENE000.POV"));
        c.outputs["Anim.bat"] = batch("W", 1, 2);
        c.outputs["povray.def"] = povray_def;
        // Unlike the row that fails at a marker, this one expects no Mesh.tex and no object or
        // texture list: the frame-zero scene cannot be opened, so the run ends before any of them
        // is made.
        c.outputs["@Temp.lst"] = crlf({"", ""});
        cases.push_back(c);
    }
    {
        // A directory part holding a dot: the name is split at the first dot
        // of its last component.
        Case c;
        c.name = "FrameZeroNameInDirectoryWithDot";
        // Cutting the whole path at its first dot would leave just "a" as the base name, and
        // neither the scene nor the include files of the frames would be found.
        c.inputs["a.b/SCENE000.POV"] = crlf({"/* object A */", "texture { T }"});
        c.inputs["a.b/SCENE001.POV"] = crlf({"/* object A */"});
        c.inputs["a.b/SCENE001.inc"] = crlf({"object { A", " p"});
        c.inputs["a.b/SCENE002.inc"] = c.inputs["a.b/SCENE001.inc"];
        c.answers = "a.b/SCENE000.POV\n1\n2\nW\n";
        c.console = banner + questions + closing("A.B/SCENE000.POV");
        for (int f : {1, 2})
            c.outputs[file_name("W", f, ".POV")] = crlf(header(1, 2, f, "a.b/SCENE000.POV") +
                                                        Lines{"composite { ", "A", " p", "}", ""});
        c.outputs["Anim.bat"] = batch("W", 1, 2);
        c.outputs["povray.def"] = povray_def;
        c.outputs["Mesh.tex"] = crlf(mesh_head + Lines{"#declare A_C1 = texture { T }"});
        cases.push_back(c);
    }
    {
        // The frame scene of frame 1 would name the modeller scene of frame 1
        // (scene001.POV and SCENE001.POV ignoring letter case).
        Case c;
        c.name = "OverwriteOfAFrameSceneInOtherLetterCase";
        c.inputs["SCENE000.POV"] = crlf({"/* object A */", "texture { T }"});
        c.inputs["SCENE001.POV"] = crlf({"/* object A */"});
        // The range starts at 1, so the frame-zero scene is not touched and the clash is with
        // SCENE001.POV, the scene to be scanned. No include files are needed because the refusal
        // comes before any frame is handled.
        c.answers = "scene000.pov\n1\n2\nscene\n\n";
        c.console = banner + questions + "Animation name SCENE would overwrite the scene files.\n" +
                    hit_key + banner + q1 + "\n";
        // As in the other refusals there are no outputs, so both scenes must be left exactly as
        // they were.
        c.status = 1;
        cases.push_back(c);
    }
    return cases;
}

// Holds no state of its own; it only gives each row of the table a separate googletest case, so
// that one failing row does not hide the others.
class KorvenAcceptance2 : public testing::TestWithParam<Case> {};

// Puts the row's files into a new sandbox, runs the program once with the scripted answers, and
// compares console text, status and directory. The checks are EXPECT ones, so a wrong console text
// still leaves the status and the files to be reported in the same run.
TEST_P(KorvenAcceptance2, ConsoleFilesAndStatusAreExact) {
    const Case &c = GetParam();
    Sandbox box;
    box.put(c.inputs);
    Result r = box.run(c.answers);
    EXPECT_EQ(c.console, r.console);
    EXPECT_EQ(c.status, r.status);
    // The expected directory starts as a copy of the inputs, then loses the deleted ones and gets
    // the outputs on top. An input that the row does not mention again must therefore come back
    // unchanged, and an output of the same name replaces the input text.
    Files expected = c.inputs;
    for (const auto &n : c.gone)
        expected.erase(n);
    for (const auto &[n, t] : c.outputs)
        expected[n] = t;
    // Taken after the run, so it also shows files that the row does not expect, such as work lists
    // left behind.
    Files actual = box.snapshot();
    // Tied to the name of that row in all_cases; renaming it there without changing this test
    // would make its unlisted frame scenes count as unexpected files.
    if (c.name == "HundredFrames") {
        // Only the listed frame scenes are compared; the others must exist.
        for (int f = 1; f <= 100; ++f) {
            std::string n = "W";
            n += frame_text(f);
            n += ".POV";
            // Has to come before the erase below, which removes the very entry being counted. The
            // name is added to the message so that a missing frame can be told from the others.
            EXPECT_EQ(1u, actual.count(n)) << n;
            // Eleven of the hundred scenes are in the expected set. The other 89 are taken out of
            // the snapshot once they are known to exist, so the comparison below does not report
            // them as extra files.
            if (expected.count(n) == 0) actual.erase(n);
        }
    }
    expect_same_files(expected, actual);
}

INSTANTIATE_TEST_SUITE_P(Runs, KorvenAcceptance2, testing::ValuesIn(all_cases()),
                         [](const testing::TestParamInfo<Case> &info) { return info.param.name; });

} // namespace
