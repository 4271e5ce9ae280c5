// The buffered append-mode output file. Text collects in a 1 MiB buffer and
// goes out in whole blocks; every fwrite result is kept, and close() reports
// a lost write through fatal_error rather than ending the run as a success.
#include "output_file.h"

#include <charconv>
#include <cstring>

#include "number_format.h"
#include "optimizer.h"

namespace {
constexpr std::size_t buffer_size = std::size_t{1} << 20;
}

OutputFile::OutputFile(const std::string &name) : file_(std::fopen(name.c_str(), "a")) {
    if (file_ == nullptr) fatal_error("Error opening output file.", 1);
    // Not zeroed: a megabyte cleared at every open costs seconds over many objects.
    buffer_ = std::make_unique_for_overwrite<char[]>(buffer_size);
}

OutputFile::~OutputFile() {
    if (file_ != nullptr) {
        flush_buffer();
        std::fclose(file_);
    }
}

void OutputFile::flush_buffer() {
    if (used_ > 0 && std::fwrite(buffer_.get(), 1, used_, file_) != used_) failed_ = true;
    used_ = 0;
}

char *OutputFile::reserve(std::size_t n) {
    if (buffer_size - used_ < n) flush_buffer();
    return buffer_.get() + used_;
}

void OutputFile::write(std::string_view text) {
    if (text.size() > buffer_size / 2) {
        flush_buffer();
        if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) failed_ = true;
        return;
    }
    char *out = reserve(text.size());
    std::memcpy(out, text.data(), text.size());
    used_ += text.size();
}

void OutputFile::write(char c) {
    *reserve(1) = c;
    ++used_;
}

void OutputFile::write_fixed(float v, int decimals) {
    char *out = reserve(fixed_text_max);
    used_ = static_cast<std::size_t>(format_fixed(out, out + fixed_text_max, v, decimals) -
                                     buffer_.get());
}

void OutputFile::write_unsigned(uint32_t v) {
    char *out = reserve(12);
    used_ = static_cast<std::size_t>(std::to_chars(out, out + 12, v).ptr - buffer_.get());
}

void OutputFile::close() {
    flush_buffer();
    if (std::fflush(file_) != 0 || std::ferror(file_) != 0) failed_ = true;
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    if (failed_) fatal_error("Error writing output file.", 1);
}
