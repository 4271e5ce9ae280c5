// consoletext: what KORVEN and PELVAR share. BASIC-style text handling with
// 1-based positions, the number texts of the rate lines and counters, line
// files with CR LF ends, and the console dialogue with its key wait.
//
// Failures of text and file operations are thrown as TextFailure; the
// programs catch them in their active failure guard (a try block around the
// guarded steps), so every file opened inside the guard is closed by
// unwinding before the guard prints its message and waits for a key.
#pragma once

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>

#include "input_files.h"

namespace consoletext {

// A failed text or file operation: caught by the program's active guard.
struct TextFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Thrown when the program must end now (standard input ended at a question
// or key wait, or a guard that ends the program). main catches it and
// returns `status`, so open files are flushed and closed on the way out.
struct ProgramEnd {
    int status;
};

// ---------------------------------------------------------------- text
// Positions are 1-based, as in BASIC. The position of a text is that of its
// first occurrence; 0 when absent.

// Position of `what` in `s`, searching from `start`. start < 1 is a
// failure; a start past the end gives 0. An empty `what` is found at
// `start` when start <= length + 1 (BASIC's INSTR).
int text_pos(const std::string &s, const std::string &what, int start = 1);
bool text_has(const std::string &s, const std::string &what);
// True when `s` begins with `what` (found at position 1).
bool text_begins(const std::string &s, const std::string &what);

// LEFT$, MID$ and RIGHT$. A negative length, or a MID$ start below 1, is a
// failure; a start past the end gives the empty text; a length past the
// end gives what there is.
std::string text_left(const std::string &s, int n);
std::string text_mid(const std::string &s, int start, int n);
std::string text_mid(const std::string &s, int start); // to the end
std::string text_right(const std::string &s, int n);

// Stripping removes spaces only; a TAB stays.
std::string strip_blanks(const std::string &s);
std::string strip_leading(const std::string &s);
std::string strip_trailing(const std::string &s);

// ASCII letters a-z to capitals; every other byte unchanged.
std::string capitals(const std::string &s);

// ---------------------------------------------------------------- numbers
// Number text of a single-precision value: "0" for zero; otherwise the
// exact value rounded to 7 significant digits (halves up), trailing zeros
// removed, in plain notation without a leading zero (".5", "360") or in E
// notation ("3.448276E-02", "1E+07"); "-" in front of a negative value.
std::string number_text(float x);
// Integer item: sign position ("-" or a blank), the digits, a blank.
std::string integer_item(long n);
// Single item: sign position, the number text of |x|, a blank.
std::string single_item(float x);

// ---------------------------------------------------------------- files
// Name of the input file to open for `name`: the rule all three programs
// share (input_files.h).
using input_files::resolve_input_name;

// True when two names name the same file: last components equal ignoring
// letter case and directory parts that are the same directory on disk.
bool same_file_name(const std::string &a, const std::string &b);

// A text file read line by line. A line ends at LF; a CR right before it
// is removed as well; a last line without a line end still counts.
class LineReader {
  public:
    // Opens the file (through resolve_input_name); failure if it cannot,
    // or if the name holds a NUL byte or leads to a folder.
    explicit LineReader(const std::string &name);
    // Next line; reading after the last line is a failure.
    std::string read_line();
    // True when no line is left.
    bool at_end();

  private:
    std::ifstream in_;
};

// A text file written line by line with CR LF ends. Writes that fail (full
// disk) are failures, detected at the latest by close().
class LineWriter {
  public:
    enum class Mode { create, append };
    // create replaces any earlier file of that name; failure if it cannot
    // be opened (a name holding a NUL byte names no file).
    LineWriter(const std::string &name, Mode mode);
    ~LineWriter(); // closes quietly when close() was not reached (unwinding)
    LineWriter(const LineWriter &) = delete;
    LineWriter &operator=(const LineWriter &) = delete;

    void write_line(const std::string &line); // the text and CR LF
    void write_text(const std::string &text); // no line end
    void close();                             // flush; failure if any write failed

  private:
    std::string name_;
    std::ofstream out_;
    bool closed_ = false;
};

// Deletes a file; a missing file is not an error.
void delete_file(const std::string &name);

// ---------------------------------------------------------------- console
// Prompt text and "? ", flush, then one line of standard input with its
// LF or CR LF removed and nothing else changed. End of input ends the
// program (a line end, then ProgramEnd{1}).
std::string ask_text(const std::string &prompt);
// As ask_text, read as a whole number: blanks (space, TAB) around it are
// ignored, an empty answer is 0, else an optional sign and digits within
// -32768..32767. Anything else prints "Redo from start" and asks again.
int ask_number(const std::string &prompt);
// The number rule of ask_number: true and the value when `answer` is one.
bool parse_number_answer(const std::string &answer, int &value);

void print_line(const std::string &text); // the text and "\n"
void print_text(const std::string &text); // no line end, flushed
void bell_line();                         // character 7, then "\n"

// Screen control, written only when standard output is a terminal.
void clear_screen();                   // ESC [2J ESC [H
void move_cursor(int row, int column); // ESC [row;columnH
// A progress line: on a terminal, the cursor moves to the row (column 1)
// and the text is printed with a line end; otherwise nothing.
void progress_line(int row, const std::string &text);

// Waits for one key press: raw single key on a terminal (Ctrl+C ends the
// program), one discarded line otherwise. End of input ends the program.
void wait_key();

bool stdin_is_terminal();
bool stdout_is_terminal();

} // namespace consoletext
