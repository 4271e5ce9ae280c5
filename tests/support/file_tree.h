// Files as the tests handle them: whole byte strings, a folder's tree as a
// map from relative path to bytes, and a readable account of how two trees
// differ.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace support {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;
using Lines = std::vector<std::string>;

// The whole file; empty when it cannot be read.
std::string read_file(const fs::path &path);
// Replaces the file, making its folders first.
void write_file(const fs::path &path, const std::string &bytes);
// Each file of `files` below `dir`.
void write_files(const fs::path &dir, const Files &files);

// The lines, each ended by CR LF, as KORVEN and PELVAR write their files.
std::string crlf(const Lines &lines);
// The lines, each ended by a line feed.
std::string lf(const Lines &lines);
Lines operator+(Lines a, const Lines &b);
// Both trees, entries of `b` replacing those of `a`.
Files operator+(Files a, const Files &b);

// Every entry below `dir` by its '/'-separated path relative to it: regular
// files with their bytes, any other entry but a folder (a link, a device) as
// "<not a file>". Folders are walked into (`recursive`) or listed as
// "<folder>". An absent `dir` reads as empty.
Files read_tree(const fs::path &dir, bool recursive = true);

// Control characters and bytes outside ASCII written out (\r, \t, \x00), line
// feeds kept as "\n" and a line break, so that a difference in line ends shows.
std::string visible(const std::string &text);

// Empty when the trees are equal; else one paragraph per missing, unexpected
// or different file, a different one from its first different line on.
std::string tree_difference(const Files &expected, const Files &actual);

} // namespace support
