// The key wait: one raw key press on a terminal, one discarded line from a
// script. The terminal's settings are put back on every way out, Ctrl+C
// included.
#include "consoletext.h"

#include <csignal>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace consoletext {

void end_program_at_end_of_input(); // console.cpp

namespace {

struct termios saved_settings;
volatile std::sig_atomic_t settings_saved = 0;

extern "C" void restore_and_interrupt(int signal_number) {
    if (settings_saved) tcsetattr(STDIN_FILENO, TCSANOW, &saved_settings);
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

// Raw mode for one key: no echo, no line editing, signals kept so Ctrl+C
// still ends the program.
class RawKeyMode {
  public:
    RawKeyMode() {
        if (tcgetattr(STDIN_FILENO, &saved_settings) != 0) return;
        struct termios raw = saved_settings;
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        raw.c_lflag |= ISIG;
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        settings_saved = 1;
        old_interrupt_ = std::signal(SIGINT, restore_and_interrupt);
        old_quit_ = std::signal(SIGQUIT, restore_and_interrupt);
        old_terminate_ = std::signal(SIGTERM, restore_and_interrupt);
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    ~RawKeyMode() {
        if (!settings_saved) return;
        tcsetattr(STDIN_FILENO, TCSANOW, &saved_settings);
        settings_saved = 0;
        std::signal(SIGINT, old_interrupt_);
        std::signal(SIGQUIT, old_quit_);
        std::signal(SIGTERM, old_terminate_);
    }
    RawKeyMode(const RawKeyMode &) = delete;
    RawKeyMode &operator=(const RawKeyMode &) = delete;

  private:
    void (*old_interrupt_)(int) = SIG_DFL;
    void (*old_quit_)(int) = SIG_DFL;
    void (*old_terminate_)(int) = SIG_DFL;
};

} // namespace

void wait_key() {
    std::fflush(stdout);
    if (stdin_is_terminal()) {
        int key = EOF;
        {
            RawKeyMode raw;
            key = std::getc(stdin);
        }
        if (key == EOF) end_program_at_end_of_input();
        return;
    }
    bool any = false;
    for (;;) {
        const int c = std::getc(stdin);
        if (c == EOF) break;
        any = true;
        if (c == '\n') return;
    }
    if (!any) end_program_at_end_of_input();
}

} // namespace consoletext
