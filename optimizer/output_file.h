// An output file opened for appending, written through one large buffer so
// that text goes to the file in big blocks, and whose write failures (a full
// disk, an I/O error) are reported when it is closed instead of lost.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

class OutputFile {
  public:
    // Opens `name` for appending; a file that cannot be opened ends the
    // program with fatal_error "Error opening output file.".
    explicit OutputFile(const std::string &name);
    // A text in memory instead of a file: the writer formats independent
    // parts of the scene on several threads and writes them in order.
    struct InMemory {};
    explicit OutputFile(InMemory);
    // Flushes and closes a file that close() did not: text written before a
    // fatal error stays in the file, as with the normal program exit.
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    void write(std::string_view text);
    void write(char c);
    // v as "%.Nf" prints it (N = decimals, 0 to 9).
    void write_fixed(float v, int decimals);
    // v as "%u" prints it.
    void write_unsigned(uint32_t v);

    // Writes what is buffered and closes the file; a write that failed at
    // any time ends the program with fatal_error "Error writing output file.".
    void close();

    // The text written so far to an in-memory file, which starts empty again.
    std::string take_text();

  private:
    // Room for at least n more characters in the buffer.
    char *reserve(std::size_t n);
    void flush_buffer();

    char *base() { return buffer_ ? buffer_.get() : memory_.data(); }

    std::FILE *file_;
    std::unique_ptr<char[]> buffer_; // none for an in-memory file
    std::string memory_;
    std::size_t used_ = 0;
    bool failed_ = false;
};
