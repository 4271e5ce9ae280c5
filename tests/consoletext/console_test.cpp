/*
 * Checks the typed-answer side of consoletext at two levels: the number parser directly in this
 * process, and the prompting calls through a separate probe program. A dialogue row supplies the
 * probe's steps and its whole standard input, run_probe starts it, and the output and exit status
 * that come back are compared with the row. Running the dialogue in a child process makes an end
 * of input visible as an exit status.
 */
#include "consoletext.h"

#include "program_run.h"

#include <gtest/gtest.h>

#include <vector>

using namespace consoletext;

namespace {

struct AnswerCase {
    std::string answer;
    bool valid;
    int value;
};

// Blank text counts as 0, and the limit is judged by value rather than by length: a long run of
// zeros before a 1 is still 1, while 32768 is one past the top and refused.
TEST(ConsoleTextNumberAnswer, SixteenBitWholeNumbers) {
    const std::vector<AnswerCase> cases = {
        {"", true, 0},       {"   ", true, 0},       {"\t", true, 0},
        {"7", true, 7},      {" 42 ", true, 42},     {"\t-5\t", true, -5},
        {"+12", true, 12},   {"32767", true, 32767}, {"-32768", true, -32768},
        {"0007", true, 7},   {"-0", true, 0},        {"000000000000000000001", true, 1},
        {"32768", false, 0}, {"-32769", false, 0},   {"99999999999999999999", false, 0},
        {"1.5", false, 0},   {"1e3", false, 0},      {"abc", false, 0},
        {"12a", false, 0},   {"+", false, 0},        {"-", false, 0},
        {"1 2", false, 0},   {"--1", false, 0},      {"+-1", false, 0},
        {"0x10", false, 0},  {"1\r", false, 0},
    };
    for (const auto &c : cases) {
        // No row expects -999, so a parser that reports success without storing a value is caught.
        int value = -999;
        EXPECT_EQ(parse_number_answer(c.answer, value), c.valid) << '"' << c.answer << '"';
        if (c.valid) {
            EXPECT_EQ(value, c.value) << '"' << c.answer << '"';
        }
    }
}

struct ProbeRun {
    std::string output;
    int status;
};

// Runs the probe with `input` as standard input (a file, not a terminal).
ProbeRun run_probe(const std::vector<std::string> &steps, const std::string &input) {
    support::RunOptions options;
    options.input = input;
    const support::RunResult r = support::run_program(CONSOLE_PROBE, steps, options);
    return {r.out, r.status};
}

struct DialogueCase {
    const char *what;
    std::vector<std::string> steps;
    std::string input, output;
    int status;
};

// Answers are not echoed, so a retry follows directly on the prompt: 1.5 and abc each give "Redo
// from start" and the question again, then 12 prints <12>. At end of input a line end is printed
// and the status is 1.
TEST(ConsoleTextDialogue, ScriptedAnswers) {
    const std::vector<DialogueCase> cases = {
        {"text answer kept exactly, no echo, no line end",
         {"t:Name "},
         " a, \"b\" \r\n",
         "Name ? [ a, \"b\" ]\n",
         0},
        {"LF alone ends a line", {"t:A ", "t:B "}, "x\ny\n", "A ? [x]\nB ? [y]\n", 0},
        {"last answer without line end", {"t:A "}, "last", "A ? [last]\n", 0},
        {"number after retries",
         {"n:First "},
         "1.5\nabc\n 12 \n",
         "First ? Redo from start\nFirst ? Redo from start\nFirst ? <12>\n",
         0},
        {"empty number answer is 0", {"n:N "}, "\n", "N ? <0>\n", 0},
        {"end of input at a question", {"t:A ", "t:B "}, "x\n", "A ? [x]\nB ? \n", 1},
        {"end of input at a number retry", {"n:N "}, "x\n", "N ? Redo from start\nN ? \n", 1},
        {"end of input at once", {"n:N "}, "", "N ? \n", 1},
        {"key wait discards one line", {"k", "t:A "}, "any key text\nnext\n", "K\nA ? [next]\n", 0},
        {"key wait at end of input", {"k"}, "", "\n", 1},
        {"key wait takes a last line without line end", {"k"}, "x", "K\n", 0},
        {"no screen control off a terminal", {"screen"}, "", "shown\n", 0},
    };
    for (const auto &c : cases) {
        const ProbeRun run = run_probe(c.steps, c.input);
        EXPECT_EQ(run.output, c.output) << c.what;
        EXPECT_EQ(run.status, c.status) << c.what;
    }
}

} // namespace
