// Acceptance table for KORVEN: scripted runs of the built program in fresh
// folders over small hand-written scenes. Each row gives the answers on
// standard input (not a terminal, so no screen codes and no echo), and the
// exact console text, exit status and every file the folder holds
// afterwards, byte for byte. The expected rate lines were worked out by hand
// with single-precision rounding at every store. The rows stand in groups:
// complete runs, frame ranges and their rate lines, the reading of names and
// answers, the object scan, each guard that stops a run, and the end of
// standard input.
#include "../korven/mesh_tex_head.h"
#include "file_tree.h"
#include "program_run.h"
#include "temp_dir.h"
#include "tree_expect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace support;

// KORVEN run in `dir` with `answers` on standard input.
RunResult run_korven(const TempDir &dir, const std::string &answers) {
    // The answers name files relative to the working folder, such as "sub/SCENE000.POV", so the
    // run has to start inside the row's own temporary folder. That also keeps whatever the program
    // writes among the files read back afterwards.
    return run_program(KORVEN_BIN, {}, in_dir(dir.path(), answers));
}

// ---------------------------------------------------------------- texts

const std::string banner = "KORVEN 1.1\n\n";
// The prompts carry no line end. With nothing echoed from standard input they follow each other on
// one console line, which is why questions is a plain concatenation. Strings at namespace scope in
// one source file are built in the order written, so q1 to q4 must stay above questions, and
// hit_key above invalid_start.
const std::string q1 = "File Name of Frame Zero ? ";
const std::string q2 = "File NUMBER of First Frame ? ";
const std::string q3 = "File NUMBER of Last Frame ? ";
const std::string q4 = "Animation Name ? ";
const std::string questions = q1 + q2 + q3 + q4;
// The leading line end gives the blank line between a refusal message and this prompt, since the
// messages already end their own line. In the tables a refusal that shows this text reads one more
// line and then starts a new attempt with the banner.
const std::string hit_key = "\nHit Any Key to continue or CTRL+BREAK to exit.\n";
const std::string invalid_start = "Invalid starting frame\n" + hit_key;
// Unlike invalid_start this has no key prompt after it. The rows still supply one extra line for
// the silent key wait, and they expect the run to end there with status 1 instead of asking again.
const std::string invalid_end = "Invalid ending frame\n";
std::string closing(const std::string &zero_caps) {
    // The caller passes the frame-zero name as typed but in capitals, folder part included:
    // "sub/SCENE000.POV" must arrive here as "SUB/SCENE000.POV".
    return "The frame scenes and Anim.bat are written.\nProcess " + zero_caps +
           " with PELVAR / MERIVOX / Declare\n";
}
// The text is the same whatever the answers were, so each row that gets as far as the output files
// compares against this one constant. The doubled backslash is a single one in the file.
const std::string povray_def = "+d03 -v0 -p +x -a0.2 -q9 +ft -b10 -w160 -h100 -l\\pov1\r\n";

// Mesh.tex starts with these lines, and the texture declarations of a row follow them. A row whose
// wrap-up stops early can expect the head alone.
const Lines mesh_head = korven_expected::mesh_tex_head();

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
    std::string t = std::to_string(frame);
    // The length test has to come before the subtraction: 3 - t.size() is unsigned and would wrap
    // to a huge count for a text of four characters. The zeros go in front of the sign as well, so
    // 7 gives "007", -5 gives "0-5", and both -10 and 1000 stay as they are.
    if (t.size() < 3) t.insert(0, 3 - t.size(), '0');
    return t;
}

// A file name: the prefix, the frame text and the extension.
std::string file_name(const std::string &prefix, int frame, const std::string &ext) {
    // The prefix may be a scene base or an animation name. file_name("SCENE", 7, ".inc") gives
    // "SCENE007.inc" and file_name("W", 1000, ".POV") gives "W1000.POV".
    std::string s = prefix;
    s.append(frame_text(frame));
    s.append(ext);
    return s;
}

// Integer item: sign position, digits, one blank.
std::string int_item(int n) {
    // The first character is the place of the sign, so the digits are taken from the absolute
    // value to avoid a second minus: 5 gives " 5 " and -5 gives "-5 ". The closing blank belongs
    // to the item and is compared like any other byte.
    std::string s(1, n < 0 ? '-' : ' ');
    s += std::to_string(n < 0 ? -n : n);
    s += ' ';
    return s;
}

// Builds the 18 lines that open a frame scene: the frame number, twelve rate lines and five lines
// of blanks and includes. The frame-zero name goes in exactly as typed, whereas the closing
// console text shows it in capitals. A scene without objects, cameras or lights is this header and
// nothing more.
Lines header(int first, int last, int frame, const std::string &zero_typed) {
    Lines l = {"#declare Frame = " + int_item(frame)};
    // The rates depend on the number of intervals and the position in the range, not on the frame
    // numbers. Frame 7 of 5 to 7 and frame 1001 of 999 to 1001 both look up {2, 3}. at() throws
    // for a pair the table lacks, so a new range needs its entries in rates before a row can use
    // it.
    const Lines &rest = rates.at({last - first, frame - first + 1});
    l.insert(l.end(), rest.begin(), rest.end());
    return l + Lines{"", "#include \"3dws.tex\"", "#include \"Mesh.tex\"",
                     "#include \"" + zero_typed + "\"", ""};
}

// One line per frame, in ascending order. The names here end in a lower-case ".pov" although the
// frame scenes are written with ".POV", and both spellings are part of the exact comparison.
std::string batch(const std::string &anim, int first, int last) {
    std::string s;
    // When last lies below first the loop does not run and the text is empty. The rows for such
    // ranges rely on that meaning: Anim.bat exists but holds nothing.
    for (int f = first; f <= last; ++f)
        s +=
            "CALL POVRAY -i" + anim + frame_text(f) + ".pov -o" + anim + frame_text(f) + ".tga\r\n";
    return s;
}

// ---------------------------------------------------------------- cases

struct Case {
    // Becomes part of the test's name through case_name, so it must hold only letters, digits and
    // underscores and must be unique within the table it stands in.
    std::string name;
    // File name relative to the run's folder, mapped to the exact bytes. A name such as
    // "sub/keep.txt" also brings its folder into being.
    Files inputs;
    // The raw bytes of standard input, line ends included, so a row can test CR LF answers or stop
    // short. A key wait takes one more line, which is why many failing rows end in an additional
    // "\n".
    std::string answers;
    // The whole of the console output. When the input runs out, the program is expected to print
    // one line end before it stops, so those rows end in an additional "\n" here too.
    std::string console;
    int status = 0;
    Files outputs;                   // written or replaced; inputs not named here stay as they are
    std::vector<std::string> gone;   // inputs that the run deletes
    std::vector<std::string> unread; // must be there; their bytes are not compared
};

// GoogleTest finds this operator through the namespace of Case and uses it to print the parameter.
// Without it a failure message would dump the object's raw bytes in place of a readable name.
std::ostream &operator<<(std::ostream &os, const Case &c) {
    return os << c.name;
}

// Scene with five objects over frames 1 to 4: a plain object placed twice,
// a clone, an object the include never names, a name longer than nine
// characters and a name with a blank in front; a camera, a light with and one
// without "red", a spotlight and a commented placement line.
Files cart_inputs() {
    // The expected counterparts are cart_frame for each include file and cart_mesh for the
    // frame-zero scene. A change to a line here nearly always needs a matching change in one of
    // them.
    Files f;
    f["SCENE001.POV"] = crlf({"// scene of frame 1", "/* object Body */", "object { Body_mesh }",
                              "/*C object Wheel2 CLONEOF Wheel1 */", "/* object Lid */",
                              "/* object VeryLongName */", "/* object  Knob */"});
    // The frame number is worked into two placement lines, so a frame scene built from the wrong
    // include file would differ from what is expected.
    for (int k = 1; k <= 4; ++k) {
        std::string n = std::to_string(k);
        // Only some of these lines reach the frame scene. " scale 9" and " scale 7" follow lines
        // that are expected not to match, one with a note after the name and one with a name of
        // twelve characters. The camera block is nine lines long and " angle 45" is its seventh,
        // the one that gets replaced. The light without "red" is dropped, and the ten lines after
        // the spotlight marker are copied, which takes in the three "spot line" comments but not
        // "// end".
        f["SCENE00" + n + ".inc"] = crlf({
            "// frame " + n,
            "object { Body",
            " translate <0 " + n + " 0>",
            "object { Wheel2",
            " rotate <0 0 45>",
            "object { Body     /* note */",
            " scale 9",
            "object { VeryLongName",
            " scale 7",
            "object {  Knob",
            " translate <" + n + " 0 0>",
            "object { Body",
            " scale 2",
            "camera {",
            " location <0 0 -10>",
            " up <0 1 0>",
            " right <1.33 0 0>",
            " sky <0 1 0> // camera sky",
            " direction <0 0 1>",
            " angle 45",
            " look_at <0 0 0>",
            "}",
            "light_source { <10 10 -10> color red 1 green 1 blue 1 }",
            "light_source { <0 10 0> color White }",
            "/* spotlight Spot1 */",
            "light_source { <0 20 0> color red 1 green 1 blue 1",
            " spotlight",
            " point_at <0 0 0>",
            " radius 10",
            " falloff 20",
            " tightness 10",
            "}",
            "// spot line 8",
            "// spot line 9",
            "// spot line 10",
            "// end",
        });
    }
    // LF line ends and a last line without a line end.
    f["SCENE000.POV"] = "// frame zero\n/* object Body */\ntexture { Chrome }\n"
                        "/*C object Wheel2 CLONEOF Wheel1 */\ntexture {Gold}\n"
                        "/* object Lid */ texture { Red }\ntexture {  Blue_Glass  }\n"
                        "/* object VeryLongName */\ntexture { Green }\n"
                        "/* object  Knob */\ntexture { Pink }";
    return f;
}

// Objects come first, in the order of the scanned scene, and the camera and light blocks follow in
// the order of the include file. So the two placements of Body are gathered into one composite
// although other objects stand between them in the input.
std::string cart_frame(int k, const std::string &zero_typed) {
    std::string n = std::to_string(k);
    // A clone gets a declare line naming its parent before its own composite. Lid, which the
    // include file does not mention, still gets an empty composite. " Knob" is written with its
    // blank, yet that blank does not stop it from matching its placement line.
    return crlf(header(1, 4, k, zero_typed) +
                Lines{"composite { ",
                      "Body",
                      " translate <0 " + n + " 0>",
                      " scale 2",
                      "}",
                      "",
                      "#declare Wheel2 = composite { Wheel1 }",
                      "",
                      "composite { ",
                      "Wheel2",
                      " rotate <0 0 45>",
                      "}",
                      "",
                      "composite { ",
                      "Lid",
                      "}",
                      "",
                      "composite { ",
                      "VeryLongName",
                      "}",
                      "",
                      "composite { ",
                      " Knob",
                      " translate <" + n + " 0 0>",
                      "}",
                      "",
                      "camera {",
                      " location <0 0 -10>",
                      " up <0 1 0>",
                      " right <1.33 0 0>",
                      " sky <0 1 0> // camera sky",
                      " direction <0 0 1>",
                      "        right <Aspect 0 0>",
                      " look_at <0 0 0>",
                      "}",
                      "",
                      "object {",
                      "light_source { <10 10 -10> color red 1 green 1 blue 1 }",
                      "}",
                      "",
                      "light_source { <0 20 0> color red 1 green 1 blue 1",
                      " spotlight",
                      " point_at <0 0 0>",
                      " radius 10",
                      " falloff 20",
                      " tightness 10",
                      "}",
                      "// spot line 8",
                      "// spot line 9",
                      "// spot line 10",
                      ""});
}

// Names and textures of the frame-zero scene are paired by order. A name runs from position 11 to
// the next blank, so the clone line and the line with two blanks before Knob both give an empty
// name and the declaration "_C1". "{Gold}" loses its last letter because the cut expects a blank
// before the brace. "{ Red }" is missing since its line also holds a marker and counts as a name.
const std::string cart_mesh =
    crlf(mesh_head +
         Lines{"#declare Body_C1 = texture { Chrome }", "#declare _C1 = texture { Gol }",
               "#declare Lid_C1 = texture { Blue_Glass }",
               "#declare VeryLongName_C1 = texture { Green }", "#declare _C1 = texture { Pink }"});

// The typed and the resulting spelling of each name are separate parameters, because they end up
// in different places: zero_typed in the answers and the include line, zero_caps in the closing
// text, anim_typed in the answers, and anim in the output file names and Anim.bat.
Case cart_case(const std::string &name, const std::string &zero_typed, const std::string &zero_caps,
               const std::string &anim_typed, const std::string &anim) {
    Case c;
    c.name = name;
    c.inputs = cart_inputs();
    c.answers = zero_typed + "\n1\n4\n" + anim_typed + "\n";
    c.console = banner + questions + closing(zero_caps);
    for (int k = 1; k <= 4; ++k)
        c.outputs[anim + frame_text(k) + ".POV"] = cart_frame(k, zero_typed);
    c.outputs["Anim.bat"] = batch(anim, 1, 4);
    c.outputs["povray.def"] = povray_def;
    c.outputs["Mesh.tex"] = cart_mesh;
    return c;
}

// One object over frames 0 and 1: the scanned scene is the frame-zero scene.
Files zero_inputs() {
    // SCENE000.POV serves both as the scene to scan and as the frame-zero scene. Its second
    // texture has no object to go with and is left out of Mesh.tex, so having more textures than
    // names is accepted; the reverse ends the run.
    return {
        {"SCENE000.POV", crlf({"/* object Body */", "texture { Chrome }", "texture { Extra }"})},
        {"SCENE000.inc", crlf({"object { Body", " translate <0 0 0>"})},
        {"SCENE001.inc", crlf({"object { Body", " translate <0 1 0>"})}};
}

// The outputs that belong to zero_inputs and zero_answers. Several rows start from this set and
// overwrite a single frame scene, so the files they do not touch are still checked in full.
Files zero_outputs() {
    Files f;
    for (int k = 0; k <= 1; ++k)
        f["Zero" + frame_text(k) + ".POV"] = crlf(
            header(0, 1, k, "SCENE000.POV") +
            Lines{"composite { ", "Body", " translate <0 " + std::to_string(k) + " 0>", "}", ""});
    f["Anim.bat"] = batch("Zero", 0, 1);
    f["povray.def"] = povray_def;
    f["Mesh.tex"] = crlf(mesh_head + Lines{"#declare Body_C1 = texture { Chrome }"});
    return f;
}

// It doubles as the second attempt in the rows where a first attempt is refused, so it must stay a
// complete set of four answers.
const std::string zero_answers = "SCENE000.POV\n0\n1\nZero\n";

// A run over two frames without objects, empty include files and a
// frame-zero scene without markers: the frame scenes are headers only.
Case bare_case(const std::string &name, const std::string &zero, const std::string &base, int first,
               const std::string &anim) {
    // The base must be the frame-zero name without the three characters before its dot: "SCENE"
    // for "SCENE000.POV" and "" for "abc.POV". The range is fixed at two frames, so the rate lines
    // come from the entries for one interval.
    Case c;
    c.name = name;
    int last = first + 1;
    // The texture has no object name to pair with, so Mesh.tex is expected to hold its head alone.
    c.inputs[zero] = crlf({"texture { T }"});
    // The scene of the first frame is the one scanned for objects, so it has to exist even when it
    // has no markers. The second frame needs an include file only.
    c.inputs[base + frame_text(first) + ".POV"] = crlf({"// nothing to scan"});
    for (int f = first; f <= last; ++f) {
        c.inputs[base + frame_text(f) + ".inc"] = "";
        c.outputs[anim + frame_text(f) + ".POV"] = crlf(header(first, last, f, zero));
    }
    c.answers =
        zero + "\n" + std::to_string(first) + "\n" + std::to_string(last) + "\n" + anim + "\n";
    std::string caps = zero;
    // toupper is undefined for negative values other than EOF, so a plain char has to pass through
    // unsigned char first.
    for (auto &ch : caps)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    c.console = banner + questions + closing(caps);
    c.outputs["Anim.bat"] = batch(anim, first, last);
    c.outputs["povray.def"] = povray_def;
    c.outputs["Mesh.tex"] = crlf(mesh_head);
    return c;
}

// Frames 1 and 2 without objects, for the failures of the wrap-up.
Case wrapup_failure(const std::string &name, const Files &zero_file, const Files &left) {
    // Starts from a run that succeeds and changes what a failure at the very end changes. The
    // frame scenes, Anim.bat and povray.def stay expected, because the frame loop is over before
    // the frame-zero scene is read.
    Case c = bare_case(name, "SCENE000.POV", "SCENE", 1, "Walk");
    // The standard frame-zero scene has to go before the row's own is put in. With an empty
    // zero_file the scene is then missing altogether, which is itself one of the cases.
    c.inputs.erase("SCENE000.POV");
    for (const auto &[n, t] : zero_file)
        c.inputs[n] = t;
    c.answers += "\n";
    c.console = banner + questions + invalid_end;
    c.status = 1;
    // The finished Mesh.tex is not expected. If the run gets far enough to leave part of one, the
    // row puts that partial text back through left, so this erase must come before the loop below.
    c.outputs.erase("Mesh.tex");
    // A successful run deletes its work files and a failed one leaves them. The scan found no
    // markers here, so the list holds just its two closing empty lines.
    c.outputs["@Temp.lst"] = "\r\n\r\n";
    for (const auto &[n, t] : left)
        c.outputs[n] = t;
    return c;
}

// A first-frame scene scanned, then no include file for frame 1: the run
// stops with @Temp.lst on disk, which shows what the scan wrote.
Case scan_case(const std::string &name, const Lines &scene, const std::string &temp_lst) {
    // The stop is deliberate: @Temp.lst is deleted when a run succeeds, so a missing include file
    // is used to make the scan's result visible.
    Case c;
    c.name = name;
    c.inputs["SCENE001.POV"] = crlf(scene);
    // The fifth, empty line satisfies the key wait. Without it the console would carry one more
    // line end.
    c.answers = "SCENE000.POV\n1\n2\nWalk\n\n";
    c.console = banner + questions + invalid_end;
    c.status = 1;
    c.outputs["@Temp.lst"] = temp_lst;
    // Anim.bat is there but empty, and povray.def is complete: both exist before the first include
    // file is opened, while the batch line of a frame comes only after that.
    c.outputs["Anim.bat"] = "";
    c.outputs["povray.def"] = povray_def;
    return c;
}

// A refusal before any file is created, then the end of input at the first
// question of the new attempt.
Case refused_case(const std::string &name, const Files &inputs, const std::string &answers,
                  const std::string &screen) {
    // No outputs are set, so the folder must come back exactly as it was. Callers whose refusal
    // comes during the scan add the @Temp.lst they expect.
    Case c;
    c.name = name;
    c.inputs = inputs;
    // The added line answers the key prompt, and the new attempt then meets the end of input. That
    // is why the console shows the banner and the first question once more, then a line end, and
    // the status is 1.
    c.answers = answers + "\n";
    c.console = banner + questions + screen + banner + q1 + "\n";
    c.status = 1;
    return c;
}

// The name shown has already been cut to five characters, stripped of outer blanks and put in
// capitals: "ab cdef" is reported as "AB CD", and a name of blanks as nothing at all.
std::string animation_invalid(const std::string &caps) {
    return "Animation name " + caps + " is not a valid file name.\n" + hit_key;
}
std::string animation_overwrites(const std::string &caps) {
    return "Animation name " + caps + " would overwrite the scene files.\n" + hit_key;
}

// A run over frames first..last with no objects and empty include files:
// every frame scene is its header alone.
// With frames listed, only those frame scenes are compared (the others must
// be there).
Case rate_case(const std::string &name, int first, int last, const std::string &answers,
               const std::vector<int> &listed = {}) {
    // The answers are passed as raw text, so that rows can vary blanks and signs. They have to
    // describe the same range as first and last, because the expected files are worked out from
    // those numbers alone.
    Case c;
    c.name = name;
    c.inputs["SCENE000.POV"] = crlf({"// frame zero"});
    // For a range starting at 0 this replaces the text set just above, since both have the name
    // SCENE000.POV. It makes no difference to the result: neither text holds a marker or a
    // texture.
    c.inputs[file_name("SCENE", first, ".POV")] = crlf({"// nothing to scan"});
    // Empty include files keep objects, cameras and lights out of the frame scenes, so a
    // difference can come only from the header.
    for (int f = first; f <= last; ++f)
        c.inputs[file_name("SCENE", f, ".inc")] = "";
    c.answers = answers;
    c.console = banner + questions + closing("SCENE000.POV");
    // An empty list means that each frame is compared. Otherwise a frame not listed goes to unread
    // and header is not called for it, which matters because rates has no entry for it and the
    // lookup would throw.
    for (int f = first; f <= last; ++f)
        if (listed.empty() || std::find(listed.begin(), listed.end(), f) != listed.end())
            c.outputs[file_name("W", f, ".POV")] = crlf(header(first, last, f, "SCENE000.POV"));
        else
            c.unread.push_back(file_name("W", f, ".POV"));
    c.outputs["Anim.bat"] = batch("W", first, last);
    c.outputs["povray.def"] = povray_def;
    c.outputs["Mesh.tex"] = crlf(mesh_head);
    return c;
}

// ---------------------------------------------------------------- complete runs

// Runs that end well: the frame scenes with their placements, clones,
// cameras and lights, Anim.bat, povray.def and Mesh.tex.
std::vector<Case> complete_run_cases() {
    std::vector<Case> cases;

    // The base row with the plainest answers. Later rows reuse the same scene with other spellings
    // of the names, so a failure in them but not here points to the reading of the answers.
    cases.push_back(
        cart_case("FiveObjectsOverFourFrames", "SCENE000.POV", "SCENE000.POV", "Walk", "Walk"));
    {
        Case c = cart_case("EarlierOutputsAreReplacedAndWorkFilesDeleted", "SCENE000.POV",
                           "SCENE000.POV", "Walk", "Walk");
        // Each of these names is also among the outputs, and the expected text replaces the stale
        // one. A program that appended to an old file would leave "stale text" in it and fail.
        for (const char *n : {"Walk001.POV", "Anim.bat", "povray.def", "Mesh.tex"})
            c.inputs[n] = "stale text of an earlier run\r\n";
        // These names are no outputs, so without the entry in gone they would be expected to
        // survive as inputs. The row shows that the work files are removed even when an earlier
        // run left them behind.
        for (const char *n : {"@Temp.lst", "@Obj.lst", "@Tex.lst"}) {
            c.inputs[n] = "stale\r\n";
            c.gone.push_back(n);
        }
        cases.push_back(c);
    }
    {
        // The line after a matching line is taken whatever it holds, and is
        // not tested itself; a later matching line takes its own next line.
        Case c;
        c.name = "PlacementLineIsNotTestedItself";
        c.inputs = zero_inputs();
        c.inputs["SCENE000.inc"] =
            crlf({"object { Body", "object { Body", " not copied", "xxxxxxxxxBody", " taken"});
        c.answers = zero_answers;
        c.console = banner + questions + closing("SCENE000.POV");
        c.outputs = zero_outputs();
        // Only frame 0 is changed from the common set. Frame 1 keeps its normal include file and
        // its normal expected scene.
        c.outputs["Zero000.POV"] =
            crlf(header(0, 1, 0, "SCENE000.POV") +
                 Lines{"composite { ", "Body", "object { Body", " taken", "}", ""});
        cases.push_back(c);
    }
    {
        // Stripping removes blanks only: a TAB in columns 10 to 18 stays and
        // the line does not match.
        Case c;
        c.name = "TabInThePlacementColumnsDoesNotMatch";
        c.inputs = zero_inputs();
        // The second matching attempt ends in a blank, which is stripped, so the two lines differ
        // in the TAB that stripping leaves alone.
        c.inputs["SCENE000.inc"] =
            crlf({"object { \tBody", " not copied", "object { Body ", " taken"});
        c.answers = zero_answers;
        c.console = banner + questions + closing("SCENE000.POV");
        c.outputs = zero_outputs();
        c.outputs["Zero000.POV"] = crlf(header(0, 1, 0, "SCENE000.POV") +
                                        Lines{"composite { ", "Body", " taken", "}", ""});
        cases.push_back(c);
    }
    {
        // Two blanks after "/*C object" give an empty clone name.
        Case c;
        c.name = "CloneWithEmptyName";
        // The name ends at the blank that directly follows the first one, so it is empty, and W2
        // is not taken for it. The parent is still found after CLONEOF.
        c.inputs["SCENE001.POV"] = crlf({"/*C object  W2 CLONEOF P */"});
        c.inputs["SCENE000.POV"] = crlf({"// frame zero"});
        for (int k = 1; k <= 2; ++k)
            c.inputs["SCENE00" + std::to_string(k) + ".inc"] =
                crlf({"object { W2 placement", " rotate <0 0 45>"});
        for (int k = 1; k <= 2; ++k)
            c.outputs["Walk00" + std::to_string(k) + ".POV"] =
                crlf(header(1, 2, k, "SCENE000.POV") +
                     Lines{"#declare  = composite { P }", "", "composite { ", "", "}", ""});
        c.answers = "SCENE000.POV\n1\n2\nWalk\n";
        c.console = banner + questions + closing("SCENE000.POV");
        c.outputs["Anim.bat"] = batch("Walk", 1, 2);
        c.outputs["povray.def"] = povray_def;
        c.outputs["Mesh.tex"] = crlf(mesh_head);
        cases.push_back(c);
    }
    {
        // The answers keep their blanks: the animation name is cut after its
        // fifth character (a blank) and stripped; a placement line padded with
        // blanks matches; a clone's parent keeps its inner blank; the camera's
        // blank seventh line is replaced; "infrared" holds "red"; two
        // spotlights back to back and a second camera; a texture line without
        // blanks around its name loses the name's last character.
        Case c;
        // The first five characters of " abcd efg" are " abcd", and stripping the outer blank
        // leaves "abcd". The cut comes before the stripping; the other order would have given five
        // characters starting with "abcd".
        c.name = "BlankCutNameAndSeveralBlocks";
        // The names found are Body and, for the clone line, an empty one. They take the textures
        // in turn: "{Chrome}" gives "Chrom", since the character before the brace is dropped, and
        // the padded "Gold" comes out whole.
        c.inputs["SCENE000.POV"] =
            crlf({"/* object Body */", "texture {Chrome}", "/*C object W2 CLONEOF  P Q  */",
                  "texture {   Gold    }"});
        c.inputs["SCENE001.POV"] = crlf({"/* object Body */", "/*C object W2 CLONEOF  P Q  */"});
        // The placement of W2 stands last in the include file but comes out ahead of the cameras
        // and lights, because objects are written before them. Lines inside a copied block are
        // taken by count, nine for a camera and ten after a spotlight marker, and not by looking
        // for a closing brace.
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
        c.inputs["SCENE001.inc"] = crlf(inc);
        c.inputs["SCENE002.inc"] = crlf(inc);
        // Each answer ends in CR LF, and the numbers also have blanks, a TAB and a plus sign
        // around them. None of that may reach the file names or stop the numbers from being read.
        c.answers = "SCENE000.POV\r\n \t+1 \r\n2\t\r\n abcd efg\r\n";
        c.console = banner + questions + closing("SCENE000.POV");
        // An empty line closes each block, so the two spotlights in a row are separated although
        // their input is not. The light with "infrared" is wrapped in an object of its own, and
        // the one with "Blue" is gone.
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
        // Both frames have the same include text, so their scenes differ only in what header gives
        // for the frame.
        for (int f : {1, 2})
            c.outputs[file_name("abcd", f, ".POV")] = crlf(header(1, 2, f, "SCENE000.POV") + body);
        c.outputs["Anim.bat"] = batch("abcd", 1, 2);
        c.outputs["povray.def"] = povray_def;
        c.outputs["Mesh.tex"] = crlf(mesh_head + Lines{"#declare Body_C1 = texture { Chrom }",
                                                       "#declare _C1 = texture { Gold }"});
        cases.push_back(c);
    }
    {
        // Line ends of CR alone do not end a line: the scanned scene is one
        // line (one marker), the frame-zero scene's third line holds two
        // markers and a texture and counts as one object name.
        Case c;
        c.name = "CrOnlyLineEndsJoinLines";
        // The third line runs to the end of the text, since CR alone does not split it. It counts
        // as one name, A, which is paired with T1. T2 is a texture too many and is ignored, and T3
        // is not seen as a texture because its line holds a marker.
        std::string zero =
            "texture { T1 }\r\ntexture { T2 }\r\n/* object A */\r/* object B */\rtexture { T3 }";
        c.inputs["SCENE000.POV"] = zero;
        c.inputs["SCENE001.POV"] = zero;
        // B has a placement here, but the scan found only A. A frame scene with " p2" in it would
        // mean that the second marker on the joined line had been read.
        c.inputs["SCENE001.inc"] = crlf({"object { A", " p1", "object { B", " p2"});
        c.inputs["SCENE002.inc"] = c.inputs["SCENE001.inc"];
        c.answers = "SCENE000.POV\r\n1\r\n2\r\nAnim\r\n";
        c.console = banner + questions + closing("SCENE000.POV");
        for (int f : {1, 2})
            c.outputs[file_name("Anim", f, ".POV")] =
                crlf(header(1, 2, f, "SCENE000.POV") + Lines{"composite { ", "A", " p1", "}", ""});
        c.outputs["Anim.bat"] = batch("Anim", 1, 2);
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
        // The scan writes a clone as name, "!" and parent, so the plain name "A!B" looks the same
        // in the list as a clone A of B. The expected parent "ect W2" is the second marker line
        // from its eighth character up to the blank before the comment end.
        c.inputs["SCENE001.POV"] = crlf({"/* object A!B */", "/*C object W2 */"});
        // "object { A!B" does not match, because the name looked for is A. The next line does
        // match, so " u" is copied and " t" is not.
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
        // Texture lines without "{" or with the name against the braces; a
        // line holding a marker and a texture counts only as a name.
        Case c;
        c.name = "TextureTextsCutAtTheBracePositions";
        // Two names meet two textures. The first texture line has no "{" and its text starts at
        // the beginning of the line, giving "texture T". The third line counts as the name B and
        // its X is lost. "xtexturex{Q  }" shows that the word is found inside other letters and
        // that blanks after the name are stripped.
        c.inputs["SCENE000.POV"] = crlf(
            {"/* object A */", "texture T }", "/* object B */ texture { X }", "xtexturex{Q  }"});
        c.inputs["SCENE001.POV"] = crlf({"// none"});
        c.inputs["SCENE001.inc"] = "";
        c.inputs["SCENE002.inc"] = "";
        c.answers = "SCENE000.POV\n1\n2\nW\n";
        c.console = banner + questions + closing("SCENE000.POV");
        for (int f : {1, 2})
            c.outputs[file_name("W", f, ".POV")] = crlf(header(1, 2, f, "SCENE000.POV"));
        c.outputs["Anim.bat"] = batch("W", 1, 2);
        c.outputs["povray.def"] = povray_def;
        c.outputs["Mesh.tex"] = crlf(mesh_head + Lines{"#declare A_C1 = texture { texture T }",
                                                       "#declare B_C1 = texture { Q }"});
        cases.push_back(c);
    }
    return cases;
}

// ---------------------------------------------------------------- frame ranges

// The frames asked for: the file names' frame text and the rate lines of
// each frame position.
std::vector<Case> frame_range_cases() {
    std::vector<Case> cases;
    {
        // The first frame's scene and the frame-zero scene are the same file here, so one run has
        // to read it twice: for the object scan before the frames and for names and textures after
        // them.
        Case c;
        c.name = "FirstFrameZeroScansTheFrameZeroScene";
        c.inputs = zero_inputs();
        c.answers = zero_answers;
        c.console = banner + questions + closing("SCENE000.POV");
        c.outputs = zero_outputs();
        cases.push_back(c);
    }
    {
        // No objects: one pass per frame, the camera and light blocks only;
        // negative frame numbers give the texts 0-5, 0-4, 0-3.
        Case c;
        c.name = "NegativeFramesWithoutObjects";
        c.inputs["SCENE000.POV"] = crlf({"texture { Chrome }"});
        // The derived name uses the padded frame text, so the scene of frame -5 is looked for as
        // "SCENE0-5.POV".
        c.inputs["SCENE0-5.POV"] = crlf({"// no markers"});
        for (int f = -5; f <= -3; ++f) {
            // The same text serves the input name, the output name and the camera's location line,
            // so each frame's camera is its own.
            std::string t = frame_text(f);
            Lines camera = {"camera {",         " location <0 0 " + t + ">", " up <0 1 0>",
                            " right <1 0 0>",   " direction <0 0 1>",        " sky <0 1 0>",
                            " right <4/3 0 0>", " look_at <0 0 0>",          "}"};
            // The object line is there to be ignored: with no markers in the scanned scene nothing
            // looks for Body, and its translate line must not appear.
            c.inputs["SCENE" + t + ".inc"] =
                crlf(Lines{"object { Body", " translate <1 1 1>"} + camera +
                     Lines{"light_source { <1 2 3> color red 1 }"});
            // Index 6 is the seventh line of the camera, the one the program replaces whatever it
            // holds. The change has to come after the include file has been built from the same
            // list, or the input would already hold the replacement.
            camera[6] = "        right <Aspect 0 0>";
            c.outputs["Neg" + t + ".POV"] =
                crlf(header(-5, -3, f, "SCENE000.POV") + camera +
                     Lines{"", "object {", "light_source { <1 2 3> color red 1 }", "}", ""});
        }
        c.answers = "SCENE000.POV\n-5\n-3\nNeg\n";
        c.console = banner + questions + closing("SCENE000.POV");
        c.outputs["Anim.bat"] = batch("Neg", -5, -3);
        c.outputs["povray.def"] = povray_def;
        c.outputs["Mesh.tex"] = crlf(mesh_head);
        cases.push_back(c);
    }
    {
        // A clone over frames 999 and 1000: the four-digit frame text is used
        // unchanged; blanks around the parent name are stripped.
        Case c;
        c.name = "CloneOverFramesWithFourDigitText";
        // The parent is stripped on both sides, so "  Wheel1  " comes out as "Wheel1" in the
        // declare line.
        c.inputs["SCENE999.POV"] = crlf({"/*C object Wheel2 CLONEOF  Wheel1  */"});
        c.inputs["SCENE000.POV"] =
            crlf({"/*C object Wheel2 CLONEOF Wheel1 */", "texture { Gold }"});
        for (int f = 999; f <= 1000; ++f) {
            std::string n = std::to_string(f);
            c.inputs["SCENE" + n + ".inc"] = crlf({"object { Wheel2", " rotate <0 0 " + n + ">"});
            c.outputs["Big" + n + ".POV"] =
                crlf(header(999, 1000, f, "SCENE000.POV") +
                     Lines{"#declare Wheel2 = composite { Wheel1 }", "", "composite { ", "Wheel2",
                           " rotate <0 0 " + n + ">", "}", ""});
        }
        c.answers = "SCENE000.POV\n999\n1000\nBig\n";
        c.console = banner + questions + closing("SCENE000.POV");
        c.outputs["Anim.bat"] = batch("Big", 999, 1000);
        c.outputs["povray.def"] = povray_def;
        // The frame-zero line is a clone marker, which has a blank at position 11. The name taken
        // from there is empty, hence "_C1" without a name in front.
        c.outputs["Mesh.tex"] = crlf(mesh_head + Lines{"#declare _C1 = texture { Gold }"});
        cases.push_back(c);
    }
    // Each of these rows also covers the frame after the one it names: 007 and 008, then 042 and
    // 043, then 123 and 124.
    cases.push_back(bare_case("FrameSevenIsWrittenAs007", "SCENE000.POV", "SCENE", 7, "Seven"));
    cases.push_back(bare_case("FrameFortyTwoIsWrittenAs042", "SCENE000.POV", "SCENE", 42, "Ft"));
    cases.push_back(bare_case("FrameTextOf123IsUnchanged", "SCENE000.POV", "SCENE", 123, "Odd"));
    {
        Case c;
        // The interval is 3 - 5 = -2, which passes the range check, while 0 and -1 are refused in
        // the guard rows. The frame loop has nothing to do, so no include files are needed, but
        // the scan and the wrap-up still take place.
        c.name = "LastFrameTwoBelowFirstWritesNoFrames";
        c.inputs["SCENE005.POV"] = crlf({"/* object Body */"});
        c.inputs["SCENE000.POV"] = crlf({"/* object Body */", "texture { Chrome }"});
        c.answers = "SCENE000.POV\n5\n3\nWalk\n";
        c.console = banner + questions + closing("SCENE000.POV");
        c.outputs["Anim.bat"] = "";
        c.outputs["povray.def"] = povray_def;
        c.outputs["Mesh.tex"] = crlf(mesh_head + Lines{"#declare Body_C1 = texture { Chrome }"});
        cases.push_back(c);
    }
    // Ten intervals, so the positions 1 to 11 of that group of rates are used. The range from -5
    // to 5 further down looks up the same entries, and only the frame numbers and file names
    // differ.
    cases.push_back(rate_case("ElevenFramesFromZero", 0, 10, "SCENE000.POV\n0\n10\nW\n"));
    cases.push_back(rate_case("ThreeFramesFromFive", 5, 7, "SCENE000.POV\n5\n7\nW\n"));
    // "-10" already has three characters, while the following frames are padded to "0-9", "0-8"
    // and "0-7".
    cases.push_back(rate_case("FourFramesBelowZero", -10, -7, "SCENE000.POV\n-10\n-7\nW\n"));
    cases.push_back(rate_case("ElevenFramesCrossingZero", -5, 5, "SCENE000.POV\n-5\n+5\nW\n"));
    cases.push_back(rate_case("FramesFrom999To1001", 999, 1001, "SCENE000.POV\n999\n1001\nW\n"));
    // A hundred frames: only the frames around the phase resets are listed.
    cases.push_back(rate_case("HundredFrames", 1, 100, "SCENE000.POV\n1\n100\nW\n",
                              {1, 2, 26, 34, 35, 50, 51, 67, 68, 99, 100}));
    {
        // The last frame below the first by more than one: no frame, the
        // wrap-up runs; a last scene line without a line end still counts.
        Case c;
        c.name = "LastFrameThreeBelowFirstAndLastLineWithoutEnd";
        c.inputs["SCENE000.POV"] = "/* object A */\r\ntexture { T1 }";
        c.inputs["SCENE003.POV"] = "/* object A */";
        // "-0" must be read as plain 0, which gives the interval 0 - 3 = -3. The texture stands on
        // a last line without a line end, so a reader that dropped such a line would leave A
        // without a texture and fail.
        c.answers = "SCENE000.POV\n3\n-0\nab\n";
        c.console = banner + questions + closing("SCENE000.POV");
        c.outputs["Anim.bat"] = "";
        c.outputs["povray.def"] = povray_def;
        c.outputs["Mesh.tex"] = crlf(mesh_head + Lines{"#declare A_C1 = texture { T1 }"});
        cases.push_back(c);
    }
    return cases;
}

// ---------------------------------------------------------------- names and answers

// How the frame-zero name, the numbers and the animation name are read, and
// the file names made from them.
std::vector<Case> name_and_answer_cases() {
    std::vector<Case> cases;
    // The file on disk keeps its capitals, and the typed spelling appears in the include line of
    // each frame scene. The blanks around " walk " are stripped, but its letter case is kept for
    // the output names.
    cases.push_back(cart_case("LowerCaseNamesOpenTheScenesIgnoringCase", "scene000.pov",
                              "SCENE000.POV", " walk ", "walk"));
    cases.push_back(cart_case("AnimationNameCutToFiveCharacters", "SCENE000.POV", "SCENE000.POV",
                              "Bouncing", "Bounc"));
    // The cut gives "ab" and three blanks, and stripping then removes the blanks. The name rule is
    // applied to what is left, so this name is accepted, whereas "ab cdef" keeps a blank inside
    // its first five characters and is refused.
    cases.push_back(cart_case("AnimationNameCutBeforeItsInnerBlank", "SCENE000.POV", "SCENE000.POV",
                              "ab   cd", "ab"));
    // Three characters before the dot are just enough for the frame text, so the base is empty and
    // the scenes are looked for as "001.POV" and "001.inc".
    cases.push_back(bare_case("DotAtPositionFourGivesAnEmptyBaseName", "abc.POV", "", 1, "E"));
    {
        // Scenes in a folder: the derived names keep the folder, the frame
        // scenes land in the current directory.
        Case c;
        c.name = "ScenesInAFolderAreReadThere";
        for (const auto &[n, t] : zero_inputs())
            c.inputs["sub/" + n] = t;
        c.answers = "sub/SCENE000.POV\n0\n1\nZero\n";
        c.console = banner + questions + closing("SUB/SCENE000.POV");
        for (int k = 0; k <= 1; ++k)
            c.outputs["Zero" + frame_text(k) + ".POV"] =
                crlf(header(0, 1, k, "sub/SCENE000.POV") +
                     Lines{"composite { ", "Body", " translate <0 " + std::to_string(k) + " 0>",
                           "}", ""});
        c.outputs["Anim.bat"] = batch("Zero", 0, 1);
        c.outputs["povray.def"] = povray_def;
        c.outputs["Mesh.tex"] = crlf(mesh_head + Lines{"#declare Body_C1 = texture { Chrome }"});
        cases.push_back(c);
    }
    {
        // The extension is the three characters after the dot.
        Case c = bare_case("ExtensionIsCutToThreeCharacters", "SCENE000.POVX", "SCENE", 1, "Walk");
        // The scanned scene is looked for as "SCENE001.POV", with the fourth letter of the
        // extension dropped. The frame-zero scene itself is opened, included and shown under its
        // full name "SCENE000.POVX".
        cases.push_back(c);
    }
    {
        // A frame-zero name with a directory part: the scanned scene and the
        // include files are looked for beside it (in any letter case), the
        // frame scenes are written in the current directory.
        Case c;
        c.name = "FrameZeroNameWithDirectoryPartAndFiveCharacterName";
        c.inputs["scenes/SCENE000.POV"] = crlf({"/* object Body */", "texture { Chrome }"});
        // The derived names are "scenes/SCENE001.POV" and "scenes/SCENE002.inc", and the files on
        // disk differ from them in letter case. An exact lookup on a case-sensitive file system
        // would miss them.
        c.inputs["scenes/scene001.pov"] = crlf({"/* object Body */"});
        c.inputs["scenes/SCENE001.inc"] = crlf({"object { Body", " t1"});
        c.inputs["scenes/Scene002.INC"] = crlf({"object { Body", " t2"});
        c.answers = "scenes/SCENE000.POV\n1\n2\nWalks\n";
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
    {
        // A directory part holding a dot: the name is split at the first dot
        // of its last component.
        Case c;
        c.name = "FrameZeroNameInDirectoryWithDot";
        // Splitting at the first dot of the whole text would cut inside the folder name "a.b" and
        // leave a single character before the dot, too short to hold a frame text.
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
        Case c = bare_case("UnreadableNumbersAreAskedAgain", "SCENE000.POV", "SCENE", 1, "Walk");
        // Four answers are refused in turn: a word, a fraction, and two numbers just outside
        // -32768 to 32767. The signed "+1" and the padded " 2 " are accepted.
        c.answers = "SCENE000.POV\nabc\n1.5\n40000\n-32769\n+1\n 2 \nWalk\n";
        const std::string redo = "Redo from start\n";
        // A refused number brings back its own question and not the first one, despite the wording
        // of the message. So q2 appears five times for the four refusals, and q1 once.
        c.console = banner + q1 + q2 + redo + q2 + redo + q2 + redo + q2 + redo + q2 + q3 + q4 +
                    closing("SCENE000.POV");
        cases.push_back(c);
    }
    {
        Case c = bare_case("UnreadableLastFrameIsAskedAgain", "SCENE000.POV", "SCENE", 1, "Walk");
        // The first frame is kept while the last frame is asked for again, and the TABs around the
        // 2 do no harm.
        c.answers = "SCENE000.POV\n1\nx\n\t2\t\nWalk\n";
        c.console = banner + q1 + q2 + q3 + "Redo from start\n" + q3 + q4 + closing("SCENE000.POV");
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "AnswersWithCarriageReturnLineEnds";
        c.inputs = zero_inputs();
        // If the CR stayed on an answer it would end up in the animation name and the file names,
        // and the outputs would no longer be those of zero_outputs.
        c.answers = "SCENE000.POV\r\n0\r\n1\r\nZero\r\n";
        c.console = banner + questions + closing("SCENE000.POV");
        c.outputs = zero_outputs();
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "EmptyNumberAnswerReadsAsZero";
        c.inputs = zero_inputs();
        // The second answer is an empty line. It stands for frame 0 and is not asked again, so the
        // run equals the one with "0" typed.
        c.answers = "SCENE000.POV\n\n1\nZero\n";
        c.console = banner + questions + closing("SCENE000.POV");
        c.outputs = zero_outputs();
        cases.push_back(c);
    }
    cases.push_back(rate_case("NumberAnswersWithBlanksTabsAndCrLf", 5, 7,
                              "SCENE000.POV\r\n \t+5 \r\n7\t\r\n W  \r\n"));
    {
        // "5x" shows that a number with text behind it is refused as a whole and not read up to
        // the x; "++7" does the same for a second sign.
        Case c = rate_case("NumberAnswerRetriedAfterRedoFromStart", 5, 7,
                           "SCENE000.POV\n5x\n 5\n++7\n7\nW\n");
        c.console = banner + q1 + q2 + "Redo from start\n" + q2 + q3 + "Redo from start\n" + q3 +
                    q4 + closing("SCENE000.POV");
        cases.push_back(c);
    }
    return cases;
}

// ---------------------------------------------------------------- the object scan

// The object scan, seen through @Temp.lst when frame 1 has no include file.
std::vector<Case> scan_cases() {
    std::vector<Case> cases;

    // A plain object is written as its name, and a clone as its name, "!" and its parent. The two
    // empty lines at the end come from the scan itself, as the next row shows with no objects at
    // all.
    cases.push_back(scan_case("ScanWritesPlainAndCloneLinesThenTwoEmptyLines",
                              {"/* object Body */", "/*C object Wheel2 CLONEOF Wheel1 */"},
                              "Body\r\nWheel2!Wheel1\r\n\r\n\r\n"));
    // A line such as "object { X }" is not enough for an object, because the scan goes by the
    // comment markers.
    cases.push_back(scan_case("ScanWithoutMarkersWritesTwoEmptyLines", {"// none", "object { X }"},
                              "\r\n\r\n"));
    // The name starts at position 11 of the line, wherever the marker stands. With two blanks in
    // front of the marker, position 11 is the last letter of "object", which gives "t Body". A
    // plain name keeps its blanks, so there are an empty name and " Knob", while the clone's
    // parent is stripped to "P".
    cases.push_back(scan_case("ScanCutsNamesAtFixedPositions",
                              {"/* object  */", "  /* object Body */", "/* object  Knob */",
                               "/*C object W3 CLONEOF  P  */"},
                              "\r\nt Body\r\n Knob\r\nW3!P\r\n\r\n\r\n"));
    return cases;
}

// ---------------------------------------------------------------- guards

// Each guard that stops a run or starts a new attempt, in the order the run
// meets them: the frame-zero file name, the starting frame, the frame range,
// the animation name, the frame loop and the wrap-up.
std::vector<Case> guard_cases() {
    std::vector<Case> cases;

    // ---- the file-name guard
    cases.push_back(refused_case("NameWithoutDotFailsTheFileNameGuard", {}, "scn\n1\n2\nWalk\n",
                                 "The File SCN does not exist or is corrupt.\n" + hit_key));
    {
        Case c;
        c.name = "DotInPositionThreeFailsAndTheNewAttemptSucceeds";
        c.inputs = zero_inputs();
        // "ab" is too short to hold a three-character frame text. Four answers and an empty line
        // for the key prompt are used up by the first attempt, and the second reads its own from
        // there.
        c.answers = "ab.POV\n0\n1\nZero\n\n" + zero_answers;
        c.console = banner + questions + "The File AB.POV does not exist or is corrupt.\n" +
                    hit_key + banner + questions + closing("SCENE000.POV");
        // The status stays at its default of 0: a refused attempt leaves no mark on a later one
        // that succeeds, neither in the status nor in the folder.
        c.outputs = zero_outputs();
        cases.push_back(c);
    }
    // The animation name "a b" would be refused as well. Only the file-name message is expected,
    // and that fixes the order of the two checks.
    cases.push_back(refused_case("FileNameGuardComesBeforeTheAnimationName", {}, "scn\n1\n2\na b\n",
                                 "The File SCN does not exist or is corrupt.\n" + hit_key));

    // ---- the starting-frame guard
    {
        Case c;
        c.name = "MissingFirstFrameSceneFailsAndTheNewAttemptSucceeds";
        c.inputs = zero_inputs();
        // The missing file is the scene of frame 5, the first frame. The scan list made by this
        // attempt must be gone at the end, because the second attempt succeeds and deletes its
        // work files.
        c.answers = "SCENE000.POV\n5\n6\nWalk\n\n" + zero_answers;
        c.console =
            banner + questions + invalid_start + banner + questions + closing("SCENE000.POV");
        c.outputs = zero_outputs();
        cases.push_back(c);
    }
    {
        Case c = refused_case("MissingFirstFrameSceneLeavesAnEmptyObjectList", {},
                              "SCENE000.POV\n5\n6\nWalk\n", invalid_start);
        // The list is created before the scene is opened, so it is left behind with nothing in it.
        c.outputs["@Temp.lst"] = "";
        cases.push_back(c);
    }
    {
        Case c = refused_case("PlainMarkerWithoutCommentEndFailsTheScan",
                              {{"SCENE001.POV", crlf({"/* object A */", "/* object Body"})}},
                              "SCENE000.POV\n1\n2\nWalk\n", invalid_start);
        // The first marker had been written before the second, which lacks its comment end,
        // stopped the scan. The two closing empty lines are missing for the same reason.
        c.outputs["@Temp.lst"] = "A\r\n";
        cases.push_back(c);
    }
    {
        Case c = refused_case("CloneMarkerWithoutBlankAfterItsNameFailsTheScan",
                              {{"SCENE001.POV", crlf({"/*C object Wheel2*/"})}},
                              "SCENE000.POV\n1\n2\nWalk\n", invalid_start);
        c.outputs["@Temp.lst"] = "";
        cases.push_back(c);
    }

    // ---- frame ranges refused where N is computed
    for (const auto &[name, first, last] :
         std::vector<std::tuple<std::string, std::string, std::string>>{
             {"LastFrameEqualToFirstIsAnInvalidEndingFrame", "3", "3"},
             {"LastFrameOneBelowFirstIsAnInvalidEndingFrame", "3", "2"},
             {"IntervalAbove32767IsAnInvalidEndingFrame", "-32768", "32767"},
             {"IntervalBelowMinus32768IsAnInvalidEndingFrame", "32767", "-32768"}}) {
        Case c;
        c.name = name;
        c.inputs = zero_inputs();
        // The scenes of frame 0 are there, so only the range can be at fault. From -32768 to 32767
        // the interval is 65535, and the other way round -65535; each end fits 16 bits but the
        // difference does not.
        c.answers = "SCENE000.POV\n" + first + "\n" + last + "\nWalk\n\n";
        c.console = banner + questions + invalid_end;
        // No outputs are named: the check comes before the scan, so not even @Temp.lst may appear.
        c.status = 1;
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "FrameRangeIsCheckedBeforeTheFileName";
        // "scn" has no dot and would fail the file-name guard. The expected text is the one for
        // the ending frame, so the range is looked at first.
        c.answers = "scn\n3\n3\nWalk\n\n";
        c.console = banner + questions + invalid_end;
        c.status = 1;
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "EndOfInputAtTheKeyWaitOfTheEndingFrameGuard";
        c.answers = "SCENE000.POV\n3\n3\nWalk\n";
        // There is no fifth line for the key wait, and the end of input adds the last line end.
        // Compared with the rows before it, this is the only difference a user could see.
        c.console = banner + questions + invalid_end + "\n";
        c.status = 1;
        cases.push_back(c);
    }

    // ---- animation names refused before any file is created
    const Files cart = cart_inputs();
    for (const auto &[name, typed, caps] :
         std::vector<std::tuple<std::string, std::string, std::string>>{
             {"AnimationNameWithInnerBlank", "a b", "A B"},
             {"AnimationNameWithBlankInsideItsFirstFive", "ab cdef", "AB CD"},
             {"AnimationNameWithSemicolon", "ab;c", "AB;C"},
             {"AnimationNameWithStar", "x*", "X*"},
             {"AnimationNameWithTab", "a\tb", "A\tB"},
             {"EmptyAnimationName", "", ""},
             {"AnimationNameOfBlanksOnly", "   ", ""}}) {
        // The cart scene is complete, so each of these runs would succeed if the name were
        // accepted, and the unchanged folder shows that the refusal comes before the scan creates
        // its list.
        cases.push_back(refused_case(name + "IsRefused", cart,
                                     "SCENE000.POV\n1\n4\n" + typed + "\n",
                                     animation_invalid(caps)));
    }
    // "SCENE" with the frame text and ".POV" gives SCENE001.POV, the very scene that is about to
    // be scanned.
    cases.push_back(refused_case("AnimationNameOfTheModellerScenesIsRefused", cart,
                                 "SCENE000.POV\n1\n4\nSCENE\n", animation_overwrites("SCENE")));
    cases.push_back(refused_case("AnimationNameOfTheModellerScenesInOtherCaseIsRefused", cart,
                                 "SCENE000.POV\n1\n4\nscene\n", animation_overwrites("SCENE")));
    // The typed path starts with "./" and the output name does not. A plain comparison of the two
    // texts would miss that they are the same file.
    cases.push_back(refused_case("AnimationNameOverwritingTheModellerSceneThroughAPathIsRefused",
                                 cart, "./SCENE000.POV\n1\n4\nSCENE\n",
                                 animation_overwrites("SCENE")));
    // The frame scene of frame 1000 would be called "W1000.POV", which is the frame-zero scene.
    // The scenes derived from the base "W1" would be "W1999.POV" and "W11000.POV", so a check
    // against those alone would let this through.
    cases.push_back(refused_case("AnimationNameOverwritingOnlyTheFrameZeroSceneIsRefused",
                                 {{"W1000.POV", crlf({"// frame zero"})}},
                                 "W1000.POV\n999\n1000\nW\n", animation_overwrites("W")));
    cases.push_back(refused_case("NameRuleIsCheckedBeforeTheOverwriteRule", cart,
                                 "SCENE000.POV\n1\n4\nSC;\n", animation_invalid("SC;")));
    for (const auto &[name, zero, anim, caps] :
         std::vector<std::tuple<std::string, std::string, std::string, std::string>>{
             {"OverwriteOfFrameZeroInOtherLetterCase", "scene000.pov", "SCENE", "SCENE"},
             {"OverwriteOfFrameZeroGivenWithDotSlash", "./SCENE000.POV", "Scene", "SCENE"},
             {"OverwriteOfFrameZeroInSubdirectoryThroughDotDot", "sub/../SCENE000.POV", "scene",
              "SCENE"}}) {
        Case c;
        c.name = name;
        // The range is 0 to 1, so the frame scene of frame 0 is the one that would land on this
        // file.
        c.inputs["SCENE000.POV"] = crlf({"/* object Body */", "texture { Chrome }"});
        // Its purpose is to make the folder "sub" exist, so that "sub/../SCENE000.POV" can be
        // followed to the scene in the current folder.
        c.inputs["sub/keep.txt"] = "x";
        c.answers = zero + "\n0\n1\n" + anim + "\n\n";
        c.console = banner + questions + "Animation name " + caps +
                    " would overwrite the scene files.\n" + hit_key + banner + q1 + "\n";
        c.status = 1;
        cases.push_back(c);
    }
    {
        // The frame scene of frame 1 would name the modeller scene of frame 1
        // (scene001.POV and SCENE001.POV ignoring letter case).
        Case c;
        c.name = "OverwriteOfAFrameSceneInOtherLetterCase";
        c.inputs["SCENE000.POV"] = crlf({"/* object A */", "texture { T }"});
        // Letter case is ignored when scenes are opened, so "scene001.POV" has to count as this
        // file even on a file system that keeps the two names apart.
        c.inputs["SCENE001.POV"] = crlf({"/* object A */"});
        c.answers = "scene000.pov\n1\n2\nscene\n\n";
        c.console = banner + questions + "Animation name SCENE would overwrite the scene files.\n" +
                    hit_key + banner + q1 + "\n";
        c.status = 1;
        cases.push_back(c);
    }

    // ---- the ending-frame guard during the frame loop
    {
        Case c;
        c.name = "IncludeMissingForFrameThreeKeepsTheFirstTwoFrames";
        c.inputs["SCENE001.POV"] = crlf({"/* object Body */"});
        c.inputs["SCENE000.POV"] = crlf({"/* object Body */", "texture { Chrome }"});
        // The include files stop at frame 2 while the answers ask for frame 3. The headers are
        // still worked out for the range 1 to 3, so their rate lines are those of two intervals.
        for (int k = 1; k <= 2; ++k) {
            std::string n = std::to_string(k);
            c.inputs["SCENE00" + n + ".inc"] =
                crlf({"object { Body", " translate <" + n + " 0 0>"});
            c.outputs["Walk00" + n + ".POV"] =
                crlf(header(1, 3, k, "SCENE000.POV") +
                     Lines{"composite { ", "Body", " translate <" + n + " 0 0>", "}", ""});
        }
        c.answers = "SCENE000.POV\n1\n3\nWalk\n\n";
        c.console = banner + questions + invalid_end;
        c.status = 1;
        // The third frame has neither a batch line nor a scene, so its include file is opened
        // before either is written. What the first two frames produced is kept.
        c.outputs["Anim.bat"] = batch("Walk", 1, 2);
        c.outputs["povray.def"] = povray_def;
        c.outputs["@Temp.lst"] = "Body\r\n\r\n\r\n";
        cases.push_back(c);
    }
    {
        Case c =
            bare_case("CameraWithOnlySevenLinesAfterItFails", "SCENE000.POV", "SCENE", 1, "Walk");
        // The block has eight lines where nine are needed, so the read of the ninth runs past the
        // end of the file.
        c.inputs["SCENE001.inc"] =
            crlf({"camera {", " c2", " c3", " c4", " c5", " c6", " c7", " c8"});
        // The lines are written as they are read, so the scene ends where the input did. The
        // seventh has already been replaced, and the empty line that would close the block is
        // missing.
        c.outputs["Walk001.POV"] = crlf(header(1, 2, 1, "SCENE000.POV") +
                                        Lines{"camera {", " c2", " c3", " c4", " c5", " c6",
                                              "        right <Aspect 0 0>", " c8"});
        c.outputs.erase("Walk002.POV");
        c.outputs.erase("Mesh.tex");
        // Frame 1 has its batch line although its scene is incomplete, since the line is written
        // once the include file is open and before its contents are copied.
        c.outputs["Anim.bat"] = batch("Walk", 1, 1);
        c.outputs["@Temp.lst"] = "\r\n\r\n";
        c.answers += "\n";
        c.console = banner + questions + invalid_end;
        c.status = 1;
        cases.push_back(c);
    }
    {
        Case c =
            bare_case("SpotlightWithOnlyNineLinesAfterItFails", "SCENE000.POV", "SCENE", 1, "Walk");
        Lines spot = {"s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8", "s9"};
        c.inputs["SCENE001.inc"] = crlf(Lines{"/* spotlight S */"} + spot);
        // The marker line itself is not copied. Of the ten lines due after it nine were there, and
        // all nine are in the scene without a closing empty line.
        c.outputs["Walk001.POV"] = crlf(header(1, 2, 1, "SCENE000.POV") + spot);
        c.outputs.erase("Walk002.POV");
        c.outputs.erase("Mesh.tex");
        c.outputs["Anim.bat"] = batch("Walk", 1, 1);
        c.outputs["@Temp.lst"] = "\r\n\r\n";
        c.answers += "\n";
        c.console = banner + questions + invalid_end;
        c.status = 1;
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "PlacementMatchOnTheLastLineFails";
        c.inputs["SCENE001.POV"] = crlf({"/* object Body */"});
        // The match asks for the line after it, and there is none. Had the name matched nothing,
        // the composite would simply have been empty.
        c.inputs["SCENE001.inc"] = crlf({"// placement", "object { Body"});
        c.inputs["SCENE002.inc"] = "";
        c.answers = "SCENE000.POV\n1\n2\nWalk\n\n";
        c.console = banner + questions + invalid_end;
        c.status = 1;
        // The two opening lines of the composite are already written when the placement is looked
        // for, and the closing brace is not reached.
        c.outputs["Walk001.POV"] =
            crlf(header(1, 2, 1, "SCENE000.POV") + Lines{"composite { ", "Body"});
        c.outputs["Anim.bat"] = batch("Walk", 1, 1);
        c.outputs["povray.def"] = povray_def;
        c.outputs["@Temp.lst"] = "Body\r\n\r\n\r\n";
        cases.push_back(c);
    }
    {
        // An empty object name matches every short line: the last line of
        // the include file matches and the placement read runs past its end.
        Case c;
        c.name = "EmptyObjectNameMatchingTheLastLineEndsTheRun";
        c.inputs["SCENE000.POV"] = crlf({"// frame zero"});
        // The first name ends one character before the comment end, which makes it "Bod" and lets
        // it match the include line below. The second marker gives the empty name.
        c.inputs["SCENE001.POV"] = crlf({"/* object Body*/", "/* object  */"});
        c.inputs["SCENE001.inc"] = crlf({"object { Bod", " t"});
        c.inputs["SCENE002.inc"] = c.inputs["SCENE001.inc"];
        c.answers = "SCENE000.POV\n1\n2\nW\n";
        c.console = banner + questions + invalid_end + "\n";
        c.status = 1;
        // Two object names, the second of them empty, and then the two closing empty lines, so
        // three empty lines in a row follow "Bod".
        c.outputs["@Temp.lst"] = crlf({"Bod", "", "", ""});
        // The object Bod is finished normally. For the empty name the line " t" has nothing at the
        // place of the name and so matches, but no line follows it.
        c.outputs["W001.POV"] =
            crlf(header(1, 2, 1, "SCENE000.POV") +
                 Lines{"composite { ", "Bod", " t", "}", "", "composite { ", ""});
        c.outputs["Anim.bat"] = batch("W", 1, 1);
        c.outputs["povray.def"] = povray_def;
        cases.push_back(c);
    }

    // ---- the ending-frame guard in the wrap-up
    cases.push_back(wrapup_failure(
        "TextureOverSeveralLinesFailsTheMeshTexture",
        {{"SCENE000.POV", crlf({"/* object Body */", "texture {", " Chrome", "}"})}},
        {{"@Obj.lst", "Body\r\n"}, {"@Tex.lst", ""}, {"Mesh.tex", crlf(mesh_head)}}));
    // The line is eight characters long, so there is no position 11 to take a name from. It fails
    // before the name is written, which leaves both lists empty.
    cases.push_back(
        wrapup_failure("CommentEndWithoutBlankAfterPositionElevenFails",
                       {{"SCENE000.POV", crlf({"/*Body*/", "texture { T }"})}},
                       {{"@Obj.lst", ""}, {"@Tex.lst", ""}, {"Mesh.tex", crlf(mesh_head)}}));
    // A is paired with T1 and its declaration is in Mesh.tex before B finds no texture left. The
    // lists are complete by then, and they stay behind because the run fails.
    cases.push_back(wrapup_failure(
        "MoreObjectNamesThanTexturesFails",
        {{"SCENE000.POV", crlf({"/* object A */", "texture { T1 }", "/* object B */"})}},
        {{"@Obj.lst", "A\r\nB\r\n"},
         {"@Tex.lst", "T1\r\n"},
         {"Mesh.tex", crlf(mesh_head + Lines{"#declare A_C1 = texture { T1 }"})}}));
    // With no frame-zero scene to read, neither the two lists nor Mesh.tex appear. That sets this
    // failure apart from the ones that come while the scene is being read.
    cases.push_back(wrapup_failure("MissingFrameZeroSceneFailsTheWrapUp", {}, {}));
    {
        // A "*/" line without a blank from position 11 on ends the run while
        // the texture file is written: only its head is there.
        Case c;
        c.name = "MarkerWithoutBlankAfterTheNameInFrameZero";
        // The third line is the one that fails. The pair before it has gone into the lists, but
        // pairing has not begun, so Mesh.tex holds no declaration for A, and the texture U is not
        // reached.
        c.inputs["SCENE000.POV"] =
            crlf({"/* object A */", "texture { T }", "/* object Body*/", "texture { U }"});
        c.inputs["SCENE001.POV"] = crlf({"// none"});
        c.inputs["SCENE001.inc"] = "";
        c.inputs["SCENE002.inc"] = "";
        c.answers = "SCENE000.POV\n1\n2\nW\n";
        c.console = banner + questions + invalid_end + "\n";
        c.status = 1;
        for (int f : {1, 2})
            c.outputs[file_name("W", f, ".POV")] = crlf(header(1, 2, f, "SCENE000.POV"));
        c.outputs["Anim.bat"] = batch("W", 1, 2);
        c.outputs["povray.def"] = povray_def;
        c.outputs["@Temp.lst"] = crlf({"", ""});
        c.outputs["@Obj.lst"] = crlf({"A"});
        c.outputs["@Tex.lst"] = crlf({"T"});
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
        // The leading blank goes into the include line of each frame scene, since that line
        // repeats the name as typed.
        c.answers = " SCENE000.POV\n1\n2\nW\n";
        c.console = banner + questions + invalid_end + "\n";
        c.status = 1;
        for (int f : {1, 2})
            c.outputs[file_name("W", f, ".POV")] = crlf(header(1, 2, f, " SCENE000.POV"));
        c.outputs["Anim.bat"] = batch("W", 1, 2);
        c.outputs["povray.def"] = povray_def;
        c.outputs["@Temp.lst"] = crlf({"", ""});
        cases.push_back(c);
    }
    return cases;
}

// ---------------------------------------------------------------- end of input

// Standard input ends at a question or at a key wait.
std::vector<Case> end_of_input_cases() {
    std::vector<Case> cases;

    // The third column holds the questions that have been asked when the input runs out; the body
    // adds the banner and the closing line end. The loop names strings and not numbers, so an
    // answer can be cut off at any byte.
    for (const auto &[name, answers, console] :
         std::vector<std::tuple<std::string, std::string, std::string>>{
             {"EndOfInputAtTheFrameZeroQuestion", "", q1},
             {"EndOfInputAtTheFirstFrameQuestion", "SCENE000.POV\n", q1 + q2},
             {"EndOfInputAtTheLastFrameQuestion", "SCENE000.POV\n1\n", q1 + q2 + q3},
             {"EndOfInputAtTheAnimationNameQuestion", "SCENE000.POV\n1\n4\n", questions}}) {
        Case c;
        c.name = name;
        // A complete scene is in the folder, and it must come back unchanged: nothing is created
        // until the four questions have been answered.
        c.inputs = cart_inputs();
        c.answers = answers;
        c.console = banner + console + "\n";
        c.status = 1;
        cases.push_back(c);
    }
    {
        Case c = refused_case("EndOfInputAtTheKeyWaitOfTheStartingFrameGuard", {},
                              "SCENE000.POV\n5\n6\nWalk\n", invalid_start);
        // Replaces the answers set by refused_case, which end in a line for the key prompt. The
        // console has to be replaced too, since without that line there is no new attempt and so
        // no second banner.
        c.answers = "SCENE000.POV\n5\n6\nWalk\n";
        c.console = banner + questions + invalid_start + "\n";
        c.outputs["@Temp.lst"] = "";
        cases.push_back(c);
    }
    return cases;
}
// The fixture holds nothing. It lets one test body serve all the tables below, each under a prefix
// of its own.
class KorvenRun : public testing::TestWithParam<Case> {};

TEST_P(KorvenRun, ConsoleFilesAndStatusAreExact) {
    const Case &c = GetParam();
    // A fresh folder for each row, so that no file of one run can be taken for an input or an
    // output of another. It has to outlive the run and the reading of the tree.
    const TempDir dir("korven-accept");
    write_files(dir.path(), c.inputs);
    const RunResult r = run_korven(dir, c.answers);
    EXPECT_EQ(c.console, r.out);
    EXPECT_EQ(c.status, r.status);
    // Where a name is both an input and an output, the output's text must be the one expected.
    // Inputs not replaced stay in the set, so a run that changes or deletes one of them fails.
    Files expected = c.inputs + c.outputs;
    for (const auto &n : c.gone)
        expected.erase(n);
    Files actual = read_tree(dir.path());
    // These files were not added to the expected set, so they are taken out of the actual one once
    // they have been counted. A missing file is reported by the count and not by the comparison of
    // the trees.
    for (const auto &n : c.unread) {
        EXPECT_EQ(1u, actual.count(n)) << n;
        actual.erase(n);
    }
    expect_same_tree(expected, actual);
}

// Gives the row's own name to the test in place of an index, so a single row can be picked out
// with a filter and keeps its name when others are added before it.
std::string case_name(const testing::TestParamInfo<Case> &info) {
    return info.param.name;
}

// The tables share the fixture and the test body and differ in their prefix, so a whole group can
// be run by itself.
INSTANTIATE_TEST_SUITE_P(CompleteRuns, KorvenRun, testing::ValuesIn(complete_run_cases()),
                         case_name);
INSTANTIATE_TEST_SUITE_P(FrameRanges, KorvenRun, testing::ValuesIn(frame_range_cases()), case_name);
INSTANTIATE_TEST_SUITE_P(NamesAndAnswers, KorvenRun, testing::ValuesIn(name_and_answer_cases()),
                         case_name);
INSTANTIATE_TEST_SUITE_P(ObjectScan, KorvenRun, testing::ValuesIn(scan_cases()), case_name);
INSTANTIATE_TEST_SUITE_P(Guards, KorvenRun, testing::ValuesIn(guard_cases()), case_name);
INSTANTIATE_TEST_SUITE_P(EndOfInput, KorvenRun, testing::ValuesIn(end_of_input_cases()), case_name);

TEST(KorvenRunTwice, SecondRunWritesTheSameFiles) {
    Case c = cart_case("twice", "SCENE000.POV", "SCENE000.POV", "Walk", "Walk");
    const TempDir dir("korven-accept");
    write_files(dir.path(), c.inputs);
    // The second run uses the same folder and so starts with the outputs of the first in place.
    const RunResult first = run_korven(dir, c.answers);
    // The snapshot must be taken before the second run, because that run writes to the same names.
    const Files after_first = read_tree(dir.path());
    const RunResult second = run_korven(dir, c.answers);
    EXPECT_EQ(c.console, first.out);
    EXPECT_EQ(c.console, second.out);
    EXPECT_EQ(0, second.status);
    expect_same_tree(after_first, read_tree(dir.path()));
}

// ---------------------------------------------------------------- long runs

// Rate lines of longer runs without objects (empty include files), with the
// item blanks: frame position k, line number in the frame scene, text.
struct RateLine {
    // Counted from 1 at the first frame of the run, so it is a frame number only when the range
    // starts at 1.
    int k;
    int line;
    std::string text;
};

// These runs are too long to list in full in rates, so they name single lines to look at. The
// range must stay below frame 100, because the test body pads the numbers by hand for one and two
// digits.
struct LongRun {
    std::string name;
    int first;
    int last;
    std::vector<RateLine> lines;
};

std::ostream &operator<<(std::ostream &os, const LongRun &r) {
    return os << r.name;
}

std::vector<LongRun> long_runs() {
    std::vector<LongRun> runs;
    // Thirty frames make 29 intervals, so the spin advances by 360 / 29, which is 12.41379 at the
    // second frame, and reaches 360 at the thirtieth.
    LongRun r29{"ThirtyFrames", 1, 30, {}};
    r29.lines = {
        {1, 1, "#declare Frame =  1 "},
        {1, 2, "#declare OneSpin =  0 "},
        {2, 2, "#declare OneSpin =  12.41379 "},
        {2, 3, "#declare F_Rate =  3.448276E-02 "},
        {28, 4, "#declare B_Rate =  6.896538E-02 "},
        {29, 4, "#declare B_Rate =  .0344826 "},
        {16, 6, "#declare DipRate =  1.466584E-03 "},
        {16, 9, "#declare Phase2 =  1 "},
        {17, 9, "#declare Phase2 =  0 "},
        {30, 1, "#declare Frame =  30 "},
        {30, 2, "#declare OneSpin =  360 "},
        {30, 3, "#declare F_Rate = 1"},
        {30, 4, "#declare B_Rate = 0"},
        {30, 5, "#declare PulseRate = 0"},
        {30, 6, "#declare DipRate = 1"},
        {30, 7, "#declare DoubleDip = 0"},
        {30, 8, "#declare QuadDip = 0"},
        {30, 9, "#declare Phase2 =  .8666667 "},
        {30, 10, "#declare Phase3 =  .9000001 "},
    };
    // The step is one tenth and rounding has added up to .9000001 by position 10. Position 11 is
    // back at 0 and not at a value just above 1, and the count starts over.
    const char *phase3[] = {" 0 ",  " .1 ", " .2 ",       " .3 ",       " .4 ", " .5 ",
                            " .6 ", " .7 ", " .8000001 ", " .9000001 ", " 0 ",  " .1 "};
    for (int k = 1; k <= 12; ++k)
        r29.lines.push_back({k, 10, std::string("#declare Phase3 = ") + phase3[k - 1]});
    // The step is one third here. Position 4 does reach 1 and is kept, and the fall back to 0
    // comes at position 5, so a value of exactly 1 is still within the phase.
    const char *phase10[] = {" 0 ", " .3333333 ", " .6666667 ", " 1 ", " 0 ", " .3333333 "};
    for (int k = 1; k <= 6; ++k)
        r29.lines.push_back({k, 13, std::string("#declare Phase10 = ") + phase10[k - 1]});
    runs.push_back(r29);
    // Twenty intervals give round steps, 360 / 20 = 18 and 1 / 20 = .05, and serve as a simple
    // check beside the thirty frames.
    runs.push_back({"TwentyOneFrames",
                    1,
                    21,
                    {{2, 2, "#declare OneSpin =  18 "},
                     {2, 3, "#declare F_Rate =  .05 "},
                     {21, 1, "#declare Frame =  21 "}}});
    return runs;
}

class KorvenLongRun : public testing::TestWithParam<LongRun> {};

// Splits only at CR LF, so a stray CR or LF stays inside its line and shows up in the comparison.
// A text ending in CR LF gives no empty item at the end: "a\r\n\r\n" becomes "a" and "".
Lines split_crlf(const std::string &text) {
    Lines lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            // The added words keep a last line without its line end from passing for a complete
            // one.
            lines.push_back(text.substr(at) + "<no line end>");
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

TEST_P(KorvenLongRun, RateLinesAppearAsListed) {
    const LongRun &run = GetParam();
    const TempDir dir("korven-accept");
    Files inputs = {{"SCENE000.POV", crlf({"// frame zero"})},
                    {"SCENE001.POV", crlf({"// nothing to scan"})}};
    std::string anim_bat;
    for (int f = run.first; f <= run.last; ++f) {
        // Pads one and two digits only: 7 gives "007" and 30 gives "030", but 100 would give
        // "0100". The runs listed above stay within that.
        std::string t = (f < 10 ? "00" : "0") + std::to_string(f);
        inputs["SCENE" + t + ".inc"] = "";
        anim_bat += "CALL POVRAY -iLong" + t + ".pov -oLong" + t + ".tga\r\n";
    }
    write_files(dir.path(), inputs);
    const RunResult r = run_korven(dir, "SCENE000.POV\n" + std::to_string(run.first) + "\n" +
                                            std::to_string(run.last) + "\nLong\n");
    EXPECT_EQ(banner + questions + closing("SCENE000.POV"), r.out);
    EXPECT_EQ(0, r.status);
    Files files = read_tree(dir.path());
    // The inputs are still there, and on top of them come one scene per frame and the three files
    // Anim.bat, povray.def and Mesh.tex. For thirty frames that is 32 + 30 + 3 = 65, so a leftover
    // work file would show. The count has to be taken before the lookups below, because operator[]
    // adds an empty entry for a missing name.
    EXPECT_EQ(inputs.size() + static_cast<size_t>(run.last - run.first + 1) + 3, files.size());
    EXPECT_EQ(anim_bat, files["Anim.bat"]);
    EXPECT_EQ(povray_def, files["povray.def"]);
    EXPECT_EQ(crlf(mesh_head), files["Mesh.tex"]);
    for (const auto &l : run.lines) {
        int f = run.first + l.k - 1;
        std::string t = (f < 10 ? "00" : "0") + std::to_string(f);
        // This has to stop the test and not just record a failure, since the lookup that follows
        // would otherwise add the missing file as an empty text.
        ASSERT_EQ(1u, files.count("Long" + t + ".POV")) << t;
        Lines lines = split_crlf(files["Long" + t + ".POV"]);
        // Without objects a frame scene is exactly the 18 header lines. Stopping here when the
        // number is different also keeps the index below within the list.
        ASSERT_EQ(18u, lines.size()) << t;
        EXPECT_EQ(l.text, lines[static_cast<size_t>(l.line - 1)])
            << "frame " << f << " line " << l.line;
    }
}

// The names come straight from the runs, so the rules for test names apply to them as they do to
// the rows of the other tables.
INSTANTIATE_TEST_SUITE_P(Runs, KorvenLongRun, testing::ValuesIn(long_runs()),
                         [](const testing::TestParamInfo<LongRun> &row) { return row.param.name; });

} // namespace
