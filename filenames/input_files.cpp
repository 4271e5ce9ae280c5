// The letter-case fallback of input names and the on-disk file identity.
#include "input_files.h"

#include <algorithm>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace input_files {

namespace {

// Finds the path to open for a given name and tells whether two names reach one file. An exact
// match wins; otherwise the directory is listed and the names compared by ASCII letters.
// input_path builds on that result and turns it down if it is a folder. Names with a NUL are
// stopped before stat, which would see only the part before it.
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equal_ignoring_case(const std::string &a, const std::string &b) {
    // The sizes are compared first because std::equal reads as much of b as a is long.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lower(x) == lower(y); });
}

bool names_a_folder(const std::string &path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool names_a_regular_file(const std::string &path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

bool holds_nul(const std::string &name) {
    return name.find('\0') != std::string::npos;
}

std::string resolve_input_name(const std::string &name) {
    if (name.empty() || holds_nul(name)) return name;
    struct stat info;
    // A device or a pipe named exactly is read as it is; a folder is not a
    // file and must not hide a file of that name in other letter case.
    if (stat(name.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) return name;
    const size_t slash = name.rfind('/');
    // The slash stays in the prefix: "scenes/Walk.pov" splits into "scenes/" and "Walk.pov".
    const std::string prefix = slash == std::string::npos ? "" : name.substr(0, slash + 1);
    const std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
    if (last.empty()) return name;
    // The unique_ptr closes the directory on every way out.
    std::unique_ptr<DIR, int (*)(DIR *)> listing(opendir(prefix.empty() ? "." : prefix.c_str()),
                                                 closedir);
    if (!listing) return name;
    std::optional<std::string> best;
    while (const dirent *entry = readdir(listing.get())) {
        const std::string candidate = entry->d_name;
        // readdir gives no fixed order, so the smallest name is kept: "WALK.POV" beats "Walk.pov".
        if (!equal_ignoring_case(candidate, last) || (best && *best <= candidate)) continue;
        if (names_a_regular_file(prefix + candidate)) best = candidate;
    }
    return best ? prefix + *best : name;
}

std::optional<std::string> input_path(const std::string &name) {
    if (holds_nul(name)) return std::nullopt;
    std::string path = resolve_input_name(name);
    if (names_a_folder(path)) return std::nullopt;
    return path;
}

std::optional<FileIdentity> file_identity(const std::string &name) {
    struct stat info;
    if (holds_nul(name) || stat(name.c_str(), &info) != 0) return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

bool same_file_on_disk(const std::string &a, const std::string &b) {
    const auto ia = file_identity(a);
    // Testing ia first keeps two missing files, both nullopt and so equal, from counting as the
    // same.
    return ia && ia == file_identity(b);
}

} // namespace input_files
