// The QoS displays and the remaining QoS commands on a booted board-255
// unit: hosts h1 to h4 (198.18.1.10, .20, .30, .40) on front ports 1 to 4
// and a management host (198.18.255.2) on the unit's eth0 (198.18.255.1)
// for telnet and SNMP. The unit boots from a configuration holding policy
// 1 (DSCP 46 policed to 1000 kbit/s) on port 1, every other port at its
// QoS defaults. In order: the object displays, the counters before and
// after the enhanced mode QOSCOUNTERS, RED curves bounding a congested
// queue, the priority, queue and DSCP maps on real frames, port groups
// sharing a policy, the fabric, the debug output following the telnet
// session of the last ENABLE, the MIB walked with Debian's snmpwalk, the
// configuration written and restored by a reboot, and PURGE QOS. Each
// check takes off what it made (on failure too) and holds on a unit just
// booted as well as after the checks before it. As root; skipped
// otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "front_hosts_unit.h"
#include "qos_module_peers_traffic.h"
#include "qos_telnet_session.h"
#include "qos_unit_checks.h"
#include "snmp_peers_boot.h"

namespace {

using namespace std::chrono_literals;
using qosmodpeers::flowT;
using qosmodpeers::roundT;

constexpr const char *OK = QOS_UNIT_OK;
constexpr uint32_t H1 = 0, H2 = 1, H3 = 2, H4 = 3;
constexpr uint32_t SECONDS = 3;
constexpr uint32_t TOS_EF = 0xb8;  // DSCP 46
constexpr char UNIT[] = "198.18.255.1";
constexpr char BRANCH[] = "1.3.6.1.4.1.32473.8.4.4.4.99";

constexpr char BOOT_CONFIG[] =
    "enable ip\r\n"
    "add ip interface=eth0 ipaddress=198.18.255.1 mask=255.255.255.0\r\n"
    "enable snmp\r\n"
    "create snmp community=public access=write\r\n"
    "add snmp community=public manager=198.18.255.2\r\n"
    "create classifier=1 ipdscp=46\r\n"
    "create qos flowgroup=1\r\n"
    "add qos flowgroup=1 classifier=1\r\n"
    "create qos trafficclass=1 maxbandwidth=1000kbps dropbwclass3=yes\r\n"
    "add qos trafficclass=1 flowgroup=1\r\n"
    "create qos policy=1 description=police\r\n"
    "add qos policy=1 trafficclass=1\r\n"
    "set qos port=1 policy=1\r\n";

// The boot configuration's QoS lines and its classifier: typed again, they
// put back the policy a check took away.
std::vector<std::string> bootQos_f()
{
    std::vector<std::string> lines;
    std::istringstream config(BOOT_CONFIG);
    for (std::string line; std::getline(config, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find(" qos ") != std::string::npos || line.rfind("create classifier", 0) == 0)
            lines.push_back(line);
    }
    return lines;
}

std::string address_f(uint32_t h)
{
    return "198.18.1." + std::to_string(10 * (h + 1));
}

bool has(const std::string &text, const std::string &part)
{
    return FrontHostsHas(text, part);
}

size_t count_f(const std::string &text, const std::string &part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}

qosUnitT *unit_f = nullptr;

class AppQosDisplaysPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        unit_f = new qosUnitT;
        frontHostsUnitT &u = unit_f->unit;
        frontHostsSetupT setup;
        setup.hosts = 4;
        setup.addressed = 4;
        setup.address = address_f;
        setup.management = true;
        if (!FrontHostsUnitPrepare(u, "qd", setup)) {
            unit_f->why = u.missing.empty() ? "no namespaces" : u.missing;
            return;
        }
        SnmpBootConfigPlace(u.board, BOOT_CONFIG);
        if (::testing::Test::HasFatalFailure()) {
            unit_f->why = "no boot configuration on the flash";
            return;
        }
        if (!FrontHostsUnitLaunch(u, "qd", setup)) {
            unit_f->why = "no launch";
            return;
        }
        FrontHostsUnitLogin(u, setup);
        if (!u.booted)
            unit_f->why = "no boot: " + SystemOutputGet(&u.launcher);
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
        for (const std::string &line : undo_)
            Command(line);
    }
    // Lines that take off what the check makes, given after it in order.
    void Undo(std::initializer_list<std::string> lines) { undo_.insert(undo_.end(), lines); }
    void Undo(const std::vector<std::string> &lines) { undo_.insert(undo_.end(), lines.begin(), lines.end()); }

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
    // The answer holds every one of the texts.
    static ::testing::AssertionResult Shows(const std::string &shown, std::initializer_list<std::string> texts)
    {
        for (const std::string &text : texts)
            if (!has(shown, text))
                return ::testing::AssertionFailure() << "not \"" << text << "\" in:\n" << shown;
        return ::testing::AssertionSuccess();
    }
    // Each host answers h1's ping (bounded), so the unit forwards between
    // them and knows every host's MAC.
    static ::testing::AssertionResult Learn()
    {
        for (uint32_t h : {H2, H3, H4}) {
            const auto deadline = std::chrono::steady_clock::now() + 40s;
            bool heard = false;
            while (!heard && std::chrono::steady_clock::now() < deadline)
                heard = Host(H1).Run({"ping", "-c", "1", "-W", "1", address_f(h)}, nullptr, 5s);
            if (!heard)
                return ::testing::AssertionFailure() << "h1 does not hear h" << h + 1;
        }
        return ::testing::AssertionSuccess();
    }
    // A flow from host `from` to host `to` (its MAC and address).
    static flowT Flow(uint32_t from, uint32_t to, uint32_t port, uint32_t kbps, uint32_t tos = 0)
    {
        return flowT{from, port, kbps, Mac(to), address_f(to), address_f(from), tos};
    }
    // The flow tagged with the VID and user priority.
    static flowT Tagged(flowT flow, uint32_t vid, uint32_t prio)
    {
        flow.vid = vid;
        flow.prio = prio;
        return flow;
    }
    static roundT Run(const std::vector<flowT> &flows, const std::set<uint32_t> &receivers,
                      const std::function<void()> &during = nullptr)
    {
        return qosmodpeers::Round(unit_f->unit.hosts, flows, receivers, SECONDS, during);
    }
    // The flows sent for SECONDS; what `line` answered two thirds of the
    // way through, the queues filled by then.
    static std::string Loaded(const std::vector<flowT> &flows, const std::set<uint32_t> &receivers,
                              const std::string &line, roundT *round = nullptr)
    {
        std::string shown;
        roundT done = Run(flows, receivers, [&] {
            // The display is taken at a set moment of the load, once the
            // queues stand where the flows hold them: the moment is what is measured.
            std::this_thread::sleep_for(std::chrono::milliseconds(SECONDS * 1000 * 2 / 3));
            shown = Command(line);
        });
        if (round != nullptr)
            *round = done;
        return shown;
    }
    // The length of egress queue q in a SHOW QOS PORT COUNTERS EGRESSQUEUE
    // display; -1 when not shown.
    static int64_t QueueLength(const std::string &shown, uint32_t q)
    {
        return QosNumberAfter(shown, "    Queue " + std::to_string(q) + " ................. ");
    }
    // The chip model's count `name` (as "q2RedDropped1") of front port
    // `port` (1 on); 0 when it has none.
    static int64_t ModelCount(uint32_t port, const std::string &name)
    {
        const std::string reply = Boardctl({"--board", unit_f->unit.board, "switch", "counters"}).reply;
        const size_t at = reply.find("\"port\":\"" + FrontHostsPort(port - 1) + "\"");
        if (at == std::string::npos)
            return 0;
        const std::string entry = reply.substr(at, reply.find('}', at) - at);
        const int64_t n = QosNumberAfter(entry, "\"" + name + "\":");
        return n < 0 ? 0 : n;
    }
    static int64_t RedDropped(uint32_t port, uint32_t q)
    {
        const std::string queue = "q" + std::to_string(q);
        return ModelCount(port, queue + "RedDropped1") + ModelCount(port, queue + "RedDropped2") +
               ModelCount(port, queue + "RedDropped3");
    }
    // The number of logged kit calls of that name whose record holds `part`.
    static int64_t KitCallsWith(const std::string &name, const std::string &part)
    {
        return static_cast<int64_t>(
            count_f(Boardctl({"--board", unit_f->unit.board, "switch", "calls", name}).reply, part));
    }
    // `count` datagrams of 100 bytes from host `from` to host `to` at `port`.
    static bool Datagrams(uint32_t from, uint32_t to, uint32_t port, uint32_t tos, uint32_t count)
    {
        return Host(from).Run({qosmodpeers::PYTHON, "-c", qospeers::SEND_UDP, address_f(to), std::to_string(port),
                               std::to_string(tos), std::to_string(count)},
                              nullptr, 20s);
    }
    static std::vector<std::string> ConfigWritten(const std::string &name)
    {
        return QosUnitConfigWritten(*unit_f, name);
    }
    // A net-snmp tool run on the management host with numeric OIDs.
    static std::string Snmp(const std::string &tool, const std::vector<std::string> &arguments)
    {
        std::vector<std::string> argv = {tool, "-On", "-v2c", "-c", "public", UNIT};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::string output;
        unit_f->unit.management->Run(argv, &output, 30s);
        return output;
    }
    // The Counter64 of the walk's line for that OID; -1 when none.
    static int64_t Counter64(const std::string &walk, const std::string &oid)
    {
        return QosNumberAfter(walk, "." + oid + " = Counter64: ");
    }

    size_t consoleFrom_ = 0;  // the console's output before the check
    std::vector<std::string> undo_;
};

// The object displays over the boot configuration's policy 1 and a newer
// policy 2 on ports 2, 3 and 5 and trunk dt of ports 6 and 7: lists newest
// first with compressed port lists (the trunk's members on its own line),
// the policy's detail, a port's QoS configuration and an unknown number.
TEST_F(AppQosDisplaysPeersTest, TheObjectDisplaysShowTheBootPolicy)
{
    Undo({"set qos port=2-3,5-6 policy=none", "delete switch trunk=dt port=6-7", "destroy switch trunk=dt",
          "destroy qos policy=2"});
    ASSERT_TRUE(Done({"create qos policy=2 description=second", "create switch trunk=dt port=6-7",
                      "set qos port=2-3,5-6 policy=2"}));
    const std::string list = Command("show qos policy");
    EXPECT_TRUE(Shows(list, {"QOS Policy Information", " Id    Description     Trafficclasses      Ports Assigned to",
                             "\r\n 1     police", "Port: 1", "\r\n 2     second", "Port: 2-3,5 ", "Trunk: dt(6-7)"}));
    EXPECT_LT(list.find("\r\n 2     second"), list.find("\r\n 1     police")) << "newest first:\n" << list;
    EXPECT_FALSE(has(list, OK)) << list;
    EXPECT_TRUE(Says("show qos trafficclass", "QOS Traffic Class Information"));
    EXPECT_TRUE(Shows(Command("show qos flowgroup"),
                      {"Flow Group Information", " Id    Description     Assigned TC   Classifiers"}));
    EXPECT_TRUE(Shows(Command("show qos policy=1"), {"TCs Assigned .............. ", "Default Traffic Class:"}));
    EXPECT_TRUE(Shows(Command("show qos port=1"),
                      {" QOS Port Configuration", " Port ....................... 1",
                       " Policy Assigned ............ 1 (", " Default Queue .............. 2"}));
    EXPECT_TRUE(Says("show qos port=4", " Policy Assigned ............ None"));
    EXPECT_TRUE(Says("show qos policy=9", "POLICY 9 not found"));
}

// The traffic class counters need the enhanced mode QOSCOUNTERS; with it,
// after the policed flow, they give what h2 received and what the class
// dropped, the default class apart, and RESET zeroes them, of a port or
// of a port group.
TEST_F(AppQosDisplaysPeersTest, TheCountersNeedTheEnhancedModeAndCountThePolicedFlow)
{
    EXPECT_TRUE(Says("show qos port=1 counters trafficclass=1",
                     "The SHOW QOS PORT COUNTER TRAFFICCLASS command requires the ENHANCEDMODE feature to be enabled"));
    EXPECT_TRUE(Says("show qos port=1 counters", "One or more parameters may be missing"));
    EXPECT_TRUE(Shows(Command("show qos port=1 counters egressqueue=2"),
                      {"\r\nPort 1 Egress Queue Counters:", "    Queue 2 ................. "}))
        << "the queues in any mode";
    ASSERT_TRUE(Done({"set switch enhancedmode=qoscounters"}));
    ASSERT_TRUE(FrontHostsUnitReset(unit_f->unit));
    ASSERT_TRUE(Learn());

    const roundT round = Run({Flow(H1, H2, 5001, 3000, TOS_EF)}, {H2});
    const auto seen = round.seen.find({H2, 5001});
    ASSERT_NE(seen, round.seen.end()) << round.text;
    const int64_t received = static_cast<int64_t>(seen->second.bytes);
    const int64_t offered = static_cast<int64_t>(round.sent.at(5001)) * (qosmodpeers::PAYLOAD + 42);
    const std::string shown = Command("show qos port=1 counters trafficclass=1");
    ASSERT_TRUE(Shows(shown, {"QOS Counter Information", "  Traffic Class 1:", "    Aggregate Bytes .............. ",
                              "    BwConformanceClass1 bytes .... ", "    BwConformanceClass2 bytes .... ",
                              "    BwConformanceClass3 bytes .... ", "    Dropped bytes ................ "}));
    // Within one frame, and the frame check sequence the chip counts.
    const int64_t frame = qosmodpeers::PAYLOAD + 42 + 4;
    const int64_t slack = frame + 4 * static_cast<int64_t>(round.sent.at(5001));
    const int64_t aggregate = QosNumberAfter(shown, "    Aggregate Bytes .............. ");
    const int64_t dropped = QosNumberAfter(shown, "    Dropped bytes ................ ");
    EXPECT_NEAR(aggregate, received, slack) << shown << round.text;
    EXPECT_NEAR(dropped, offered - received, slack) << shown << round.text;
    EXPECT_TRUE(Says("show qos port=1 counters trafficclass=default", "  Default Traffic Class:"));
    ASSERT_TRUE(Done({"reset qos port=1 counters trafficclass=1"}));
    const std::string reset = Command("show qos port=1 counters trafficclass=1");
    EXPECT_EQ(QosNumberAfter(reset, "    Aggregate Bytes .............. "), 0) << reset;
    EXPECT_EQ(QosNumberAfter(reset, "    Dropped bytes ................ "), 0) << reset;

    Undo({"set qos portgroup=1 policy=none", "delete qos portgroup=1 port=all", "destroy qos portgroup=1"});
    ASSERT_TRUE(Done({"create qos portgroup=1 port=2", "set qos portgroup=1 policy=1"}));
    EXPECT_TRUE(Says("reset qos portgroup=1 counters trafficclass",
                     "All ports in port group 1 have had their counters reset"));
}

// RED curve 4 on port 3 at 10 Mbit/s: 16 Mbit/s of 1000-byte frames from h2
// and h4 (default queue 2) keep queue 2 near its stop threshold of 12800
// bytes, the frames lost are those the model's RED dropped; without the
// curve the queue fills to its maximum. Then the rounding of thresholds,
// a change of two queues alone and the refusals.
TEST_F(AppQosDisplaysPeersTest, ARedCurveBoundsACongestedQueue)
{
    Undo({"set qos port=3 red=none", "destroy qos red=4", "set switch port=3 speed=autonegotiate"});
    ASSERT_TRUE(Says("create qos red=4", OK));
    ASSERT_TRUE(Done({"set qos red=4 start1=10240 stop1=12800 drop1=1", "set qos port=3 red=4",
                      "set switch port=3 speed=10mfull"}));
    ASSERT_TRUE(Learn()) << "the link at its new speed";
    flowT fromH2 = Flow(H2, H3, 6202, 8000), fromH4 = Flow(H4, H3, 6204, 8000);
    fromH2.payload = fromH4.payload = 1000 - 42;
    const int64_t droppedBefore = RedDropped(3, 2), tailBefore = ModelCount(3, "q2TailDropped");
    roundT round;
    std::string shown = Loaded({fromH2, fromH4}, {H3}, "show qos port=3 counters egressqueue=2", &round);
    EXPECT_TRUE(Shows(shown, {"\r\nPort 3 Egress Queue Counters:", "    Queue 2 ................. ", "(maximum 128)"}));
    const int64_t length = QueueLength(shown, 2);
    EXPECT_TRUE(length >= 10 && length <= 16) << "12800 bytes of 1000-byte frames:\n" << shown;
    const int64_t sent = static_cast<int64_t>(round.sent[6202] + round.sent[6204]);
    const int64_t lost = sent - static_cast<int64_t>(round.Frames(H3, 6202) + round.Frames(H3, 6204));
    const int64_t red = RedDropped(3, 2) - droppedBefore;
    EXPECT_GT(red, 0) << round.text;
    EXPECT_NEAR(lost, red, std::max<int64_t>(5, sent / 50)) << round.text;
    EXPECT_EQ(ModelCount(3, "q2TailDropped"), tailBefore) << "no tail drops under the curve";

    ASSERT_TRUE(Done({"set qos port=3 red=none"}));
    shown = Loaded({fromH2, fromH4}, {H3}, "show qos port=3 counters egressqueue=2");
    EXPECT_GE(QueueLength(shown, 2), 120) << "without the curve:\n" << shown;

    const std::string rounded = Command("set qos red=4 start1=1000");
    EXPECT_TRUE(Shows(rounded, {"Info", "Parameter START1, value has been rounded to 1024", OK}));
    ASSERT_TRUE(Done({"set qos red=4 drop2=3 queue=1,5"}));
    const std::string two = Command("show qos red=4 queue=1,5");
    EXPECT_TRUE(Shows(two, {"\r\nQueue 1", "\r\nQueue 5"}));
    EXPECT_FALSE(has(two, "\r\nQueue 0")) << two;
    EXPECT_EQ(count_f(two, "(12.5%)"), 2u) << two;
    EXPECT_EQ(count_f(Command("show qos red=4"), "(12.5%)"), 2u) << "only queues 1 and 5";
    EXPECT_TRUE(Says("create qos red=4", "RED 4 already exists"));
    // Board 255's ports are all gigabit: curve 1 is the one per-speed
    // default, below the range the command takes.
    EXPECT_TRUE(Says("destroy qos red=1", "Parameter RED, value too low; minimum is 2"));
}

// The priority-to-queue map steers tagged frames (priority 7 to strict
// queue 7 arrives whole on a congested port, priority 0 waits in queue 0);
// the DSCP premarking map gives a USEDSCP class's DSCP 0 packets DSCP 46
// and then queue 5; the default priority map sets the priority untagged
// frames leave a tagged port with.
TEST_F(AppQosDisplaysPeersTest, TheMapsSteerQueuesAndMarks)
{
    Undo({"set qos prio2queuemap=2,0,1,3,4,5,6,7", "set qos defaultpriority=1,2,0,3,4,5,6,7",
          "set qos dscpmap=premarking dscp=0 newdscp=0 newqueue=0", "set qos port=4 policy=none",
          "destroy qos policy=20", "destroy qos trafficclass=20", "destroy qos flowgroup=20", "destroy classifier=20",
          "set switch port=3 speed=autonegotiate", "delete vlan=10 port=1-4", "destroy vlan=10"});
    ASSERT_TRUE(Done({"set qos prio2queuemap=0,1,2,3,4,5,6,7"}));
    EXPECT_TRUE(Says("show qos prio2queuemap", " Vlan Tag user Priority to Queue Mapping"));
    const std::string refused = Command("set qos prio2queuemap=0,1,2,3,4,5,6");
    EXPECT_TRUE(has(refused, "Value not allowed on parameter PRIO2QUEUEMAP")) << refused;
    EXPECT_FALSE(has(refused, OK)) << refused;

    ASSERT_TRUE(Done({"create vlan=v10 vid=10", "add vlan=10 port=1-3 frame=tagged",
                      "set qos port=3 egressqueue=7 scheduler=strict", "set switch port=3 speed=10mfull"}));
    ASSERT_TRUE(Learn()) << "the link at its new speed";
    const flowT low = Tagged(Flow(H1, H3, 6300, 8000), 10, 0), high = Tagged(Flow(H2, H3, 6307, 4000), 10, 7);
    roundT round;
    std::string shown = Loaded({low, high}, {H3}, "show qos port=3 counters egressqueue=0,7", &round);
    EXPECT_GE(QueueLength(shown, 0), 32) << "priority 0 waits in queue 0:\n" << shown;
    EXPECT_LE(QueueLength(shown, 7), 8) << "priority 7 in strict queue 7:\n" << shown;
    const double offered = round.OfferedKbps(6307, SECONDS);
    EXPECT_NEAR(round.Kbps(H3, 6307, SECONDS), offered, offered * 0.10) << round.text;
    ASSERT_TRUE(Done({"set switch port=3 speed=autonegotiate"}));

    ASSERT_TRUE(Done({"create classifier=20 udpdport=6500", "create qos flowgroup=20",
                      "add qos flowgroup=20 classifier=20", "create qos trafficclass=20 premarking=usedscp",
                      "add qos trafficclass=20 flowgroup=20", "create qos policy=20",
                      "add qos policy=20 trafficclass=20", "set qos port=4 policy=20",
                      "set qos dscpmap=premarking dscp=0 newdscp=46"}));
    const std::string marked = qospeers::DumpedOn(Host(H2), 6500, 5, [] { Datagrams(H4, H2, 6500, 0, 5); });
    EXPECT_EQ(FrontHostsLinesWith(marked, "tos 0xb8").size(), 5u) << marked;
    EXPECT_TRUE(Shows(Command("show qos dscpmap=premarking dscp=0"),
                      {" DSCP-based QOS Marking Parameters", " DSCP/Markvalue 0"}));
    const std::vector<std::string> rows =
        FrontHostsLinesWith(Command("show qos dscpmap=premarking dscp=0"), "   NewDSCP");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(has(rows[0], "46")) << rows[0];
    ASSERT_TRUE(Done({"set qos dscpmap=premarking dscp=0 newqueue=5", "set switch port=3 speed=10mfull"}));
    ASSERT_TRUE(Learn()) << "the link at its new speed";
    shown = Loaded({Flow(H4, H3, 6500, 14000)}, {H3}, "show qos port=3 counters egressqueue=5");
    EXPECT_GE(QueueLength(shown, 5), 32) << "the class's packets in queue 5:\n" << shown;
    ASSERT_TRUE(Done({"set switch port=3 speed=autonegotiate"}));

    // h4's untagged frames (default queue 2) leave tagged port 3 with the
    // priority the map gives queue 2.
    ASSERT_TRUE(Done({"set qos port=4 policy=none", "add vlan=10 port=4", "set qos defaultpriority=1,2,6,3,4,5,6,7"}));
    const std::string tagged = qospeers::DumpedOn(
        Host(H3), 6600, 5,
        [&] {
            Host(H4).Run({qosmodpeers::PYTHON, "-c", qospeers::FRAME_SEND, "ff:ff:ff:ff:ff:ff", address_f(H4),
                          address_f(H3), "6600", "100", "2", "100", "-1", "0", "0", "5"},
                         nullptr, 20s);
        },
        true);
    EXPECT_EQ(FrontHostsLinesWith(tagged, "vlan 10, p 6,").size(), 5u) << tagged;
}

// Port group 1 of ports 1 and 2 holding policy 1 polices what enters
// either port with one conditioner; the refusals of single ports, of a
// second group, of a trunk port and of a group that holds a policy or
// ports; the group's display.
TEST_F(AppQosDisplaysPeersTest, APortGroupSharesItsPolicy)
{
    Undo({"set qos portgroup=1-2 policy=none", "delete switch trunk=pg port=1-2", "delete switch trunk=pg port=3-4",
          "destroy switch trunk=pg",
          "delete qos portgroup=1 port=all", "delete qos portgroup=2 port=all", "destroy qos portgroup=all",
          "destroy qos policy=2", "set qos port=1 policy=1"});
    EXPECT_TRUE(Says("create qos portgroup=33", "Parameter PORTGROUP, value too high; maximum is 32"));
    EXPECT_TRUE(Says("show qos portgroup", "There are no PORTGROUPs to display."));
    ASSERT_TRUE(Done({"set qos port=1 policy=none", "create qos portgroup=1 port=1-2 description=edge",
                      "set qos portgroup=1 policy=1"}));
    const std::string list = Command("show qos portgroup");
    EXPECT_TRUE(Shows(list, {"Port Group Information", " ID    Description     Policy Assigned  Ports"}));
    const std::vector<std::string> rows = FrontHostsLinesWith(list, " edge ");
    ASSERT_EQ(rows.size(), 1u) << list;
    EXPECT_EQ(rows[0].rfind(" 1 ", 0), 0u) << rows[0];
    EXPECT_TRUE(has(rows[0], "1-2")) << rows[0];

    const roundT round = Run({Flow(H1, H4, 5001, 2000, TOS_EF), Flow(H2, H4, 5002, 2000, TOS_EF)}, {H4});
    const double both = round.Kbps(H4, 5001, SECONDS) + round.Kbps(H4, 5002, SECONDS);
    EXPECT_NEAR(both, 1000, 100) << "one conditioner for both ports\n" << round.text;

    // The group again: its number as a plain number, the command done.
    EXPECT_TRUE(Shows(Command("set qos portgroup=1 policy=1"),
                      {"Info", "Policy 1 has already been assigned to PORTGROUP 1", OK}));
    ASSERT_TRUE(Done({"create qos policy=2", "create qos portgroup=2"}));
    EXPECT_TRUE(Says("set qos port=1 policy=2", "Port 1 belongs to port group 1.  Cannot assign policy to single port"));
    EXPECT_TRUE(Says("add qos portgroup=2 port=1", "A port cannot belong to multiple port groups"));
    EXPECT_TRUE(Says("delete qos portgroup=1 port=2", "Policy assigned to port group, cannot delete ports"));
    ASSERT_TRUE(Done({"set qos portgroup=1 policy=none"}));
    EXPECT_TRUE(Says("destroy qos portgroup=1", "Must remove all ports from port group 1 before it can be destroyed"));

    ASSERT_TRUE(Done({"create switch trunk=pg port=3-4"}));
    EXPECT_TRUE(Says("add qos portgroup=2 port=3", "Port 3 already belongs to a trunk.  It cannot be added to a port group"));
    ASSERT_TRUE(Done({"delete switch trunk=pg port=3-4", "destroy switch trunk=pg"}));
    // Nor does a port of a group join a trunk.
    EXPECT_TRUE(Says("create switch trunk=pg port=1-2",
                     "Port 1 belongs to a QOS port group.  It cannot be added to a trunk."));
}

// The fabric of board 255: the default queue map and strict schedulers,
// WRR with weight 5 on fabric queue 1 shown and in the crossbar on all
// five fabric ports, and a queue map text of the wrong length refused.
TEST_F(AppQosDisplaysPeersTest, TheFabricQueuesAreShownAndScheduled)
{
    Undo({"set qos fabric queue=1 scheduler=strict"});
    const std::string shown = Command("show qos fabric");
    EXPECT_TRUE(Shows(shown, {" QOS settings on the Fabric", "     Egress Queue    Fabric Queue",
                              "     Scheduler .................... Strict Priority"}));
    const uint32_t defaults[] = {0, 0, 1, 1, 2, 2, 3, 3};
    for (uint32_t q = 0; q < 8; q++)
        EXPECT_TRUE(has(shown, "     " + std::to_string(q) + "               " + std::to_string(defaults[q]) + "\r\n"))
            << "queue " << q << ":\n"
            << shown;
    EXPECT_FALSE(has(shown, "Weighted Round Robin")) << shown;
    const int64_t before = KitCallsWith("gtXbarArbConfigSwrr", ",1,0,5]");
    ASSERT_TRUE(Done({"set qos fabric queue=1 scheduler=wrr wrrweight=5"}));
    EXPECT_TRUE(Shows(Command("show qos fabric"), {"     Scheduler .................... Weighted Round Robin",
                                                   "     WRR Weight ................... 5"}));
    EXPECT_GE(KitCallsWith("gtXbarArbConfigSwrr", ",1,0,5]") - before, 5) << "fabric priority 1 on five ports";
    const std::string refused = Command("set qos fabric queuemap=0,0,1,1,2,2,3");
    EXPECT_FALSE(has(refused, OK)) << refused;
    EXPECT_TRUE(has(refused, "QUEUEMAP")) << refused;
}

// The debug output goes to the telnet session of the last ENABLE: TRACE
// the switch messages, COMMAND the parsed values; a second session's
// ENABLE takes all of it; DISABLE QOS DEBUG=ALL ends it.
TEST_F(AppQosDisplaysPeersTest, TheDebugOutputFollowsTheLastSession)
{
    Undo({"disable qos debug=all", "set qos port=2 policy=none"});
    qosTelnetSessionT first, second;
    ASSERT_TRUE(first.Open(*unit_f->unit.management, UNIT));
    ASSERT_TRUE(second.Open(*unit_f->unit.management, UNIT));
    // Policy 1 on port 2 and off again: switch messages and a command's trace.
    const auto work = [] {
        std::string console = Command("set qos port=2 policy=1");
        console += Command("set qos port=2 policy=none");
        return console + Command("show qos policy=1");
    };

    EXPECT_TRUE(has(first.Command("enable qos debug=trace"), OK));
    size_t from = first.Mark();
    std::string console = work();
    EXPECT_TRUE(first.Until("\r\nQOS  INFO:SWIMSG A=", from, 5s)) << first.Since(from);
    EXPECT_FALSE(has(console, "QOS  INFO:SWIMSG")) << "the trace is not the console's:\n" << console;
    EXPECT_FALSE(has(first.Since(from), "\r\nQOS   CMD:")) << first.Since(from);

    EXPECT_TRUE(has(first.Command("enable qos debug=command"), OK));
    from = first.Mark();
    work();
    EXPECT_TRUE(first.Until("\r\nQOS   CMD:", from, 5s)) << first.Since(from);

    EXPECT_TRUE(has(second.Command("enable qos debug=trace"), OK));
    from = first.Mark();
    size_t there = second.Mark();
    work();
    EXPECT_TRUE(second.Until("\r\nQOS  INFO:SWIMSG A=", there, 5s)) << second.Since(there);
    EXPECT_TRUE(second.Until("\r\nQOS   CMD:", there, 5s)) << "the first session's option\n" << second.Since(there);
    first.Drain(1s);
    EXPECT_FALSE(has(first.Since(from), "QOS  INFO:") || has(first.Since(from), "QOS   CMD:")) << first.Since(from);

    EXPECT_TRUE(has(second.Command("disable qos debug=all"), OK));
    there = second.Mark();
    from = first.Mark();
    work();
    second.Drain(1s);
    EXPECT_FALSE(has(second.Since(there), "QOS  INFO:") || has(second.Since(there), "QOS   CMD:"))
        << second.Since(there);
    EXPECT_FALSE(has(first.Since(from), "QOS  INFO:") || has(first.Since(from), "QOS   CMD:")) << first.Since(from);
}

// snmpwalk of the QoS branch from the management host: policy 1's row
// (index 2) with no default class maximum, traffic class 1's maximum, port
// 1's counters (its policy's default class) growing with a DSCP 0 flow; a
// SET is refused.
TEST_F(AppQosDisplaysPeersTest, TheQosBranchWalksReadOnly)
{
    const std::string branch = BRANCH;
    std::string walk = Snmp("snmpwalk", {branch});
    EXPECT_TRUE(has(walk, "." + branch + ".1.2.1.6.2 = INTEGER: 2147483647")) << walk;
    EXPECT_TRUE(has(walk, "." + branch + ".1.3.1.7.2 = INTEGER: 1000")) << walk;
    EXPECT_TRUE(has(walk, "." + branch + ".1.1.1.2.1 = INTEGER: 2")) << "port 1's policy + 1\n" << walk;
    const std::string counters = branch + ".1.4.1.1";
    int64_t before[5] = {};
    for (uint32_t column = 1; column <= 5; column++) {
        before[column - 1] = Counter64(walk, counters + "." + std::to_string(column) + ".1");
        EXPECT_GE(before[column - 1], 0) << "column " << column << "\n" << walk;
    }
    Run({Flow(H1, H2, 5001, 3000)}, {H2});
    walk = Snmp("snmpwalk", {counters});
    bool grew = false;
    for (uint32_t column = 1; column <= 5; column++)
        grew = grew || Counter64(walk, counters + "." + std::to_string(column) + ".1") > before[column - 1];
    EXPECT_TRUE(grew) << walk;
    const std::string set = Snmp("snmpset", {branch + ".1.2.1.6.2", "i", "5"});
    EXPECT_TRUE(has(set, "Reason: notWritable")) << set;
    EXPECT_TRUE(has(Snmp("snmpget", {branch + ".1.2.1.6.2"}), "INTEGER: 2147483647"));
}

// The RED curve, maps, port group and fabric settings are written as the
// configuration writer gives them, come back after a reboot from that
// file, and are written the same again.
TEST_F(AppQosDisplaysPeersTest, TheWrittenSettingsComeBackAfterAReboot)
{
    Undo({"set config=boot.cfg", "set qos portgroup=1 policy=none", "delete qos portgroup=1 port=all",
          "destroy qos portgroup=all", "set qos port=1 policy=1", "destroy qos red=4",
          "set qos prio2queuemap=2,0,1,3,4,5,6,7", "set qos dscpmap=premarking dscp=0 newdscp=0",
          "set qos fabric queue=1 scheduler=strict"});
    ASSERT_TRUE(Done({"create qos red=4", "set qos red=4 queue=0 start1=10240 stop1=12800",
                      "set qos prio2queuemap=0,1,2,3,4,5,6,7", "set qos dscpmap=premarking dscp=0 newdscp=46",
                      "set qos port=1 policy=none", "create qos portgroup=1 port=1-2 description=edge",
                      "set qos portgroup=1 policy=1", "set qos fabric queue=1 scheduler=wrr wrrweight=5"}));
    const std::vector<std::string> written = ConfigWritten("qdround.cfg");
    const std::string section = QosLinesJoined(QosConfigSection(written));
    for (const char *line : {"create qos red=4\n", "set qos red=4 que=0 start1=10kB stop1=12.5kB\n",
                             "set qos prio=0,1,2,3,4,5,6,7\n", "set qos dscpm=prem dscp=0 bwc=1 newd=46\n",
                             "create qos portg=1 po=1-2 desc=\"edge\"\n", "set qos portg=1 poli=1\n",
                             "set qos fabric queue=1 sch=wrr wrr=5\n"})
        EXPECT_TRUE(has(section, line)) << line << "not in:\n" << section;
    ASSERT_TRUE(Says("set config=qdround.cfg", OK));
    ASSERT_TRUE(FrontHostsUnitReset(unit_f->unit));
    ASSERT_TRUE(Learn());
    EXPECT_TRUE(Says("show qos portgroup", " edge "));
    EXPECT_TRUE(Says("show qos fabric", "     WRR Weight ................... 5"));
    EXPECT_EQ(QosLinesJoined(ConfigWritten("qdagain.cfg")), QosLinesJoined(written));
}

// PURGE QOS leaves no QoS: h1's DSCP 46 flow unpoliced, port 1 at the
// defaults, and CREATE CONFIG writes the QoS heading alone. The boot
// configuration's policy is typed again after it.
TEST_F(AppQosDisplaysPeersTest, PurgeLeavesNoQos)
{
    Undo(bootQos_f());
    ASSERT_TRUE(Done({"purge qos"}));
    const roundT round = Run({Flow(H1, H2, 5001, 3000, TOS_EF)}, {H2});
    const double offered = round.OfferedKbps(5001, SECONDS);
    EXPECT_GT(offered, 1500) << round.text;
    EXPECT_NEAR(round.Kbps(H2, 5001, SECONDS), offered, offered * 0.10) << "unpoliced\n" << round.text;
    EXPECT_TRUE(Shows(Command("show qos port=1"),
                      {" Policy Assigned ............ None", " Default Queue .............. 2"}));
    EXPECT_TRUE(Says("show qos policy", "There are no"));
    const std::vector<std::string> file = ConfigWritten("qdpurged.cfg");
    EXPECT_TRUE(QosConfigHeading(file)) << QosLinesJoined(file);
    EXPECT_EQ(QosLinesJoined(QosConfigSection(file)), "");
}

}  // namespace
