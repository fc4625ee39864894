// Lookups and iterators of ports, port maps and the port-list texts, on the
// reference board's 24 ports (display number n is local port n - 1).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "if_table.h"
#include "swiportlink.h"
#include "switch_unit.h"

namespace {

class SwitchPorts : public switchUnitTest {
protected:
    void SetUp() override
    {
        switchUnitTest::SetUp();
        Boot(255);
    }
    // The map of the front ports with these display numbers.
    static switchPortMapT Map(const std::vector<uint32_t> &displays)
    {
        switchPortMapT map{};
        for (uint32_t display : displays)
            switchPortMapAddPort(&map, switchPortGetAbsPortNum(display));
        return map;
    }
    static std::string Text(const switchPortMapT &map, uint32_t *count = nullptr)
    {
        char text[SWITCH_PORT_STRING_LIMIT + 64];
        const uint32_t written = switchMakePortString(&map, text, sizeof(text));
        if (count != nullptr)
            *count = written;
        return text;
    }
};

TEST_F(SwitchPorts, LookupsRefuseAnotherUnitAndUnknownNumbers)
{
    const absPortNumT otherUnit = 0x100 | 3;
    EXPECT_EQ(switchPortGet(otherUnit), nullptr);
    EXPECT_EQ(switchPortGetDisplayNum(otherUnit), 0U);
    EXPECT_EQ(switchPortIsValid(otherUnit), 0U);
    EXPECT_EQ(switchPortIsAbsent(otherUnit), 1U);
    EXPECT_EQ(switchPortIsEnabled(otherUnit), 0U);
    uint32_t ifIndex = 7;
    EXPECT_EQ(switchPortGetIfIndex(otherUnit, &ifIndex), 0U);
    EXPECT_EQ(ifIndex, 0U);
    switchPortMapT map{};
    switchPortMapAddPort(&map, otherUnit);
    EXPECT_EQ(switchPortMapIsEmpty(&map), 1U);
    EXPECT_EQ(switchPortGetAbsPortNum(99), SWITCH_PORT_NONE);
    EXPECT_EQ(switchPortGetAbsPortNum(24), 23U);
    uint32_t found = 0;
    ASSERT_EQ(switchPortGetIfIndex(5, &ifIndex), 1U);
    EXPECT_EQ(switchPortFindByIfIndex(ifIndex, &found), 1U);
    EXPECT_EQ(found, 5U);
}

TEST_F(SwitchPorts, IteratorsWalkEveryPortOnceAndStopAtTheEnd)
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    std::vector<absPortNumT> seen;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0)
        seen.push_back(port);
    ASSERT_EQ(seen.size(), 24U);
    for (uint32_t i = 0; i < 24; ++i)
        EXPECT_EQ(seen[i], i);
    EXPECT_EQ(cursor, 23U) << "the cursor stays at the last port";
    // A port of kind 0x10000 is left out of scope 3 and reported as its bit.
    switchPortGet(4)->capability |= SWITCH_KIND_10000;
    EXPECT_EQ(switchPortIsKind10000(4), 0x10000U);
    cursor = 3;
    ASSERT_EQ(switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port), 1U);
    EXPECT_EQ(port, 5U);
    cursor = 3;
    ASSERT_EQ(switchPortGetNext(SWITCH_SCOPE_ALL, &cursor, &port), 1U);
    EXPECT_EQ(port, 4U);
}

TEST_F(SwitchPorts, TheMapOfAllPortsHoldsEveryPresentPort)
{
    switchPortGet(4)->capability |= SWITCH_KIND_10000;
    switchPortMapT all{};
    switchPortMapAddPort(&all, 0x100 | 3);
    switchPortMapAllGet(&all);
    for (absPortNumT port = 0; port < 24; ++port)
        EXPECT_EQ(switchPortMapIsMember(&all, port), 1U) << port << ": a stack link port too";
    EXPECT_EQ(switchPortMapIsMember(&all, 0x100 | 3), 0U) << "nothing of another unit";
    switchPortTable_g.record[7] = nullptr;
    switchPortMapAllGet(&all);
    EXPECT_EQ(switchPortMapIsMember(&all, 7), 0U) << "a port whose record is gone";
}

TEST_F(SwitchPorts, ScopeFiveGivesEveryNumberUpToTheHighPort)
{
    // Take a port's record out: the dense walk still names its number.
    switchPortTable_g.record[7] = nullptr;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    uint32_t count = 0;
    while (switchPortGetNext(SWITCH_SCOPE_DENSE, &cursor, &port) != 0)
        EXPECT_EQ(port, count++);
    EXPECT_EQ(count, 24U);
}

TEST_F(SwitchPorts, WithoutInstancesTheIteratorFindsNothing)
{
    for (uint32_t &type : switchInstBoardType_g)
        type = 0;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 77;
    EXPECT_EQ(switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port), 0U);
    EXPECT_EQ(cursor, SWITCH_PORT_START);
    EXPECT_EQ(port, 77U);
}

TEST_F(SwitchPorts, SpeedWithTheLinkDownFollowsCapability)
{
    switchPortT *port = switchPortGet(0);
    struct {
        uint8_t gig;
        uint8_t tenGig;
        uint32_t mbps;
    } const cases[] = {{0, 1, 10000}, {1, 0, 1000}, {0, 0, 100}};
    for (const auto &c : cases) {
        port->gigCapable = c.gig;
        port->tenGigCapable = c.tenGig;
        EXPECT_EQ(switchPortGetSpeedMbps(0), c.mbps);
    }
    port->siModeAct = 0x40 | 0x3000;  // up at 100 full
    EXPECT_EQ(switchPortGetSpeedMbps(0), 100U);
}

// The interface's speed is the link's while it is up and the configured
// one while it is down; a 10 Gbit/s port's ifSpeed is capped and its
// ifHighSpeed carries the speed.
TEST_F(SwitchPorts, TheInterfaceSpeedFollowsTheLinkAndElseTheConfiguredSpeed)
{
    switchPortT *port = switchPortGet(0);
    const ifRecordT *entry = port->ifEntry;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->ifSpeed, 1000000000U) << "autonegotiation up to a gigabit, no link";
    struct {
        uint32_t status;
        uint32_t cfgSpeed;
        uint8_t tenGig;
        uint32_t ifSpeed;
        uint32_t highSpeed;
        uint64_t lineRate;
    } const cases[] = {
        {0x40 | 0x3000, 0, 0, 100000000, 100, 100000000},
        {0, 1, 0, 10000000, 10, 10000000},
        {0x40 | 0x6000, 0, 1, 0xFFFFFFFF, 10000, 10000000000},
        {0, 0, 1, 0xFFFFFFFF, 10000, 10000000000},
        {0x40 | 0x5000, 0, 0, 1000000000, 1000, 1000000000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ifSpeed);
        port->siModeAct = c.status;
        port->cfgSpeed = c.cfgSpeed;
        port->tenGigCapable = c.tenGig;
        switchPortIfSpeedUpdate(port);
        EXPECT_EQ(entry->ifSpeed, c.ifSpeed);
        EXPECT_EQ(ifHighSpeedOf(entry), c.highSpeed);
        EXPECT_EQ(ifLineRateOf(entry), c.lineRate);
    }
}

// The utilisation of a port's line comes from the speed the switch layer
// gave its interface, halved on a full-duplex link.
TEST_F(SwitchPorts, UtilisationIsOfThePortsLineRate)
{
    switchPortT *port = switchPortGet(0);
    ifRecordT *entry = port->ifEntry;
    ASSERT_NE(entry, nullptr);
    // 5,000,000 octets in 4 s on 100 Mbit/s: 10 % of the line either way.
    for (const auto &[status, percent] : {std::pair{0x40U | 0x2000U, 10U}, std::pair{0x40U | 0x3000U, 5U}}) {
        port->siModeAct = status;
        switchPortIfSpeedUpdate(port);
        ifStatsUpdate();
        entry->ifInOctets += 2500000;
        entry->ifOutOctets += 2500000;
        ifStatsUpdate();
        EXPECT_EQ(entry->utilisation, percent) << std::hex << status;
    }
}

TEST_F(SwitchPorts, PortGroupAndNestedTypeErrorsPrintOnlyWithTheErrorBit)
{
    uint32_t group = 0;
    EXPECT_EQ(switchPortGetPortGroup(3, nullptr), SWITCH_ERR_PARAMETER);
    EXPECT_EQ(switchPortGetNestedType(0x103, nullptr), SWITCH_ERR_GENERAL);
    EXPECT_EQ(Console(), "");
    switchTrace_g.flags = SWITCH_TRACE_ENABLE;
    EXPECT_EQ(switchPortGetPortGroup(3, nullptr), SWITCH_ERR_PARAMETER);
    EXPECT_NE(Console().find("switchPortGetPortGroup - Invalid parameter"), std::string::npos);
    EXPECT_EQ(switchPortSetPortGroup(3, 9), SWITCH_OK);
    EXPECT_EQ(switchPortGetPortGroup(3, &group), SWITCH_OK);
    EXPECT_EQ(group, 9U);
    EXPECT_EQ(switchPortGetPortGroup(0x103, &group), SWITCH_ERR_GENERAL);
    EXPECT_NE(Console().find("switchPortGetPortGroup - Failed to find port 0"), std::string::npos);
}

TEST_F(SwitchPorts, AccessorsReadTheRecordAndAnswerZeroForNoPort)
{
    switchPortT *port = switchPortGet(6);
    port->siModeAct = 0x40 | 0x5000;
    port->mirroring = 2;
    port->trunkMember = 1;
    std::snprintf(port->trunkName, sizeof(port->trunkName), "%s", "uplinks");
    port->capability |= SWITCH_KIND_20000 | SWITCH_KIND_40000;
    char name[4];
    uint8_t member = 9;
    struct {
        const char *what;
        uint32_t got;
        uint32_t expected;
    } const cases[] = {
        {"duplex", switchPortGetDuplex(6), 2},
        {"speed class", switchPortGetSpeedClass(6), 3},
        {"link", switchPortIsLinkUp(6), 1},
        {"gigabit", switchPortIsGigCapable(6), 1},
        {"fast only", switchPortIsFastOnly(6), 0},
        {"mirrored", switchPortIsMirrored(6), 1},
        {"trunk", switchPortInTrunk(6), 1},
        {"trunk name cut to the buffer", switchPortGetTrunkName(6, name, sizeof(name)), 1},
        {"extended kind", switchPortIsExtendedKind(6), 1},
        {"acceptable", switchPortGetAcceptable(6), 1},
        {"untagged", static_cast<uint32_t>(switchPortIsUntagged(6, &member)), 0},
        {"no port duplex", switchPortGetDuplex(0x106), 0},
        {"no port trunk", switchPortInTrunk(0x106), 0},
        {"no port tagged", static_cast<uint32_t>(switchPortIsTagged(0x106, nullptr)),
         static_cast<uint32_t>(SWITCH_ERR_GENERAL)},
        {"no port extended", switchPortIsExtendedKind(SWITCH_PORT_NONE), 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
    EXPECT_STREQ(name, "upl");
    EXPECT_EQ(member, 1);
    absPortNumT found = 77;
    EXPECT_EQ(switchInstGetValidPortNum(0, 0, &found), 1U);
    EXPECT_EQ(found, 10U);  // device port 0 of instance 0 is front port 11
    EXPECT_EQ(switchInstGetValidPortNum(4, 0, &found), 0U);
    EXPECT_EQ(found, 0U);
    uint32_t pair[2] = {0xFFFFFFFF, 0xFFFFFFFF};
    switchInstMaskValidPorts(0, pair);
    EXPECT_EQ(pair[0], 0U);
    EXPECT_EQ(pair[1], 0xFFFU & ~(1U << port->portOnDevice)) << "the extended port is not valid";
}

TEST_F(SwitchPorts, PairsHoldTheirInstancesDevicePorts)
{
    // Slot 26 with its table of cases.
    struct {
        uint32_t n;
        uint32_t first;
        uint32_t second;
    } const cases[] = {{40, 1U << 8, 0}, {5, 0, 1U << 5}, {63, 1U << 31, 0}, {0, 0, 1}};
    for (const auto &c : cases) {
        uint32_t pair[2] = {0xAAAA, 0xBBBB};
        swmxPortBitmapMake(nullptr, pair, c.n);
        EXPECT_EQ(pair[0], c.first) << c.n;
        EXPECT_EQ(pair[1], c.second) << c.n;
    }
    uint32_t untouched[2] = {0xAAAA, 0xBBBB};
    swmxPortBitmapMake(nullptr, untouched, 64);
    EXPECT_EQ(untouched[0], 0xAAAAU);
    EXPECT_EQ(untouched[1], 0xBBBBU);
    // Front port 13 is device 1 port 4: bit 4 of pair 1's second word.
    const switchPortMapT port13 = Map({13});
    EXPECT_EQ(port13.word[3], 1U << 4);
    EXPECT_EQ(switchPortMapIsMember(&port13, switchPortGetAbsPortNum(13)), 1U);
    EXPECT_EQ(switchPortMapIsMember(&port13, switchPortGetAbsPortNum(1)), 0U);
}

TEST_F(SwitchPorts, PairFourCountsForEqualityAndEmptiness)
{
    switchPortMapT a = Map({1, 2});
    switchPortMapT b = a;
    b.word[9] = 1;
    EXPECT_EQ(switchPortMapEqual(&a, &b), 0U);
    switchPortMapT spare{};
    spare.word[8] = 4;
    EXPECT_EQ(switchPortMapIsEmpty(&spare), 0U);
    uint32_t out[2] = {0x55, 0x66};
    const uint32_t mask[2] = {0xFFFFFFFF, 0xFFFFFFFF};
    const switchPortMapT one = Map({1});  // device 0 port 4: only the second word
    EXPECT_EQ(switchPortMapInstanceMask(0, &one, mask, out), 2U);
    EXPECT_EQ(out[0], 0x55U) << "a map word of 0 leaves its out word alone";
    EXPECT_EQ(out[1], 1U << 4);
    const switchPortMapT two = Map({1, 13});
    EXPECT_EQ(switchPortMapInstanceMask(0, &two, mask, out), 1U);
    EXPECT_EQ(switchPortMapCountPorts(&two), 2U);
}

TEST_F(SwitchPorts, VlanCountsLeaveOutThePortsTakenOutOfTheVlan)
{
    const switchPortMapT map = Map({1, 2, 3, 13});
    switchPortMapAddPort(switchVlanDisabledMapGet(10), switchPortGetAbsPortNum(2));
    switchPortMapAddPort(switchVlanDisabledMapGet(10), switchPortGetAbsPortNum(13));
    switchPortMapAddPort(switchVlanDisabledMapGet(10), switchPortGetAbsPortNum(20));  // not in the map
    struct {
        switchPortMapT map;
        uint32_t vid;
        uint32_t expected;
    } const cases[] = {
        {map, 10, 2},
        {map, 11, 4},
        {switchPortMapEmpty_g, 10, 0},
        {map, 4095, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(switchPortMapCountVlanDisabled(&c.map, c.vid), c.expected) << c.vid;
}

TEST_F(SwitchPorts, AnArpFlushReachesEveryMemberPortOnce)
{
    switchPortMapT map = Map({5, 1, 24});
    map.word[8] = 1;  // pair 4 holds no port of this board
    switchPortMapArpFlush(&map);
    EXPECT_EQ(fake_g.neighbours, (std::vector<std::string>{"arp 0 1", "arp 4 1", "arp 23 1"}));
    fake_g.neighbours.clear();
    switchPortMapArpFlush(&switchPortMapEmpty_g);
    EXPECT_TRUE(fake_g.neighbours.empty());
}

TEST_F(SwitchPorts, MibPortListsHaveOneBitPerPortFromTheTop)
{
    uint8_t list[32];
    uint32_t length = 0;
    const switchPortMapT map = Map({1, 10});  // local ports 0 and 9
    switchPortMapToMibPortList(&map, list, sizeof(list), &length);
    EXPECT_EQ(length, 3U);
    EXPECT_EQ(list[0], 0x80);
    EXPECT_EQ(list[1], 0x40);
    EXPECT_EQ(list[2], 0x00);
    const switchPortMapT empty{};
    std::fill(std::begin(list), std::end(list), 0xEE);
    switchPortMapToMibPortList(&empty, list, sizeof(list), &length);
    EXPECT_EQ(length, 3U) << "octets up to the last port";
    EXPECT_EQ(list[0] | list[1] | list[2], 0);
    EXPECT_EQ(list[3], 0xEE);
    switchPortMapToMibPortList(&map, list, 1, &length);
    EXPECT_EQ(length, 1U) << "never past the buffer";
}

TEST_F(SwitchPorts, PortStringsWriteRunsAsRanges)
{
    struct {
        std::vector<uint32_t> ports;
        const char *text;
        uint32_t count;
    } const cases[] = {
        {{1, 2, 3, 5, 7, 8}, "1-3,5,7-8", 6}, {{4}, "4", 1}, {{1, 2}, "1-2", 2}, {{}, "None", 0},
        {{24}, "24", 1}, {{22, 23, 24}, "22-24", 3},
    };
    for (const auto &c : cases) {
        uint32_t count = 99;
        EXPECT_EQ(Text(Map(c.ports), &count), c.text);
        EXPECT_EQ(count, c.count) << c.text;
    }
}

TEST_F(SwitchPorts, ADormantScopeListMayJoinPortsWhosesDisplayNumbersDoNotFollow)
{
    switchPortMapT map = Map({1, 2});
    switchPortGet(1)->displayNum = 5;  // local ports 0 and 1 shown as 1 and 5
    EXPECT_EQ(Text(map), "1,5");
    char text[64];
    EXPECT_EQ(switchMakePortStringIncDormant(&map, text, sizeof(text), SWITCH_SCOPE_PLAIN), 2U);
    EXPECT_EQ(std::string(text), "1-5");
}

TEST_F(SwitchPorts, AMemberOutsideTheScopeGivesNoneOrAnEmptyText)
{
    switchPortGet(0)->capability |= SWITCH_KIND_10000;
    const switchPortMapT map = Map({1});
    uint32_t count = 9;
    EXPECT_EQ(Text(map, &count), "None");
    EXPECT_EQ(count, 0U);
    char text[64] = "x";
    EXPECT_EQ(switchMakePortStringIncDormant(&map, text, sizeof(text), SWITCH_SCOPE_PLAIN), 0U);
    EXPECT_EQ(std::string(text), "");
}

TEST_F(SwitchPorts, ABadScopeIsReportedAndTakenAsScopeThree)
{
    const switchPortMapT map = Map({3, 4});
    char text[64];
    switchTrace_g.flags = SWITCH_TRACE_ENABLE;
    EXPECT_EQ(switchMakePortStringIncDormant(&map, text, sizeof(text), 7), 2U);
    EXPECT_EQ(std::string(text), "3-4");
    EXPECT_NE(Console().find("switchMakePortStringIncDormant: bad portScope 7\r\n"), std::string::npos);
}

TEST_F(SwitchPorts, MarkedPortsNeverShareARange)
{
    const switchPortMapT map = Map({1, 2, 3, 4});
    const switchPortMapT marked = Map({3});
    char text[64];
    switchMakePortStringMarked(&map, &marked, text, sizeof(text));
    EXPECT_EQ(std::string(text), "1-2,3#,4");
    switchMakePortStringMarked(&switchPortMapEmpty_g, &marked, text, sizeof(text));
    EXPECT_EQ(std::string(text), "None");
}

TEST_F(SwitchPorts, ValueStringsGiveEachRunItsValue)
{
    switchPortMapValueT first{Map({1, 2, 3, 4}), 5};
    switchPortMapValueT second{Map({6, 7, 8}), 5};
    const switchPortMapValueT *const values[5] = {&first, nullptr, &second, nullptr, nullptr};
    char text[256];
    EXPECT_EQ(switchMakePortValueString(values, text, sizeof(text)), 24U);
    EXPECT_EQ(std::string(text), "1-4=5,5=99,6-8=5,9-24=99");
    const switchPortMapValueT *const none[5] = {};
    switchMakePortValueString(none, text, sizeof(text));
    EXPECT_EQ(std::string(text), "1-24=99") << "one entry per unit";
}

TEST_F(SwitchPorts, TextMakersStopBeforeTheEndOfTheirBuffer)
{
    const switchPortMapT map = Map({1, 3, 5, 7, 9, 11});
    char text[8];
    std::fill(std::begin(text), std::end(text), '#');
    switchMakePortString(&map, text, 6);
    EXPECT_EQ(std::string(text), "1,3,5");
    EXPECT_EQ(text[6], '#');
    switchMakePortStringIncDormant(&map, text, 4, SWITCH_SCOPE_PLAIN);
    EXPECT_EQ(std::string(text), "1,3");
    switchMakePortStringMarked(&map, &switchPortMapEmpty_g, text, 3);
    EXPECT_EQ(std::string(text), "1");
    const switchPortMapValueT *const none[5] = {};
    switchMakePortValueString(none, text, 5);
    EXPECT_EQ(std::string(text), "1-");
}

}  // namespace
