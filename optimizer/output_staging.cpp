// Staged outputs: temporary files made with mkstemp beside their final
// names, renamed on success, removed on failure and by the signal handler.
// The handler may only make async-signal-safe calls: it reads the table of
// temporary names, which changes only while the two signals are held off.
#include "output_staging.h"

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "optimizer.h"

namespace {

struct Staged {
    std::string final_name;
    std::string temp_name;
};

bool staging = false;
std::vector<Staged> staged;
mode_t new_file_mode = 0644;

struct sigaction old_int, old_term;

extern "C" void remove_staged_and_end(int sig) {
    for (const Staged &s : staged)
        unlink(s.temp_name.c_str());
    // SA_RESETHAND restored the default action; the signal is held until
    // the handler returns, then ends the program as it would have.
    raise(sig);
}

// Holds off SIGINT and SIGTERM while the tables change.
class SignalsHeld {
  public:
    SignalsHeld() {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGINT);
        sigaddset(&set, SIGTERM);
        sigprocmask(SIG_BLOCK, &set, &old_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
    SignalsHeld(const SignalsHeld &) = delete;
    SignalsHeld &operator=(const SignalsHeld &) = delete;

  private:
    sigset_t old_;
};

void forget_staged() {
    SignalsHeld held;
    staged.clear();
}

Staged *find_staged(const std::string &name) {
    for (Staged &s : staged)
        if (s.final_name == name) return &s;
    return nullptr;
}

bool create_direct(const std::string &name) {
    std::FILE *file = std::fopen(name.c_str(), "w");
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

// A hidden name beside `name`, made unique by mkstemp: ".out.pov.AbC123".
// A very long last component is cut so the temporary name stays legal.
std::string temp_pattern(const std::string &name) {
    const std::size_t slash = name.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
    const std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
    return folder + "." + last.substr(0, 200) + ".XXXXXX";
}

bool create_staged(const std::string &name) {
    if (Staged *again = find_staged(name)) return truncate(again->temp_name.c_str(), 0) == 0;
    mode_t mode = new_file_mode;
    struct stat info;
    if (stat(name.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) return create_direct(name);
        // The file would be replaced: it must be one the user may write,
        // as when it was emptied in place. Opening it does not change it.
        const int fd = open(name.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        close(fd);
        mode = info.st_mode & 07777;
    }
    std::string temp = temp_pattern(name);
    if (temp.size() >= PATH_MAX) return false;
    const int fd = mkstemp(temp.data());
    if (fd < 0) return false;
    fchmod(fd, mode);
    close(fd);
    SignalsHeld held;
    staged.push_back({name, temp});
    return true;
}

} // namespace

bool create_output(const std::string &name) {
    return staging ? create_staged(name) : create_direct(name);
}

std::string output_path(const std::string &name) {
    const Staged *s = find_staged(name);
    return s ? s->temp_name : name;
}

StagedOutputs::StagedOutputs() {
    const mode_t mask = umask(0);
    umask(mask);
    new_file_mode = 0666 & ~mask;
    staging = true;
    struct sigaction action {};
    action.sa_handler = remove_staged_and_end;
    sigemptyset(&action.sa_mask);
    action.sa_flags = static_cast<int>(SA_RESETHAND);
    sigaction(SIGINT, &action, &old_int);
    sigaction(SIGTERM, &action, &old_term);
}

StagedOutputs::~StagedOutputs() {
    {
        SignalsHeld held;
        for (const Staged &s : staged)
            unlink(s.temp_name.c_str());
    }
    forget_staged();
    staging = false;
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGTERM, &old_term, nullptr);
}

void StagedOutputs::commit() {
    bool renamed = true;
    {
        SignalsHeld held;
        // The include file first: the main file names it.
        for (auto s = staged.rbegin(); s != staged.rend(); ++s)
            if (std::rename(s->temp_name.c_str(), s->final_name.c_str()) != 0) renamed = false;
    }
    if (!renamed) fatal_error("Error writing output file.", 1);
    forget_staged();
}
