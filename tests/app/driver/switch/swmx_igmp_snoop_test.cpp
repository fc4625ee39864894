// IGMP snooping over the kit model through the real switch layer and chip
// driver: VLAN 10 on ports 1 to 5 of instance 0. IGMP messages are handed
// to snooping as the VLAN layer would; multicast data goes into the kit's
// port 1 and the test reads where the hardware sends it, and whether the
// CPU sees it.
#include <algorithm>
#include <cstring>
#include <vector>

#include "ipgigmpsnoopint.h"
#include "ipgip.h"
#include "ipgipint.h"
#include "swil2mc.h"
#include "switchkit_ip_frames.h"
#include "switchkit_mcgroup.h"
#include "switchkit_test.h"
#include "switchkit_vlan.h"
#include "swmx_ip4_unit.h"
#include "swmxl2mc.h"
#include "vlan.h"

namespace {

constexpr uint32_t VID = 10;
constexpr uint32_t GROUP = Ip4(239, 1, 1, 1);
constexpr uint32_t HOST = Ip4(198, 18, 1, 20);
constexpr uint32_t ETH_TAGGED = 18;

struct igmpFieldsT {
    uint32_t destination;
    uint8_t type;
    uint8_t code;
    uint32_t group;
};

class SwmxIgmpSnoop : public swmxIp4Test {
protected:
    void SetUp() override
    {
        swmxIp4Test::SetUp();
        for (uint32_t index = 0; index < 2; ++index)
            ASSERT_EQ(swmxL2MCDeviceInitialise(&Dyn(index)), 0);
        const uint32_t ports[] = {Word(0, 1), Word(0, 2), Word(0, 3), Word(0, 4), Word(0, 5)};
        ASSERT_EQ(gvlnSetVlanPorts(VID, ports, 5, nullptr, 1), GT_OK);
        for (uint32_t k = 1; k <= 5; ++k) {
            ASSERT_EQ(gvlnSetPvid(Word(0, k), VID), GT_OK);
            switchPortMapAddPort(&vlan_.untaggedPorts, P(k));
        }
        vlan_.vid = VID;
        std::strcpy(vlan_.name, "vlan10");
        saved_ = std::exchange(vlanTable_g[VID], &vlan_);
        igmpSnoopVlanCreate(&vlan_);
        ASSERT_NE(vlan_.igmpSnoop, nullptr);
        ASSERT_EQ(igmpSnoopEnable(), 1u);
        igmpSnoopVlanEnable(0, &vlan_);
        SwitchKitTestDeviceSideInstall();
    }
    void TearDown() override
    {
        igmpSnoopVlanDelete(&vlan_);
        igmpSnoopDisable();
        igmpSnoopRouterModeSet(IGMP_ROUTER_MODE_DEFAULT);
        igmpAllGroupsDisabled_g = switchPortMapT{};
        vlanTable_g[VID] = saved_;
        vlan_ = vlanRecordT{};
        SwitchKitMcGroupsClear();
        swmxIp4Test::TearDown();
    }
    // An IGMP message from a host on a front port, as the VLAN layer hands
    // it: the data at the IP header, the frame's addresses copied.
    void Receive(uint32_t display, const igmpFieldsT &m, const uint8_t *mac = nullptr)
    {
        uint8_t own[6];
        igmpGroupMacGet(own, m.destination);
        const uint8_t *da = mac != nullptr ? mac : own;
        std::vector<uint8_t> frame(da, da + 6);
        frame.insert(frame.end(), {0x02, 0x10, 0, 0, 0, uint8_t(display), 0x81, 0x00, 0, VID, 0x08, 0x00});
        std::vector<uint8_t> ip = {0x45, 0, 0, 28, 0, 1, 0, 0, 1, 2, 0, 0};
        ip.resize(20);
        Put32(ip, 12, HOST + display);
        Put32(ip, 16, m.destination);
        const uint16_t ipSum = IpChecksum(ip.data(), 20);
        ip[10] = uint8_t(ipSum >> 8);
        ip[11] = uint8_t(ipSum);
        std::vector<uint8_t> igmp = {m.type, m.code, 0, 0, 0, 0, 0, 0};
        Put32(igmp, 4, m.group);
        const uint16_t sum = igmpChecksum(igmp.data(), 8);
        igmp[2] = uint8_t(sum >> 8);
        igmp[3] = uint8_t(sum);
        frame.insert(frame.end(), ip.begin(), ip.end());
        frame.insert(frame.end(), igmp.begin(), igmp.end());
        Deliver(display, frame);
    }
    void Deliver(uint32_t display, const std::vector<uint8_t> &frame)
    {
        switchPktT *packet = Frame(frame, uint32_t(frame.size()));
        std::memcpy(packet->dstMac, frame.data(), 6);
        std::memcpy(packet->srcMac, frame.data() + 6, 6);
        packet->data += ETH_TAGGED;
        packet->length = uint16_t(packet->length - ETH_TAGGED);
        packet->totalLength = packet->length;
        igmpSnoopReceive(packet, &vlan_, P(display));
        monoAppBufferChainFree(packet);
    }
    // A datagram to the group from port 1 as the CPU hands it to snooping.
    void Data(uint32_t group)
    {
        uint8_t mac[6];
        igmpGroupMacGet(mac, group);
        Deliver(1, UdpFrame(macT{mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]}, Station(1), ipFlowT{HOST, group},
                            VID));
    }
    void Report(uint32_t display, uint32_t group) { Receive(display, {group, IGMP_TYPE_V2_REPORT, 0, group}); }
    void Query(uint32_t display, uint32_t group = 0)
    {
        Receive(display, {group == 0 ? IGMP_ALL_SYSTEMS : group, IGMP_TYPE_QUERY, 100, group});
    }
    void Leave(uint32_t display, uint32_t group) { Receive(display, {IGMP_ALL_ROUTERS, IGMP_TYPE_LEAVE, 0, group}); }
    // One UDP datagram to the group from port 1 (untagged on VLAN 10): the
    // device ports it leaves by, and whether the CPU was sent it.
    std::vector<uint32_t> Stream(uint32_t group = GROUP, bool *toCpu = nullptr)
    {
        const auto device = static_cast<uint8_t>(Dyn(0).devNum);
        SwitchKitTestPortsCapture(device);
        SwitchKitTestFramesTake();
        switchKitPathCountersT before{};
        SwitchKitPathCountersGet(device, &before);
        uint8_t mac[6];
        igmpGroupMacGet(mac, group);
        const std::vector<uint8_t> frame =
            UdpFrame(macT{mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]}, Station(1), ipFlowT{HOST, group});
        EXPECT_EQ(SwitchKitPortFrameIn(device, Port(0, 1)->portOnDevice, frame.data(), uint32_t(frame.size())),
                  GT_OK);
        SwitchKitTestStep();
        switchKitPathCountersT after{};
        SwitchKitPathCountersGet(device, &after);
        if (toCpu != nullptr)
            *toCpu = after.trapped != before.trapped;
        std::vector<uint32_t> ports;
        for (const switchKitTestFrameT &out : SwitchKitTestFramesTake())
            ports.push_back(out.port);
        std::sort(ports.begin(), ports.end());
        return ports;
    }
    // The device ports of the group's layer-2 entry; empty when none.
    std::vector<uint32_t> Entry(uint32_t group, bool *cpu = nullptr)
    {
        uint8_t mac[6];
        igmpGroupMacGet(mac, group);
        switchKitMcMacT key{};
        std::copy(mac, mac + 6, key.begin());
        uint16_t vidx = 0;
        if (gmcGetVidxGroup(key, VID, &vidx) != GT_OK)
            return {};
        std::vector<uint32_t> ports;
        bool member = false;
        SwitchKitVidxGet(vidx, &ports, &member);
        if (cpu != nullptr)
            *cpu = member;
        std::vector<uint32_t> devicePorts;
        for (uint32_t word : ports)
            devicePorts.push_back(word & 0xFF);
        std::sort(devicePorts.begin(), devicePorts.end());
        return devicePorts;
    }
    igmpSnoopGroupT *Group(uint32_t group) { return igmpSnoopGroupFind(vlan_.igmpSnoop, group); }
    bool Listens(uint32_t group, uint32_t display)
    {
        const igmpSnoopGroupT *found = Group(group);
        return found != nullptr && switchPortMapIsMember(&found->portMap, P(display)) != 0;
    }
    uint32_t PortTimer(uint32_t group, uint32_t display)
    {
        for (const igmpSnoopPortT *each = Group(group)->ports; each != nullptr; each = each->next) {
            if (each->port == P(display))
                return each->timer.timeout;
        }
        return 0;
    }
    // Runs the 1-second aging of the VLAN n times.
    void Age(uint32_t seconds)
    {
        for (uint32_t n = 0; n < seconds; ++n)
            igmpSnoopAgeTick(reinterpret_cast<uintptr_t>(&vlan_));
    }
    const igmpSnoopCountersT &Counters() const { return vlan_.igmpSnoop->counters; }
    static inline vlanRecordT vlan_{};
    vlanRecordT *saved_ = nullptr;
};

TEST_F(SwmxIgmpSnoop, AReportMakesTheGroupAndItsEntryAndTheHardwareForwardsWithoutTheCpu)
{
    bool toCpu = false;
    EXPECT_EQ(Stream(GROUP, &toCpu), (std::vector<uint32_t>{2, 3, 4, 5})) << "no entry: the VLAN floods";
    EXPECT_TRUE(toCpu);
    // The CPU hands the frame to snooping: an unregistered group, whose entry
    // holds the router ports, none yet.
    Data(GROUP);
    ASSERT_NE(Group(GROUP), nullptr);
    EXPECT_EQ(Stream(GROUP, &toCpu), (std::vector<uint32_t>{}));
    EXPECT_FALSE(toCpu) << "the entry stops the stream in hardware";

    Query(4);
    ASSERT_TRUE(Listens(IGMP_ALL_ROUTERS, 4)) << "a query makes its port a router port";
    Report(2, GROUP);
    Report(3, GROUP);
    const igmpSnoopGroupT *group = Group(GROUP);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->remaining, igmpMembershipTimeoutGet());
    EXPECT_EQ(PortTimer(GROUP, 2), igmpMembershipTimeoutGet() + 1) << "261 s with the defaults";
    EXPECT_EQ(Counters().inV2Report, 2u);
    bool cpu = true;
    EXPECT_EQ(Entry(GROUP, &cpu), (std::vector<uint32_t>{2, 3, 4})) << "listeners plus the router port";
    EXPECT_FALSE(cpu);
    EXPECT_EQ(Stream(GROUP, &toCpu), (std::vector<uint32_t>{2, 3, 4}));
    EXPECT_FALSE(toCpu) << "the entry exists: the CPU does not see the stream";

    // The group's reports go on to the router port only.
    switchPortMapT untagged{};
    switchPortMapT forward{};
    uint8_t mac[6];
    igmpGroupMacGet(mac, GROUP);
    std::vector<uint8_t> report = {0x45, 0, 0, 28, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0, 0, 0, 0xEF, 1, 1, 1,
                                   IGMP_TYPE_V2_REPORT, 0, 0, 0, 0xEF, 1, 1, 1};
    switchPktT packet{};
    packet.data = report.data();
    packet.length = uint16_t(report.size());
    ASSERT_EQ(igmpSnoopForwardPorts(&packet, &vlan_, P(2), &untagged, &forward), 1u);
    EXPECT_EQ(switchPortMapEqual(&forward, igmpSnoopGroupPortMap(&vlan_, IGMP_ALL_ROUTERS)), 1u);
    // A general query goes to every member port, a group-specific one to
    // the router ports and the group's listeners.
    report[16] = 224, report[17] = 0, report[18] = 0, report[19] = 1;
    report[20] = IGMP_TYPE_QUERY;
    std::fill(report.begin() + 24, report.end(), 0);
    ASSERT_EQ(igmpSnoopForwardPorts(&packet, &vlan_, P(4), &untagged, &forward), 1u);
    EXPECT_EQ(switchPortMapCountPorts(&forward), 5u);
    report[16] = 239, report[17] = 1, report[18] = 1, report[19] = 1;
    report[24] = 239, report[25] = 1, report[26] = 1, report[27] = 1;
    ASSERT_EQ(igmpSnoopForwardPorts(&packet, &vlan_, P(4), &untagged, &forward), 1u);
    EXPECT_EQ(switchPortMapCountPorts(&forward), 3u) << "ports 2, 3 and 4";
}

TEST_F(SwmxIgmpSnoop, WhatEachDestinationMakesOfAReportInEachRouterMode)
{
    struct caseT {
        uint32_t mode;
        uint32_t group;
        bool routerPort;  // port 5 joins the router group
        bool own;         // the group has a snooping group of its own
        bool entry;       // ... and a layer-2 entry of its own
    };
    const caseT cases[] = {
        {IGMP_ROUTER_MODE_DEFAULT, GROUP, false, true, true},
        {IGMP_ROUTER_MODE_DEFAULT, Ip4(239, 0, 0, 5), false, true, false},
        {IGMP_ROUTER_MODE_DEFAULT, Ip4(224, 0, 0, 9), true, false, false},
        {IGMP_ROUTER_MODE_DEFAULT, Ip4(224, 0, 0, 100), false, false, false},
        {IGMP_ROUTER_MODE_NONE, Ip4(224, 0, 0, 9), false, false, false},
        {IGMP_ROUTER_MODE_NONE, Ip4(224, 0, 0, 13), false, false, false},
        {IGMP_ROUTER_MODE_MULTICASTROUTER, Ip4(224, 0, 0, 13), true, false, false},
        {IGMP_ROUTER_MODE_MULTICASTROUTER, Ip4(224, 0, 0, 9), false, false, false},
        {IGMP_ROUTER_MODE_ALL, Ip4(224, 0, 0, 100), true, false, false},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << std::hex << c.group);
        igmpSnoopVlanDisable(&vlan_);
        igmpSnoopVlanEnable(0, &vlan_);
        igmpSnoopRouterModeSet(c.mode);
        const igmpSnoopCountersT before = Counters();
        Report(5, c.group);
        EXPECT_EQ(Listens(IGMP_ALL_ROUTERS, 5), c.routerPort);
        EXPECT_EQ(Group(c.group) != nullptr, c.own);
        EXPECT_EQ(!Entry(c.group).empty(), c.entry);
        EXPECT_EQ(Counters().inTotal, before.inTotal + 1) << "every report is counted";
    }
    // In mode "none" queries still make router ports.
    Query(1);
    EXPECT_TRUE(Listens(IGMP_ALL_ROUTERS, 1));
}

TEST_F(SwmxIgmpSnoop, RouterPortsJoinEveryEntryExceptTheDisabledAllGroupsPorts)
{
    Report(2, GROUP);
    switchPortMapAddPort(&igmpAllGroupsDisabled_g, P(5));
    Query(4);
    Query(5);
    EXPECT_TRUE(Listens(IGMP_ALL_ROUTERS, 5)) << "still a router port";
    EXPECT_EQ(Entry(GROUP), (std::vector<uint32_t>{2, 4})) << "the router port joined the existing entry";
    const uint32_t other = Ip4(239, 1, 1, 2);
    Report(3, other);
    EXPECT_EQ(Entry(other), (std::vector<uint32_t>{3, 4})) << "and the new one, never port 5";

    // Unregistered data goes to the router ports only.
    const uint32_t silent = Ip4(239, 1, 1, 3);
    Data(silent);
    ASSERT_NE(Group(silent), nullptr);
    EXPECT_EQ(Stream(silent), (std::vector<uint32_t>{4}));
}

TEST_F(SwmxIgmpSnoop, ALeaveEndsTheGroupAfterTheLastMemberTimeOrAtOnceWithFastLeave)
{
    Query(4);
    Report(2, GROUP);
    Report(3, GROUP);
    Leave(3, GROUP);
    EXPECT_EQ(PortTimer(GROUP, 3), 3u) << "last-member time + 1";
    EXPECT_EQ(Group(GROUP)->remaining, igmpMembershipTimeoutGet()) << "port 2 still listens";
    EXPECT_TRUE(Listens(GROUP, 3)) << "until its timer runs out";
    const uint32_t single = Ip4(239, 1, 1, 4);
    Report(2, single);
    Leave(2, single);
    EXPECT_EQ(Group(single)->remaining, 2u) << "the only port: the group in deferred deletion";
    EXPECT_EQ(PortTimer(single, 2), 3u);

    vlan_.igmpFastLeave = 1;
    const uint32_t other = Ip4(239, 1, 1, 2);
    Report(2, other);
    Leave(2, other);
    EXPECT_FALSE(Listens(other, 2)) << "fast leave removes the port at once";
    EXPECT_EQ(Group(other)->remaining, 1u);
    EXPECT_EQ(Entry(other), (std::vector<uint32_t>{4}));
    Age(1);
    EXPECT_EQ(Group(other), nullptr);
    EXPECT_TRUE(Entry(other).empty()) << "the group's entry goes with it";

    // A version-1 membership takes no leave.
    Receive(5, {Ip4(239, 1, 1, 9), IGMP_TYPE_V1_REPORT, 0, Ip4(239, 1, 1, 9)});
    Leave(5, Ip4(239, 1, 1, 9));
    EXPECT_TRUE(Listens(Ip4(239, 1, 1, 9), 5));
}

TEST_F(SwmxIgmpSnoop, MalformedAndMismatchedMessagesAreCountedAndDropped)
{
    // A router address sent to another group's MAC address.
    const uint8_t wrongMac[6] = {0x01, 0x00, 0x5E, 0x00, 0x00, 0x06};
    Receive(5, {Ip4(224, 0, 0, 5), IGMP_TYPE_V2_REPORT, 0, Ip4(224, 0, 0, 5)}, wrongMac);
    EXPECT_EQ(Counters().badRouterMsg, 1u);
    EXPECT_EQ(Counters().badTotal, 1u);
    EXPECT_FALSE(Listens(IGMP_ALL_ROUTERS, 5));
    Receive(5, {Ip4(224, 0, 0, 5), IGMP_TYPE_V2_REPORT, 0, Ip4(224, 0, 0, 5)});
    EXPECT_EQ(Counters().inRouterMsg, 1u);
    EXPECT_TRUE(Listens(IGMP_ALL_ROUTERS, 5));

    struct caseT {
        igmpFieldsT message;
        uint32_t igmpSnoopCountersT::*counter;
    };
    const caseT cases[] = {
        {{IGMP_ALL_SYSTEMS, IGMP_TYPE_V2_REPORT, 0, GROUP}, &igmpSnoopCountersT::badDest},
        {{IGMP_ALL_SYSTEMS, IGMP_TYPE_LEAVE, 0, GROUP}, &igmpSnoopCountersT::badDest},
        {{GROUP, 0x10, 0, GROUP}, &igmpSnoopCountersT::badType},
        {{GROUP, 0x22, 0, GROUP}, &igmpSnoopCountersT::badType},
        {{GROUP, IGMP_TYPE_QUERY, 10, Ip4(198, 18, 0, 1)}, &igmpSnoopCountersT::badQuery},
        {{GROUP, IGMP_TYPE_QUERY, 10, 0}, &igmpSnoopCountersT::badQuery},
        {{GROUP, 0x1E, 0, 0}, &igmpSnoopCountersT::badNoReceiver},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(uint32_t(c.message.type));
        const igmpSnoopCountersT before = Counters();
        Receive(2, c.message);
        EXPECT_EQ(Counters().*c.counter, before.*c.counter + 1);
        EXPECT_EQ(Counters().badTotal, before.badTotal + 1);
    }
    EXPECT_EQ(Group(GROUP), nullptr);
}

TEST_F(SwmxIgmpSnoop, NineThousandUnregisteredGroupsLeaveAtMostEightThousandAndTheCpuPathWorking)
{
    Query(4);
    for (uint32_t n = 0; n < 9000; ++n) {
        Data(Ip4(239, 2, 0, 0) + n);
    }
    EXPECT_EQ(igmpSnoop_g.groupCount, IGMP_SNOOP_GROUPS_MAX) << "the router group and 7999 others";
    EXPECT_EQ(Group(Ip4(239, 2, 0, 0) + 8500), nullptr) << "refused at the cap";
    igmpDebugSet(SWITCH_CONSOLE);
    Console();
    Data(Ip4(239, 3, 0, 1));
    EXPECT_NE(Console().find("\r\nigmpSnoopAddMembership: Max Snoop Groups Added.\r\n"), std::string::npos);
    igmpDebugReset();
    // Reports still work for the groups that exist, and queries.
    Report(2, Ip4(239, 2, 0, 7));
    EXPECT_TRUE(Listens(Ip4(239, 2, 0, 7), 2));
    Query(5);
    EXPECT_TRUE(Listens(IGMP_ALL_ROUTERS, 5));
    Report(3, Ip4(239, 9, 9, 9));
    EXPECT_EQ(Group(Ip4(239, 9, 9, 9)), nullptr);
    EXPECT_EQ(Counters().inV2Report, 2u);
}

TEST_F(SwmxIgmpSnoop, AStaticMemberNeverTimesOutAndLeavesOnlyByItsOwnLeave)
{
    igmpSnoopMembershipReport(&vlan_, P(3), nullptr, GROUP);
    igmpSnoopGroupT *group = Group(GROUP);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->remaining, IGMP_TIME_INFINITE);
    EXPECT_EQ(Counters().inTotal, 0u) << "a static join is no received report";
    EXPECT_EQ(Entry(GROUP), (std::vector<uint32_t>{3}));
    igmpSnoopPortTimeout(reinterpret_cast<uintptr_t>(group->ports));
    EXPECT_TRUE(Listens(GROUP, 3)) << "its timer never removes it";
    Age(300);
    EXPECT_EQ(Group(GROUP), group);

    vlan_.igmpFastLeave = 1;
    Leave(3, GROUP);
    EXPECT_TRUE(Listens(GROUP, 3)) << "a host's leave does not end a static membership";
    igmpSnoopLeave(&vlan_, P(3), nullptr, GROUP);
    EXPECT_FALSE(Listens(GROUP, 3));
    EXPECT_TRUE(Entry(GROUP).empty());
}

TEST_F(SwmxIgmpSnoop, ALeaveWhileAnotherRouterIsQuerierChangesNothingUnlessFastLeaveIsOn)
{
    // VLAN 10 is an IP interface whose IGMP is not querier.
    ipIntT ipInt{};
    ipInt.ifId = ipIfIdVlan(VID);
    ipInt.index = ipIntIndexFind(ipInt.ifId);
    igmpInterfaceT igmp{};
    utlQueueInitNoLock(&igmp.groups);
    ipInt.igmp = &igmp;
    ASSERT_EQ(ipgIp_g.table[ipInt.index], nullptr);
    ipgIp_g.table[ipInt.index] = &ipInt;
    Report(2, GROUP);
    igmpDebugSet(SWITCH_CONSOLE);
    Console();
    Leave(2, GROUP);
    EXPECT_NE(Console().find("IGMP Snoop not designated router\r\n"), std::string::npos);
    EXPECT_EQ(Counters().inLeave, 0u);
    EXPECT_TRUE(Listens(GROUP, 2));
    EXPECT_EQ(Group(GROUP)->remaining, igmpMembershipTimeoutGet());
    EXPECT_EQ(PortTimer(GROUP, 2), igmpMembershipTimeoutGet() + 1);

    vlan_.igmpFastLeave = 1;
    Leave(2, GROUP);
    EXPECT_FALSE(Listens(GROUP, 2)) << "fast leave asks no querier";
    igmpDebugReset();
    ipgIp_g.table[ipInt.index] = nullptr;
}

}  // namespace
