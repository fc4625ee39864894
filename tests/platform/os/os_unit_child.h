// Forked children and unit ids for the tests that run across processes.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "os.h"

using namespace std::chrono_literals;

// Sets QUILLON_UNIT_ID to a name of this test and process while it lives.
class TestUnit {
public:
    explicit TestUnit(const std::string &name)
        : id_("os2-" + name + "-" + std::to_string(::getpid()))
    {
        ::setenv("QUILLON_UNIT_ID", id_.c_str(), 1);
    }
    ~TestUnit() { ::unsetenv("QUILLON_UNIT_ID"); }
    TestUnit(const TestUnit &) = delete;
    TestUnit &operator=(const TestUnit &) = delete;
    const std::string &Id() const { return id_; }

private:
    std::string id_;
};

// A forked child running `body`; its result is the exit code. A child still
// running when this goes is killed and reaped, so no test leaves one behind.
class TestChild {
public:
    explicit TestChild(const std::function<int()> &body)
    {
        pid_ = ::fork();
        if (pid_ == 0) {
            ::_exit(body());
        }
    }
    ~TestChild() { Kill(); }
    TestChild(const TestChild &) = delete;
    TestChild &operator=(const TestChild &) = delete;

    // The exit code, or -1 when the child did not end within `timeout`.
    int Wait(std::chrono::milliseconds timeout = 5000ms)
    {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (pid_ > 0) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (std::chrono::steady_clock::now() > deadline) {
                return -1;
            }
            std::this_thread::sleep_for(2ms);
        }
        return -1;
    }
    void Kill()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
};

// Retries a resource request until the name is there (at most `timeout`).
inline osErrorT RequestWhenAvailable(const char *name, const char *password, osObjectT *object,
                                     std::chrono::milliseconds timeout = 5000ms)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        osErrorT status = OsResourceRequest(name, password, object);
        if (status != ResourceNotAvailable || std::chrono::steady_clock::now() > deadline) {
            return status;
        }
        std::this_thread::sleep_for(5ms);
    }
}

// A child body that starts the unit's broker, runs `publish` and then stays
// (at most 30 s) until it is killed.
inline std::function<int()> BrokerChild(std::function<int()> publish = [] { return 0; })
{
    return [publish] {
        if (OsBrokerStart() != Success) {
            return 90;
        }
        int code = publish();
        if (code != 0) {
            return code;
        }
        for (int i = 0; i < 3000; ++i) {
            std::this_thread::sleep_for(10ms);
        }
        return 0;
    };
}
