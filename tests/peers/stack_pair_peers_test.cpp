// Two units in the star, host ids 3 and 7, each booted with its own
// boot.cfg: VLAN 4000 on front ports 23 and 24 with an address of
// 198.18.40.0/24 and as the stacking interface under MD5, eth0 on the lan
// bridge. They answer on both bridges with their own MAC addresses, reach
// full adjacency and announce each other, elect 3 DM and 7 BDM, hold the
// same records, put only well-formed packets on the wire (read back from a
// capture of the hub's bridge by a small Python reader that knows the
// password), and keep their clocks together. One stack for the whole file,
// as root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "stack_shown.h"
#include "stack_units.h"

namespace {

using namespace std::chrono_literals;

constexpr char HUB_ADDRESS[] = "198.18.40.254";
constexpr char PASSWORD[] = "s3cret42";
// The transport's SNAP organisation identifier, as every peer must send it.
constexpr char SNAP_OUI[] = "02514e";
constexpr auto JOIN_LIMIT = 60s;
constexpr auto SETTLE_LIMIT = 30s;
constexpr auto LEAVE_LIMIT = 45s;

std::string VlanAddressOf(size_t k)
{
    return "198.18.40." + std::to_string(k + 1);
}

std::vector<std::string> PairBootLines(size_t k, uint32_t host)
{
    std::vector<std::string> lines = StackBootLines(host, PASSWORD);
    lines.insert(lines.begin() + 3,
                 "add ip interface=vlan4000 ipaddress=" + VlanAddressOf(k) + " mask=255.255.255.0");
    return lines;
}

stackUnitsT *stack_f = nullptr;

class StackPairPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        stack_f = new stackUnitsT;
        stackSetupT setup;
        setup.hosts = {3, 7};
        setup.bootLines = PairBootLines;
        setup.capture = "u1";
        StackUnitsStart(*stack_f, "sp", setup);
        if (stack_f->hub)
            stack_f->hub->AddressAdd(STACK_HUB_BRIDGE, std::string(HUB_ADDRESS) + "/24");
    }

    static void TearDownTestSuite()
    {
        StackUnitsEnd(*stack_f);
        delete stack_f;
        stack_f = nullptr;
    }

    void SetUp() override
    {
        if (!stack_f->missing.empty())
            GTEST_SKIP() << stack_f->missing;
        ASSERT_TRUE(StackUnitsUp(*stack_f));
    }

};

std::string Command(size_t k, const std::string &line)
{
    return StackCommand(*stack_f, k, line);
}

// Both units announced the other and list both members up.
void Joined()
{
    ASSERT_TRUE(StackConsoleWait(*stack_f, 0, "Stacking host id:7 added to stack", JOIN_LIMIT))
        << SystemOutputGet(StackConsole(*stack_f, 0));
    ASSERT_TRUE(StackConsoleWait(*stack_f, 1, "Stacking host id:3 added to stack", JOIN_LIMIT))
        << SystemOutputGet(StackConsole(*stack_f, 1));
    for (size_t k = 0; k < 2; k++) {
        const std::string shown = StackShownUntil(
            [k] { return Command(k, "show stack"); },
            [](const std::string &s) {
                const auto rows = StackMembers(s);
                return rows.size() == 2 && rows[0].back() == "up" && rows[1].back() == "up";
            },
            SETTLE_LIMIT);
        ASSERT_EQ(StackMembers(shown).size(), 2u) << shown;
    }
}

// Each unit answers on the stacking VLAN and on eth0 with its own MAC.
void AnswersOnBothBridges()
{
    std::vector<std::string> macs;
    for (size_t k = 0; k < stack_f->units.size(); k++) {
        const std::string boot = SystemOutputGet(StackConsole(*stack_f, k));
        EXPECT_TRUE(StackHas(boot, " Executing configuration script <boot.cfg>")) << boot;
        EXPECT_FALSE(StackHas(boot, "ERR :")) << boot;
        std::string output;
        // The first frames of a port may meet its link not yet seen up.
        stack_f->hub->Run({"ping", "-c", "2", "-i", "0.2", "-W", "1", VlanAddressOf(k)}, &output, 10s);
        EXPECT_TRUE(stack_f->hub->Run({"ping", "-c", "3", "-i", "0.2", "-W", "2", VlanAddressOf(k)}, &output, 15s))
            << output << SystemOutputGet(StackConsole(*stack_f, k));
        EXPECT_TRUE(stack_f->lan->Run({"ping", "-c", "3", "-i", "0.2", "-W", "2", StackLanAddressOf(k)}, &output, 15s))
            << output;
        std::string neighbour;
        stack_f->hub->Run({"ip", "neigh", "show", VlanAddressOf(k)}, &neighbour);
        const size_t at = neighbour.find("lladdr ");
        ASSERT_NE(at, std::string::npos) << neighbour;
        macs.push_back(neighbour.substr(at + 7, 17));
    }
    EXPECT_NE(macs[0], macs[1]);
}

// Both reach full adjacency, elect 3 and 7 and hold the same records.
void ShowTheSameStack()
{
    for (size_t k = 0; k < 2; k++) {
        const std::string shown = Command(k, "show stack");
        EXPECT_TRUE(StackHas(shown, "\r\nStacking information")) << shown;
        EXPECT_EQ(StackLabelValue(shown, "Module status"), "Enabled") << shown;
        EXPECT_EQ(StackLabelValue(shown, "Stack id"), "1") << shown;
        EXPECT_EQ(StackLabelValue(shown, "Current SNMP host"), "3") << shown;
        EXPECT_EQ(StackLabelValue(shown, "Authentication"), "MD5") << shown;
        EXPECT_EQ(StackLabelValue(shown, "Authentication password"), "****") << shown;
        EXPECT_FALSE(StackHas(shown, PASSWORD)) << shown;
        EXPECT_TRUE(StackHas(StackLabelValue(shown, "Stacking interfaces"), "vlan4000")) << shown;
        EXPECT_TRUE(StackHas(shown, "\r\n\r\nStack Members:\r\n")) << shown;
        EXPECT_TRUE(StackHas(shown, "HostId MacAddress           State")) << shown;
        const auto rows = StackMembers(shown);
        ASSERT_EQ(rows.size(), 2u) << shown;
        EXPECT_EQ(rows[0][0], std::to_string(stack_f->units[k]->host)) << "the unit itself first:\n" << shown;
        EXPECT_NE(rows[0][1], rows[1][1]) << shown;
        for (const auto &row : rows)
            EXPECT_EQ(row.back(), "up") << shown;
    }

    // With state debugging the members show the DM and the BDM: equal
    // priorities tie to the lower host id.
    for (size_t k = 0; k < 2; k++) {
        EXPECT_TRUE(StackHas(Command(k, "enable stack debug=state"), "Operation successful"));
        const std::string shown = StackSettled([k] { return Command(k, "show stack"); }, stack_f->units[k]->host,
                                               {"3", "7"}, "3", "7", SETTLE_LIMIT);
        EXPECT_TRUE(StackHas(shown, "HostId MacAddress           DM   BDM  State")) << shown;
        EXPECT_TRUE(StackHas(Command(k, "disable stack debug"), "Operation successful"));
    }

    // The same records on both, one "Device" per host.
    std::set<stackDataRowT> first;
    const std::string shown = StackShownUntil(
        [&first] {
            first = StackDataRows(Command(0, "show stack data"));
            return Command(1, "show stack data");
        },
        [&first](const std::string &s) { return StackDataRows(s) == first; }, SETTLE_LIMIT);
    EXPECT_TRUE(StackHas(shown, "SDR name      Type   Id0   Id1 HostId Sequence   Age Length Check Timer")) << shown;
    EXPECT_EQ(StackDataRows(shown), first) << shown;
    const auto devices = StackDataRowsOfType(first, 1);
    ASSERT_EQ(devices.size(), 2u) << shown;
    std::set<uint32_t> hosts;
    for (const auto &row : devices) {
        hosts.insert(std::get<3>(row));
        EXPECT_EQ(std::get<5>(row), 340u) << "24 header bytes and 316 of data";
    }
    EXPECT_EQ(hosts, (std::set<uint32_t>{3, 7}));
}

// Every packet unit 1 sent or received from its boot on is well formed
// and carries the digest of the password.
void TheWireIsWellFormed()
{
    ASSERT_TRUE(stack_f->capture);
    StackCaptureEnd(*stack_f);
    std::string output;
    ASSERT_TRUE(stack_f->hub->Run({"/usr/bin/python3", STACK_WIRE_READER, stack_f->capturePath, SNAP_OUI, PASSWORD},
                                  &output, 60s))
        << output;
    EXPECT_FALSE(StackHas(output, "bad:")) << output;
    const std::vector<std::string> words = StackWords(output.substr(output.find("packets ")));
    ASSERT_GE(words.size(), 11u) << output;
    // Hellos, database descriptions, requests, updates and acknowledgements
    // all went across, and the Hellos listed the other unit.
    for (size_t type = 1; type <= 5; type++)
        EXPECT_NE(words[type], std::to_string(type) + "=0") << output;
    EXPECT_EQ(words[10], "hello-neighbours=1") << output;
}

// The stack as it formed, checked in order: the capture is read last, as
// reading it ends it.
TEST_F(StackPairPeersTest, TwoUnitsAnswerJoinShowOneStackAndPutWellFormedPacketsOnTheWire)
{
    AnswersOnBothBridges();
    Joined();
    ShowTheSameStack();
    TheWireIsWellFormed();
}

TEST_F(StackPairPeersTest, ClocksFollowASettingOnAnyUnitAndConvergeWhenTheyDiffer)
{
    Joined();
    auto clockOf = [](size_t k) { return Command(k, "show time"); };
    // A setting on the BDM moves the DM's clock, once: the only externally
    // set time-sync record is the BDM's.
    Command(1, "set time=10:00:00 date=01-jan-2024");
    std::string shown =
        StackShownUntil([&] { return clockOf(0); },
                        [](const std::string &s) { return StackDate(s) == "Monday 01-Jan-2024"; }, 10s);
    ASSERT_EQ(StackDate(shown), "Monday 01-Jan-2024") << shown;
    EXPECT_LE(std::abs(StackClock(shown) - StackClock(clockOf(1))), 1) << shown;
    const auto syncs = StackDataRowsOfType(StackDataRows(Command(0, "show stack data")), 12);
    for (const auto &row : syncs)
        EXPECT_TRUE(std::get<3>(row) == 7 || std::get<2>(row) == 0)
            << "a time-sync record of host " << std::get<3>(row) << " with id1 " << std::get<2>(row);

    // The BDM leaves, its clock goes 3 s ahead, and it joins again: every
    // clock comes to the time source's and the sync is counted. The DM
    // synchronises the stack when a host joins it, so the BDM stays out
    // until the DM has seen it leave (its neighbour's dead interval): back
    // sooner, it would still be a member to the DM, and whether a sync came
    // would hang on the DM's start-up timer of the first join.
    const int64_t before = StackCounter(Command(1, "show stack counters"), "stkTimeSyncs");
    ASSERT_GE(before, 0);
    const size_t added = StackConsoleCount(*stack_f, 1, "Stacking host id:3 added to stack");
    const size_t left = StackConsoleCount(*stack_f, 0, "Stacking host id:7 removed from stack");
    EXPECT_TRUE(StackHas(Command(1, "disable stack"), "Operation successful"));
    ASSERT_TRUE(StackConsoleWait(*stack_f, 0, "Stacking host id:7 removed from stack", LEAVE_LIMIT, left + 1))
        << SystemOutputGet(StackConsole(*stack_f, 0));
    const int64_t now = StackClock(clockOf(0));
    const int64_t later = (now + 3) % 86400;
    char ahead[64];
    std::snprintf(ahead, sizeof ahead, "set time=%02d:%02d:%02d", static_cast<int>(later / 3600),
                  static_cast<int>(later / 60 % 60), static_cast<int>(later % 60));
    Command(1, ahead);
    EXPECT_TRUE(StackHas(Command(1, "enable stack"), "Operation successful"));
    ASSERT_TRUE(StackConsoleWait(*stack_f, 1, "Stacking host id:3 added to stack", JOIN_LIMIT, added + 1))
        << SystemOutputGet(StackConsole(*stack_f, 1));
    shown = StackShownUntil([] { return Command(1, "show stack counters"); },
                            [before](const std::string &s) { return StackCounter(s, "stkTimeSyncs") > before; },
                            SETTLE_LIMIT);
    EXPECT_GT(StackCounter(shown, "stkTimeSyncs"), before) << shown;
    EXPECT_LE(std::abs(StackClock(clockOf(0)) - StackClock(clockOf(1))), 1);
}

}  // namespace
