// KORVEN on a pseudo-terminal: screen control and progress lines appear,
// the key wait takes one raw key, and Ctrl+C there ends the program with
// the terminal's settings put back.
#include "files_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using namespace korven_test;

namespace {

// A child process on the slave side of a pseudo-terminal; the test keeps
// the slave open to look at its settings afterwards.
class TerminalRun {
  public:
    TerminalRun() {
        if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            setsid();
            ioctl(slave_, TIOCSCTTY, 0);
            dup2(slave_, 0);
            dup2(slave_, 1);
            dup2(slave_, 2);
            close(master_);
            execl(KORVEN_BINARY, KORVEN_BINARY, static_cast<char *>(nullptr));
            _exit(127);
        }
    }
    ~TerminalRun() {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
        if (slave_ >= 0) close(slave_);
    }
    bool started() const { return pid_ > 0; }

    // Reads until `text` has appeared after what earlier waits consumed.
    // The poll limit only keeps a broken program from hanging the test.
    bool wait_for(const std::string &text) {
        for (;;) {
            const auto at = output_.find(text, consumed_);
            if (at != std::string::npos) {
                consumed_ = at + text.size();
                return true;
            }
            if (!read_some()) return false;
        }
    }
    void send(const std::string &keys) {
        ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }
    // Reads until the child has ended and returns its wait status. The
    // test holds the slave open, so the end shows in waitpid, not as EOF.
    int finish() {
        int status = 0;
        for (int idle = 0; idle < 200; ++idle) {
            while (read_some(100)) {
            }
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                reaped_ = true;
                while (read_some(0)) {
                }
                return status;
            }
        }
        return -1;
    }
    int slave() const { return slave_; }

  private:
    bool read_some(int limit_ms = 20000) {
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, limit_ms) <= 0) return false;
        char buffer[4096];
        const ssize_t got = read(master_, buffer, sizeof buffer);
        if (got <= 0) return false; // EIO once the child has gone
        output_.append(buffer, static_cast<std::size_t>(got));
        return true;
    }
    int master_ = -1, slave_ = -1;
    pid_t pid_ = -1;
    bool reaped_ = false;
    std::string output_;
    std::size_t consumed_ = 0;
};

void put_walk_fixture() {
    write_file("SCENE000.POV", crlf({"/* object Body */", "texture { Chrome }"}));
    write_file("SCENE012.POV", crlf({"/* object Body */"}));
    for (const char *name : {"SCENE012.inc", "SCENE013.inc"})
        write_file(name, crlf({"object { Body", "translate <0 1 0>"}));
}

TEST_F(KorvenFiles, TerminalKeyWaitAndNumberQuestion) {
    put_walk_fixture();
    TerminalRun run;
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.wait_for("\x1b[2J\x1b[HKORVEN 1.1\r\n\r\nFile Name of Frame Zero ? "));
    run.send("SCENE000.POV\n");
    ASSERT_TRUE(run.wait_for("File NUMBER of First Frame ? "));
    run.send("1\n"); // SCENE001.POV does not exist
    ASSERT_TRUE(run.wait_for("File NUMBER of Last Frame ? "));
    run.send("2\n");
    ASSERT_TRUE(run.wait_for("Animation Name ? "));
    run.send("Walk\n");
    ASSERT_TRUE(run.wait_for("Invalid starting frame\r\n\r\n"
                             "Hit Any Key to continue or CTRL+BREAK to exit.\r\n"));
    run.send("x"); // one key, no Enter, not echoed
    ASSERT_TRUE(run.wait_for("\x1b[2J\x1b[HKORVEN 1.1\r\n\r\nFile Name of Frame Zero ? "));
    run.send("SCENE000.POV\n");
    ASSERT_TRUE(run.wait_for("File NUMBER of First Frame ? "));
    run.send("1.5\n");
    ASSERT_TRUE(run.wait_for("1.5\r\nRedo from start\r\nFile NUMBER of First Frame ? "));
    run.send("12\n");
    ASSERT_TRUE(run.wait_for("File NUMBER of Last Frame ? "));
    run.send("13\n");
    ASSERT_TRUE(run.wait_for("Animation Name ? "));
    run.send("Walk\n");
    ASSERT_TRUE(run.wait_for("\x1b[6;1HWriting: WALK012.POV                   \r\n"));
    ASSERT_TRUE(run.wait_for("\x1b[6;1HWriting: WALK013.POV                   \r\n"));
    ASSERT_TRUE(run.wait_for("The frame scenes and Anim.bat are written.\r\n"
                             "Process SCENE000.POV with PELVAR / MERIVOX / Declare\r\n"));
    const int status = run.finish();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read_file("Anim.bat"), crlf({"CALL POVRAY -iWalk012.pov -oWalk012.tga",
                                           "CALL POVRAY -iWalk013.pov -oWalk013.tga"}));
}

TEST_F(KorvenFiles, TerminalCtrlCAtKeyWaitRestoresSettings) {
    put_walk_fixture();
    TerminalRun run;
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.wait_for("File Name of Frame Zero ? "));
    run.send("SCENE000.POV\n12\n12\nWalk\n"); // N = 0
    ASSERT_TRUE(run.wait_for("Invalid ending frame\r\n"));
    // The key wait has switched the terminal to raw mode once ECHO is off.
    for (int tries = 0; tries < 2000; ++tries) {
        termios now{};
        tcgetattr(run.slave(), &now);
        if (!(now.c_lflag & ECHO)) break;
        usleep(1000);
    }
    run.send("\x03");
    const int status = run.finish();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGINT);
    termios after{};
    ASSERT_EQ(tcgetattr(run.slave(), &after), 0);
    EXPECT_TRUE(after.c_lflag & ICANON);
    EXPECT_TRUE(after.c_lflag & ECHO);
}

} // namespace
