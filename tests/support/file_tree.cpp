// Reads and writes whole files and folder trees, and words the difference of
// two trees line by line.
#include "file_tree.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace support {

std::string read_file(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    // Streaming an empty or unopened file inserts nothing and only sets the fail bit on `all`,
    // which throws nothing here; `str()` then gives an empty string.
    all << in.rdbuf();
    return all.str();
}

void write_file(const fs::path &path, const std::string &bytes) {
    // A bare name such as "a" has no parent path, so there is no folder to make and the call is
    // skipped.
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    // Binary mode keeps CR LF pairs as given. The unnamed stream is destroyed at the end of the
    // statement, so the file is closed before the function returns and can be read back at once.
    std::ofstream(path, std::ios::binary) << bytes;
}

void write_files(const fs::path &dir, const Files &files) {
    for (const auto &[name, bytes] : files)
        write_file(dir / name, bytes);
}

std::string crlf(const Lines &lines) {
    std::string text;
    for (const std::string &line : lines)
        text += line + "\r\n";
    return text;
}

std::string lf(const Lines &lines) {
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    return text;
}

Lines operator+(Lines a, const Lines &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Files operator+(Files a, const Files &b) {
    // Assignment through `[]` overwrites, where `insert` would keep the old bytes: {a:1, b:2} +
    // {b:3} gives {a:1, b:3}. `a` is a copy, so the caller's tree stays as it was.
    for (const auto &[name, bytes] : b)
        a[name] = bytes;
    return a;
}

Files read_tree(const fs::path &dir, bool recursive) {
    Files files;
    std::error_code ec;
    // With an error code the check answers false for an absent path instead of throwing, so the
    // iterators below start on an existing folder only.
    if (!fs::is_directory(dir, ec)) return files;
    const auto take = [&](const fs::directory_entry &entry) {
        // The status is that of the entry itself. A link to a folder or to a regular file
        // therefore counts as a link, and its target is never read.
        const fs::file_type type = entry.symlink_status().type();
        // In a recursive walk a folder shows only through the files below it, so an empty folder
        // leaves no trace in the result.
        if (type == fs::file_type::directory && recursive) return;
        // Not fs::relative: it would resolve a link to its target.
        files[entry.path().lexically_relative(dir).generic_string()] =
            type == fs::file_type::regular     ? read_file(entry.path())
            : type == fs::file_type::directory ? "<folder>"
                                               : "<not a file>";
    };
    if (recursive)
        for (const auto &entry : fs::recursive_directory_iterator(dir))
            take(entry);
    else
        for (const auto &entry : fs::directory_iterator(dir))
            take(entry);
    return files;
}

std::string visible(const std::string &text) {
    std::string out;
    for (const char c : text) {
        // Where `char` is signed, a byte such as 0x80 would be negative and print as \xffffff80;
        // as unsigned it gives \x80.
        const auto ch = static_cast<unsigned char>(c);
        if (ch == '\n')
            out += "\\n\n";
        else if (ch == '\r')
            out += "\\r";
        else if (ch == '\t')
            out += "\\t";
        else if (ch < 32 || ch > 126) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", ch);
            out += code;
        } else
            out += static_cast<char>(ch);
    }
    return out;
}

namespace {

// The lines of a text, each with its line end.
Lines lines_of(const std::string &text) {
    Lines lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        // The line feed stays with its line, and a last line without one is kept as it is: "a\nb"
        // gives "a\n" and "b". An empty text gives no lines at all.
        const size_t next = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(at, next - at));
        at = next;
    }
    return lines;
}

// A few lines from `first` on, each marked with `mark`.
std::string excerpt(const Lines &lines, size_t first, const char *mark) {
    constexpr size_t shown = 4;
    std::string out;
    for (size_t i = first; i < lines.size() && i < first + shown; ++i) {
        std::string line = visible(lines[i]);
        // `visible` breaks the line only after a line feed, so an unended last line gets its break
        // here. It still lacks the written-out \n, which shows that the line feed is missing.
        if (line.empty() || line.back() != '\n') line += "\n";
        out += std::string(mark) + line;
    }
    if (first >= lines.size()) out += std::string(mark) + "(end of file)\n";
    return out;
}

std::string text_difference(const std::string &expected, const std::string &actual) {
    const Lines e = lines_of(expected), a = lines_of(actual);
    size_t line = 0;
    while (line < e.size() && line < a.size() && e[line] == a[line])
        ++line;
    return "  from line " + std::to_string(line + 1) + " (" + std::to_string(expected.size()) +
           " bytes expected, " + std::to_string(actual.size()) + " found):\n" +
           excerpt(e, line, "  - ") + excerpt(a, line, "  + ");
}

} // namespace

std::string tree_difference(const Files &expected, const Files &actual) {
    std::string out;
    for (const auto &[name, bytes] : expected) {
        const auto found = actual.find(name);
        if (found == actual.end())
            out += "missing file " + name + "\n";
        else if (found->second != bytes)
            out += "file " + name + " differs\n" + text_difference(bytes, found->second);
    }
    // The first loop sees only expected names, so extra files need this second pass. Both maps are
    // sorted, which keeps the report in a fixed order.
    for (const auto &[name, bytes] : actual)
        if (expected.count(name) == 0)
            out += "unexpected file " + name + "\n" + excerpt(lines_of(bytes), 0, "  + ");
    return out;
}

} // namespace support
