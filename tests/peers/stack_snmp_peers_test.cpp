// SNMP across a stack of four booted units in the star: hosts 1, 2 and 4
// with IP on the lan, host 3 without IP. net-snmp in the lan is answered
// through every unit by the stack's SNMP host (the lowest host id), a walk
// through a member equals the walk through the host, and a request above
// 1024 bytes crosses as two "SnmpRequest" records; host 3's cold-start trap
// reaches snmptrapd through the units with IP. With host 1 powered off,
// host 2 answers through the others; the stacking MIB's SNMP-host object
// set to 3 makes host 3 (without IP) the SNMP host on every unit, which
// answers through the unit each request was sent to. One stack, as root;
// skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "stack_shown.h"
#include "stack_units.h"
#include "test_netsnmp_state.h"

namespace {

using namespace std::chrono_literals;

constexpr char PASSWORD[] = "snmpst4k";
constexpr auto JOIN_LIMIT = 60s;
constexpr auto SETTLE_LIMIT = 30s;
constexpr auto LEAVE_LIMIT = 45s;
constexpr char MIB[] = ".1.3.6.1.4.1.32473.8.4.4.4.120";
constexpr char SYS_NAME[] = ".1.3.6.1.2.1.1.5.0";
constexpr char COLD_START[] = "Cold Start Trap (0)";
constexpr uint32_t NO_IP_HOST = 3;
// Units by index: hosts 1, 2, 4 (with IP) and 3 (without), booted last.
constexpr size_t HOST1 = 0;
constexpr size_t HOST2 = 1;
constexpr size_t HOST4 = 2;
constexpr size_t HOST3 = 3;

std::vector<std::string> BootLines(size_t, uint32_t host)
{
    std::vector<std::string> lines = {"set system name=u" + std::to_string(host), "enable snmp",
                                      "create snmp community=public access=write",
                                      "add snmp community=public manager=" + std::string(STACK_LAN_ADDRESS)};
    if (host == NO_IP_HOST) {
        lines.push_back("add snmp community=public traphost=" + std::string(STACK_LAN_ADDRESS));
        lines.push_back("enable snmp community=public trap");
    }
    for (const std::string &line : StackBootLines(host, PASSWORD))
        lines.push_back(line);
    if (host == NO_IP_HOST)
        lines.push_back("disable ip");
    return lines;
}

stackUnitsT *stack_f = nullptr;

class StackSnmpPeersTest : public ::testing::Test {
protected:
    // Declared first, so that it goes after the processes the fixture holds.
    TestNetSnmpState netSnmp_;

    void SetUp() override
    {
        stack_f = new stackUnitsT;
        stackSetupT setup;
        setup.hosts = {1, 2, 4, NO_IP_HOST};
        setup.bootLines = BootLines;
        setup.launched = HOST3;
        StackUnitsStart(*stack_f, "sn", setup);
        if (!stack_f->missing.empty())
            GTEST_SKIP() << stack_f->missing;
        ASSERT_TRUE(StackUnitsUp(*stack_f));
    }

    void TearDown() override
    {
        trapd_.reset();
        if (stack_f == nullptr)
            return;
        StackUnitsEnd(*stack_f);
        delete stack_f;
        stack_f = nullptr;
    }

    static std::string Command(size_t k, const std::string &line) { return StackCommand(*stack_f, k, line); }

    static void Joined(size_t k, const std::vector<uint32_t> &hosts)
    {
        for (uint32_t host : hosts)
            if (host != stack_f->units[k]->host) {
                ASSERT_TRUE(StackConsoleWait(*stack_f, k, "Stacking host id:" + std::to_string(host) + " added to stack",
                                             JOIN_LIMIT))
                    << SystemOutputGet(StackConsole(*stack_f, k));
            }
    }

    static std::string Snmp(const std::string &tool, size_t k, const std::vector<std::string> &arguments)
    {
        return StackSnmp(*stack_f, tool, k, "public", arguments);
    }

    static std::string SysName(size_t k) { return Snmp("snmpget", k, {SYS_NAME}); }

    // SHOW STACK on unit k once its "Current SNMP host" is `host`.
    static std::string SnmpHostIs(size_t k, uint32_t host)
    {
        const std::string wanted = std::to_string(host);
        return StackShownUntil([k] { return Command(k, "show stack"); },
                               [&wanted](const std::string &s) { return StackLabelValue(s, "Current SNMP host") == wanted; },
                               SETTLE_LIMIT);
    }

    // The Add and Local counts of a record type in SHOW STACK COUNTERS.
    static std::pair<int64_t, int64_t> TypeCounts(size_t k, const std::string &name)
    {
        const std::string shown = Command(k, "show stack counters");
        std::smatch match;
        if (!std::regex_search(shown, match, std::regex(name + " +([0-9]+) +([0-9]+)")))
            return {-1, -1};
        return {std::stoll(match[1].str()), std::stoll(match[2].str())};
    }

    std::unique_ptr<TestProcess> trapd_;
};

// The walk's lines without sysUpTime, which moves between two walks.
std::vector<std::string> Steady(const std::string &walked)
{
    std::vector<std::string> kept;
    for (const std::string &line : StackLines(walked))
        if (line.rfind(".1.3.6.1.2.1.1.3.0 ", 0) != 0 && !line.empty())
            kept.push_back(line);
    return kept;
}

TEST_F(StackSnmpPeersTest, EveryUnitIsAnsweredByTheSnmpHostAndAUnitWithoutIpHasItsTrapsSent)
{
    if (IsSkipped() || HasFatalFailure())
        return;
    // snmptrapd listens before host 3 boots, so its cold start is seen.
    const std::string trapConf = stack_f->scratch + "/snmptrapd.conf";
    std::ofstream(trapConf) << "disableAuthorization yes\n";
    trapd_ = std::make_unique<TestProcess>(
        std::vector<std::string>{"stdbuf", "-oL", "snmptrapd", "-f", "-Lo", "-On", "-C", "-c", trapConf,
                                 std::string("udp:") + STACK_LAN_ADDRESS + ":162"},
        stack_f->lan.get());
    trapd_->WaitForOutput("NET-SNMP version", 10s);
    ASSERT_TRUE(StackUnitPowerOn(*stack_f, HOST3));
    for (size_t k : {HOST1, HOST2, HOST4, HOST3})
        ASSERT_NO_FATAL_FAILURE(Joined(k, {1, 2, 3, 4}));

    // Host 3's cold start (its agent address its own), carried as
    // "SnmpResponse" records, is sent by the units with IP, each from its
    // own address: one copy a unit.
    const bool cold = trapd_->WaitForOutput(COLD_START, 60s);
    bool byEach = cold;
    for (size_t k : {HOST1, HOST2, HOST4})
        byEach = byEach && trapd_->WaitForOutput("UDP: [" + StackLanAddressOf(k) + "]:162->", 10s);
    if (!byEach) {
        int status = -1;
        std::string received;
        trapd_->Wait(1s, &status, &received);
        ADD_FAILURE() << "cold start " << cold << ", by each unit with IP " << byEach << ":\n" << received;
    }
    EXPECT_GT(TypeCounts(HOST3, "SnmpResponse").second, 0) << Command(HOST3, "show stack counters");

    // The SNMP host, host 1, answers through every unit with IP.
    for (size_t k : {HOST1, HOST2, HOST4})
        EXPECT_EQ(StackLabelValue(SnmpHostIs(k, 1), "Current SNMP host"), "1");
    for (size_t k : {HOST1, HOST2, HOST4})
        EXPECT_TRUE(StackHas(SysName(k), "STRING: \"u1\"")) << "through unit " << k + 1 << ": " << SysName(k);
    const std::vector<std::string> direct = Steady(Snmp("snmpwalk", HOST1, {".1.3.6.1.2.1.1"}));
    const std::vector<std::string> forwarded = Steady(Snmp("snmpwalk", HOST2, {".1.3.6.1.2.1.1"}));
    EXPECT_GT(direct.size(), 5u);
    EXPECT_EQ(forwarded, direct);
    EXPECT_EQ(Steady(Snmp("snmpwalk", HOST4, {std::string(MIB) + ".8"})),
              Steady(Snmp("snmpwalk", HOST1, {std::string(MIB) + ".8"})));

    // A GET of 75 bindings is a datagram above 1024 bytes: two records.
    const std::pair<int64_t, int64_t> before = TypeCounts(HOST2, "SnmpRequest");
    const std::string many = Snmp("snmpget", HOST2, std::vector<std::string>(75, SYS_NAME));
    const std::pair<int64_t, int64_t> after = TypeCounts(HOST2, "SnmpRequest");
    size_t answered = 0;
    for (const std::string &line : StackLines(many))
        answered += StackHas(line, std::string(SYS_NAME) + " = STRING: \"u1\"") ? 1 : 0;
    EXPECT_EQ(answered, 75u) << many;
    EXPECT_GE(after.second - before.second, 2) << "sent as fragments";
    EXPECT_EQ((after.second - before.second) % 2, 0) << "each try as two fragments";

    // Host 1 gone: host 2, the lowest left, answers through the others.
    ASSERT_TRUE(StackUnitPowerOff(*stack_f, HOST1));
    for (size_t k : {HOST2, HOST4, HOST3})
        ASSERT_TRUE(StackConsoleWait(*stack_f, k, "Stacking host id:1 removed from stack", LEAVE_LIMIT))
            << SystemOutputGet(StackConsole(*stack_f, k));
    for (size_t k : {HOST2, HOST4, HOST3})
        EXPECT_EQ(StackLabelValue(SnmpHostIs(k, 2), "Current SNMP host"), "2");
    for (size_t k : {HOST2, HOST4})
        EXPECT_TRUE(StackHas(SysName(k), "STRING: \"u2\"")) << "through unit " << k + 1 << ": " << SysName(k);

    // The SNMP-host object: 33 is refused, 3 is announced to every unit,
    // and host 3 answers through the unit each request reached.
    const std::string base = std::string(MIB) + ".2.0";
    EXPECT_TRUE(StackHas(Snmp("snmpset", HOST4, {base, "i", "33"}), "wrongValue"));
    const std::string set = Snmp("snmpset", HOST4, {base, "i", "3"});
    EXPECT_TRUE(StackHas(set, base + " = INTEGER: 3")) << set;
    for (size_t k : {HOST2, HOST4, HOST3}) {
        EXPECT_EQ(StackLabelValue(SnmpHostIs(k, NO_IP_HOST), "Current SNMP host"), "3");
        const std::string data = Command(k, "show stack data type=14 content");
        EXPECT_TRUE(StackHas(data, "SnmpInfo")) << data;
        EXPECT_TRUE(StackHas(data, "SNMP host ........... 3")) << data;
    }
    for (size_t k : {HOST2, HOST4})
        EXPECT_TRUE(StackHas(SysName(k), "STRING: \"u3\"")) << "through unit " << k + 1 << ": " << SysName(k);
    EXPECT_TRUE(StackHas(Snmp("snmpget", HOST2, {base}), base + " = INTEGER: 3"));
}

}  // namespace
