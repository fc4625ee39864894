// What the DHCP benches share: their start (signals, tools, directory), the
// load generator perfdhcp (Debian's kea-admin) run to its end in a namespace
// and its report read, and the reference server kea-dhcp4 in a namespace
// with its configuration, pid file, lock file and log in the bench's
// directory, ended by its pid.
#pragma once

#include <chrono>
#include <csignal>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "test_netns.h"

inline constexpr char BENCH_PERFDHCP[] = "/usr/sbin/perfdhcp";
inline constexpr char BENCH_KEA[] = "/usr/sbin/kea-dhcp4";

// Set by SIGINT, SIGTERM and SIGHUP once DhcpBenchPrepare ran: the bench
// ends its runs and cleans up.
extern volatile std::sig_atomic_t dhcpBenchStop_g;

// Catches those signals, checks that each tool is installed (a missing one
// named on the error output under `bench`) and makes the bench's directory
// TMP/STEM-XXXXXX in *directory; false when a tool or the directory is
// missing.
bool DhcpBenchPrepare(const std::string &bench, std::initializer_list<const char *> tools, const std::string &stem,
                      std::string *directory);

// What one perfdhcp run reported; -1 where it said nothing.
struct perfdhcpRunT {
    bool ran = false;
    double rate = -1;  // 4-way exchanges a second
    long discoverSent = -1, discoverDrops = -1;
    long requestSent = -1, requestDrops = -1;
};

// perfdhcp with `arguments` in the client's namespace, ended after `limit`;
// what it did not report is -1, and its words go to the error output under
// `who` when it reported no rate. perfdhcp exits 3 when some exchange did
// not complete: its figures stand.
perfdhcpRunT PerfdhcpRun(const TestNetns &client, const std::vector<std::string> &arguments,
                         std::chrono::seconds limit, const std::string &who);

// kea-dhcp4 in `ns` with a configuration of `members` (the Dhcp4 members
// besides the lease database and the logger, each followed by a comma), a
// lease file of its own in `dir` that no earlier run left, warnings logged to
// DIR/kea.log. Started() waits for its pid file and its sockets.
class BenchKea {
public:
    BenchKea(const TestNetns &ns, const std::string &dir, const std::string &members);
    ~BenchKea();
    BenchKea(const BenchKea &) = delete;
    BenchKea &operator=(const BenchKea &) = delete;

    // Whether it serves within 10 s; false at once when the bench is stopped.
    bool Started() const;
    std::string Log() const;

private:
    std::string dir_;
    std::string pidFile_;
    std::unique_ptr<TestProcess> process_;
};
