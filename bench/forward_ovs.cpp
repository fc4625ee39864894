// Open vSwitch's userspace datapath on the rig's veth ends.
#include "forward_ovs.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr char SCHEMA[] = "/usr/share/openvswitch/vswitch.ovsschema";
constexpr char BRIDGE[] = "fovs0";
constexpr auto START_LIMIT = 10s;

bool socketWait(const std::string &path)
{
    const auto end = std::chrono::steady_clock::now() + START_LIMIT;
    while (!std::filesystem::exists(path)) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

}  // namespace

std::string ForwardOvsMissing()
{
    for (const char *program : {"/usr/sbin/ovsdb-server", "/usr/sbin/ovs-vswitchd", "/usr/bin/ovs-vsctl",
                                "/usr/bin/ovsdb-tool", SCHEMA})
        if (access(program, R_OK) != 0)
            return std::string(program) + " is not installed (openvswitch-switch)";
    return "";
}

ForwardOvs::ForwardOvs(const forwardRigT &rig, const std::vector<uint32_t> &ports) : rig_(rig)
{
    directory_ = rig.board + "/ovs";
    std::error_code error;
    std::filesystem::create_directories(directory_, error);
    const std::string database = directory_ + "/conf.db";
    const std::string env = "OVS_RUNDIR=" + directory_;
    if (error || !rig.unitNs->Run({"ovsdb-tool", "create", database, SCHEMA})) {
        error_ = "no OVS database";
        return;
    }
    database_ = std::make_unique<TestProcess>(
        std::vector<std::string>{"env", env, "OVS_DBDIR=" + directory_, "OVS_LOGDIR=" + directory_,
                                 "ovsdb-server", database, "--remote=punix:" + directory_ + "/db.sock",
                                 "--unixctl=" + directory_ + "/ovsdb.ctl", "--pidfile=" + directory_ + "/ovsdb.pid"},
        rig.unitNs.get());
    if (!socketWait(directory_ + "/db.sock") || !vsctl({"--no-wait", "init"}, &error_))
        return;
    daemon_ = std::make_unique<TestProcess>(
        std::vector<std::string>{"env", env, "OVS_DBDIR=" + directory_, "OVS_LOGDIR=" + directory_, "ovs-vswitchd",
                                 "unix:" + directory_ + "/db.sock", "--unixctl=" + directory_ + "/vswitchd.ctl",
                                 "--pidfile=" + directory_ + "/vswitchd.pid"},
        rig.unitNs.get());
    if (!socketWait(directory_ + "/vswitchd.ctl") ||
        !vsctl({"add-br", BRIDGE, "--", "set", "bridge", BRIDGE, "datapath_type=netdev"}, &error_))
        return;
    for (const uint32_t port : ports)
        if (!vsctl({"add-port", BRIDGE, "fp" + std::to_string(port)}, &error_))
            return;
    // The netdev datapath's own ports come up with the bridge.
    if (!rig.unitNs->Run({"ip", "link", "set", BRIDGE, "up"}))
        error_ = "the bridge did not come up";
}

ForwardOvs::~ForwardOvs()
{
    if (daemon_ != nullptr)
        vsctl({"--if-exists", "del-br", BRIDGE});
    daemon_.reset();
    database_.reset();
    std::error_code error;
    std::filesystem::remove_all(directory_, error);
}

bool ForwardOvs::Made(std::string *why) const
{
    *why = error_;
    return error_.empty();
}

bool ForwardOvs::PortRemove(uint32_t port) { return vsctl({"del-port", BRIDGE, "fp" + std::to_string(port)}); }

long long ForwardOvs::Ticks() const
{
    std::ifstream file(directory_ + "/vswitchd.pid");
    pid_t pid = 0;
    file >> pid;
    return pid > 0 ? ForwardProcessTicks(pid) : 0;
}

bool ForwardOvs::vsctl(const std::vector<std::string> &words, std::string *why) const
{
    std::vector<std::string> argv = {"ovs-vsctl", "--db=unix:" + directory_ + "/db.sock", "--timeout=10"};
    argv.insert(argv.end(), words.begin(), words.end());
    const ::testing::AssertionResult done = rig_.unitNs->Run(argv, nullptr, 15s);
    if (!done && why != nullptr)
        *why = done.message();
    return static_cast<bool>(done);
}
