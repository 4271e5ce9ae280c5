// The buffered append-mode output file. Text collects in a 1 MiB buffer
// (reused from file to file) and goes out in whole blocks; text formatted
// ahead goes out from its own storage. Every write result is kept, and close() reports a lost write
// through fatal_error rather than ending the run as a success.
#include "output_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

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
    data_ = buffer_.get();
    capacity_ = buffer_size;
}

OutputFile::OutputFile(TextBuffer &text)
    : file_(nullptr), text_(&text), data_(text.data_.get()), capacity_(text.capacity_) {}

OutputFile::~OutputFile() {
    if (text_ != nullptr) text_->size_ = used_;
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

void OutputFile::make_room(std::size_t n) {
    if (text_ == nullptr) {
        flush_buffer();
        return;
    }
    // Doubling, with no fill of the new storage: only the text is copied.
    const std::size_t capacity = std::max({2 * capacity_, used_ + n, std::size_t{4096}});
    std::unique_ptr<char[]> grown = std::make_unique_for_overwrite<char[]>(capacity);
    if (used_ > 0) std::memcpy(grown.get(), data_, used_);
    text_->data_ = std::move(grown);
    text_->capacity_ = capacity;
    data_ = text_->data_.get();
    capacity_ = capacity;
}

void OutputFile::write_long(std::string_view text) {
    if (text_ == nullptr && text.size() > buffer_size / 2) {
        flush_buffer();
        write_direct(text.data(), text.size());
        return;
    }
    make_room(text.size());
    std::memcpy(data_ + used_, text.data(), text.size());
    used_ += text.size();
}

void OutputFile::write_direct(const char *data, std::size_t size) {
    if (std::fwrite(data, 1, size, file_) != size) failed_ = true;
}

void OutputFile::write_texts(const TextBuffer *texts, std::size_t count) {
    if (text_ != nullptr) {
        for (std::size_t k = 0; k < count; ++k)
            write(texts[k].text());
        return;
    }
    // Each text goes to the file from its own storage, with no copy into
    // the buffer: the file's part of the writing is then the system's copy
    // alone. The stdio buffer is emptied first so the order stays.
    flush_buffer();
    if (std::fflush(file_) != 0) failed_ = true;
    const int fd = fileno(file_);
    std::vector<iovec> pending;
    pending.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        const std::string_view text = texts[k].text();
        if (!text.empty()) pending.push_back({const_cast<char *>(text.data()), text.size()});
    }
    std::size_t first = 0;
    while (first < pending.size() && !failed_) {
        const int n = static_cast<int>(std::min<std::size_t>(pending.size() - first, IOV_MAX));
        const ssize_t written = ::writev(fd, &pending[first], n);
        if (written <= 0) {
            if (written < 0 && errno == EINTR) continue;
            failed_ = true;
            break;
        }
        // Skips what went out; a short write resumes inside its text.
        auto left = static_cast<std::size_t>(written);
        while (first < pending.size() && left >= pending[first].iov_len)
            left -= pending[first++].iov_len;
        if (left > 0) {
            pending[first].iov_base = static_cast<char *>(pending[first].iov_base) + left;
            pending[first].iov_len -= left;
        }
    }
}

void OutputFile::write_unsigned(uint32_t v) {
    if (capacity_ - used_ < 12) make_room(12);
    char *out = data_ + used_;
    used_ += static_cast<std::size_t>(std::to_chars(out, out + 12, v).ptr - out);
}

void OutputFile::close() {
    flush_buffer();
    if (std::fflush(file_) != 0 || std::ferror(file_) != 0) failed_ = true;
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    if (failed_) fatal_error("Error writing output file.", 1);
}
