// A ZMODEM peer program (lrzsz's sz or rz) on a pair of pipes for the
// component tests: what it writes is delivered to the port's session, what
// the port sends goes to its standard input, and the 100 ms timer ticks
// follow the clock while the exchange runs.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "zm_unit.h"

class zmPeerTest : public zmUnitTest {
protected:
    void SetUp() override
    {
        zmUnitTest::SetUp();
        signal(SIGPIPE, SIG_IGN);
        char pattern[] = "/tmp/zm_peer_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }

    void TearDown() override
    {
        PeerEnd(SIGKILL);
        std::system(("rm -rf '" + dir_ + "'").c_str());
        zmUnitTest::TearDown();
    }

    static bool Installed(const char *program)
    {
        return access(program, X_OK) == 0;
    }

    // Starts the program in the test's directory with its output and input
    // on pipes; its messages go to a log there.
    void PeerStart(const std::vector<std::string> &argv)
    {
        int toPeer[2];
        int fromPeer[2];
        ASSERT_EQ(pipe(toPeer), 0);
        ASSERT_EQ(pipe(fromPeer), 0);
        pid_ = fork();
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            dup2(toPeer[0], 0);
            dup2(fromPeer[1], 1);
            const int log = open((dir_ + "/peer.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (log >= 0)
                dup2(log, 2);
            for (int fd = 3; fd < 256; ++fd)
                close(fd);
            if (chdir(dir_.c_str()) != 0)
                _exit(126);
            std::vector<char *> args;
            for (const std::string &arg : argv)
                args.push_back(const_cast<char *>(arg.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
        close(toPeer[0]);
        close(fromPeer[1]);
        toPeer_ = toPeer[1];
        fromPeer_ = fromPeer[0];
        fcntl(toPeer_, F_SETFL, O_NONBLOCK);
        fcntl(fromPeer_, F_SETFL, O_NONBLOCK);
    }

    void PeerEnd(int sig)
    {
        if (pid_ > 0) {
            kill(pid_, sig);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
        if (toPeer_ >= 0)
            close(toPeer_);
        if (fromPeer_ >= 0)
            close(fromPeer_);
        toPeer_ = -1;
        fromPeer_ = -1;
    }

    // Runs the exchange until `done` holds or `seconds` pass; true when it
    // held. After the peer is gone the ticks run as fast as the loop.
    bool Exchange(const std::function<bool()> &done, int seconds, bool fastWhenGone = false)
    {
        using clock = std::chrono::steady_clock;
        const auto end = clock::now() + std::chrono::seconds(seconds);
        auto nextTick = clock::now() + std::chrono::milliseconds(100);
        while (!done()) {
            if (clock::now() > end)
                return false;
            Flush();
            if (fromPeer_ >= 0) {
                pollfd fd{fromPeer_, POLLIN, 0};
                poll(&fd, 1, 5);
                char bytes[1024];
                const ssize_t got = read(fromPeer_, bytes, sizeof bytes);
                if (got > 0) {
                    Capture(bytes, static_cast<size_t>(got));
                    std::string received(bytes, static_cast<size_t>(got));
                    // A test's filter stands for a line that loses bytes.
                    if (lineFilter_)
                        received = lineFilter_(received);
                    Input(received);
                } else if (got == 0) {
                    close(fromPeer_);
                    fromPeer_ = -1;
                }
            } else if (!fastWhenGone) {
                usleep(5000);
            }
            if (fastWhenGone && fromPeer_ < 0) {
                Ticks(1);
            } else if (clock::now() >= nextTick) {
                Ticks(1);
                nextTick += std::chrono::milliseconds(100);
            }
        }
        Flush();
        return true;
    }

    // With ZM_PEER_CAPTURE set, what the peer sent is appended to that
    // file (the zmodem fuzz target's seeds are such captures).
    static void Capture(const char *bytes, size_t length)
    {
        const char *path = std::getenv("ZM_PEER_CAPTURE");
        if (path == nullptr)
            return;
        if (FILE *file = std::fopen(path, "ab")) {
            std::fwrite(bytes, 1, length, file);
            std::fclose(file);
        }
    }

    // What the port sent goes to the peer as far as its pipe takes it; once
    // the peer is gone it collects in lost_.
    void Flush()
    {
        pending_ += WireTake();
        if (toPeer_ < 0) {
            lost_ += pending_;
            pending_.clear();
            return;
        }
        if (pending_.empty())
            return;
        const ssize_t wrote = write(toPeer_, pending_.data(), pending_.size());
        if (wrote > 0)
            pending_.erase(0, static_cast<size_t>(wrote));
        else if (wrote < 0 && errno != EAGAIN)
            pending_.clear();
    }

    // The peer's exit status once it ended within the seconds (what the
    // port sent last still goes to it), else -1.
    int PeerWait(int seconds)
    {
        for (int i = 0; i < seconds * 100 && pid_ > 0; ++i) {
            Flush();
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            usleep(10000);
        }
        return -1;
    }

    void HostFileMake(const std::string &name, const std::string &bytes)
    {
        FILE *file = std::fopen((dir_ + "/" + name).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }

    std::string HostFile(const std::string &name) const
    {
        std::string bytes;
        FILE *file = std::fopen((dir_ + "/" + name).c_str(), "rb");
        if (file == nullptr)
            return bytes;
        char chunk[4096];
        for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) != 0;)
            bytes.append(chunk, got);
        std::fclose(file);
        return bytes;
    }

    bool SessionGone() const { return zmSessionFindByTty(tty_) == nullptr; }

    std::string dir_;
    // What the peer sent on its way to the port, when a test sets it.
    std::function<std::string(const std::string &)> lineFilter_;
    pid_t pid_ = -1;
    int toPeer_ = -1;
    int fromPeer_ = -1;
    std::string pending_;
    std::string lost_;
};
