// Networks for real-peer tests: network namespaces and veth pairs the test
// makes and removes (also when it fails), named after the test process so
// that tests running side by side never collide, and host programs run
// inside them with bounded time. Addresses are only ever given from
// 198.18.0.0/15.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

// Why a test that needs real networks cannot run here (not root, no `ip`,
// no network namespaces); empty when it can. For GTEST_SKIP.
std::string TestNetnsMissing();

// A network namespace "qt-PID-TAG", made by the constructor and removed by
// the destructor. Namespaces a test process that is gone left behind are
// removed when the next one is made.
class TestNetns {
public:
    explicit TestNetns(const std::string &tag);
    ~TestNetns();
    TestNetns(const TestNetns &) = delete;
    TestNetns &operator=(const TestNetns &) = delete;

    // Whether it was made; the reason otherwise.
    ::testing::AssertionResult Made() const;
    const std::string &Name() const { return name_; }
    // Runs argv inside the namespace, at most `limit`; its exit status 0
    // succeeds, with the output (standard output and error) in *output.
    ::testing::AssertionResult
    Run(const std::vector<std::string> &argv, std::string *output = nullptr,
        std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
    // Gives the interface an address (refused outside 198.18.0.0/15) and
    // sets it up.
    ::testing::AssertionResult AddressAdd(const std::string &interface,
                                          const std::string &cidr) const;

private:
    std::string name_;
    std::string error_;
};

// A veth pair with one end in each namespace, both set up; the pair goes
// with the destructor (or with either namespace).
class TestVeth {
public:
    TestVeth(const TestNetns &first, const std::string &firstName, const TestNetns &second,
             const std::string &secondName);
    ~TestVeth();
    TestVeth(const TestVeth &) = delete;
    TestVeth &operator=(const TestVeth &) = delete;

    ::testing::AssertionResult Made() const;

private:
    const TestNetns &first_;
    std::string firstName_;
    std::string error_;
};

// Puts the calling thread into the namespace for the guard's life: the
// sockets and interfaces it makes meanwhile belong to the namespace.
class TestNetnsEnter {
public:
    explicit TestNetnsEnter(const TestNetns &netns);
    ~TestNetnsEnter();
    TestNetnsEnter(const TestNetnsEnter &) = delete;
    TestNetnsEnter &operator=(const TestNetnsEnter &) = delete;

    ::testing::AssertionResult Entered() const;

private:
    int home_ = -1;
    std::string error_;
};

// A host program running in the background (in a namespace when given
// one), ended by the destructor if it still runs.
class TestProcess {
public:
    TestProcess(const std::vector<std::string> &argv, const TestNetns *netns = nullptr);
    ~TestProcess();
    TestProcess(const TestProcess &) = delete;
    TestProcess &operator=(const TestProcess &) = delete;

    // Whether it ended by itself within `limit` (ended otherwise); its exit
    // status in *status (-1 when killed) and its output in *output.
    bool Wait(std::chrono::milliseconds limit, int *status, std::string *output = nullptr);
    // Whether its output shows `text` within `limit` while it runs (what it
    // wrote meanwhile is kept for Wait).
    bool WaitForOutput(const std::string &text, std::chrono::milliseconds limit);
    // Sends the signal to its process group (SIGINT: a capture ends and
    // writes what it holds); whether it was sent.
    bool Signal(int signal);

private:
    pid_t pid_ = -1;
    int output_ = -1;
    std::string collected_;
};
