// Helpers for tests that run a unit across processes: a unit id of the test's
// own, forked children that are always killed at the end, a pipe for the
// child's words to the parent, and a handler that keeps what it was told.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "os.h"

// Sets QUILLON_UNIT_ID to a name no other test uses; unsets it when it goes.
class TestUnit {
public:
    TestUnit()
    {
        static std::atomic<int> serial{0};
        id_ = "os3-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
        ::setenv("QUILLON_UNIT_ID", id_.c_str(), 1);
    }
    ~TestUnit() { ::unsetenv("QUILLON_UNIT_ID"); }
    TestUnit(const TestUnit &) = delete;
    TestUnit &operator=(const TestUnit &) = delete;

private:
    std::string id_;
};

// A pipe carrying 32-bit words from a child to the parent.
class WordPipe {
public:
    WordPipe() { EXPECT_EQ(::pipe2(ends_, O_CLOEXEC), 0); }
    ~WordPipe()
    {
        ::close(ends_[0]);
        ::close(ends_[1]);
    }
    WordPipe(const WordPipe &) = delete;
    WordPipe &operator=(const WordPipe &) = delete;

    void Put(uint32_t word) const
    {
        [[maybe_unused]] ssize_t written = ::write(ends_[1], &word, sizeof word);
    }
    // The next word, waiting at most `timeout`; false when none came.
    bool Get(uint32_t *word, std::chrono::milliseconds timeout = std::chrono::seconds(5)) const
    {
        pollfd wait = {ends_[0], POLLIN, 0};
        if (::poll(&wait, 1, static_cast<int>(timeout.count())) != 1) {
            return false;
        }
        return ::read(ends_[0], word, sizeof *word) == sizeof *word;
    }
    int ReadEnd() const { return ends_[0]; }
    int WriteEnd() const { return ends_[1]; }

private:
    int ends_[2] = {-1, -1};
};

// A forked child running `body`, then waiting to be killed; killed and reaped
// when the object goes.
class TestChild {
public:
    explicit TestChild(const std::function<void()> &body)
    {
        pid_ = ::fork();
        if (pid_ == 0) {
            body();
            for (;;) {
                ::pause();
            }
        }
        EXPECT_GT(pid_, 0);
    }
    ~TestChild()
    {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    TestChild(const TestChild &) = delete;
    TestChild &operator=(const TestChild &) = delete;

    uint32_t Pid() const { return static_cast<uint32_t>(pid_); }
    // Waits at most `timeout` for the child to end; its wait status.
    bool Ended(int *status, std::chrono::milliseconds timeout = std::chrono::seconds(5))
    {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            if (::waitpid(pid_, status, WNOHANG) == pid_) {
                reaped_ = true;
                return true;
            }
            ::usleep(1000);
        }
        return false;
    }

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
};

// The exception handler of the parent: keeps every report and answers TRUE
// (resume) for recoverable codes. Registered while the object lives.
class TestMonitor {
public:
    TestMonitor()
    {
        current_ = this;
        EXPECT_EQ(OsExceptionHandlerRegister(&Handle), Success);
    }
    ~TestMonitor()
    {
        EXPECT_EQ(OsExceptionHandlerRegister(nullptr), Success);
        current_ = nullptr;
    }
    TestMonitor(const TestMonitor &) = delete;
    TestMonitor &operator=(const TestMonitor &) = delete;

    // The first report from `pid`, waiting at most `timeout`.
    bool Report(uint32_t pid, osExceptionReportT *report,
                std::chrono::milliseconds timeout = std::chrono::seconds(5))
    {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            {
                std::lock_guard guard(lock_);
                for (const osExceptionReportT &kept : reports_) {
                    if (kept.addressSpaceId == pid) {
                        *report = kept;
                        report->record.text = report->text;
                        return true;
                    }
                }
            }
            ::usleep(1000);
        }
        return false;
    }

    // How many reports from `pid` came so far.
    size_t Count(uint32_t pid)
    {
        std::lock_guard guard(lock_);
        size_t count = 0;
        for (const osExceptionReportT &kept : reports_) {
            count += kept.addressSpaceId == pid ? 1 : 0;
        }
        return count;
    }

private:
    static BOOL Handle(const osExceptionReportT *report)
    {
        TestMonitor *self = current_;
        if (self == nullptr) {
            return FALSE;
        }
        std::lock_guard guard(self->lock_);
        self->reports_.push_back(*report);
        return (report->code & OS_EXCEPTION_RECOVERABLE) == OS_EXCEPTION_RECOVERABLE ? TRUE
                                                                                     : FALSE;
    }

    static inline TestMonitor *current_ = nullptr;
    std::mutex lock_;
    std::vector<osExceptionReportT> reports_;
};
