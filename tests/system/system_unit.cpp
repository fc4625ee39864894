// System-test harness: child processes with their console gathered by a
// reader thread, and the unit's processes found by their environment.
#include "system_unit.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr auto SYSTEM_POLL_STEP = std::chrono::milliseconds(20);
constexpr auto SYSTEM_KILL_WAIT = std::chrono::seconds(5);
constexpr int SYSTEM_READER_POLL_MS = 100;
constexpr char SYSTEM_UNIT_VARIABLE[] = "QUILLON_UNIT_ID=";
constexpr char SYSTEM_BOARD_VARIABLE[] = "QUILLON_BOARD_DIR=";

bool Named(const std::vector<std::string> &variables, const char *prefix)
{
    for (const std::string &variable : variables)
        if (variable.rfind(prefix, 0) == 0)
            return true;
    return false;
}

void ReaderRun(systemProcessT *process)
{
    char buffer[4096];
    for (;;) {
        pollfd ready{process->output, POLLIN, 0};
        const int polled = poll(&ready, 1, SYSTEM_READER_POLL_MS);
        if (polled == 0 && process->stopReading)
            return;
        if (polled < 0 && errno != EINTR)
            return;
        if (polled <= 0)
            continue;
        // Read and kept under the lock, so that once the pipe is empty a
        // taker of the lock finds every byte it held in the text.
        {
            std::lock_guard<std::mutex> guard(process->lock);
            const ssize_t got = read(process->output, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return;
            process->text.append(buffer, static_cast<size_t>(got));
        }
        // A slow reader of the console: the pause after each read is what
        // a test that sets it is about.
        if (const int pause = process->readPauseMs.load(); pause > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(pause));  // the slow reader's pace
        }
    }
}

// Reaps the process without waiting; true once it has ended.
bool Reaped(systemProcessT *process)
{
    if (process->ended)
        return true;
    int status = 0;
    const pid_t pid = waitpid(process->pid, &status, WNOHANG);
    if (pid == process->pid) {
        process->ended = true;
        process->status = status;
    } else if (pid < 0 && errno == ECHILD) {
        process->ended = true;  // reaped elsewhere: its status is lost
    }
    return process->ended;
}

size_t Occurrences(const std::string &text, const std::string &what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

}  // namespace

std::string SystemUnitIdMake()
{
    static std::atomic<unsigned> serial{0};
    return "st" + std::to_string(getpid()) + "-" + std::to_string(++serial);
}

bool SystemProcessStart(systemProcessT *process, const std::vector<std::string> &argv,
                        const std::string &unitId, const std::vector<std::string> &environment)
{
    // A process record that ran before starts afresh (its console text
    // stays): the last run's stop request would end the new reader at the
    // first pause of the output, and its end would keep SystemProcessEnd
    // from ending the new process.
    process->stopReading = false;
    process->ended = false;
    process->status = 0;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return false;
    int inputEnds[2];
    if (pipe2(inputEnds, O_CLOEXEC) != 0) {
        close(ends[0]);
        close(ends[1]);
        return false;
    }
    std::vector<std::string> variables;
    for (char **entry = environ; *entry != nullptr; ++entry)
        if (std::strncmp(*entry, SYSTEM_UNIT_VARIABLE, sizeof SYSTEM_UNIT_VARIABLE - 1) != 0 &&
            std::strncmp(*entry, SYSTEM_BOARD_VARIABLE, sizeof SYSTEM_BOARD_VARIABLE - 1) != 0)
            variables.emplace_back(*entry);
    variables.push_back(SYSTEM_UNIT_VARIABLE + unitId);
    variables.insert(variables.end(), environment.begin(), environment.end());
    if (!Named(environment, SYSTEM_BOARD_VARIABLE)) {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/quillon-board-" +
                              unitId + "-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            for (const int fd : {ends[0], ends[1], inputEnds[0], inputEnds[1]})
                close(fd);
            return false;
        }
        process->boardDirectory = pattern;
        variables.push_back(SYSTEM_BOARD_VARIABLE + pattern);
    }
    std::vector<char *> argPointers;
    for (const std::string &argument : argv)
        argPointers.push_back(const_cast<char *>(argument.c_str()));
    argPointers.push_back(nullptr);
    std::vector<char *> envPointers;
    for (const std::string &variable : variables)
        envPointers.push_back(const_cast<char *>(variable.c_str()));
    envPointers.push_back(nullptr);

    const pid_t tester = getpid();
    const pid_t child = fork();
    if (child < 0) {
        for (const int fd : {ends[0], ends[1], inputEnds[0], inputEnds[1]})
            close(fd);
        return false;
    }
    if (child == 0) {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != tester)
            _exit(1);
        dup2(ends[1], STDOUT_FILENO);
        dup2(ends[1], STDERR_FILENO);
        dup2(inputEnds[0], STDIN_FILENO);
        execve(argPointers[0], argPointers.data(), envPointers.data());
        _exit(127);
    }
    setpgid(child, child);
    close(ends[1]);
    close(inputEnds[0]);
    process->pid = child;
    process->output = ends[0];
    process->input = inputEnds[1];
    process->reader = std::thread(ReaderRun, process);
    return true;
}

bool SystemInputWrite(systemProcessT *process, const std::string &text)
{
    return process->input >= 0 &&
           write(process->input, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

bool SystemOutputWait(systemProcessT *process, const std::string &text,
                      std::chrono::milliseconds limit, size_t count)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (SystemOutputCount(process, text) >= count)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(SYSTEM_POLL_STEP);  // the poll's step
    }
}

size_t SystemOutputCount(systemProcessT *process, const std::string &text)
{
    std::lock_guard<std::mutex> guard(process->lock);
    return Occurrences(process->text, text);
}

std::string SystemOutputGet(systemProcessT *process)
{
    std::lock_guard<std::mutex> guard(process->lock);
    return process->text;
}

bool SystemProcessEnded(systemProcessT *process)
{
    return process->pid > 0 && Reaped(process);
}

bool SystemProcessSignalWait(systemProcessT *process, int signal,
                             std::chrono::milliseconds limit, int *status)
{
    if (process->pid <= 0)
        return false;
    if (!Reaped(process))
        kill(process->pid, signal);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!Reaped(process)) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(SYSTEM_POLL_STEP);  // the poll's step
    }
    // What the process wrote before it ended is in the text once the
    // reader has emptied the pipe.
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd pending{process->output, POLLIN, 0};
        if (process->output < 0 || poll(&pending, 1, 0) <= 0 || (pending.revents & POLLIN) == 0)
            break;
        std::this_thread::sleep_for(SYSTEM_POLL_STEP);  // the poll's step: the reader drains the pipe
    }
    { std::lock_guard<std::mutex> drained(process->lock); }
    if (status != nullptr)
        *status = process->status;
    return true;
}

void SystemProcessEnd(systemProcessT *process)
{
    if (process->pid > 0 && !Reaped(process)) {
        kill(-process->pid, SIGKILL);
        kill(process->pid, SIGKILL);
        SystemProcessSignalWait(process, SIGKILL,
                                std::chrono::duration_cast<std::chrono::milliseconds>(
                                    SYSTEM_KILL_WAIT),
                                nullptr);
    }
    if (process->reader.joinable()) {
        // The reader takes what is still in the pipe, then stops even when
        // a straggler still holds the pipe's write end.
        process->stopReading = true;
        process->reader.join();
    }
    if (process->output >= 0) {
        close(process->output);
        process->output = -1;
    }
    if (process->input >= 0) {
        close(process->input);
        process->input = -1;
    }
    if (!process->boardDirectory.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(process->boardDirectory, ignored);
        process->boardDirectory.clear();
    }
}

std::vector<pid_t> SystemUnitProcesses(const std::string &unitId)
{
    std::vector<pid_t> found;
    const std::string wanted = SYSTEM_UNIT_VARIABLE + unitId;
    DIR *proc = opendir("/proc");
    if (proc == nullptr)
        return found;
    while (dirent *entry = readdir(proc)) {
        char *end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (*end != '\0' || pid <= 0 || pid == getpid())
            continue;
        std::ifstream file("/proc/" + std::string(entry->d_name) + "/environ");
        const std::string environment((std::istreambuf_iterator<char>(file)),
                                      std::istreambuf_iterator<char>());
        size_t at = 0;
        while (at < environment.size()) {
            const size_t next = environment.find('\0', at);
            const std::string variable = environment.substr(at, next - at);
            if (variable == wanted) {
                found.push_back(static_cast<pid_t>(pid));
                break;
            }
            if (next == std::string::npos)
                break;
            at = next + 1;
        }
    }
    closedir(proc);
    return found;
}

std::string SystemProcessName(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    const std::string cmdline((std::istreambuf_iterator<char>(file)),
                              std::istreambuf_iterator<char>());
    std::vector<std::string> argv;
    for (size_t at = 0; at < cmdline.size();) {
        const size_t end = std::min(cmdline.find('\0', at), cmdline.size());
        argv.push_back(cmdline.substr(at, end - at));
        at = end + 1;
    }
    const auto entry = std::find(argv.begin(), argv.end(), "--boot-entry");
    if (entry != argv.end() && entry + 1 != argv.end())
        return *(entry + 1);
    if (argv.empty())
        return "pid " + std::to_string(pid);
    return std::filesystem::path(argv.front()).filename().string();
}

size_t SystemUnitKill(const std::string &unitId)
{
    const size_t first = SystemUnitProcesses(unitId).size();
    const auto deadline = std::chrono::steady_clock::now() + SYSTEM_KILL_WAIT;
    for (;;) {
        const std::vector<pid_t> left = SystemUnitProcesses(unitId);
        if (left.empty() || std::chrono::steady_clock::now() >= deadline)
            return first;
        for (const pid_t pid : left)
            kill(pid, SIGKILL);
        // Children of this process are reaped here; others by their parents.
        while (waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        std::this_thread::sleep_for(SYSTEM_POLL_STEP);  // the poll's step
    }
}
