// The number answer of the console questions against a reference rule
// written the plain way: blanks (space, TAB) around it dropped, empty reads
// 0, else an optional sign and one or more digits whose value lies within
// -32768..32767. Any disagreement aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "consoletext.h"

namespace {

bool reference_rule(const std::string &answer, int &value) {
    const auto first = answer.find_first_not_of(" \t");
    if (first == std::string::npos) {
        value = 0;
        return true;
    }
    const auto last = answer.find_last_not_of(" \t");
    std::string body = answer.substr(first, last - first + 1);
    bool negative = false;
    if (body[0] == '+' || body[0] == '-') {
        negative = body[0] == '-';
        body.erase(0, 1);
    }
    if (body.empty()) return false;
    for (const char c : body)
        if (c < '0' || c > '9') return false;
    // Leading zeros do not count towards the size of the value.
    const auto nonzero = body.find_first_not_of('0');
    const std::string digits = nonzero == std::string::npos ? "0" : body.substr(nonzero);
    if (digits.size() > 5) return false;
    const long magnitude = std::stol(digits);
    const long signed_value = negative ? -magnitude : magnitude;
    if (signed_value < -32768 || signed_value > 32767) return false;
    value = static_cast<int>(signed_value);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string answer(reinterpret_cast<const char *>(data), size);
    int value = 12345, expected = 54321;
    const bool accepted = consoletext::parse_number_answer(answer, value);
    const bool expected_accepted = reference_rule(answer, expected);
    if (accepted != expected_accepted) std::abort();
    if (accepted && value != expected) std::abort();
    return 0;
}
