// Open vSwitch's userspace datapath in a namespace, daemons of its own.
#include "test_ovs.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr char SCHEMA[] = "/usr/share/openvswitch/vswitch.ovsschema";
constexpr auto START_LIMIT = 10s;
constexpr auto COMMAND_LIMIT = 15s;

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

std::string TestOvsMissing()
{
    for (const char *program : {"/usr/sbin/ovsdb-server", "/usr/sbin/ovs-vswitchd", "/usr/bin/ovs-vsctl",
                                "/usr/bin/ovs-appctl", "/usr/bin/ovsdb-tool", SCHEMA})
        if (access(program, R_OK) != 0)
            return std::string(program) + " is not installed (openvswitch-switch)";
    return "";
}

TestOvs::TestOvs(const TestNetns &ns, const std::string &directory) : ns_(ns), directory_(directory)
{
    std::error_code error;
    std::filesystem::create_directories(directory_, error);
    const std::string database = directory_ + "/conf.db";
    const std::vector<std::string> env = {"env", "OVS_RUNDIR=" + directory_, "OVS_DBDIR=" + directory_,
                                          "OVS_LOGDIR=" + directory_};
    if (error || !ns_.Run({"ovsdb-tool", "create", database, SCHEMA})) {
        error_ = "no OVS database in " + directory_;
        return;
    }
    std::vector<std::string> server = env;
    server.insert(server.end(), {"ovsdb-server", database, "--remote=punix:" + directory_ + "/db.sock",
                                 "--unixctl=" + directory_ + "/ovsdb.ctl", "--pidfile=" + directory_ + "/ovsdb.pid"});
    database_ = std::make_unique<TestProcess>(server, &ns_);
    if (!socketWait(directory_ + "/db.sock")) {
        error_ = "ovsdb-server did not start";
        return;
    }
    if (const ::testing::AssertionResult init = Vsctl({"--no-wait", "init"}); !init) {
        error_ = init.message();
        return;
    }
    std::vector<std::string> daemon = env;
    daemon.insert(daemon.end(), {"ovs-vswitchd", "unix:" + directory_ + "/db.sock",
                                 "--unixctl=" + directory_ + "/vswitchd.ctl", "--pidfile=" + directory_ + "/vswitchd.pid"});
    daemon_ = std::make_unique<TestProcess>(daemon, &ns_);
    if (!socketWait(directory_ + "/vswitchd.ctl"))
        error_ = "ovs-vswitchd did not start";
}

TestOvs::~TestOvs()
{
    if (daemon_ != nullptr)
        for (const std::string &bridge : bridges_)
            Vsctl({"--if-exists", "del-br", bridge});
    daemon_.reset();
    database_.reset();
    std::error_code error;
    std::filesystem::remove_all(directory_, error);
}

::testing::AssertionResult TestOvs::Made() const
{
    if (error_.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << error_;
}

::testing::AssertionResult TestOvs::BridgeAdd(const std::string &bridge, const std::vector<std::string> &interfaces,
                                              const std::vector<std::string> &settings)
{
    std::vector<std::string> words = {"add-br", bridge, "--", "set", "bridge", bridge, "datapath_type=netdev"};
    words.insert(words.end(), settings.begin(), settings.end());
    ::testing::AssertionResult done = Vsctl(words);
    if (!done)
        return done;
    bridges_.push_back(bridge);
    for (const std::string &interface : interfaces)
        if (!(done = Vsctl({"add-port", bridge, interface})))
            return done;
    // The netdev datapath's own port comes up with the bridge.
    return ns_.Run({"ip", "link", "set", bridge, "up"});
}

::testing::AssertionResult TestOvs::Vsctl(const std::vector<std::string> &words, std::string *output) const
{
    std::vector<std::string> argv = {"ovs-vsctl", "--db=unix:" + directory_ + "/db.sock", "--timeout=10"};
    argv.insert(argv.end(), words.begin(), words.end());
    return ns_.Run(argv, output, COMMAND_LIMIT);
}

::testing::AssertionResult TestOvs::Appctl(const std::vector<std::string> &words, std::string *output) const
{
    std::vector<std::string> argv = {"ovs-appctl", "--target=" + directory_ + "/vswitchd.ctl", "--timeout=10"};
    argv.insert(argv.end(), words.begin(), words.end());
    return ns_.Run(argv, output, COMMAND_LIMIT);
}

pid_t TestOvs::DaemonPid() const
{
    std::ifstream file(directory_ + "/vswitchd.pid");
    pid_t pid = 0;
    file >> pid;
    return pid;
}
