// Input file names as all three programs open them. The programs come from
// DOS, whose file systems ignore letter case: modeller exports and the
// names the programs build mix cases, so a name that matches no file
// exactly opens the file whose name equals it ignoring ASCII letter case.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

namespace input_files {

// True when the name holds a NUL byte. Such a name names no file: opening
// it fails as a missing file does, never as the name cut at the NUL.
bool holds_nul(const std::string &name);

// The name to open for an input name: the name itself when something other
// than a folder has that exact name; else the first entry (in byte order)
// of the same directory that is a regular file and whose name equals the
// last component ignoring ASCII letter case, with the directory part kept
// as given; else the name unchanged (so opening it fails as it should).
std::string resolve_input_name(const std::string &name);

// The path to open for an input name, or nothing when no file can be read
// under it: the name holds a NUL byte, or it resolves to a folder (which
// would read as an empty file).
std::optional<std::string> input_path(const std::string &name);

// Device and inode of the file a name leads to (links followed).
struct FileIdentity {
    dev_t device;
    ino_t inode;
    bool operator==(const FileIdentity &) const = default;
};
// Nothing when no such file exists (or the name holds a NUL byte).
std::optional<FileIdentity> file_identity(const std::string &name);

// True when both names lead to one existing file on disk: a hard link, a
// symbolic link or another spelling of the same path.
bool same_file_on_disk(const std::string &a, const std::string &b);

} // namespace input_files
