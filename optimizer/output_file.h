// An output file opened for appending, written through one large buffer so
// that text goes to the file in big blocks, and whose write failures (a full
// disk, an I/O error) are reported when it is closed instead of lost.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "number_format.h"

// Text formatted into memory ahead of its place in a file. Its storage stays
// with it when the text is written and formatted again, so a writer that
// keeps its buffers from batch to batch allocates (and faults in) their
// pages once.
class TextBuffer {
  public:
    // The text of the last OutputFile that wrote here, once it is gone.
    std::string_view text() const { return {data_.get(), size_}; }
    // Room for n characters from the start, without keeping the text.
    void reserve(std::size_t n) {
        if (capacity_ >= n) return;
        data_ = std::make_unique_for_overwrite<char[]>(n);
        capacity_ = n;
        size_ = 0;
    }

  private:
    friend class OutputFile;
    std::unique_ptr<char[]> data_;
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;
};

class OutputFile {
  public:
    // Opens `name` for appending; a file that cannot be opened ends the
    // program with fatal_error "Error opening output file.".
    explicit OutputFile(const std::string &name);
    // Text in memory instead of a file, from the start of `text`: the writer
    // formats independent parts of the scene on several threads and writes
    // them in order.
    explicit OutputFile(TextBuffer &text);
    // Flushes and closes a file that close() did not: text written before a
    // fatal error stays in the file, as with the normal program exit.
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // The writers call these for every few characters, so the common case
    // (the text fits the buffer) is inline.
    void write(std::string_view text) {
        if (text.size() <= capacity_ - used_) {
            std::memcpy(data_ + used_, text.data(), text.size());
            used_ += text.size();
        } else {
            write_long(text);
        }
    }
    void write(char c) {
        if (used_ == capacity_) make_room(1);
        data_[used_++] = c;
    }
    // v as "%.Nf" prints it (N = decimals, 0 to 9).
    void write_fixed(float v, int decimals) {
        if (capacity_ - used_ < fixed_text_max) make_room(fixed_text_max);
        char *out = data_ + used_;
        used_ +=
            static_cast<std::size_t>(format_fixed(out, out + fixed_text_max, v, decimals) - out);
    }
    // v as "%u" prints it.
    void write_unsigned(uint32_t v);
    // Texts formatted ahead (TextBuffer), in order, straight from their own
    // storage.
    void write_texts(const TextBuffer *texts, std::size_t count);

    // Writes what is buffered and closes the file; a write that failed at
    // any time ends the program with fatal_error "Error writing output file.".
    void close();

  private:
    // Room for at least n more characters after used_.
    void make_room(std::size_t n);
    void write_long(std::string_view text);
    void flush_buffer();
    // Writes [data, data + size) to the file, past the stdio buffer.
    void write_direct(const char *data, std::size_t size);

    std::FILE *file_;
    std::unique_ptr<char[]> buffer_; // the file's buffer; none in memory
    TextBuffer *text_ = nullptr;     // the text written in memory
    char *data_ = nullptr;           // buffer_ or the text's storage
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
    bool failed_ = false;
};
