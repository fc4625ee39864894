// Network namespaces, veth pairs and background programs for real-peer
// tests (see test_netns.h).
#include "test_netns.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr char netnsDirectory[] = "/run/netns";
constexpr char namePrefix[] = "qt-";
constexpr auto toolLimit = std::chrono::seconds(10);

using clockT = std::chrono::steady_clock;

std::string Joined(const std::vector<std::string> &argv)
{
    std::string text;
    for (const std::string &word : argv)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

::testing::AssertionResult Tool(const std::vector<std::string> &argv, std::string *output = nullptr)
{
    TestProcess process(argv);
    int status = -1;
    std::string said;
    const bool ended = process.Wait(toolLimit, &status, &said);
    if (output != nullptr)
        *output = said;
    if (ended && status == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << Joined(argv) << (ended ? ": exit status " + std::to_string(status) : ": timed out")
           << ": " << said;
}

// Removes the namespaces of test processes that are gone ("qt-PID-...").
void StaleRemove()
{
    DIR *directory = opendir(netnsDirectory);
    if (directory == nullptr)
        return;
    std::vector<std::string> stale;
    while (const dirent *entry = readdir(directory)) {
        const std::string name = entry->d_name;
        if (name.rfind(namePrefix, 0) != 0)
            continue;
        const long pid = std::strtol(name.c_str() + std::strlen(namePrefix), nullptr, 10);
        if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            stale.push_back(name);
    }
    closedir(directory);
    for (const std::string &name : stale)
        Tool({"ip", "netns", "del", name});
}

// An address of 198.18.0.0/15 with its prefix length.
bool TestAddress(const std::string &cidr)
{
    const size_t slash = cidr.find('/');
    in_addr address{};
    if (slash == std::string::npos ||
        inet_pton(AF_INET, cidr.substr(0, slash).c_str(), &address) != 1)
        return false;
    return (ntohl(address.s_addr) & 0xFFFE0000u) == 0xC6120000u;
}

}  // namespace

std::string TestNetnsMissing()
{
    if (geteuid() != 0)
        return "needs root for network namespaces";
    if (access("/proc/self/ns/net", F_OK) != 0)
        return "the kernel has no network namespaces";
    if (!Tool({"ip", "-V"}))
        return "needs iproute2 (ip)";
    return "";
}

TestNetns::TestNetns(const std::string &tag)
    : name_(std::string(namePrefix) + std::to_string(getpid()) + "-" + tag)
{
    StaleRemove();
    std::string output;
    const ::testing::AssertionResult made = Tool({"ip", "netns", "add", name_}, &output);
    if (!made)
        error_ = made.message();
    else if (!Run({"ip", "link", "set", "lo", "up"}))
        error_ = name_ + ": loopback not set up";
}

TestNetns::~TestNetns()
{
    Tool({"ip", "netns", "del", name_});
}

::testing::AssertionResult TestNetns::Made() const
{
    return error_.empty() ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << error_;
}

::testing::AssertionResult TestNetns::Run(const std::vector<std::string> &argv, std::string *output,
                                          std::chrono::milliseconds limit) const
{
    TestProcess process(argv, this);
    int status = -1;
    std::string said;
    const bool ended = process.Wait(limit, &status, &said);
    if (output != nullptr)
        *output = said;
    if (ended && status == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << name_ << ": " << Joined(argv)
           << (ended ? ": exit status " + std::to_string(status) : ": timed out") << ": " << said;
}

::testing::AssertionResult TestNetns::AddressAdd(const std::string &interface,
                                                 const std::string &cidr) const
{
    if (!TestAddress(cidr))
        return ::testing::AssertionFailure() << cidr << " is not in 198.18.0.0/15";
    const ::testing::AssertionResult added = Run({"ip", "address", "add", cidr, "dev", interface});
    return added ? Run({"ip", "link", "set", interface, "up"}) : added;
}

TestVeth::TestVeth(const TestNetns &first, const std::string &firstName, const TestNetns &second,
                   const std::string &secondName)
    : first_(first), firstName_(firstName)
{
    ::testing::AssertionResult made =
        Tool({"ip", "link", "add", "name", firstName, "netns", first.Name(), "type", "veth", "peer",
              "name", secondName, "netns", second.Name()});
    if (made)
        made = first.Run({"ip", "link", "set", firstName, "up"});
    if (made)
        made = second.Run({"ip", "link", "set", secondName, "up"});
    if (!made)
        error_ = made.message();
}

TestVeth::~TestVeth()
{
    first_.Run({"ip", "link", "del", firstName_});
}

::testing::AssertionResult TestVeth::Made() const
{
    return error_.empty() ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << error_;
}

TestNetnsEnter::TestNetnsEnter(const TestNetns &netns)
{
    home_ = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    const std::string path = std::string(netnsDirectory) + "/" + netns.Name();
    const int target = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (home_ < 0 || target < 0 || setns(target, CLONE_NEWNET) != 0)
        error_ = path + ": " + std::strerror(errno);
    if (target >= 0)
        close(target);
}

TestNetnsEnter::~TestNetnsEnter()
{
    if (home_ < 0)
        return;
    if (setns(home_, CLONE_NEWNET) != 0)
        ADD_FAILURE() << "cannot return to the test's network namespace: " << std::strerror(errno);
    close(home_);
}

::testing::AssertionResult TestNetnsEnter::Entered() const
{
    return error_.empty() ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << error_;
}

TestProcess::TestProcess(const std::vector<std::string> &argv, const TestNetns *netns)
{
    std::vector<std::string> words;
    if (netns != nullptr)
        words = {"ip", "netns", "exec", netns->Name()};
    words.insert(words.end(), argv.begin(), argv.end());
    // Everything the child needs is made before the fork: it only execs.
    std::vector<char *> pointers;
    for (std::string &word : words)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return;
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        setpgid(0, 0);
        // A test killed by its time-out takes its servers with it (ip netns
        // exec execs in place, so the signal reaches the server itself).
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
            _exit(127);
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        const int nothing = open("/dev/null", O_RDONLY);
        dup2(nothing, STDIN_FILENO);
        execvp(pointers[0], pointers.data());
        _exit(127);
    }
    close(pipeFds[1]);
    if (pid_ < 0) {
        close(pipeFds[0]);
        return;
    }
    setpgid(pid_, pid_);
    output_ = pipeFds[0];
}

TestProcess::~TestProcess()
{
    int status = 0;
    if (pid_ > 0) {
        kill(-pid_, SIGKILL);
        waitpid(pid_, &status, 0);
    }
    if (output_ >= 0)
        close(output_);
}

bool TestProcess::WaitForOutput(const std::string &text, std::chrono::milliseconds limit)
{
    const auto deadline = clockT::now() + limit;
    while (collected_.find(text) == std::string::npos) {
        if (output_ < 0 || clockT::now() >= deadline)
            return false;
        pollfd wait{output_, POLLIN, 0};
        if (poll(&wait, 1, 10) != 1)
            continue;
        char chunk[4096];
        const ssize_t got = read(output_, chunk, sizeof chunk);
        if (got <= 0)
            return false;  // it ended without writing it
        collected_.append(chunk, static_cast<size_t>(got));
    }
    return true;
}

bool TestProcess::Signal(int signal) { return pid_ > 0 && kill(-pid_, signal) == 0; }

bool TestProcess::Wait(std::chrono::milliseconds limit, int *status, std::string *output)
{
    *status = -1;
    const auto deadline = clockT::now() + limit;
    bool ended = false;
    while (pid_ > 0) {
        int waited = 0;
        if (waitpid(pid_, &waited, WNOHANG) == pid_) {
            *status = WIFEXITED(waited) ? WEXITSTATUS(waited) : -1;
            pid_ = -1;
            ended = true;
            break;
        }
        if (clockT::now() >= deadline) {
            kill(-pid_, SIGKILL);
            waitpid(pid_, &waited, 0);
            pid_ = -1;
            break;
        }
        pollfd wait{output_, POLLIN, 0};
        if (poll(&wait, 1, 10) == 1) {
            char chunk[4096];
            const ssize_t got = read(output_, chunk, sizeof chunk);
            if (got > 0)
                collected_.append(chunk, static_cast<size_t>(got));
            else
                usleep(1000);  // the pipe's end: only the exit is left to see
        }
    }
    // What the program wrote before it ended.
    pollfd rest{output_, POLLIN, 0};
    while (output_ >= 0 && poll(&rest, 1, 0) == 1) {
        char chunk[4096];
        const ssize_t got = read(output_, chunk, sizeof chunk);
        if (got <= 0)
            break;
        collected_.append(chunk, static_cast<size_t>(got));
    }
    if (output != nullptr)
        *output = collected_;
    return ended;
}
