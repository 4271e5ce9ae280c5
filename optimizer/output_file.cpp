// The buffered append-mode output file. Text collects in a 1 MiB buffer
// (reused from file to file) and goes out in whole blocks; every fwrite
// result is kept, and close() reports a lost write through fatal_error
// rather than ending the run as a success.
#include "output_file.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

#include "number_format.h"
#include "optimizer.h"
#include "output_staging.h"

namespace {

constexpr std::size_t buffer_size = std::size_t{1} << 20;

// Buffers of closed files, kept for the next file: a run opens its two
// files again for every object, and a megabyte allocated per open costs
// far more than the object's text over many small objects.
std::vector<std::unique_ptr<char[]>> &spare_buffers() {
    static std::vector<std::unique_ptr<char[]>> spares;
    return spares;
}

std::unique_ptr<char[]> take_buffer() {
    auto &spares = spare_buffers();
    if (spares.empty()) return std::make_unique_for_overwrite<char[]>(buffer_size);
    std::unique_ptr<char[]> buffer = std::move(spares.back());
    spares.pop_back();
    return buffer;
}

} // namespace

OutputFile::OutputFile(const std::string &name)
    : file_(std::fopen(output_path(name).c_str(), "a")) {
    if (file_ == nullptr) fatal_error("Error opening output file.", 1);
    buffer_ = take_buffer();
}

OutputFile::OutputFile(InMemory) : file_(nullptr) {}

OutputFile::~OutputFile() {
    if (file_ != nullptr) {
        flush_buffer();
        std::fclose(file_);
    }
    if (buffer_) spare_buffers().push_back(std::move(buffer_));
}

void OutputFile::flush_buffer() {
    if (used_ > 0 && std::fwrite(buffer_.get(), 1, used_, file_) != used_) failed_ = true;
    used_ = 0;
}

char *OutputFile::reserve(std::size_t n) {
    if (!buffer_) {
        if (memory_.size() - used_ < n) memory_.resize(std::max(2 * memory_.size(), used_ + n));
        return memory_.data() + used_;
    }
    if (buffer_size - used_ < n) flush_buffer();
    return buffer_.get() + used_;
}

void OutputFile::write(std::string_view text) {
    if (buffer_ && text.size() > buffer_size / 2) {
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
    used_ = static_cast<std::size_t>(format_fixed(out, out + fixed_text_max, v, decimals) - base());
}

void OutputFile::write_unsigned(uint32_t v) {
    char *out = reserve(12);
    used_ = static_cast<std::size_t>(std::to_chars(out, out + 12, v).ptr - base());
}

std::string OutputFile::take_text() {
    memory_.resize(used_);
    used_ = 0;
    return std::move(memory_);
}

void OutputFile::close() {
    flush_buffer();
    if (std::fflush(file_) != 0 || std::ferror(file_) != 0) failed_ = true;
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    if (failed_) fatal_error("Error writing output file.", 1);
}
