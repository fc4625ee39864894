// Open vSwitch in userspace (datapath_type=netdev, the only datapath this
// kernel has) inside a namespace, for the benchmarks that set the unit's
// forwarding against it and the tests that take it as a spanning-tree or
// link-aggregation peer: a database server and a switch daemon of its own,
// with their database, sockets and logs in a private directory. The
// destructor removes the bridges it made, ends both daemons and removes the
// directory.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

#include "test_netns.h"

// Why OVS cannot run here (its programs are not installed); "" when it can.
std::string TestOvsMissing();

class TestOvs {
public:
    // Starts both daemons in `ns` with their files in `directory` (made
    // here); Made() says whether it worked.
    TestOvs(const TestNetns &ns, const std::string &directory);
    ~TestOvs();
    TestOvs(const TestOvs &) = delete;
    TestOvs &operator=(const TestOvs &) = delete;

    ::testing::AssertionResult Made() const;
    // A netdev bridge over the namespace's interfaces, its ports added and
    // its own interface up; `settings` are further "column=value" words for
    // its row in the Bridge table (set before the ports join).
    ::testing::AssertionResult BridgeAdd(const std::string &bridge, const std::vector<std::string> &interfaces,
                                         const std::vector<std::string> &settings = {});
    // ovs-vsctl on this database, and ovs-appctl to this switch daemon;
    // what they printed in *output.
    ::testing::AssertionResult Vsctl(const std::vector<std::string> &words, std::string *output = nullptr) const;
    ::testing::AssertionResult Appctl(const std::vector<std::string> &words, std::string *output = nullptr) const;
    // The switch daemon's process id (0 when it cannot be read).
    pid_t DaemonPid() const;

private:
    const TestNetns &ns_;
    std::string directory_;
    std::unique_ptr<TestProcess> database_;
    std::unique_ptr<TestProcess> daemon_;
    std::vector<std::string> bridges_;
    std::string error_;
};
