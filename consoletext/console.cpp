// The console dialogue: questions with "? ", number answers with their
// retry, and screen control that only a terminal gets. Everything goes
// through C stdio so prompts, answers and messages keep their order.
#include "consoletext.h"

#include <cstdio>
#include <unistd.h>

namespace consoletext {

namespace {

// One line of standard input without its LF (or CR LF); false at the end
// of input with nothing read. A last line without a line end counts.
bool read_input_line(std::string &line) {
    line.clear();
    bool any = false;
    for (;;) {
        const int c = std::getc(stdin);
        if (c == EOF) break;
        any = true;
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return true;
        }
        line += static_cast<char>(c);
    }
    return any;
}

[[noreturn]] void end_of_input() {
    std::fputs("\n", stdout);
    std::fflush(stdout);
    throw ProgramEnd{1};
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

bool stdin_is_terminal() {
    return isatty(STDIN_FILENO) == 1;
}
bool stdout_is_terminal() {
    return isatty(STDOUT_FILENO) == 1;
}

std::string ask_text(const std::string &prompt) {
    std::fputs(prompt.c_str(), stdout);
    std::fputs("? ", stdout);
    std::fflush(stdout);
    std::string answer;
    if (!read_input_line(answer)) end_of_input();
    return answer;
}

bool parse_number_answer(const std::string &answer, int &value) {
    std::size_t first = 0;
    std::size_t last = answer.size();
    while (first < last && is_blank(answer[first]))
        ++first;
    while (last > first && is_blank(answer[last - 1]))
        --last;
    if (first == last) {
        value = 0;
        return true;
    }
    bool negative = false;
    if (answer[first] == '+' || answer[first] == '-') {
        negative = answer[first] == '-';
        ++first;
    }
    if (first == last) return false;
    long magnitude = 0;
    for (std::size_t i = first; i < last; ++i) {
        const char c = answer[i];
        if (c < '0' || c > '9') return false;
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > 32768) magnitude = 32769; // out of range whatever follows
    }
    const long signed_value = negative ? -magnitude : magnitude;
    if (signed_value < -32768 || signed_value > 32767) return false;
    value = static_cast<int>(signed_value);
    return true;
}

int ask_number(const std::string &prompt) {
    for (;;) {
        int value = 0;
        if (parse_number_answer(ask_text(prompt), value)) return value;
        print_line("Redo from start");
    }
}

void print_line(const std::string &text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputs("\n", stdout);
}

void print_text(const std::string &text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void bell_line() {
    std::fputs("\a\n", stdout);
}

void clear_screen() {
    if (stdout_is_terminal()) std::fputs("\x1b[2J\x1b[H", stdout);
}

void move_cursor(int row, int column) {
    if (stdout_is_terminal()) std::fprintf(stdout, "\x1b[%d;%dH", row, column);
}

void progress_line(int row, const std::string &text) {
    if (!stdout_is_terminal()) return;
    move_cursor(row, 1);
    print_line(text);
    std::fflush(stdout);
}

// The key wait lives in key_wait.cpp; it shares end_of_input's rule.
void end_program_at_end_of_input() {
    end_of_input();
}

} // namespace consoletext
