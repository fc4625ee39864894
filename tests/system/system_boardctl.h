// boardctl run as a user runs it, for the system tests: its exit status
// and reply, and the parts of a status reply the tests look at.
#pragma once

#include <algorithm>
#include <fcntl.h>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct boardctlRunT {
    int status = -1;  // exit status, -1 when it did not exit normally
    std::string reply;
};

// Runs boardctl with the arguments and gathers its standard output. The
// tool bounds its own wait for the launcher.
inline boardctlRunT Boardctl(const std::vector<std::string> &arguments)
{
    boardctlRunT run;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return run;
    std::vector<std::string> argv = {BOARDCTL_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char *> pointers;
    for (std::string &argument : argv)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        dup2(ends[1], STDOUT_FILENO);
        execv(pointers[0], pointers.data());
        _exit(127);
    }
    close(ends[1]);
    char chunk[512];
    for (ssize_t got; (got = read(ends[0], chunk, sizeof chunk)) > 0;)
        run.reply.append(chunk, static_cast<size_t>(got));
    close(ends[0]);
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    return run;
}

// The pids of the "processes" array of a status reply, in ascending order.
inline std::vector<pid_t> StatusProcesses(const std::string &reply)
{
    constexpr std::string_view key = "\"processes\":[";
    const size_t open = reply.find(key);
    const size_t close = reply.find(']', open);
    if (open == std::string::npos || close == std::string::npos)
        return {};
    std::string list = reply.substr(open + key.size(), close - open - key.size());
    std::replace(list.begin(), list.end(), ',', ' ');
    std::istringstream numbers(list);
    std::vector<pid_t> pids{std::istream_iterator<pid_t>(numbers), {}};
    std::sort(pids.begin(), pids.end());
    return pids;
}
