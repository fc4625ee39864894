// The QoS module as operators use it, on a booted board-255 unit with hosts
// h1 to h4 (198.18.1.10, .20, .30, .40) on front ports 1 to 4 in VLAN 1 and
// VLAN 10 tagged on ports 1 and 2: policies typed at the console police,
// classify, remark, act on, queue and storm-protect real frames between
// the hosts; trunks share a policy; a chip refusal part-way rolls a
// multi-port command back; classifier changes re-program the rules; the
// message trace; and the configuration written by CREATE CONFIG brings it
// all back after a reset and is written the same again. One unit for the
// file, booted once in the enhanced mode QOSCOUNTERS (storm protection
// counts with the traffic conditioners); each check removes what it made.
// As root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "front_hosts_unit.h"
#include "qos_module_peers_traffic.h"
#include "qos_unit_checks.h"

namespace {

using namespace std::chrono_literals;
using qosmodpeers::flowT;
using qosmodpeers::roundT;

constexpr const char *OK = QOS_UNIT_OK;
constexpr uint32_t H1 = 0, H2 = 1, H3 = 2, H4 = 3;
constexpr uint32_t SECONDS = 3;
constexpr uint32_t TOS_EF = 0xb8;  // DSCP 46

std::string address_f(uint32_t h)
{
    return "198.18.1." + std::to_string(10 * (h + 1));
}

bool has(const std::string &text, const std::string &part)
{
    return FrontHostsHas(text, part);
}

qosUnitT *unit_f = nullptr;

// What each check may leave behind, taken off after it.
const char *const CLEAN_LINES[] = {
    "set qos port=1-5 policy=none", "destroy qos policy=all",         "destroy qos trafficclass=all",
    "destroy qos flowgroup=all",    "destroy classifier=all",         "delete switch trunk=qt port=1-4",
    "destroy switch trunk=qt",      "delete vlan=10 port=3",
};

class AppQosModulePeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        unit_f = new qosUnitT;
        unit_f->why = QosUnitBootCounting(*unit_f, "qm", 4, address_f,
                                          {"create vlan=v10 vid=10", "add vlan=10 port=1-2 frame=tagged"});
    }
    static void TearDownTestSuite()
    {
        FrontHostsUnitEnd(unit_f->unit);
        delete unit_f;
        unit_f = nullptr;
    }
    void SetUp() override
    {
        if (!unit_f->unit.missing.empty())
            GTEST_SKIP() << unit_f->unit.missing;
        ASSERT_TRUE(unit_f->why.empty()) << unit_f->why;
        consoleFrom_ = QosUnitConsoleMark(*unit_f);
        ASSERT_TRUE(Learn());
    }
    void TearDown() override
    {
        if (!unit_f->why.empty())
            return;
        if (HasFailure())
            QosUnitConsolePrint(*unit_f, consoleFrom_);
        for (const char *line : CLEAN_LINES)
            Command(line);
    }

    static const std::vector<std::unique_ptr<TestNetns>> &Hosts() { return unit_f->unit.hosts; }
    static const TestNetns &Host(uint32_t h) { return *unit_f->unit.hosts[h]; }
    static std::string Mac(uint32_t h) { return unit_f->unit.macs[h]; }
    static std::string Command(const std::string &line) { return QosUnitCommand(*unit_f, line); }
    static ::testing::AssertionResult Says(const std::string &line, const std::string &text)
    {
        return QosUnitSays(*unit_f, line, text);
    }
    static ::testing::AssertionResult Done(std::initializer_list<std::string> lines)
    {
        return QosUnitDone(*unit_f, lines);
    }
    size_t consoleFrom_ = 0;  // the console's output before the check

    // Each host answers h1's ping (bounded: a port the previous check took
    // out of a trunk or disabled comes back through the spanning tree's
    // states), so the unit forwards between them and knows every host's MAC.
    static ::testing::AssertionResult Learn()
    {
        for (uint32_t h : {H2, H3, H4})
            if (!HearsWithin(H1, h, 40s))
                return ::testing::AssertionFailure() << "h1 does not hear h" << h + 1;
        return ::testing::AssertionSuccess();
    }
    // Hears, tried until `limit` has passed.
    static bool HearsWithin(uint32_t from, uint32_t to, std::chrono::seconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        do {
            if (Hears(from, to))
                return true;
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    }
    // The port's ingress filtering as SHOW SWITCH PORT gives it: "On" or "Off".
    static std::string IngressFiltering(uint32_t port)
    {
        const std::vector<std::string> lines =
            FrontHostsLinesWith(Command("show switch port=" + std::to_string(port)), "Ingress Filtering");
        if (lines.empty())
            return "";
        std::string line = lines[0];
        line.erase(line.find_last_not_of(" \r") + 1);
        return line.substr(line.find_last_of(' ') + 1);
    }
    // A flow from host `from` to host `to` (its MAC and address).
    static flowT Flow(uint32_t from, uint32_t to, uint32_t port, uint32_t kbps, uint32_t tos = 0, uint32_t vid = 0)
    {
        return flowT{from, port, kbps, Mac(to), address_f(to), address_f(from), tos, vid};
    }
    static roundT Run(const std::vector<flowT> &flows, const std::set<uint32_t> &receivers)
    {
        return qosmodpeers::Round(Hosts(), flows, receivers, SECONDS);
    }
    // One flow alone: its rate at the receiver in kbit/s.
    static double Rate(const flowT &flow, uint32_t to)
    {
        const roundT round = Run({flow}, {to});
        return round.Kbps(to, flow.port, SECONDS);
    }
    // One flow alone arrives whole: at the rate its sender managed to offer,
    // which is at least half the rate asked (more than any meter passes).
    static ::testing::AssertionResult Whole(const flowT &flow, uint32_t to)
    {
        const roundT round = Run({flow}, {to});
        const double offered = round.OfferedKbps(flow.port, SECONDS);
        if (offered < flow.kbps / 2.0)
            return ::testing::AssertionFailure() << "the sender offered " << offered << " kbit/s only";
        return QosNear(round.Kbps(to, flow.port, SECONDS), offered, 0.10);
    }
    // The ping from host `from` to host `to` is answered.
    static bool Hears(uint32_t from, uint32_t to)
    {
        return Host(from).Run({"ping", "-c", "1", "-W", "1", address_f(to)}, nullptr, 5s);
    }
    // The policy of the police check: classifier 1 (DSCP 46) in flow group
    // 1 of traffic class 1 (1000 kbit/s, red dropped) of policy 1.
    static ::testing::AssertionResult PolicePolicy()
    {
        return Done({"create classifier=1 ipdscp=46", "create qos flowgroup=1", "add qos flowgroup=1 classifier=1",
                     "create qos trafficclass=1 maxbandwidth=1000kbps dropbwclass3=yes",
                     "add qos trafficclass=1 flowgroup=1", "create qos policy=1", "add qos policy=1 trafficclass=1"});
    }
    static std::vector<std::string> ConfigWritten(const std::string &name)
    {
        return QosUnitConfigWritten(*unit_f, name);
    }
    // The resource lines SHOW SWITCH ends with.
    static std::string Resources()
    {
        const std::string shown = Command("show switch");
        const size_t at = shown.find("Traffic Control Unit");
        return at == std::string::npos ? shown : shown.substr(at);
    }
    // The number of logged kit calls of that name whose record holds
    // `part` (every call has "args", one answered GT_OK "status":0}).
    static int64_t KitCallsWith(const std::string &name, const std::string &part)
    {
        const std::string reply = Boardctl({"--board", unit_f->unit.board, "switch", "calls", name}).reply;
        int64_t n = 0;
        for (size_t at = reply.find(part); at != std::string::npos; at = reply.find(part, at + 1))
            n++;
        return n;
    }
    static int64_t KitCalls(const std::string &name) { return KitCallsWith(name, "\"args\""); }
    static int64_t KitCallsDone(const std::string &name) { return KitCallsWith(name, "\"status\":0}"); }
    // Conditioners in use on the device: made and not freed again.
    static int64_t ConditionersInUse()
    {
        return KitCallsDone("gtcmCreateTcEntryExt") - KitCallsDone("gtcmDeleteTcEntry");
    }
    // Policy 9 (a default class and classes 100 on) on port 5 takes all the
    // conditioners of the table but `free`.
    static ::testing::AssertionResult TableFill(int64_t free)
    {
        constexpr int64_t TABLE = 682;  // conditioners of a device in the enhanced mode QOSCOUNTERS
        constexpr int64_t FIRST = 100;
        const int64_t classes = TABLE - ConditionersInUse() - free - 1;
        if (classes <= 0)
            return ::testing::AssertionFailure() << "the table has " << ConditionersInUse() << " in use";
        const std::string range = std::to_string(FIRST) + "-" + std::to_string(FIRST + classes - 1);
        if (auto done = Done({"create qos trafficclass=" + range, "create qos policy=9",
                              "add qos policy=9 trafficclass=" + range, "set qos port=5 policy=9"});
            !done)
            return done;
        if (ConditionersInUse() != TABLE - free)
            return ::testing::AssertionFailure() << ConditionersInUse() << " conditioners in use";
        return ::testing::AssertionSuccess();
    }
    static bool LogShows(const std::string &text, std::chrono::seconds limit)
    {
        return QosUnitLogShows(*unit_f, text, limit);
    }
    // Sets the module's debug options in the running application (the
    // debugger attaches and detaches again).
    static bool DebugFlagsSet(pid_t pid, uint32_t flags, std::string *said)
    {
        TestProcess gdb({"gdb", "-batch", QUILLON_PATH, "-p", std::to_string(pid), "-ex",
                         "set var qosDebugFlags_g = " + std::to_string(flags), "-ex", "detach"});
        int status = -1;
        return gdb.Wait(60s, &status, said) && status == 0;
    }
    // The process id of the unit's application, 0 when not found; the
    // unit's processes' names in *seen.
    static pid_t ApplicationPid(std::string *seen)
    {
        // The launcher runs the application from a memory file named after it.
        for (const pid_t pid : SystemUnitProcesses(unit_f->unit.unitId)) {
            std::error_code error;
            const std::string exe =
                std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error).string();
            *seen += exe + " ";
            if (!error && exe.find("memfd:quillon") != std::string::npos)
                return pid;
        }
        return 0;
    }
};

// Before anything is configured the module writes its heading alone.
TEST_F(AppQosModulePeersTest, NothingConfiguredWritesTheHeadingAlone)
{
    const std::vector<std::string> file = ConfigWritten("qmempty.cfg");
    EXPECT_TRUE(QosConfigHeading(file));
    EXPECT_TRUE(QosConfigSection(file).empty()) << QosConfigSection(file)[0];
}

// The console cases of the checks and their messages, from one state:
// policy 2, classifiers 5 and 7, flow group 1 holding 5, flow group 3 in
// traffic class 4 of policy 3, traffic classes 2 and 3 free.
TEST_F(AppQosModulePeersTest, CommandsCheckTheirParametersAndSayWhy)
{
    ASSERT_TRUE(Done({"create qos policy=2", "create qos policy=3", "create classifier=5 udpdport=5005",
                      "create classifier=7 udpdport=5007", "create qos flowgroup=1", "create qos flowgroup=3",
                      "add qos flowgroup=1 classifier=5", "create qos trafficclass=2-4",
                      "add qos trafficclass=4 flowgroup=3", "add qos policy=3 trafficclass=4"}));
    struct caseT {
        const char *line;
        std::vector<const char *> says;
    };
    const caseT cases[] = {
        {"create qos policy=256", {"Parameter POLICY, value too high; maximum is 255"}},
        {"create qos policy=1-3", {"POLICY 2 already exists"}},
        {"create qos trafficclass=1 minbandwidth=2000kbps maxbandwidth=1000kbps",
         {"Minbandwidth is greater than Maxbandwidth"}},
        {"add qos flowgroup=1 classifier=10000", {"Parameter CLASSIFIER, value too high; maximum is 9999"}},
        {"add qos flowgroup=1 classifier=5", {"CLASSIFIER 5 already exists"}},
        {"add qos trafficclass=2 flowgroup=3", {"Flow group 3 is already assigned to traffic class 4"}},
        {"delete qos flowgroup=1 classifier=7",
         {"Warning", "Some or all of the specified CLASSIFIER items were already in the requested state", OK}},
        {"add qos policy=2 trafficclass=2-4", {"Traffic class 4 is already assigned to policy 3"}},
        {"destroy classifier=5", {"CLASSIFIER=5 is currently being used by the QOS module"}},
        // What the refused commands left: policies 1 and 3 and class 1
        // were not made, classes 2 and 3 are in no policy.
        {"create qos policy=1", {OK}},
        {"create qos trafficclass=1", {OK}},
        {"add qos policy=1 trafficclass=2-3", {OK}},
        {"set qos port=1 policy=1", {OK}},
        {"set qos port=1 policy=1", {"Info", "Policy 1 has already been assigned to PORT 1"}},
    };
    for (const caseT &c : cases) {
        const std::string shown = Command(c.line);
        for (const char *text : c.says)
            EXPECT_TRUE(has(shown, text)) << c.line << ": not \"" << text << "\":\n" << shown;
        if (c.says.size() == 1 && c.says[0] != std::string(OK)) {
            EXPECT_FALSE(has(shown, OK)) << c.line << ":\n" << shown;
        }
    }
}

// Frames of DSCP 46 from h1 to h2 are policed to the class's rate; other
// frames pass whole; a new rate takes effect at once; POLICY=NONE stops it.
TEST_F(AppQosModulePeersTest, APolicyOnAPortPolicesByDscp)
{
    ASSERT_TRUE(PolicePolicy());
    ASSERT_TRUE(Done({"set qos port=1 policy=1"}));
    EXPECT_TRUE(QosNear(Rate(Flow(H1, H2, 5001, 5000, TOS_EF), H2), 1000, 0.10)) << "DSCP 46";
    EXPECT_TRUE(Whole(Flow(H1, H2, 5001, 5000), H2)) << "DSCP 0";
    ASSERT_TRUE(Done({"set qos trafficclass=1 maxbandwidth=2000kbps"}));
    EXPECT_TRUE(QosNear(Rate(Flow(H1, H2, 5001, 5000, TOS_EF), H2), 2000, 0.10)) << "after the new maximum";
    ASSERT_TRUE(Done({"set qos port=1 policy=none"}));
    EXPECT_TRUE(Whole(Flow(H1, H2, 5001, 5000, TOS_EF), H2)) << "without the policy";
}

// Three classes by VLAN, UDP port and source address each police their
// flow; a flow none takes passes whole until the policy's default class
// gets a maximum.
TEST_F(AppQosModulePeersTest, ClassesByVlanPortAndAddressPoliceTheirFlows)
{
    ASSERT_TRUE(Done({"create classifier=10 vlan=10", "create classifier=11 udpdport=5001",
                      "create classifier=12 ipsaddr=198.18.1.40", "create qos flowgroup=10-12",
                      "add qos flowgroup=10 classifier=10", "add qos flowgroup=11 classifier=11",
                      "add qos flowgroup=12 classifier=12", "create qos trafficclass=10 maxbandwidth=500kbps dropbwclass3=yes",
                      "create qos trafficclass=11 maxbandwidth=1000kbps dropbwclass3=yes",
                      "create qos trafficclass=12 maxbandwidth=2000kbps dropbwclass3=yes", "add qos trafficclass=10 flowgroup=10",
                      "add qos trafficclass=11 flowgroup=11", "add qos trafficclass=12 flowgroup=12",
                      "create qos policy=1", "add qos policy=1 trafficclass=10-12", "set qos port=1,4 policy=1"}));
    const std::vector<flowT> flows = {Flow(H1, H2, 5010, 4000, 0, 10), Flow(H1, H2, 5001, 4000),
                                      Flow(H4, H2, 5040, 4000), Flow(H1, H2, 5099, 4000)};
    roundT round = Run(flows, {H2});
    EXPECT_TRUE(QosNear(round.Kbps(H2, 5010, SECONDS), 500, 0.10)) << "VLAN 10\n" << round.text;
    EXPECT_TRUE(QosNear(round.Kbps(H2, 5001, SECONDS), 1000, 0.10)) << "UDP port 5001\n" << round.text;
    EXPECT_TRUE(QosNear(round.Kbps(H2, 5040, SECONDS), 2000, 0.10)) << "from 198.18.1.40\n" << round.text;
    EXPECT_TRUE(QosNear(round.Kbps(H2, 5099, SECONDS), round.OfferedKbps(5099, SECONDS), 0.10))
        << "no class\n"
        << round.text;
    ASSERT_TRUE(Done({"set qos policy=1 dtcmaxbandwidth=3000kbps dtcdropbwclass3=yes"}));
    EXPECT_TRUE(QosNear(Rate(Flow(H1, H2, 5099, 4000), H2), 3000, 0.10)) << "the default class";
}

// A class that marks its frames: h2 sees the new TOS byte on them with
// valid checksums and the others unchanged; marking without a value says
// what is missing.
TEST_F(AppQosModulePeersTest, AClassRemarksItsFrames)
{
    ASSERT_TRUE(PolicePolicy());
    ASSERT_TRUE(Done({"set qos port=1 policy=1", "set qos trafficclass=1 premarking=usemarkvalue markvalue=10"}));
    std::string sent;
    auto dump = std::make_unique<TestProcess>(
        std::vector<std::string>{"timeout", "15", "tcpdump", "-vv", "-n", "-l", "-p", "-i", "eth0", "-c", "10", "udp",
                                 "and", "dst", "port", "6001"},
        &Host(H2));
    ASSERT_TRUE(dump->WaitForOutput("listening on", 10s));
    for (const char *tos : {"0xb8", "0"})
        EXPECT_TRUE(Host(H1).Run({qosmodpeers::PYTHON, "-c", qospeers::SEND_UDP, address_f(H2), "6001", tos, "5"},
                                 &sent, 20s))
            << sent;
    int status = -1;
    std::string seen;
    dump->Wait(15s, &status, &seen);
    EXPECT_EQ(FrontHostsLinesWith(seen, "tos 0x28").size(), 5u) << seen;
    EXPECT_EQ(FrontHostsLinesWith(seen, "tos 0x0,").size(), 5u) << seen;
    EXPECT_TRUE(FrontHostsLinesWith(seen, "bad").empty()) << seen;
    EXPECT_EQ(FrontHostsLinesWith(seen, "udp sum ok").size(), 10u) << seen;
    ASSERT_TRUE(Done({"create qos trafficclass=3"}));
    EXPECT_TRUE(Says("set qos trafficclass=3 premarking=usemarkvalue", "Must specify MARKVALUE"));
}

// Flow group actions: DISCARD drops the group's flow, SENDVLANPORT sends it
// to port 3 in place of its destination, DTCACTION=DISCARD drops what no
// class takes.
TEST_F(AppQosModulePeersTest, ActionsDropOrRedirectTheirFlows)
{
    ASSERT_TRUE(PolicePolicy());
    ASSERT_TRUE(Done({"create classifier=3 udpdport=6000", "create qos flowgroup=2 action=discard",
                      "add qos flowgroup=2 classifier=3", "add qos trafficclass=1 flowgroup=2",
                      "set qos port=1 policy=1"}));
    const flowT flow = Flow(H1, H2, 6000, 1000);
    roundT round = Run({flow, Flow(H1, H2, 6002, 1000)}, {H2, H3});
    EXPECT_EQ(round.Frames(H2, 6000), 0u) << round.text;
    EXPECT_GT(round.Frames(H2, 6002), 0u) << "a flow of no class\n" << round.text;
    ASSERT_TRUE(Done({"set qos flowgroup=2 action=sendvlanport vlan=1 port=3"}));
    round = Run({flow}, {H2, H3});
    EXPECT_EQ(round.Frames(H2, 6000), 0u) << round.text;
    EXPECT_TRUE(QosNear(round.Kbps(H3, 6000, SECONDS), 1000, 0.10)) << round.text;
    ASSERT_TRUE(Done({"set qos policy=1 dtcaction=discard"}));
    round = Run({Flow(H1, H2, 6002, 1000)}, {H2});
    EXPECT_EQ(round.Frames(H2, 6002), 0u) << "the default class drops\n" << round.text;
}

// A policy on a trunk polices what enters either member with one shared
// conditioner; a port that joins takes it, one that leaves is free of it.
TEST_F(AppQosModulePeersTest, ATrunkSharesItsPolicy)
{
    ASSERT_TRUE(PolicePolicy());
    ASSERT_TRUE(Done({"add vlan=10 port=3 frame=tagged", "create switch trunk=qt port=1-2", "set qos port=1 policy=1"}));
    roundT round = Run({Flow(H1, H4, 5001, 2000, TOS_EF), Flow(H2, H4, 5002, 2000, TOS_EF)}, {H4});
    EXPECT_TRUE(QosNear(round.Kbps(H4, 5001, SECONDS) + round.Kbps(H4, 5002, SECONDS), 1000, 0.10))
        << "both members together\n"
        << round.text;
    ASSERT_TRUE(Done({"add switch trunk=qt port=3"}));
    EXPECT_TRUE(QosNear(Rate(Flow(H3, H4, 5003, 5000, TOS_EF), H4), 1000, 0.10)) << "the port that joined";
    ASSERT_TRUE(Done({"delete switch trunk=qt port=3"}));
    EXPECT_TRUE(Whole(Flow(H3, H4, 5003, 5000, TOS_EF), H4)) << "the port that left";
    EXPECT_TRUE(Done({"set qos port=1 policy=none", "delete switch trunk=qt port=1-2", "destroy switch trunk=qt",
                      "delete vlan=10 port=3"}));
}

// A broadcast storm past the class's storm rate disables port 1 for the
// storm timeout; VLANDISABLE takes the port out of the VLAN alone, and a
// policy with such a class keeps ingress filtering on on its ports.
TEST_F(AppQosModulePeersTest, StormProtectionDisablesThePortOrItsVlan)
{
    ASSERT_TRUE(Done({"create classifier=2 mactype=l2bcast", "create qos flowgroup=2",
                      "add qos flowgroup=2 classifier=2",
                      "create qos trafficclass=2 stormstatus=enable stormaction=portdisable stormrate=1000kbps "
                      "stormwindow=500 stormtimeout=10",
                      "add qos trafficclass=2 flowgroup=2", "create qos policy=1", "add qos policy=1 trafficclass=2",
                      "set qos port=1 policy=1"}));
    const flowT storm{H1, 7, 5000, "ff:ff:ff:ff:ff:ff", "198.18.1.255", address_f(H1)};
    const auto started = std::chrono::steady_clock::now();
    roundT round = Run({storm}, {H2});
    const auto heard = round.seen.find({H2, 7});
    ASSERT_NE(heard, round.seen.end()) << round.text;
    EXPECT_GT(heard->second.frames, 0u) << round.text;
    EXPECT_LT(heard->second.span, 1.5) << "h2 heard the storm too long\n" << round.text;
    EXPECT_TRUE(LogShows("QoS Storm Protection has disabled port 1", 2s));
    EXPECT_FALSE(Hears(H1, H2)) << "port 1 still forwards";
    EXPECT_TRUE(LogShows("QoS Storm Protection has re-enabled port 1", 15s));
    EXPECT_GE(std::chrono::steady_clock::now() - started, 9s) << "re-enabled before the timeout";
    // The port comes back through the spanning tree's states.
    EXPECT_TRUE(HearsWithin(H1, H2, 40s)) << "after the timeout";

    ASSERT_TRUE(Done({"set qos port=1 policy=none", "create classifier=4 vlan=10", "add qos flowgroup=2 classifier=4",
                      "delete qos flowgroup=2 classifier=2", "set qos trafficclass=2 stormaction=vlandisable",
                      "set qos port=1 policy=1"}));
    // A policy with a VLANDISABLE class keeps ingress filtering on on its ports.
    EXPECT_EQ(IngressFiltering(1), "On") << "with the policy";
    const flowT tagged{H1, 7, 5000, "ff:ff:ff:ff:ff:ff", "198.18.1.255", address_f(H1), 0, 10};
    round = Run({tagged}, {H2});
    EXPECT_TRUE(LogShows("QoS Storm Protection has disabled port 1 from VLAN 10", 2s));
    EXPECT_TRUE(has(Command("show vlan=10"), "Disabled Ports ..... 1\r\n"));
    EXPECT_EQ(IngressFiltering(1), "On") << "while the action holds";
    EXPECT_TRUE(Hears(H1, H2)) << "VLAN 1 still forwards";
    EXPECT_TRUE(LogShows("QoS Storm Protection has re-enabled port 1 for VLAN 10", 15s));
    EXPECT_TRUE(has(Command("show vlan=10"), "Disabled Ports ..... None\r\n"));
    ASSERT_TRUE(Done({"set qos port=1 policy=none"}));
    EXPECT_EQ(IngressFiltering(1), "Off") << "without the policy";
}

// A conditioner the chip cannot make in the middle of SET QOS PORT=1-4:
// policy 9 on port 5 takes all the conditioners of the table but five, so
// ports 1 and 2 take policy 1's two each and port 3 finds one. The command
// fails and leaves no port with the policy, no conditioner and no rule
// behind. The full table is the chip layer's own refusal, which it names
// itself; a failing kit call (the model's fault API) is "QOS Operation
// Failed".
TEST_F(AppQosModulePeersTest, AChipRefusalPartWayRollsTheWholeCommandBack)
{
    ASSERT_TRUE(PolicePolicy());
    ASSERT_TRUE(TableFill(5));
    const std::string before = Resources();
    const int64_t inUse = ConditionersInUse();
    const int64_t refusedBefore = KitCalls("gtcmCreateTcEntryExt") - KitCallsDone("gtcmCreateTcEntryExt");
    const std::string refused = Command("set qos port=1-4 policy=1");
    EXPECT_TRUE(has(refused, "Insufficient free resource for the hardware traffic class entry")) << refused;
    EXPECT_FALSE(has(refused, OK)) << refused;
    EXPECT_EQ(KitCalls("gtcmCreateTcEntryExt") - KitCallsDone("gtcmCreateTcEntryExt"), refusedBefore + 1)
        << "one refusal, at port 3";
    EXPECT_EQ(ConditionersInUse(), inUse) << "conditioners left behind";
    EXPECT_EQ(Resources(), before);
    ASSERT_TRUE(Done({"set qos port=5 policy=none"}));

    // A kit failure (not a full table) through the model's fault API: the
    // command says it failed and leaves nothing either.
    const std::string board = unit_f->unit.board;
    const int64_t clear = ConditionersInUse();
    ASSERT_EQ(Boardctl({"--board", board, "switch", "fault", "call", "gtcmCreateTcEntryExt", "1"}).status, 0);
    const std::string failed = Command("set qos port=1-4 policy=1");
    Boardctl({"--board", board, "switch", "fault", "clear"});
    EXPECT_TRUE(has(failed, "QOS Operation Failed")) << failed;
    EXPECT_EQ(ConditionersInUse(), clear);

    // No port has the policy: each takes it again as new.
    const std::string again = Command("set qos port=1-4 policy=1");
    EXPECT_TRUE(has(again, OK)) << again;
    EXPECT_FALSE(has(again, "already")) << again;
}

// ADD QOS POLICY=1 TRAFFICCLASS=2-4 on a policy in use, where the chip has
// room for classes 2 and 3 but not for 4: the command fails and takes 2 and
// 3 out again, their conditioners freed.
TEST_F(AppQosModulePeersTest, ClassesAddedWithOneTheChipCannotTakeAllGoAgain)
{
    ASSERT_TRUE(Done({"create qos policy=1", "create qos trafficclass=2-4", "set qos port=1 policy=1"}));
    ASSERT_TRUE(TableFill(2));
    const int64_t inUse = ConditionersInUse();
    const std::string refused = Command("add qos policy=1 trafficclass=2-4");
    EXPECT_TRUE(has(refused, "Insufficient free resource for the hardware traffic class entry")) << refused;
    EXPECT_FALSE(has(refused, OK)) << refused;
    EXPECT_EQ(ConditionersInUse(), inUse) << "conditioners left behind";
    EXPECT_TRUE(Says("delete qos policy=1 trafficclass=2-3",
                     "Some or all of the specified TRAFFICCLASS items were already in the requested state"));
}

// SET CLASSIFIER on a classifier in use re-programs its rule on every port
// of the policy; a change the rules cannot take is refused and the rule
// stays as it was.
TEST_F(AppQosModulePeersTest, AChangedClassifierIsReprogrammedOrRefused)
{
    ASSERT_TRUE(PolicePolicy());
    ASSERT_TRUE(Done({"set qos port=1,4 policy=1", "set classifier=1 ipdscp=10"}));
    EXPECT_TRUE(QosNear(Rate(Flow(H1, H2, 5001, 5000, 0x28), H2), 1000, 0.10)) << "DSCP 10 from port 1";
    EXPECT_TRUE(QosNear(Rate(Flow(H4, H2, 5001, 5000, 0x28), H2), 1000, 0.10)) << "DSCP 10 from port 4";
    EXPECT_TRUE(Whole(Flow(H1, H2, 5001, 5000, TOS_EF), H2)) << "DSCP 46 no more";
    const std::string refused = Command("set classifier=1 ethformat=ethii-untagged protocol=86dd ipsaddr=2001:db8::1");
    EXPECT_FALSE(has(refused, OK)) << refused;
    EXPECT_TRUE(QosNear(Rate(Flow(H1, H2, 5001, 5000, 0x28), H2), 1000, 0.10)) << "the rule as it was";
}

// With the TRACE option on, every message the module sends is traced with
// its fields and its success.
TEST_F(AppQosModulePeersTest, TheTraceShowsEveryMessage)
{
    std::string said;
    const pid_t pid = ApplicationPid(&said);
    ASSERT_NE(pid, 0) << said;
    ASSERT_TRUE(DebugFlagsSet(pid, 1, &said)) << said;
    ASSERT_TRUE(PolicePolicy());
    const std::string traced = Command("set qos port=1 policy=1");
    EXPECT_TRUE(DebugFlagsSet(pid, 0, &said)) << said;
    EXPECT_TRUE(has(traced, "\r\nQOS  INFO:SWIMSG A=")) << traced;
    EXPECT_TRUE(has(traced, "\r\nQOS  INFO:SWIMSG OK\r\n")) << traced;
}

// Weighted round robin shares a congested 10 Mbit/s port 3:1 between the
// queues of h1's and h2's frames; strict priority lets queue 3 take what it
// offers until its maximum caps it.
TEST_F(AppQosModulePeersTest, EgressQueuesShareACongestedPortByWeight)
{
    ASSERT_TRUE(Done({"set switch port=3 speed=10mfull", "set qos port=1 defaultqueue=1",
                      "set qos port=2 defaultqueue=3", "set qos port=3 egressqueue=1,3 scheduler=wrr1",
                      "set qos port=3 egressqueue=1 wrrweight=30", "set qos port=3 egressqueue=3 wrrweight=10"}));
    ASSERT_TRUE(Learn()) << "the link at its new speed";
    const std::vector<flowT> flows = {Flow(H1, H3, 5101, 8000), Flow(H2, H3, 5103, 8000)};
    roundT round = Run(flows, {H3});
    const double one = round.ServedKbps(H3, 5101), three = round.ServedKbps(H3, 5103);
    EXPECT_TRUE(three > 0 && QosNear(one / three, 3, 0.15)) << one << " : " << three << "\n" << round.text;
    ASSERT_TRUE(Done({"set qos port=3 egressqueue=1,3 scheduler=strict"}));
    round = Run(flows, {H3});
    EXPECT_TRUE(QosNear(round.ServedKbps(H3, 5103), round.OfferedKbps(5103, SECONDS), 0.15)) << "strict\n"
                                                                                            << round.text;
    ASSERT_TRUE(Done({"set qos port=3 egressqueue=3 maxbandwidth=2000kbps"}));
    round = Run(flows, {H3});
    EXPECT_TRUE(QosNear(round.ServedKbps(H3, 5103), 2000, 0.15)) << "capped\n" << round.text;
    const std::string rounded = Command("set qos port=3 egressqueue=3 length=20");
    EXPECT_TRUE(has(rounded, "Info")) << rounded;
    EXPECT_TRUE(has(rounded, "Parameter LENGTH, value has been rounded to 32")) << rounded;
    EXPECT_TRUE(Done({"set qos port=3 egressqueue=3 maxbandwidth=none length=128", "set switch port=3 speed=autonegotiate"}));
}

// The configuration written after policing, marking, queueing and storm
// settings brings them back after a reset without retyping, and is written
// the same again: two traffic classes, flow groups and classifiers, so the
// lists must come back in the order they had (the order the rules are
// tried in).
TEST_F(AppQosModulePeersTest, TheWrittenConfigurationComesBackAfterAReset)
{
    ASSERT_TRUE(PolicePolicy());
    ASSERT_TRUE(Done({"set qos port=1 policy=1", "set qos trafficclass=1 premarking=usemarkvalue markvalue=10",
                      "create classifier=2 mactype=l2bcast", "create qos flowgroup=2",
                      "add qos flowgroup=2 classifier=2",
                      "create qos trafficclass=2 stormstatus=enable stormrate=1000kbps stormwindow=500 stormtimeout=10",
                      "add qos trafficclass=2 flowgroup=2", "add qos policy=1 trafficclass=2",
                      "set switch port=3 speed=10mfull", "set qos port=1 defaultqueue=1",
                      "set qos port=2 defaultqueue=3", "set qos port=3 egressqueue=1,3 scheduler=wrr1",
                      "set qos port=3 egressqueue=1 wrrweight=30", "set qos port=3 egressqueue=3 wrrweight=10"}));
    const std::vector<std::string> written = ConfigWritten("qmround.cfg");
    const std::string all = QosLinesJoined(QosConfigSection(written));
    for (const char *line : {"create qos poli=1", "create qos tr=1 max=1000kbps", "set qos tr=1 dropb=YES",
                             "add qos poli=1 tr=1", "set qos po=1 poli=1", "add qos tr=1 fl=1", "add qos fl=1 class=1",
                             "set qos po=3 egr=1 sch=wrr1 wrr=30", "storms=ena", "stormr=1000kbps", "ma=10",
                             "prem=usemarkvalue"})
        EXPECT_TRUE(has(all, line)) << line << " not in:\n" << all;
    ASSERT_TRUE(Says("set config=qmround.cfg", OK));
    ASSERT_TRUE(FrontHostsUnitReset(unit_f->unit));
    ASSERT_TRUE(Learn());
    roundT police = Run({Flow(H1, H2, 5001, 5000, TOS_EF)}, {H2});
    EXPECT_TRUE(QosNear(police.Kbps(H2, 5001, SECONDS), 1000, 0.10)) << "policing after the reset";
    EXPECT_EQ(police.seen[std::make_pair(H2, 5001u)].tos, "0x28") << "marking after the reset";
    roundT round = Run({Flow(H1, H3, 5101, 8000), Flow(H2, H3, 5103, 8000)}, {H3});
    const double one = round.ServedKbps(H3, 5101), three = round.ServedKbps(H3, 5103);
    EXPECT_TRUE(three > 0 && QosNear(one / three, 3, 0.15)) << "queues after the reset: " << one << " : " << three;
    EXPECT_EQ(QosLinesJoined(ConfigWritten("qmagain.cfg")), QosLinesJoined(written));
    Command("set config=none");
    Command("set switch port=3 speed=autonegotiate");
}

}  // namespace
