// Line files: CR LF written, LF (with an optional CR) read, input names
// matched ignoring letter case as a DOS file system would.
#include "consoletext.h"

#include <filesystem>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace consoletext {

namespace {

struct SplitName {
    std::string directory; // with its trailing "/", or empty
    std::string last;
};

SplitName split_name(const std::string &name) {
    const auto slash = name.rfind('/');
    if (slash == std::string::npos) return {"", name};
    return {name.substr(0, slash + 1), name.substr(slash + 1)};
}

bool equal_ignoring_case(const std::string &a, const std::string &b) {
    return capitals(a) == capitals(b);
}

} // namespace

bool same_file_name(const std::string &a, const std::string &b) {
    const SplitName pa = split_name(a);
    const SplitName pb = split_name(b);
    if (!equal_ignoring_case(pa.last, pb.last)) return false;
    const fs::path da = pa.directory.empty() ? fs::path(".") : fs::path(pa.directory);
    const fs::path db = pb.directory.empty() ? fs::path(".") : fs::path(pb.directory);
    std::error_code ec;
    const bool same = fs::equivalent(da, db, ec);
    if (!ec) return same;
    // A directory that does not exist: compare the paths as written out.
    std::error_code ea, eb;
    const fs::path ca = fs::weakly_canonical(fs::absolute(da, ea), ea);
    const fs::path cb = fs::weakly_canonical(fs::absolute(db, eb), eb);
    return ca.lexically_normal() == cb.lexically_normal();
}

LineReader::LineReader(const std::string &name) {
    const std::optional<std::string> actual = input_files::input_path(name);
    if (!actual) throw TextFailure("cannot read " + name);
    in_.open(*actual, std::ios::binary);
    if (!in_.is_open()) throw TextFailure("cannot open " + name);
}

bool LineReader::at_end() {
    if (in_.bad()) throw TextFailure("read error");
    return in_.peek() == std::ifstream::traits_type::eof();
}

std::string LineReader::read_line() {
    if (at_end()) throw TextFailure("reading past the end of a file");
    std::string line;
    std::getline(in_, line);
    if (in_.bad()) throw TextFailure("read error");
    // Only a CR that stands before an LF belongs to the line end.
    if (!in_.eof() && !line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

LineWriter::LineWriter(const std::string &name, Mode mode) : name_(name) {
    // The stream would create the name cut at the NUL byte.
    if (input_files::holds_nul(name)) throw TextFailure("cannot create " + name);
    const auto how = std::ios::binary | (mode == Mode::append ? std::ios::app : std::ios::trunc);
    out_.open(name, std::ios::out | how);
    if (!out_.is_open()) throw TextFailure("cannot create " + name);
}

LineWriter::~LineWriter() {
    if (!closed_) out_.close(); // unwinding: the failure is already reported
}

void LineWriter::write_text(const std::string &text) {
    out_ << text;
    if (!out_) throw TextFailure("cannot write " + name_);
}

void LineWriter::write_line(const std::string &line) {
    write_text(line + "\r\n");
}

void LineWriter::close() {
    if (closed_) return;
    closed_ = true;
    out_.flush();
    const bool flushed = static_cast<bool>(out_);
    out_.close();
    if (!flushed || !out_) throw TextFailure("cannot write " + name_);
}

void delete_file(const std::string &name) {
    std::error_code ec;
    fs::remove(name, ec);
    if (ec && ec != std::errc::no_such_file_or_directory)
        throw TextFailure("cannot delete " + name);
}

} // namespace consoletext
