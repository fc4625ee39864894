// Helpers of the tests that run each scenario in a forked child, because the
// framework state they drive is once per process.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

#include "svr_context.h"

namespace svrchild {

using namespace std::chrono_literals;

// Runs body in a forked child and gives its exit status (gtest failures in
// the child give 1, a child killed by a signal -2); the child is killed
// after timeout and -1 is given.
inline int runInChild(const std::function<void()> &body, std::chrono::milliseconds timeout = 10s)
{
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(10ms);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

}  // namespace svrchild
