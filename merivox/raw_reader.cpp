// The RAW triangle file reader: blank-separated tokens with nesting
// comments, read in large blocks, and assembled into triangle and
// object-name records of the chosen input format.
#include "raw_reader.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include "mesh.h"
#include "optimizer.h"

namespace {

constexpr size_t block_size = size_t{1} << 16;
constexpr size_t token_limit = 127; // characters of a token that are kept

bool is_blank(int c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
bool starts_number(char c) {
    return is_digit(c) || c == '+' || c == '-';
}

size_t skip_digits(const std::string &s, size_t i) {
    while (i < s.size() && is_digit(s[i]))
        ++i;
    return i;
}

// Double to float with overflow to infinity made explicit: from FLT_MAX
// plus half a unit in the last place on, the value rounds to infinity.
float to_float(double d) {
    constexpr double overflow = 0x1.ffffffp127;
    if (d >= overflow) return std::numeric_limits<float>::infinity();
    if (d <= -overflow) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

// Exact powers of ten in double.
constexpr double powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The unsigned decimal [first, last), already checked against the grammar,
// converted as strtod converts it. Most numbers of a mesh have at most 15
// significant digits and a small exponent: then the digits as an integer and
// the power of ten are both exact in double, and one multiplication or
// division rounds correctly. Everything else goes to from_chars, which
// rounds correctly too but takes no '+' and reports overflow and underflow
// instead of giving inf, a denormal or 0: those few go to strtod itself.
double decimal_value(const char *first, const char *last) {
    uint64_t digits = 0;
    int significant = 0, scale = 0;
    bool fraction = false, exact = true;
    const char *p = first;
    for (; p < last && *p != 'e' && *p != 'E'; ++p) {
        if (*p == '.') {
            fraction = true;
            continue;
        }
        if (fraction) --scale;
        if (digits == 0 && *p == '0') continue; // a leading zero
        if (++significant > 15) {
            exact = false;
            break;
        }
        digits = digits * 10 + static_cast<uint64_t>(*p - '0');
    }
    if (exact && p < last) { // the exponent: a sign and at most four digits
        ++p;
        const bool minus = *p == '-';
        if (*p == '+' || *p == '-') ++p;
        if (last - p > 4) exact = false;
        int exponent = 0;
        for (; p < last; ++p)
            exponent = exponent * 10 + (*p - '0');
        scale += minus ? -exponent : exponent;
    }
    if (exact && digits == 0) return 0.0;
    if (exact && scale >= -22 && scale <= 22) {
        const auto m = static_cast<double>(digits);
        return scale < 0 ? m / powers_of_ten[-scale] : m * powers_of_ten[scale];
    }

    double value = 0.0;
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != last) {
        const std::string text(first, last);
        value = std::strtod(text.c_str(), nullptr);
    }
    return value;
}

// The value of a number token: its longest prefix of the form
// [sign] digits [. digits] [e|E [sign] digits] (with at least one digit
// before the exponent), converted to double exactly as strtod converts it,
// then rounded to float. No prefix at all reads as 0. Hexadecimal, inf and
// nan are not part of the grammar, so "0x10" reads 0 and "-nan" reads 0.
float number_value(const std::string &token) {
    size_t i = 0;
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
        negative = token[i] == '-';
        ++i;
    }
    const size_t start = i;
    size_t end = skip_digits(token, i);
    bool has_digits = end > start;
    if (end < token.size() && token[end] == '.') {
        const size_t fraction_end = skip_digits(token, end + 1);
        has_digits = has_digits || fraction_end > end + 1;
        end = fraction_end;
    }
    if (!has_digits) return 0.0f;
    if (end < token.size() && (token[end] == 'e' || token[end] == 'E')) {
        size_t j = end + 1;
        if (j < token.size() && (token[j] == '+' || token[j] == '-')) ++j;
        const size_t exponent_end = skip_digits(token, j);
        if (exponent_end > j) end = exponent_end;
    }

    const double value = decimal_value(token.data() + start, token.data() + end);
    return to_float(negative ? -value : value);
}

[[noreturn]] void input_error(const char *what, long line) {
    std::printf("Error in input file, line %ld. %s\n", line, what);
    std::fflush(stdout);
    throw OptExit{1};
}

} // namespace

RawReader::RawReader(std::FILE *file, int format, bool exchange_yz)
    : file_(file), format_(format), exchange_yz_(exchange_yz), buffer_(block_size) {
    token_.reserve(token_limit);
}

bool RawReader::refill() {
    if (at_end_) return false;
    end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    pos_ = 0;
    if (end_ == 0) {
        at_end_ = true; // a read error ends the input as its end does
        return false;
    }
    return true;
}

int RawReader::next_char() {
    if (pos_ == end_ && !refill()) return EOF;
    return static_cast<unsigned char>(buffer_[pos_++]);
}

bool RawReader::read_token(std::string &token) {
    token.clear();
    int depth = 0;
    int c;
    for (;;) {
        c = next_char();
        if (c == EOF) return false;
        if (c == '\n')
            ++line_counter;
        else if (c == '{')
            ++depth;
        else if (c == '}') {
            if (depth > 0) --depth;
        } else if (!is_blank(c) && depth == 0)
            break;
    }
    token.push_back(static_cast<char>(c));
    // The rest of the token, a buffer span at a time; beyond the kept
    // characters the token is read and dropped.
    for (;;) {
        if (pos_ == end_ && !refill()) return true;
        const char *data = buffer_.data();
        size_t i = pos_;
        while (i < end_ && !is_blank(static_cast<unsigned char>(data[i])))
            ++i;
        if (token.size() < token_limit)
            token.append(data + pos_, std::min(i - pos_, token_limit - token.size()));
        pos_ = i;
        if (i < end_) {
            if (data[i] == '\n') ++line_counter;
            ++pos_; // the blank that ends the token
            return true;
        }
    }
}

RawResult RawReader::read_record(RawRecord &record) {
    const int fields = format_ == 0 ? 9 : format_ == 1 ? 12 : 10;
    float values[12];
    int count = 0;
    while (count < fields) {
        if (!read_token(token_)) break;
        const bool texture_field = format_ == 2 && count == 9;
        if (!starts_number(token_[0]) && !texture_field) {
            if (count > 0) input_error("Misplaced object name.", line_counter);
            record.object_name.assign(token_);
            make_identifier(record.object_name);
            return raw_object_name;
        }
        if (texture_field) {
            record.texture_name.assign(token_);
            make_identifier(record.texture_name);
        } else {
            values[count] = number_value(token_);
        }
        ++count;
    }
    if (count == 0) return raw_end;
    if (count < fields) input_error("Unexpected end of file.", line_counter);

    const float *coords = values;
    if (format_ == 0) {
        record.red = record.green = record.blue = 1.0f;
    } else if (format_ == 1) {
        record.red = values[0];
        record.green = values[1];
        record.blue = values[2];
        coords = values + 3;
    }
    std::memcpy(record.coords, coords, sizeof record.coords);
    if (exchange_yz_)
        for (int v = 0; v < 3; ++v)
            std::swap(record.coords[3 * v + 1], record.coords[3 * v + 2]);
    return format_ == 2 ? raw_texture_triangle : raw_colour_triangle;
}
