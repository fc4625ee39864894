// Runs one test of this program in a fresh process (the program itself,
// executed again with a test filter), so the child starts with no board
// model or page of its own. The child test reads its case from
// BOARD_TEST_CHILD and skips when run on its own.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace boardtest {

inline constexpr char CHILD_VARIABLE[] = "BOARD_TEST_CHILD";

// The case the parent gave this child, or null when the test runs on its own.
inline const char *ChildCase()
{
    return getenv(CHILD_VARIABLE);
}

// Runs test `name` ("Suite.Test") in a child with BOARD_TEST_CHILD = childCase;
// true when it passed within ten seconds (the child is killed otherwise).
inline bool RunChild(const std::string &name, const std::string &childCase)
{
    const std::string filter = "--gtest_filter=" + name;
    char program[] = "/proc/self/exe";
    char *arguments[] = {program, const_cast<char *>(filter.c_str()), nullptr};
    setenv(CHILD_VARIABLE, childCase.c_str(), 1);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, program, nullptr, nullptr, arguments, environ);
    unsetenv(CHILD_VARIABLE);
    if (failed != 0)
        return false;
    int status = 0;
    for (int tries = 0; tries < 1000; tries++) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return false;
}

}  // namespace boardtest
