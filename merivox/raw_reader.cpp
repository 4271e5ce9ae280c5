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

#include "optimizer.h"
#include "scene_text.h"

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

// Double to float with overflow to infinity made explicit: from FLT_MAX
// plus half a unit in the last place on, the value rounds to infinity.
float to_float(double d) {
    constexpr double overflow = 0x1.ffffffp127;
    if (d >= overflow) return std::numeric_limits<float>::infinity();
    if (d <= -overflow) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

// The powers of ten that are exact in double.
constexpr double powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The unsigned decimal [first, last), already checked against the grammar,
// converted as strtod converts it, for the numbers that the fast path of
// number_value leaves: from_chars rounds correctly as strtod does, but it
// reports overflow and underflow instead of giving inf, a denormal or 0;
// those few go to strtod itself.
double slow_decimal_value(const char *first, const char *last) {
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
//
// Most numbers of a mesh have at most 15 significant digits and a small
// exponent: then the digits as an integer and the power of ten are both
// exact in double, and one multiplication or division rounds correctly, so
// the result is strtod's. The sign is applied last (rounding to nearest is
// symmetric), which also lets from_chars, which takes no '+', do the rest.
float number_value(const char *p, size_t length) {
    const char *const end = p + length;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    const char *const first = p;

    // The digits as an integer; past 15 significant digits (or 19 digits,
    // where it wraps) the value is not used, the fast path is left.
    uint64_t digits = 0;
    int significant = 0, scale = 0;
    const char *const digits_start = p;
    for (; p < end && is_digit(*p); ++p) {
        digits = digits * 10 + static_cast<uint64_t>(*p - '0');
        significant += digits != 0; // leading zeros are not significant
    }
    bool any_digit = p > digits_start;
    if (p < end && *p == '.') {
        const char *const fraction_start = ++p;
        for (; p < end && is_digit(*p); ++p) {
            digits = digits * 10 + static_cast<uint64_t>(*p - '0');
            significant += digits != 0;
        }
        scale = -static_cast<int>(p - fraction_start);
        any_digit = any_digit || p > fraction_start;
    }
    if (!any_digit) return 0.0f;
    if (p < end && (*p == 'e' || *p == 'E')) {
        const char *q = p + 1;
        const bool minus = q < end && *q == '-';
        if (q < end && (*q == '+' || *q == '-')) ++q;
        const char *r = q;
        int exponent = 0;
        for (; r < end && is_digit(*r); ++r)
            if (r - q < 4) exponent = exponent * 10 + (*r - '0');
        if (r > q) { // an exponent only with a digit
            p = r;
            if (r - q > 4) significant = 16; // too long for the fast path
            scale += minus ? -exponent : exponent;
        }
    }

    double value;
    if (significant <= 15 && digits == 0)
        value = 0.0;
    else if (significant <= 15 && scale >= -22 && scale <= 22)
        value = scale < 0 ? static_cast<double>(digits) / powers_of_ten[-scale]
                          : static_cast<double>(digits) * powers_of_ten[scale];
    else
        value = slow_decimal_value(first, p);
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
    token_text_.reserve(token_limit);
}

bool RawReader::refill() {
    if (at_end_) return false;
    end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    pos_ = 0;
    if (end_ == 0) {
        // A read error is no end of input: what follows it is lost, and
        // the scene must not be reported as converted.
        if (std::ferror(file_)) fatal_error("Error reading input file.", 1);
        at_end_ = true;
        return false;
    }
    return true;
}

int RawReader::next_char() {
    if (pos_ == end_ && !refill()) return EOF;
    return static_cast<unsigned char>(buffer_[pos_++]);
}

bool RawReader::read_token() {
    int depth = 0;
    for (;;) {
        const int c = next_char();
        if (c == EOF) return false;
        if (c == '\n')
            ++line_counter;
        else if (c == '{')
            ++depth;
        else if (c == '}') {
            if (depth > 0) --depth;
        } else if (depth == 0 && !is_blank(static_cast<char>(c)))
            break;
    }
    // Most tokens end inside the block: they are used where they lie.
    const size_t start = pos_ - 1;
    const char *data = buffer_.data();
    size_t i = pos_;
    while (i < end_ && !is_blank(data[i]))
        ++i;
    if (i < end_) {
        token_ = data + start;
        token_length_ = std::min(i - start, token_limit);
        if (data[i] == '\n') ++line_counter;
        pos_ = i + 1; // the blank that ends the token
        return true;
    }
    // A token that runs to the end of the block is gathered in token_text_;
    // beyond the kept characters it is read and dropped.
    token_text_.assign(data + start, std::min(end_ - start, token_limit));
    pos_ = end_;
    for (;;) {
        if (!refill()) break;
        data = buffer_.data();
        i = 0;
        while (i < end_ && !is_blank(data[i]))
            ++i;
        if (token_text_.size() < token_limit)
            token_text_.append(data, std::min(i, token_limit - token_text_.size()));
        if (i < end_) {
            if (data[i] == '\n') ++line_counter;
            pos_ = i + 1;
            break;
        }
        pos_ = end_;
    }
    token_ = token_text_.data();
    token_length_ = token_text_.size();
    return true;
}

RawResult RawReader::read_record(RawRecord &record) {
    const int fields = format_ == 0 ? 9 : format_ == 1 ? 12 : 10;
    float values[12];
    int count = 0;
    while (count < fields) {
        if (!read_token()) break;
        const bool texture_field = format_ == 2 && count == 9;
        if (!starts_number(token_[0]) && !texture_field) {
            if (count > 0) input_error("Misplaced object name.", line_counter);
            record.object_name.assign(token_, token_length_);
            make_identifier(record.object_name);
            return raw_object_name;
        }
        if (texture_field) {
            record.texture_name.assign(token_, token_length_);
            make_identifier(record.texture_name);
        } else {
            values[count] = number_value(token_, token_length_);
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
