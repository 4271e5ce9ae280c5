// A temporary folder that lives as long as its owner and takes everything in
// it along when it goes, even folders a test made read-only. Header-only so
// that the fuzz targets, which link no test library, can use it as well.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace support {

namespace fs = std::filesystem;

class TempDir {
  public:
    // A fresh folder "<prefix>-XXXXXX" in `base` (the system's temporary
    // folder when empty), readable by its owner only.
    explicit TempDir(const std::string &prefix = "povtools-test", const fs::path &base = {}) {
        std::string pattern =
            ((base.empty() ? fs::temp_directory_path() : base) / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a temporary folder from " + pattern);
        path_ = pattern;
    }
    ~TempDir() {
        // A folder without write permission would keep its entries.
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        for (auto it = fs::recursive_directory_iterator(path_, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->symlink_status(ec).type() == fs::file_type::directory)
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const fs::path &path() const { return path_; }
    fs::path operator/(const fs::path &name) const { return path_ / name; }

    // Lets every user enter and read the folder, for a run as another user.
    void open_to_all() const {
        fs::permissions(path_, fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
    }

  private:
    fs::path path_;
};

// Makes a folder the current one for its lifetime, then goes back.
class InDir {
  public:
    explicit InDir(const fs::path &dir) : old_(fs::current_path()) { fs::current_path(dir); }
    ~InDir() {
        std::error_code ec;
        fs::current_path(old_, ec);
    }
    InDir(const InDir &) = delete;
    InDir &operator=(const InDir &) = delete;

  private:
    fs::path old_;
};

} // namespace support
