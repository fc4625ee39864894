// The layer-2 pipeline across the two devices of a board: flooding,
// learning, ageing, station moves, spanning-tree states and ingress
// filtering, in step mode.
#include "switchkit_path_board.h"
#include "switchkit_pathint.h"

namespace {

using SwitchKitPath = SwitchKitBoard;

uint32_t W0(const macT &mac, uint16_t vid)
{
    return 1u | uint32_t{vid} << 4 | uint32_t{mac[5]} << 16 | uint32_t{mac[4]} << 24;
}

uint32_t W1(const macT &mac)
{
    return uint32_t{mac[0]} << 24 | uint32_t{mac[1]} << 16 | uint32_t{mac[2]} << 8 | mac[3];
}

TEST_F(SwitchKitPath, UnknownFloodsBothDevicesLearnsAndTheReplyGoesBack)
{
    // Port 5 of device 1 is a tagged member of VLAN 1.
    std::array<uint8_t, 16> codes{};
    for (uint8_t p = 0; p < PORTS; p++) {
        codes[p / 4] |= (p == 5 ? SWITCHKIT_PORT_CODE_TAGGED : SWITCHKIT_PORT_CODE_UNTAGGED)
                        << (2 * (p % 4));
    }
    gvlnKitFlagsT flags{0, 1, 1, 1};
    ASSERT_EQ(coreVlanEntryWrite(1, 1, codes.data(), &flags, 0), GT_OK);

    In(0, 1, EthFrame(STATION_B, STATION_A));
    std::vector<switchKitTestFrameT> out = SwitchKitTestFramesTake();
    EXPECT_EQ(OutPorts(out), AllBut(0, 1));
    for (const switchKitTestFrameT &f : out) {
        bool tagged = f.device == 1 && f.port == 5;
        ASSERT_EQ(f.data.size(), tagged ? 64u : 60u);
        EXPECT_EQ(f.data[12] == 0x81 && f.data[13] == 0x00, tagged);
        if (tagged) {
            EXPECT_EQ(f.data[15], 1);  // VID 1
        }
    }
    EXPECT_TRUE(SwitchKitTestCpuFramesTake().empty()) << "unknown unicast reached the CPU";

    // One NA from the ingress device; the entry reads back in the table layout.
    std::vector<switchKitAuMessageT> au = SwitchKitTestAuMessagesTake();
    ASSERT_EQ(au.size(), 1u);
    EXPECT_EQ(au[0].kind, switchKitAuKindT::NA);
    EXPECT_EQ(au[0].device, 0);
    EXPECT_EQ(au[0].mac, STATION_A);
    EXPECT_EQ(au[0].vid, 1);
    EXPECT_EQ(au[0].portOrTrunk, 1);
    EXPECT_FALSE(au[0].trunk);
    std::array<uint32_t, 4> words{};
    uint32_t index = 0;
    ASSERT_TRUE(SwitchKitTestFdbRead(1, STATION_A, &words, &index));
    EXPECT_EQ(words, (std::array<uint32_t, 4>{W0(STATION_A, 1), W1(STATION_A), 0x0100u, 0u}));
    for (uint8_t d = 0; d < DEVICES; d++) {
        for (uint32_t w = 0; w < 4; w++) {
            uint32_t word = 0;
            ASSERT_TRUE(SwitchKitPathMemoryRead(d, SWITCHKIT_FDB_BASE + 16 * index + 4 * w, &word));
            EXPECT_EQ(word, words[w]);
        }
    }

    // A broadcast reaches the CPU once and every other port.
    In(0, 2, EthFrame(BROADCAST, STATION_B));
    EXPECT_EQ(OutPorts(SwitchKitTestFramesTake()), AllBut(0, 2));
    EXPECT_EQ(SwitchKitTestCpuFramesTake().size(), 1u);
    SwitchKitTestAuMessagesTake();

    // The reply from the other device leaves port 1 of device 0 only.
    In(1, 3, EthFrame(STATION_A, STATION_B));
    EXPECT_EQ(OutPorts(SwitchKitTestFramesTake()), (portSetT{{0, 1}}));
    EXPECT_TRUE(SwitchKitTestCpuFramesTake().empty());
}

TEST_F(SwitchKitPath, AnEntryAgesAfterTwoSweepsWithOneAgedMessage)
{
    ASSERT_EQ(gfdbSetAgingTimeout(10), GT_OK);
    SwitchKitTestClockAdvance(1000);
    In(0, 1, EthFrame(STATION_B, STATION_A));
    SwitchKitTestFramesTake();
    SwitchKitTestAuMessagesTake();

    std::array<uint32_t, 4> words{};
    uint32_t index = 0;
    SwitchKitTestClockAdvance(18900);  // 19.9 s: the 10 s sweep marked it
    ASSERT_TRUE(SwitchKitTestFdbRead(1, STATION_A, &words, &index));
    EXPECT_TRUE(words[0] & 4) << "the aging bit is set";
    EXPECT_TRUE(SwitchKitTestAuMessagesTake().empty());

    SwitchKitTestClockAdvance(100);  // 20 s
    EXPECT_FALSE(SwitchKitTestFdbRead(1, STATION_A, &words, &index));
    std::vector<switchKitAuMessageT> au = SwitchKitTestAuMessagesTake();
    ASSERT_EQ(au.size(), 1u);
    EXPECT_EQ(au[0].kind, switchKitAuKindT::AA);
    EXPECT_EQ(au[0].mac, STATION_A);

    In(1, 3, EthFrame(STATION_A, STATION_B));
    EXPECT_EQ(OutPorts(SwitchKitTestFramesTake()), AllBut(1, 3));
}

TEST_F(SwitchKitPath, TrafficFromTheStationKeepsItsEntry)
{
    ASSERT_EQ(gfdbSetAgingTimeout(10), GT_OK);
    for (int second = 1; second < 60; second += 8) {
        SwitchKitTestClockAdvance(8000);
        In(0, 1, EthFrame(STATION_B, STATION_A));
    }
    std::array<uint32_t, 4> words{};
    uint32_t index = 0;
    EXPECT_TRUE(SwitchKitTestFdbRead(1, STATION_A, &words, &index));
    for (const switchKitAuMessageT &m : SwitchKitTestAuMessagesTake()) {
        EXPECT_NE(m.kind, switchKitAuKindT::AA);
    }
}

TEST_F(SwitchKitPath, LearningOffLeavesTheTableAlone)
{
    ASSERT_EQ(gfdbPortLearnEnable(PortWord(0, 1), 0, 1), GT_OK);
    In(0, 1, EthFrame(STATION_B, STATION_A));
    EXPECT_EQ(OutPorts(SwitchKitTestFramesTake()), AllBut(0, 1));
    std::array<uint32_t, 4> words{};
    uint32_t index = 0;
    EXPECT_FALSE(SwitchKitTestFdbRead(1, STATION_A, &words, &index));
    EXPECT_TRUE(SwitchKitTestAuMessagesTake().empty());
}

TEST_F(SwitchKitPath, AStationOnAnotherPortMovesWithAnNa)
{
    struct moveT {
        uint8_t device;
        uint8_t port;
    };
    In(0, 1, EthFrame(STATION_B, STATION_A));
    SwitchKitTestAuMessagesTake();
    for (moveT move : {moveT{0, 4}, moveT{1, 2}}) {
        In(move.device, move.port, EthFrame(STATION_B, STATION_A));
        std::vector<switchKitAuMessageT> au = SwitchKitTestAuMessagesTake();
        ASSERT_EQ(au.size(), 1u);
        EXPECT_EQ(au[0].kind, switchKitAuKindT::NA);
        EXPECT_TRUE(au[0].entryFound);
        EXPECT_EQ(au[0].device, move.device);
        EXPECT_EQ(au[0].portOrTrunk, move.port);
        SwitchKitTestFramesTake();
        In(0, 7, EthFrame(STATION_A, STATION_B));
        EXPECT_EQ(OutPorts(SwitchKitTestFramesTake()), (portSetT{{move.device, move.port}}));
        SwitchKitTestAuMessagesTake();
    }
}

TEST_F(SwitchKitPath, AStaticEntryNeitherMovesNorAges)
{
    gtMacEntryT entry{};
    std::copy(STATION_A.begin(), STATION_A.end(), entry.macAddr);
    entry.destination = PortWord(0, 5);
    entry.vid = 1;
    ASSERT_EQ(gfdbAddMacEntry(&entry, 1), GT_OK);
    ASSERT_EQ(gfdbSetAgingTimeout(10), GT_OK);

    In(0, 1, EthFrame(STATION_B, STATION_A));
    SwitchKitTestFramesTake();
    EXPECT_TRUE(SwitchKitTestAuMessagesTake().empty());
    SwitchKitTestClockAdvance(35000);
    EXPECT_TRUE(SwitchKitTestAuMessagesTake().empty());
    In(1, 3, EthFrame(STATION_A, STATION_B));
    EXPECT_EQ(OutPorts(SwitchKitTestFramesTake()), (portSetT{{0, 5}}));
}

TEST_F(SwitchKitPath, SpanningTreeStatesGateDataButNotTraps)
{
    struct caseT {
        uint32_t state;
        bool learns;
    };
    for (caseT c : {caseT{GT_STP_DISABLED, false}, caseT{GT_STP_BLOCKING, false},
                    caseT{GT_STP_LISTENING, false}, caseT{GT_STP_LEARNING, true}}) {
        SCOPED_TRACE(c.state);
        BoardSetUp(DEVICES);
        ASSERT_EQ(gstpSetPortState(PortWord(0, 1), 0, c.state), GT_OK);
        In(0, 1, EthFrame(STATION_B, STATION_A));
        EXPECT_TRUE(SwitchKitTestFramesTake().empty()) << "data left";
        EXPECT_EQ(SwitchKitTestAuMessagesTake().size(), c.learns ? 1u : 0u);

        In(0, 1, EthFrame(BRIDGE_GROUP, STATION_A, 0x0026));
        EXPECT_TRUE(SwitchKitTestFramesTake().empty());
        std::vector<switchKitTestCpuFrameT> cpu = SwitchKitTestCpuFramesTake();
        ASSERT_EQ(cpu.size(), 1u) << "the bridge group address is trapped";
        EXPECT_EQ(cpu[0].frame.sourcePort, 1);
        EXPECT_EQ(cpu[0].frame.queue, 7);

        // Nothing leaves by the port either.
        In(0, 2, EthFrame(BROADCAST, STATION_B));
        EXPECT_EQ(OutPorts(SwitchKitTestFramesTake()).count({0, 1}), 0u);
    }
}

TEST_F(SwitchKitPath, IngressFilteringDropsAVlanThePortIsNotIn)
{
    uint32_t members[] = {PortWord(0, 2), PortWord(0, 3)};
    uint8_t tags[] = {1, 1};
    ASSERT_EQ(gvlnSetVlanPorts(10, members, 2, tags, 0), GT_OK);
    for (bool filtering : {false, true}) {
        SCOPED_TRACE(filtering);
        ASSERT_EQ(gvlnSetPortIngressFiltering(PortWord(0, 1), filtering), GT_OK);
        In(0, 1, EthFrame(BROADCAST, STATION_A, ETHERTYPE_TEST, 10));
        std::vector<switchKitTestFrameT> out = SwitchKitTestFramesTake();
        if (filtering) {
            EXPECT_TRUE(out.empty());
        } else {
            EXPECT_EQ(OutPorts(out), (portSetT{{0, 2}, {0, 3}}));
            for (const switchKitTestFrameT &f : out) {
                EXPECT_EQ(f.data[15], 10) << "tagged with VID 10";
            }
        }
    }
    switchKitPathCountersT counters{};
    ASSERT_EQ(SwitchKitPathCountersGet(0, &counters), GT_OK);
    EXPECT_EQ(counters.ingressFiltered, 1u);
}

TEST_F(SwitchKitPath, TheCpuGetsTaggedFramesWithTheirCodes)
{
    struct caseT {
        macT dst;
        uint16_t type;
        int vid;
        uint8_t priority;
        uint8_t code;
        uint8_t queue;
    };
    static constexpr macT ipv4Group = {0x01, 0x00, 0x5E, 0x01, 0x02, 0x03};
    for (caseT c : {caseT{BROADCAST, 0x0806, -1, 0, 248, 7}, caseT{ipv4Group, 0x0800, 1, 5, 154, 5},
                    caseT{BROADCAST, ETHERTYPE_TEST, 1, 3, 3, 3}}) {
        SCOPED_TRACE(c.code);
        In(0, 4, EthFrame(c.dst, STATION_A, c.type, c.vid, c.priority));
        std::vector<switchKitTestCpuFrameT> cpu = SwitchKitTestCpuFramesTake();
        ASSERT_EQ(cpu.size(), 1u);
        EXPECT_EQ(cpu[0].frame.cpuCode, c.code);
        EXPECT_EQ(cpu[0].frame.queue, c.queue);
        EXPECT_EQ(cpu[0].frame.vid, 1);
        EXPECT_EQ(cpu[0].frame.priority, c.priority);
        ASSERT_EQ(cpu[0].data.size(), 64u);
        EXPECT_EQ(cpu[0].data[12], 0x81);
        EXPECT_EQ(cpu[0].data[14], uint8_t(c.priority << 5));
        EXPECT_EQ(cpu[0].data[15], 1);
    }
    SwitchKitTestCpuCodeForce(21);
    In(0, 4, EthFrame(BROADCAST, STATION_A));
    std::vector<switchKitTestCpuFrameT> cpu = SwitchKitTestCpuFramesTake();
    ASSERT_EQ(cpu.size(), 1u);
    EXPECT_EQ(cpu[0].frame.cpuCode, 21);
}

TEST_F(SwitchKitPath, BadFramesAreCountedAndGoNowhere)
{
    std::vector<uint8_t> runt(13, 0xFF);
    In(0, 1, runt);
    std::vector<uint8_t> cutTag = EthFrame(BROADCAST, STATION_A, ETHERTYPE_TEST, 1);
    cutTag.resize(17);
    In(0, 1, cutTag);
    In(0, 1, EthFrame(BROADCAST, STATION_A, ETHERTYPE_TEST, -1, 0, 1519));
    In(0, 1, EthFrame(BROADCAST, STATION_A, ETHERTYPE_TEST, 1, 0, 1523));
    In(0, 1, EthFrame(BROADCAST, STATION_A, ETHERTYPE_TEST, 999));  // no such VLAN
    std::vector<uint8_t> huge(4000, 0xFF);
    In(0, 1, huge);
    EXPECT_TRUE(SwitchKitTestFramesTake().empty());
    EXPECT_TRUE(SwitchKitTestCpuFramesTake().empty());
    switchKitPathCountersT counters{};
    ASSERT_EQ(SwitchKitPathCountersGet(0, &counters), GT_OK);
    EXPECT_EQ(counters.malformed, 2u);
    EXPECT_EQ(counters.oversize, 3u);
    EXPECT_EQ(counters.vlanDropped, 1u);
    uint64_t oversize = 0;
    ASSERT_EQ(SwitchKitPathMacCounterRead(0, 1, 24, true, &oversize), GT_OK);
    EXPECT_EQ(oversize, 3u);
    ASSERT_EQ(SwitchKitPathMacCounterRead(0, 1, 24, false, &oversize), GT_OK);
    EXPECT_EQ(oversize, 0u) << "cleared by the read";

    // The largest frames pass, tagged and untagged.
    In(0, 1, EthFrame(BROADCAST, STATION_A, ETHERTYPE_TEST, -1, 0, 1518));
    In(0, 1, EthFrame(BROADCAST, STATION_A, ETHERTYPE_TEST, 1, 0, 1522));
    EXPECT_EQ(SwitchKitTestFramesTake().size(), 2u * (2 * PORTS - 1));
}

TEST_F(SwitchKitPath, ShortFramesArePaddedAndPvidClassifies)
{
    uint32_t members[] = {PortWord(0, 1), PortWord(0, 2), PortWord(0, 3)};
    uint8_t tags[] = {0, 0, 1};
    ASSERT_EQ(gvlnSetVlanPorts(20, members, 3, tags, 0), GT_OK);
    ASSERT_EQ(gvlnSetPvid(PortWord(0, 1), 20), GT_OK);
    In(0, 1, EthFrame(BROADCAST, STATION_A, ETHERTYPE_TEST, -1, 0, 42));
    std::vector<switchKitTestFrameT> out = SwitchKitTestFramesTake();
    ASSERT_EQ(OutPorts(out), (portSetT{{0, 2}, {0, 3}}));
    for (const switchKitTestFrameT &f : out) {
        if (f.port == 2) {
            EXPECT_EQ(f.data.size(), 60u);
            EXPECT_EQ(f.data[59], 0);
        } else {
            EXPECT_EQ(f.data.size(), 64u);
            EXPECT_EQ(f.data[15], 20);
        }
    }
    ASSERT_EQ(gvlnSetPvid(PortWord(0, 1), 0), GT_OK);
    In(0, 1, EthFrame(BROADCAST, STATION_A));
    EXPECT_TRUE(SwitchKitTestFramesTake().empty()) << "no PVID: untagged frames drop";
}

TEST_F(SwitchKitPath, LinkChangesRaiseTheLinkCause)
{
    SwitchKitTestCausesTake();
    uint32_t up = 0;
    ASSERT_EQ(SwitchKitPortLinkSet(0, 4, false), GT_OK);
    ASSERT_EQ(gprtGetLinkStatus(PortWord(0, 4), &up), GT_OK);
    EXPECT_EQ(up, 0u);
    In(0, 1, EthFrame(BROADCAST, STATION_A));
    EXPECT_EQ(OutPorts(SwitchKitTestFramesTake()).count({0, 4}), 0u);
    ASSERT_EQ(SwitchKitPortLinkSet(0, 4, true), GT_OK);
    ASSERT_EQ(gprtGetLinkStatus(PortWord(0, 4), &up), GT_OK);
    EXPECT_EQ(up, 1u);
    ASSERT_EQ(gprtForceLinkDown(PortWord(0, 4), 1), GT_OK);
    ASSERT_EQ(gprtGetLinkStatus(PortWord(0, 4), &up), GT_OK);
    EXPECT_EQ(up, 0u);
    std::vector<switchKitTestCauseT> causes = SwitchKitTestCausesTake();
    ASSERT_EQ(causes.size(), 3u);
    for (const switchKitTestCauseT &c : causes) {
        EXPECT_EQ(c.device, 0);
        EXPECT_EQ(c.cause, 0x8Bu + 4);
    }
}

// The port's wire is told when the forced link-down changes, not when it
// is set again as it was.
TEST_F(SwitchKitPath, AForcedLinkDownReachesThePortsWire)
{
    static std::vector<std::string> told;
    told.clear();
    SwitchKitPortCarrierRoutineSet([](uint8_t device, uint8_t port, bool up) {
        told.push_back(std::to_string(device) + "." + std::to_string(port) + (up ? " up" : " down"));
    });
    for (const uint32_t down : {1u, 1u, 0u, 0u})
        ASSERT_EQ(gprtForceLinkDown(PortWord(0, 4), down), GT_OK);
    SwitchKitPortCarrierRoutineSet(nullptr);
    ASSERT_EQ(gprtForceLinkDown(PortWord(0, 4), 1), GT_OK);
    ASSERT_EQ(gprtForceLinkDown(PortWord(0, 4), 0), GT_OK);
    EXPECT_EQ(told, (std::vector<std::string>{"0.4 down", "0.4 up"}));
}

TEST_F(SwitchKitPath, CpuTransmitTagsPerPortAndPads)
{
    uint32_t members[] = {PortWord(0, 2), PortWord(0, 3)};
    uint8_t tags[] = {0, 1};
    ASSERT_EQ(gvlnSetVlanPorts(30, members, 2, tags, 1), GT_OK);
    std::vector<uint8_t> frame = EthFrame(STATION_B, STATION_A, ETHERTYPE_TEST, 30, 6, 50);
    switchKitTxTargetT target{false, 2, 0, 0, 30, 0};
    ASSERT_EQ(SwitchKitPathCpuTransmit(0, frame.data(), uint32_t(frame.size()), target), GT_OK);
    target.port = 3;
    ASSERT_EQ(SwitchKitPathCpuTransmit(0, frame.data(), uint32_t(frame.size()), target), GT_OK);
    switchKitTxTargetT mask{true, 0, 0b110000, 0b100000, 30, 0};
    ASSERT_EQ(SwitchKitPathCpuTransmit(0, frame.data(), uint32_t(frame.size()), mask), GT_OK);
    std::vector<switchKitTestFrameT> out = SwitchKitTestFramesTake();
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].port, 2);
    EXPECT_EQ(out[0].data.size(), 60u) << "untagged, padded";
    EXPECT_EQ(out[0].data[12], 0x88);
    EXPECT_EQ(out[1].port, 3);
    EXPECT_EQ(out[1].data.size(), 64u) << "tagged";
    EXPECT_EQ(out[1].data[14], 6 << 5);
    EXPECT_EQ(out[1].data[15], 30);
    EXPECT_EQ(out[2].port, 4);
    EXPECT_EQ(out[2].data[12], 0x88);
    EXPECT_EQ(out[3].port, 5);
    EXPECT_EQ(out[3].data[12], 0x81);
    switchKitTxTargetT cpu{false, SWITCHKIT_CPU_PORT, 0, 0, 30, 0};
    EXPECT_EQ(SwitchKitPathCpuTransmit(0, frame.data(), uint32_t(frame.size()), cpu), GT_BAD_PARAM);
}

}  // namespace

// A device's input queue takes as many items as it has slots, refuses the
// next one (counted), and gives each back in order once run.
TEST_F(SwitchKitPath, TheInputQueueHoldsEverySlotAndRefusesOneMore)
{
    skDeviceT *device = skDevice(0);
    ASSERT_NE(device, nullptr);
    uint32_t put = 0;
    while (put <= SK_QUEUE_SLOTS && skQueuePut(*device, [&](skItemT &item) {
               item.kind = skItemKindT::FABRIC;
               item.mode = skFabricModeT::RAW;
               item.port = 0xFF;  // no such port: running the item sends nothing
               item.length = 0;
               item.vid = uint16_t(put);
           }))
        put++;
    EXPECT_EQ(put, SK_QUEUE_SLOTS);
    switchKitPathCountersT counters{};
    ASSERT_EQ(SwitchKitPathCountersGet(0, &counters), GT_OK);
    EXPECT_EQ(counters.queueFull, 1u);
    for (uint32_t slot = 0; slot < SK_QUEUE_SLOTS; slot++)
        ASSERT_EQ(device->queue.slots[slot].vid, slot);
    {
        std::lock_guard<std::mutex> pass(device->passLock);
        skDeviceRun(*device, SK_QUEUE_SLOTS);
    }
    EXPECT_EQ(device->queue.head.load(), SK_QUEUE_SLOTS);
    EXPECT_TRUE(skQueuePut(*device, [](skItemT &item) {
        item.kind = skItemKindT::FABRIC;
        item.mode = skFabricModeT::RAW;
        item.port = 0xFF;
        item.length = 0;
    }));
}
