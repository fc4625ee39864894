// DVMRP's module state, probes and neighbours: enable and disable, the
// probe on the wire, neighbours made by probes and reports, two-way, third
// routers, generation ids, the capabilities of old and new versions, the
// timers, the receive checks and port moves.
#include <gtest/gtest.h>

#include "dvmrp_fixture.h"
#include "ipgbytes.h"
#include "ipgoutput.h"

namespace {

using dvmrpNbr = dvmrpTest;

TEST_F(dvmrpNbr, EnableSendsAProbeOnEveryInterfaceAndEveryTenSeconds)
{
    dvmrpInterfaceT *a = DvmrpVlan(30, false);
    dvmrpInterfaceT *b = DvmrpVlan(31, false);
    EXPECT_TRUE(Sent().empty());
    dvmrpEnable();
    EXPECT_EQ(dvmrpEnabled_g, 1u);
    // Interfaces in list order get consecutive generation ids.
    EXPECT_EQ(b->generationId, a->generationId + 1);
    std::vector<dvmrpSentT> probes = SentOfCode(DVMRP_CODE_PROBE);
    ASSERT_EQ(probes.size(), 2u);
    const dvmrpSentT &probe = probes[0];
    EXPECT_EQ(probe.ifIndex, a->ifIndex);
    EXPECT_EQ(probe.destination, DVMRP_ALL_ROUTERS);
    EXPECT_EQ(probe.source, dvmrpInterfaceAddress(a));
    EXPECT_EQ(probe.ttl, 1u);
    EXPECT_EQ(probe.tos, 0xc0u);
    // Type, code, checksum, reserved, capabilities 0x0e, minor 255, major 3.
    const std::vector<uint8_t> header(probe.message.begin(), probe.message.begin() + 8);
    EXPECT_EQ(header[0], 0x13);
    EXPECT_EQ(header[1], 1);
    EXPECT_EQ(header[4], 0);
    EXPECT_EQ(header[5], 0x0e);
    EXPECT_EQ(header[6], 0xff);
    EXPECT_EQ(header[7], 3);
    EXPECT_EQ(ipChecksum(probe.message.data(), static_cast<uint32_t>(probe.message.size())), 0);
    EXPECT_EQ(probe.Words(), (std::vector<uint32_t>{a->generationId}));
    EXPECT_EQ(a->counters.sent[DVMRP_KIND_PROBE], 1u);
    EXPECT_EQ(a->counters.sent[DVMRP_KIND_TOTAL], 1u);

    Seconds(9);
    EXPECT_TRUE(SentOfCode(DVMRP_CODE_PROBE).empty());
    Seconds(1);
    EXPECT_EQ(SentOfCode(DVMRP_CODE_PROBE).size(), 2u);

    dvmrpDisable();
    EXPECT_EQ(dvmrpEnabled_g, 0u);
    Seconds(20);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(dvmrpInterfaceFirst(), a);  // the interfaces stay
}

TEST_F(dvmrpNbr, AProbeFromAnUnknownRouterMakesANeighbourTwoWayOnlyWhenItListsThisRouter)
{
    dvmrpInterfaceT *lan = DvmrpVlan(30);
    Sent();
    const uint32_t peer = Peer(lan, 2);
    Probe(lan, peer, 0x5000, {}, 3);
    dvmrpNeighbourT *neighbour = dvmrpNeighbourFind(lan, peer);
    ASSERT_NE(neighbour, nullptr);
    EXPECT_EQ(neighbour->port, 3u);
    EXPECT_EQ(neighbour->twoWay, 0u);
    EXPECT_EQ(neighbour->generationId, 0x5000u);
    EXPECT_EQ(neighbour->capabilities, 0x0e);
    // One probe at once, listing the new neighbour.
    std::vector<dvmrpSentT> probes = SentOfCode(DVMRP_CODE_PROBE);
    ASSERT_EQ(probes.size(), 1u);
    EXPECT_EQ(probes[0].Words(), (std::vector<uint32_t>{lan->generationId, peer}));

    Probe(lan, peer, 0x5000, {Peer(lan, 9)}, 3);
    EXPECT_EQ(neighbour->twoWay, 0u);
    Probe(lan, peer, 0x5000, {dvmrpInterfaceAddress(lan)}, 3);
    EXPECT_EQ(neighbour->twoWay, 1u);
    EXPECT_EQ(lan->counters.received[DVMRP_KIND_PROBE], 3u);
    EXPECT_EQ(lan->counters.received[DVMRP_KIND_TOTAL], 3u);
}

TEST_F(dvmrpNbr, AThirdRouterListedInAProbeIsMadeWithTheSendersPortAndCapabilities)
{
    dvmrpInterfaceT *lan = DvmrpVlan(30);
    Sent();
    const uint32_t third = Peer(lan, 7);
    Probe(lan, Peer(lan, 2), 1, {third}, 4, {0x06, 0xff, 3});
    dvmrpNeighbourT *made = dvmrpNeighbourFind(lan, third);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->port, 4u);
    EXPECT_EQ(made->capabilities, 0x06);
    EXPECT_EQ(made->twoWay, 0u);
    EXPECT_EQ(lan->neighbourCount, 2u);
    // A probe for the sender and one for the third router.
    EXPECT_EQ(SentOfCode(DVMRP_CODE_PROBE).size(), 2u);
}

TEST_F(dvmrpNbr, ANewGenerationIdIsARestartThatSendsAProbeAtOnce)
{
    dvmrpInterfaceT *lan = DvmrpVlan(30);
    const uint32_t peer = Peer(lan, 2);
    dvmrpNeighbourT *neighbour = TwoWay(lan, peer);
    ASSERT_NE(neighbour, nullptr);
    Probe(lan, peer, 0x1234, {dvmrpInterfaceAddress(lan)});
    EXPECT_TRUE(SentOfCode(DVMRP_CODE_PROBE).empty());
    Probe(lan, peer, 0x9999, {dvmrpInterfaceAddress(lan)});
    EXPECT_EQ(SentOfCode(DVMRP_CODE_PROBE).size(), 1u);
    EXPECT_EQ(neighbour->generationId, 0x9999u);
    EXPECT_EQ(neighbour->twoWay, 1u);
}

// Capabilities from the header's byte 5 (capabilities), 6 (minor) and 7 (major).
TEST_F(dvmrpNbr, CapabilitiesFollowTheSendersVersion)
{
    struct caseT {
        uint8_t capabilities, minor, major;
        uint8_t expected;
    } const cases[] = {
        {0x0e, 0xff, 3, 0x0e},        // this router's own kind
        {0xce, 0xff, 3, 0x0e},        // 0x40 and 0x80 never taken from a current sender
        {0x0e, 2, 3, 0x80 | 0x0a},    // 3.2 is old: no generation id, prune capable
        {0x00, 2, 3, 0x80 | 0x02},
        {0x0f, 0, 9, 0x0f},           // 9.0 is current
        {0x0e, 0, 10, 0x80 | 0x40 | 0x08},  // 10: old, long timeout, not prune capable
        {0x00, 0, 11, 0x80 | 0x40 | 0x02},  // 11: old, long timeout, prune capable
        {0x06, 0, 2, 0x80},           // before 3: old, nothing else
    };
    for (const caseT &c : cases)
        EXPECT_EQ(dvmrpCapabilitiesCompute(c.capabilities, c.minor, c.major), c.expected)
            << int(c.capabilities) << " " << int(c.minor) << "." << int(c.major);
}

TEST_F(dvmrpNbr, AnOldSenderHasNoGenerationIdAndAMajorElevenSenderLives185Seconds)
{
    dvmrpInterfaceT *lan = DvmrpVlan(30);
    Sent();
    // 3.2: the probe's first word is a listed router, not a generation id.
    Receive(lan, Peer(lan, 2), Message(DVMRP_CODE_PROBE, Words({dvmrpInterfaceAddress(lan)}), {0x0e, 2, 3}));
    dvmrpNeighbourT *old = dvmrpNeighbourFind(lan, Peer(lan, 2));
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->capabilities, 0x80 | 0x0a);
    EXPECT_EQ(old->generationId, 0u);
    EXPECT_EQ(old->twoWay, 1u);

    // 11.0: created by a report as well; 185 s without a message.
    Receive(lan, Peer(lan, 3), Message(DVMRP_CODE_REPORT, {}, {0x00, 0, 11}));
    dvmrpNeighbourT *eleven = dvmrpNeighbourFind(lan, Peer(lan, 3));
    ASSERT_NE(eleven, nullptr);
    EXPECT_EQ(eleven->capabilities, 0x80 | 0x40 | 0x02);
    Seconds(35);
    EXPECT_EQ(dvmrpNeighbourFind(lan, Peer(lan, 2)), nullptr);  // 35 s for the 3.2 router
    ASSERT_EQ(dvmrpNeighbourFind(lan, Peer(lan, 3)), eleven);
    Seconds(140);
    // A report keeps it as a probe would.
    Receive(lan, Peer(lan, 3), Message(DVMRP_CODE_REPORT, {}, {0x00, 0, 11}));
    Seconds(184);
    EXPECT_EQ(dvmrpNeighbourFind(lan, Peer(lan, 3)), eleven);
    Seconds(1);
    EXPECT_EQ(dvmrpNeighbourFind(lan, Peer(lan, 3)), nullptr);
    EXPECT_EQ(lan->neighbourCount, 0u);
}

TEST_F(dvmrpNbr, ANeighbourWithoutProbesGoesAfter35Seconds)
{
    dvmrpInterfaceT *lan = DvmrpVlan(30);
    const uint32_t peer = Peer(lan, 2);
    ASSERT_NE(TwoWay(lan, peer), nullptr);
    Seconds(30);
    Probe(lan, peer, 0x1234, {dvmrpInterfaceAddress(lan)});
    Seconds(34);
    EXPECT_NE(dvmrpNeighbourFind(lan, peer), nullptr);
    // The probes list it while its timer runs.
    const std::vector<dvmrpSentT> probes = SentOfCode(DVMRP_CODE_PROBE);
    ASSERT_FALSE(probes.empty());
    EXPECT_EQ(probes.back().Words(), (std::vector<uint32_t>{lan->generationId, peer}));
    Seconds(1);
    EXPECT_EQ(dvmrpNeighbourFind(lan, peer), nullptr);
    Seconds(10);
    EXPECT_EQ(SentOfCode(DVMRP_CODE_PROBE).back().Words(), (std::vector<uint32_t>{lan->generationId}));
}

// Codes and senders the dispatcher takes or drops, with their counters.
TEST_F(dvmrpNbr, TheReceiveChecksDropWhatIsNotForThisRouterAndCountIt)
{
    dvmrpInterfaceT *lan = DvmrpVlan(30);
    dvmrpInterfaceT *other = DvmrpVlan(31);
    const uint32_t peer = Peer(lan, 2);
    ASSERT_NE(TwoWay(lan, peer), nullptr);
    DebugOn(nullptr, 0);
    const uint32_t total = lan->counters.received[DVMRP_KIND_TOTAL];

    Receive(lan, peer, Message(5, {1, 2, 3, 4}));  // a code of the protocol without effect here
    EXPECT_EQ(lan->counters.received[DVMRP_KIND_TOTAL], total + 1);
    EXPECT_EQ(lan->counters.receivedBad[DVMRP_KIND_TOTAL], 0u);
    EXPECT_EQ(DebugText(), "");

    Receive(lan, peer, Message(12, {}));
    EXPECT_EQ(lan->counters.receivedBad[DVMRP_KIND_TOTAL], 1u);
    EXPECT_EQ(DebugText(), "\r\nDVMRP>>ReceivePkt>>DVMRP unsupported code, 12 from source 198.18.30.2\r\n");

    Receive(lan, Peer(lan, 8), Message(DVMRP_CODE_PRUNE, Words({1, 2, 3})));
    EXPECT_EQ(lan->counters.receivedBad[DVMRP_KIND_TOTAL], 2u);
    EXPECT_EQ(dvmrpNeighbourFind(lan, Peer(lan, 8)), nullptr);
    EXPECT_EQ(DebugText(), "\r\nDVMRP>>ReceivePkt>>Packet from unknow neighbour.\r\n");

    // A report from a current (major 3) sender makes no neighbour either.
    Receive(other, Peer(other, 8), Message(DVMRP_CODE_REPORT, {}));
    EXPECT_EQ(other->neighbourCount, 0u);
    DebugText();

    Receive(lan, dvmrpInterfaceAddress(other), Message(DVMRP_CODE_PROBE, Words({1})));
    EXPECT_EQ(DebugText(), "\r\nDVMRP>>ReceivePkt>>Ignore our own packet!\r\n");
    EXPECT_EQ(lan->neighbourCount, 1u);

    // Short probes: no generation id, or a listed address cut short.
    Receive(lan, peer, Message(DVMRP_CODE_PROBE, {0, 0}));
    EXPECT_EQ(DebugText(), "\r\nDVMRP>>RcvProbe>>Too short datalen (2) to get generation id\r\n");
    Receive(lan, peer, Message(DVMRP_CODE_PROBE, {0, 0, 0x12, 0x34, 198, 18}));
    EXPECT_EQ(DebugText(), "\r\nDVMRP>>RcvProbe>>Too short datalen (2) to get a neighbour\r\n");
    EXPECT_EQ(lan->counters.receivedBad[DVMRP_KIND_PROBE], 2u);
    EXPECT_EQ(lan->counters.receivedBad[DVMRP_KIND_TOTAL], 4u);
    EXPECT_EQ(lan->neighbourCount, 1u);
}

TEST_F(dvmrpNbr, WhileDisabledNothingIsReceivedAndNeighboursWait)
{
    dvmrpInterfaceT *lan = DvmrpVlan(30);
    const uint32_t peer = Peer(lan, 2);
    ASSERT_NE(TwoWay(lan, peer), nullptr);
    dvmrpDisable();
    Probe(lan, Peer(lan, 3), 1);
    EXPECT_EQ(lan->neighbourCount, 1u);
    Seconds(60);
    EXPECT_NE(dvmrpNeighbourFind(lan, peer), nullptr);
    dvmrpEnable();
    Seconds(35);
    EXPECT_EQ(dvmrpNeighbourFind(lan, peer), nullptr);
}

TEST_F(dvmrpNbr, APortLeavingTheVlanDeletesTheNeighboursLearntThroughIt)
{
    dvmrpInterfaceT *lan = DvmrpVlan(30);
    dvmrpInterfaceT *other = DvmrpVlan(31);
    ASSERT_NE(TwoWay(lan, Peer(lan, 2), 2), nullptr);
    ASSERT_NE(TwoWay(lan, Peer(lan, 3), 3), nullptr);
    ASSERT_NE(TwoWay(other, Peer(other, 2), 2), nullptr);
    dvmrpNeighbourPortDown(30, 2);
    EXPECT_EQ(dvmrpNeighbourFind(lan, Peer(lan, 2)), nullptr);
    EXPECT_NE(dvmrpNeighbourFind(lan, Peer(lan, 3)), nullptr);
    EXPECT_NE(dvmrpNeighbourFind(other, Peer(other, 2)), nullptr);
}

TEST_F(dvmrpNbr, ANeighbourHeardOnAnotherPortIsRecordedThere)
{
    dvmrpInterfaceT *lan = DvmrpVlan(30);
    dvmrpNeighbourT *neighbour = TwoWay(lan, Peer(lan, 2), 2);
    ASSERT_NE(neighbour, nullptr);
    Probe(lan, Peer(lan, 2), 0x1234, {dvmrpInterfaceAddress(lan)}, 6);
    EXPECT_EQ(neighbour->port, 6u);
    dvmrpNeighbourPortDown(30, 2);
    EXPECT_EQ(dvmrpNeighbourFind(lan, Peer(lan, 2)), neighbour);
}

TEST_F(dvmrpNbr, ResetDeletesTheNeighboursAndZeroesTheCounters)
{
    dvmrpInterfaceT *lan = DvmrpVlan(30);
    ASSERT_NE(TwoWay(lan, Peer(lan, 2)), nullptr);
    dvmrpInterfaceReset(lan);
    EXPECT_EQ(lan->neighbourCount, 0u);
    EXPECT_EQ(lan->counters.received[DVMRP_KIND_TOTAL], 0u);
    EXPECT_EQ(lan->counters.sent[DVMRP_KIND_TOTAL], 0u);
}

TEST_F(dvmrpNbr, InterfacesAndNeighboursStopAtTheirLimits)
{
    dvmrpInterfaceT *lan = DvmrpVlan(30);
    EXPECT_EQ(dvmrpInterfaceAdd(lan->ifIndex, 0, 0), nullptr);  // the key is taken
    for (uint32_t n = 0; n < DVMRP_NEIGHBOUR_MAX; ++n)
        ASSERT_NE(dvmrpNeighbourAdd(lan, 0xC6120000 | n, 1, 0), nullptr) << n;
    Sent();
    Probe(lan, Peer(lan, 250) + 0x100, 1);
    EXPECT_EQ(lan->neighbourCount, DVMRP_NEIGHBOUR_MAX);
    // The probe that could not make its sender still answers with one.
    std::vector<dvmrpSentT> probes = SentOfCode(DVMRP_CODE_PROBE);
    ASSERT_EQ(probes.size(), 1u);
    EXPECT_EQ(probes[0].Words().size(), 1u + DVMRP_NEIGHBOUR_MAX);
}

TEST_F(dvmrpNbr, DeletingAnInterfaceTakesItsNeighboursAndPurgeTakesAll)
{
    dvmrpInterfaceT *lan = DvmrpVlan(30);
    DvmrpVlan(31);
    ASSERT_NE(TwoWay(lan, Peer(lan, 2)), nullptr);
    dvmrpInterfaceDelete(lan);
    EXPECT_EQ(dvmrpInterfaceCount_g, 1u);
    Seconds(40);  // no timer of a freed neighbour fires
    dvmrpPurge();
    EXPECT_EQ(dvmrpEnabled_g, 0u);
    EXPECT_EQ(dvmrpInterfaceFirst(), nullptr);
    EXPECT_EQ(dvmrpInterfaceCount_g, 0u);
}

TEST_F(dvmrpNbr, ProbeDebugLinesFollowTheInterfacesOption)
{
    dvmrpInterfaceT *lan = DvmrpVlan(30);
    dvmrpInterfaceT *other = DvmrpVlan(31);
    DebugOn(lan, DVMRP_DEBUG_PROBE);
    dvmrpProbeAll();
    EXPECT_EQ(DebugText(), "\r\nDVMRP>>Debug>>Send PROBE to interface vlan30\r\n");
    Probe(lan, Peer(lan, 2), 1);
    Probe(other, Peer(other, 2), 1);
    // The new neighbour's probe goes before its own is handled.
    EXPECT_EQ(DebugText(), "\r\nDVMRP>>Debug>>Send PROBE to interface vlan30\r\n"
                           "\r\nDVMRP>>Debug>>Receive PROBE from neighbour 198.18.30.2 on interface vlan30\r\n");
}

}  // namespace
