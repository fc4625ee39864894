// The layer-2 settings in the data path: protocol and subnet
// classification, private edge, nested VLANs, receive sizes, storm limits
// and mirroring, in step mode.
#include <functional>

#include "switchkit_bridge.h"
#include "switchkit_class.h"
#include "switchkit_ip_frames.h"
#include "switchkit_mirror.h"
#include "switchkit_portmode.h"
#include "switchkit_qos.h"
#include "switchkit_trunk.h"

namespace {

class SwitchKitL2 : public SwitchKitBoard {
protected:
    // The VID the CPU's copy of a broadcast from a port carries.
    static int CpuVidOf(uint8_t device, uint8_t port, const std::vector<uint8_t> &frame)
    {
        In(device, port, frame);
        SwitchKitTestFramesTake();
        std::vector<switchKitTestCpuFrameT> cpu = SwitchKitTestCpuFramesTake();
        return cpu.size() == 1 ? cpu[0].frame.vid : -int(cpu.size());
    }
};

TEST_F(SwitchKitL2, SubnetThenProtocolThenPvidClassifyUntaggedFrames)
{
    for (uint16_t vid : {10, 20, 30, 40, 50}) {
        VlanWrite(vid);
    }
    const kitEncapFlagsT ethernet{{1, 0, 0}};
    const kitEncapFlagsT llc{{0, 1, 0}};
    const uint32_t port = PortWord(0, 1);
    ASSERT_EQ(gbrgAddProtClassEntry(0, 0, 0x0800, ethernet, 0, 0), GT_OK);
    ASSERT_EQ(gbrgAddProtClassPort(0, 0x0800, ethernet, {port, 20}), GT_OK);
    ASSERT_EQ(gbrgAddProtClassEntry(1, 0, 0xF0F0, llc, 0, 0), GT_OK);
    ASSERT_EQ(gbrgAddProtClassPort(0, 0xF0F0, llc, {port, 50}), GT_OK);
    ASSERT_EQ(gbrgPerPortAddSubnetClassEntry(2, 0, Ip(198, 18, 0, 0), 16, 0, 0), GT_OK);
    ASSERT_EQ(gbrgPerPortAddSubnetPort(0, Ip(198, 18, 0, 0), 16, {port, 30}), GT_OK);
    ASSERT_EQ(gbrgPerPortAddSubnetClassEntry(3, 0, Ip(198, 18, 5, 0), 24, 0, 0), GT_OK);
    ASSERT_EQ(gbrgPerPortAddSubnetPort(0, Ip(198, 18, 5, 0), 24, {port, 10}), GT_OK);
    // A port of no entry is not bound.
    EXPECT_EQ(gbrgPerPortAddSubnetPort(0, Ip(198, 19, 0, 0), 16, {port, 30}), GT_BAD_PARAM);
    ASSERT_EQ(gbrgProtoClassPortEnable(port, 1), GT_OK);
    ASSERT_EQ(gbrgPerPortSubnetClassPortEnable(port, 1), GT_OK);

    std::vector<uint8_t> netbios = EthFrame(BROADCAST, STATION_A, 0x0030);
    netbios[14] = 0xF0;
    netbios[15] = 0xF0;
    struct caseT {
        const char *what;
        std::vector<uint8_t> frame;
        int vid;
    };
    const caseT cases[] = {
        {"longest subnet", UdpFrame(BROADCAST, STATION_A, {Ip(198, 18, 5, 1), Ip(198, 18, 0, 9)}), 10},
        {"shorter subnet", UdpFrame(BROADCAST, STATION_A, {Ip(198, 18, 9, 1), Ip(198, 18, 0, 9)}), 30},
        {"IPv4 outside the subnets", UdpFrame(BROADCAST, STATION_A, {Ip(198, 19, 0, 1), Ip(198, 18, 0, 9)}), 20},
        {"LLC SAP F0", netbios, 50},
        {"ARP", EthFrame(BROADCAST, STATION_A, 0x0806), 1},
        {"tagged", UdpFrame(BROADCAST, STATION_A, {Ip(198, 18, 5, 1), Ip(198, 18, 0, 9)}, 40), 40},
    };
    for (const caseT &c : cases) {
        EXPECT_EQ(CpuVidOf(0, 1, c.frame), c.vid) << c.what;
    }
    // Another port, the enables off, an entry deleted: the PVID again.
    EXPECT_EQ(CpuVidOf(0, 2, cases[0].frame), 1);
    ASSERT_EQ(gbrgPerPortSubnetClassPortEnable(port, 0), GT_OK);
    EXPECT_EQ(CpuVidOf(0, 1, cases[0].frame), 20);
    ASSERT_EQ(gbrgPerPortDelProtClassEntry(0, 0x0800, ethernet), GT_OK);
    EXPECT_EQ(CpuVidOf(0, 1, cases[0].frame), 1);
}

TEST_F(SwitchKitL2, PrivateEdgePortsReachTheirUplinkOnly)
{
    ASSERT_EQ(privEdgeVlanSysEnable(1), GT_OK);
    ASSERT_EQ(corePrvEdgeVlanPortEnable(1, 2, 0, 6, 0, 0), GT_OK);
    ASSERT_EQ(corePrvEdgeVlanPortEnable(1, 3, 0, 6, 0, 0), GT_OK);
    // The stations are known where they are.
    In(0, 3, EthFrame(BROADCAST, STATION_B));
    In(0, 2, EthFrame(BROADCAST, STATION_A));
    SwitchKitTestFramesTake();
    struct caseT {
        uint8_t port;
        macT destination;
    };
    for (const caseT &c : {caseT{2, STATION_B}, caseT{3, STATION_A}, caseT{2, BROADCAST}, caseT{3, Station(7)}}) {
        In(0, c.port, EthFrame(c.destination, c.port == 2 ? STATION_A : STATION_B));
        EXPECT_EQ(OutPorts(SwitchKitTestFramesTake()), (portSetT{{0, 6}})) << int(c.port);
    }
    // The uplink reaches them as any port does.
    In(0, 6, EthFrame(STATION_B, Station(9)));
    EXPECT_EQ(OutPorts(SwitchKitTestFramesTake()), (portSetT{{0, 3}}));
    // An uplink trunk takes one copy by its selection.
    const uint32_t members[] = {PortWord(1, 1), PortWord(1, 2)};
    uint32_t trunk = 0;
    ASSERT_EQ(coreTrunkCreate(members, 2, members[0], &trunk), GT_OK);
    ASSERT_EQ(corePrvEdgeVlanPortEnable(1, 2, 0, trunk, 0, 1), GT_OK);
    In(0, 2, EthFrame(STATION_B, STATION_A));
    portSetT out = OutPorts(SwitchKitTestFramesTake());
    EXPECT_TRUE(out == (portSetT{{1, 1}}) || out == (portSetT{{1, 2}}));
    // Off for the system: the frame goes where its destination is.
    ASSERT_EQ(privEdgeVlanSysEnable(0), GT_OK);
    In(0, 2, EthFrame(STATION_B, STATION_A));
    EXPECT_EQ(OutPorts(SwitchKitTestFramesTake()), (portSetT{{0, 3}}));
}

TEST_F(SwitchKitL2, NestedVlansPushTheCoreTagAndTakeItOff)
{
    ASSERT_EQ(coreNestedVlanEnable(1), GT_OK);
    EXPECT_EQ(coreTagEtherTypeSet(0, 2, 0x88A8, 4095), GT_BAD_PARAM);
    ASSERT_EQ(coreTagEtherTypeSet(0, 2, 0x88A8, 4094), GT_OK);
    EXPECT_EQ(coreNestedVlanPortRoleSet(PortWord(0, 2), 2), GT_HW_ERROR);
    ASSERT_EQ(coreNestedVlanPortRoleSet(PortWord(0, 1), 0), GT_OK);
    ASSERT_EQ(coreNestedVlanPortRoleSet(PortWord(0, 2), 1), GT_OK);
    portSetT others;
    for (uint8_t d = 0; d < DEVICES; d++) {
        for (uint8_t p = 0; p < PORTS; p++) {
            if (d != 0 || (p != 1 && p != 2)) {
                others.insert({d, p});
            }
        }
    }
    VlanWrite(100, {{0, 2}}, others);
    ASSERT_EQ(gvlnSetPvid(PortWord(0, 1), 100), GT_OK);

    // A customer's tagged frame keeps its tag inside the core's.
    std::vector<uint8_t> customer = EthFrame(STATION_B, STATION_A, ETHERTYPE_TEST, 5, 3, 64);
    In(0, 1, customer);
    std::vector<switchKitTestFrameT> out = SwitchKitTestFramesTake();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].port, 2);
    std::vector<uint8_t> core(customer.begin(), customer.begin() + 12);
    core.insert(core.end(), {0x88, 0xA8, 0x00, 100});
    core.insert(core.end(), customer.begin() + 12, customer.end());
    EXPECT_EQ(out[0].data, core);

    // Back from the core: the core tag comes off, the customer's stays.
    std::vector<uint8_t> reply = core;
    std::swap_ranges(reply.begin(), reply.begin() + 6, reply.begin() + 6);
    In(0, 2, reply);
    out = SwitchKitTestFramesTake();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].port, 1);
    std::vector<uint8_t> inner(reply.begin(), reply.begin() + 12);
    inner.insert(inner.end(), reply.begin() + 16, reply.end());
    EXPECT_EQ(out[0].data, inner);
}

TEST_F(SwitchKitL2, TheReceiveSizeDecidesWhetherALongFramePasses)
{
    const std::vector<uint8_t> jumbo = EthFrame(BROADCAST, STATION_A, ETHERTYPE_TEST, -1, 0, 1600);
    struct caseT {
        uint32_t inCode, outCode;
        bool passes;
    };
    for (const caseT &c : {caseT{5, 5, true}, caseT{1, 5, false}, caseT{5, 1, false}}) {
        ASSERT_EQ(corePortMaxRxSizeSet(0, 1, c.inCode), GT_OK);
        ASSERT_EQ(corePortMaxRxSizeSet(0, 2, c.outCode), GT_OK);
        In(0, 1, jumbo);
        bool passed = false;
        for (const switchKitTestFrameT &f : SwitchKitTestFramesTake()) {
            EXPECT_FALSE(f.device == 0 && f.port == 3) << "out of a port of 1518 bytes";
            passed |= f.device == 0 && f.port == 2 && f.data == jumbo;
        }
        EXPECT_EQ(passed, c.passes) << c.inCode << " " << c.outCode;
        SwitchKitTestCpuFramesTake();
    }
    uint64_t oversize = 0;
    ASSERT_EQ(SwitchKitPathMacCounterRead(0, 1, static_cast<uint32_t>(switchKitMacCounterT::OversizePkts), false,
                                          &oversize),
              GT_OK);
    EXPECT_EQ(oversize, 1u);
    EXPECT_EQ(corePortMaxRxSizeSet(0, 1, 6), GT_BAD_PARAM);
}

TEST_F(SwitchKitL2, StormBucketsPassTheirRateInAVirtualSecond)
{
    const macT multicast = {0x01, 0x00, 0x5E, 0x00, 0x00, 0x01};
    struct caseT {
        const char *what;
        macT destination;
        bool dlf, broadcastLimit, multicastWithBroadcast;
        uint64_t low, high;
    };
    const caseT cases[] = {
        {"broadcast", BROADCAST, false, true, false, 950, 1050},
        {"unknown unicast", Station(77), true, false, false, 950, 1050},
        {"multicast with broadcast", multicast, false, true, true, 950, 1050},
        {"multicast alone", multicast, false, true, false, 5000, 5000},
        {"broadcast, no limit", BROADCAST, false, false, false, 5000, 5000},
    };
    uint8_t port = 1;
    for (const caseT &c : cases) {
        // A fresh port each time: its bucket starts full.
        port++;
        uint32_t word = PortWord(0, port);
        ASSERT_EQ(c.dlf ? coreDlfRateLimitSet(2, 10, 640000) : coreDlfRateLimitOff(), GT_OK);
        ASSERT_EQ(c.broadcastLimit ? corePortBcRateLimitSet(word, 2, 10, 640000) : corePortBcRateLimitOff(word),
                  GT_OK);
        ASSERT_EQ(coreMcWithBcEnable(c.multicastWithBroadcast ? 1 : 0), GT_OK);
        ASSERT_EQ(gfdbPortLearnEnable(word, 0, 1), GT_OK);
        SwitchKitTestFramesTake();
        uint64_t before = 0;
        ASSERT_EQ(SwitchKitPathMacCounterRead(1, 11, static_cast<uint32_t>(switchKitMacCounterT::GoodOctetsSent),
                                              false, &before),
                  GT_OK);
        // 5000 frames, 5 a millisecond.
        for (uint32_t ms = 0; ms < 1000; ms++) {
            for (uint32_t i = 0; i < 5; i++) {
                std::vector<uint8_t> frame = EthFrame(c.destination, STATION_A);
                ASSERT_EQ(SwitchKitPortFrameIn(0, port, frame.data(), uint32_t(frame.size())), GT_OK);
            }
            SwitchKitTestClockAdvance(1);
        }
        uint64_t after = 0;
        ASSERT_EQ(SwitchKitPathMacCounterRead(1, 11, static_cast<uint32_t>(switchKitMacCounterT::GoodOctetsSent),
                                              false, &after),
                  GT_OK);
        uint64_t passed = (after - before) / 64;
        EXPECT_GE(passed, c.low) << c.what;
        EXPECT_LE(passed, c.high) << c.what;
        SwitchKitTestFramesTake();
        SwitchKitTestCpuFramesTake();
    }
}

TEST_F(SwitchKitL2, MirrorsCopyFramesAsReceivedAndAsSent)
{
    ASSERT_EQ(coreMirrorAnalyzerSet(0, PortWord(1, 7)), GT_OK);
    ASSERT_EQ(coreMirrorRxPortSet(PortWord(0, 1), 1), GT_OK);
    ASSERT_EQ(coreMirrorTxPortSet(PortWord(0, 2), 1), GT_OK);
    In(0, 2, EthFrame(BROADCAST, STATION_B));
    SwitchKitTestFramesTake();

    // In tagged on 0.1, out untagged on 0.2: the analyser sees both.
    std::vector<uint8_t> frame = EthFrame(STATION_B, STATION_A, ETHERTYPE_TEST, 1, 5, 64);
    In(0, 1, frame);
    std::vector<uint8_t> sent;
    std::vector<std::vector<uint8_t>> copies;
    for (const switchKitTestFrameT &f : SwitchKitTestFramesTake()) {
        if (f.device == 0 && f.port == 2) {
            sent = f.data;
        } else if (f.device == 1 && f.port == 7) {
            copies.push_back(f.data);
        } else {
            ADD_FAILURE() << "out of " << int(f.device) << "." << int(f.port);
        }
    }
    ASSERT_EQ(sent.size(), 60u);
    EXPECT_EQ(copies, (std::vector<std::vector<uint8_t>>{frame, sent}));

    // Mirroring off: nothing more to the analyser.
    ASSERT_EQ(coreMirrorRxPortSet(PortWord(0, 1), 0), GT_OK);
    ASSERT_EQ(coreMirrorTxPortSet(PortWord(0, 2), 0), GT_OK);
    In(0, 1, frame);
    EXPECT_EQ(OutPorts(SwitchKitTestFramesTake()), (portSetT{{0, 2}}));
}

TEST_F(SwitchKitL2, BridgeSwitchesDecideWhatTheCpuAndThePortsGet)
{
    const macT multicast = {0x01, 0x00, 0x5E, 0x00, 0x00, 0x09};
    const macT otherMulticast = {0x03, 0x00, 0x00, 0x00, 0x00, 0x09};
    const std::vector<uint8_t> broadcast = EthFrame(BROADCAST, STATION_A);
    const std::vector<uint8_t> ipMulticast = UdpFrame(multicast, STATION_A, {Ip(198, 18, 0, 1), Ip(224, 0, 1, 9)});
    const std::vector<uint8_t> nonIpMulticast = EthFrame(otherMulticast, STATION_A);
    const std::vector<uint8_t> unknown = EthFrame(Station(5), STATION_A);
    const size_t flood = 2 * PORTS - 1;
    struct caseT {
        const char *what;
        std::function<GT_STATUS()> set;
        const std::vector<uint8_t> *frame;
        size_t ports;
        size_t cpu;
    };
    const caseT cases[] = {
        {"broadcast", [] { return GT_OK; }, &broadcast, flood, 1},
        {"broadcast, the CPU filtering broadcasts", [] { return coreCpuBcFilteringEnable(1); }, &broadcast, flood, 0},
        {"IPv4 multicast", [] { return GT_OK; }, &ipMulticast, flood, 1},
        {"IPv4 multicast dropped", [] { return coreDropIpMcEnable(PortWord(0, 0), 1, 1); }, &ipMulticast, 0, 0},
        {"other multicast still flooded", [] { return GT_OK; }, &nonIpMulticast, flood, 1},
        {"other multicast dropped", [] { return coreDropNonIpMcEnable(PortWord(0, 0), 2, 1); }, &nonIpMulticast, 0, 0},
        {"unknown unicast", [] { return GT_OK; }, &unknown, flood, 0},
        {"unknown unicast, port 0.2 filtering it", [] { return gegrPortEgressFilterUnkEnable(PortWord(0, 2), 1); },
         &unknown, flood - 1, 0},
    };
    ASSERT_EQ(gfdbPortLearnEnable(PortWord(0, 1), 0, 1), GT_OK);
    for (const caseT &c : cases) {
        ASSERT_EQ(c.set(), GT_OK) << c.what;
        In(0, 1, *c.frame);
        EXPECT_EQ(SwitchKitTestFramesTake().size(), c.ports) << c.what;
        EXPECT_EQ(SwitchKitTestCpuFramesTake().size(), c.cpu) << c.what;
    }
}

TEST_F(SwitchKitL2, TrapClassesAndThePortsDefaultClassChooseTheCpuQueue)
{
    ASSERT_EQ(gbrgSetArpIgmpTrapTc(4), GT_OK);
    ASSERT_EQ(gbrgSetControlPktTc(6), GT_OK);
    ASSERT_EQ(gcosSetPortDefaultTc(PortWord(0, 1), 2), GT_OK);
    struct caseT {
        const char *what;
        std::vector<uint8_t> frame;
        uint8_t queue;
    };
    const caseT cases[] = {
        {"ARP", EthFrame(BROADCAST, STATION_A, 0x0806), 4},
        {"a bridge group address", EthFrame(BRIDGE_GROUP, STATION_A), 6},
        {"another untagged broadcast", EthFrame(BROADCAST, STATION_A), 2},
        {"a tagged broadcast", EthFrame(BROADCAST, STATION_A, ETHERTYPE_TEST, 1, 5), 5},
    };
    for (const caseT &c : cases) {
        In(0, 1, c.frame);
        SwitchKitTestFramesTake();
        std::vector<switchKitTestCpuFrameT> cpu = SwitchKitTestCpuFramesTake();
        ASSERT_EQ(cpu.size(), 1u) << c.what;
        EXPECT_EQ(cpu[0].frame.queue, c.queue) << c.what;
    }
}

}  // namespace
