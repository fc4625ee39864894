// Transmit: the class order of the CPU transmit queue, its limit, the
// hand-over to the chip and reaping, the per-port copies of a frame to
// port maps, single-port sends and the factory test frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "vlan.h"
#include "swistatic.h"
#include "switch_unit.h"

namespace {

constexpr uint8_t BROADCAST_DA[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

class SwitchTransmit : public switchUnitTest {
protected:
    void SetUp() override
    {
        switchUnitTest::SetUp();
        swmxDriverFuncs_g.vlanCreate = [](switchInstanceT *, const vlanKeyT *, uint32_t, uint32_t) { return 0; };
        Boot(255);
        // VLAN 1 holds every port: frames of VID 1 have a spanning-tree instance.
        vlanInit();
        fake_g.calls.clear();
        switchWork_g = 0;
    }
    static switchPktT *Tagged(const uint8_t *da = HOST_DA, uint16_t txClass = 0)
    {
        std::vector<uint8_t> head(da, da + 6);
        head.insert(head.end(), {0x02, 0x00, 0x00, 0x00, 0x00, 0x01, 0x81, 0x00, 0x00, 0x01, 0x08, 0x00});
        switchPktT *packet = Frame(head, 64);
        packet->txClass = txClass;
        return packet;
    }
    // A packet for device port 0 of instance 0, of a class.
    static switchPktT *Queued(uint16_t txClass, uint32_t flags = 0)
    {
        switchPktT *packet = Tagged(HOST_DA, txClass);
        switchPktInfo(packet)->portMask[1] = 1;
        switchPktInfo(packet)->flags = flags;
        switchInstTxPkt(switchInstTable_g[0], packet);
        return packet;
    }
    static switchPortMapT Map(uint32_t firstDisplay, uint32_t lastDisplay)
    {
        switchPortMapT map{};
        for (uint32_t d = firstDisplay; d <= lastDisplay; ++d)
            switchPortMapAddPort(&map, switchPortGetAbsPortNum(d));
        return map;
    }
    static void AllPortsUp()
    {
        for (uint32_t index = 0; index < 2; ++index) {
            for (uint32_t k = 0; k < 12; ++k)
                PortUp(index, k);
        }
    }
    static uint32_t Mib(uint32_t index, uint32_t counter)
    {
        return switchInstTable_g[index]->cpuPortMib->counter[counter];
    }
};

TEST_F(SwitchTransmit, TheQueueKeepsClassOrderAndArrivalWithinAClass)
{
    switchPktT *seven = Queued(7);
    switchPktT *three = Queued(3);
    switchPktT *five = Queued(5);
    switchPktT *fiveAgain = Queued(5);
    EXPECT_EQ(Queue(0), (std::vector<switchPktT *>{seven, five, fiveAgain, three}));
    EXPECT_EQ(switchPktInfo(five)->flags & 0x700, 2U << 8) << "class 5 takes the map's queue 2";
    EXPECT_EQ(switchPktInfo(seven)->flags & 0x700, 3U << 8);
    EXPECT_EQ(Mib(0, SWITCH_MIB_TX_QUEUED), 4U);
    EXPECT_EQ(Mib(0, SWITCH_MIB_TX_QUEUE_LENGTH), 4U);
    EXPECT_TRUE(fake_g.calls.empty()) << "below 128 the idle entry hands over";
    EXPECT_EQ(switchWork_g, SWITCH_WORK_TRANSMIT);
    switchIdleEntry();
    EXPECT_EQ(fake_g.calls, std::vector<std::string>{"slot22 0"});
    EXPECT_EQ(fake_g.handedToChip.size(), 4U);
}

TEST_F(SwitchTransmit, AFullQueueDropsAWaitingPacketOfTheLowestClass)
{
    switchInstanceT *instance = switchInstTable_g[0];
    instance->txDmaFull = 1;  // nothing goes to the chip while the test fills the queue
    std::vector<switchPktT *> packets;
    for (uint32_t i = 0; i < 2047; ++i)
        packets.push_back(Queued(i < 3 ? 4 : 1, i == 3 ? SWITCH_PKT_KEEP : 0));
    instance->handOff = packets[1];  // the chip holds the first two
    instance->prioTail[4] = packets[2];
    Queued(4);
    std::vector<switchPktT *> queue = Queue(0);
    EXPECT_EQ(queue.size(), 2047U);
    EXPECT_EQ(Mib(0, SWITCH_MIB_TX_DISCARDED), 1U);
    EXPECT_EQ(queue[0], packets[0]);
    EXPECT_EQ(queue[1], packets[1]);
    EXPECT_EQ(queue[2], packets[2]);
    EXPECT_EQ(queue[4], packets[3]) << "the kept packet stays";
    EXPECT_EQ(queue[5], packets[5]) << "the next class 1 packet went";
}

TEST_F(SwitchTransmit, HandOverIsImmediateFromABatchAndReapingStopsAtAnUnsentPacket)
{
    fake_g.takePerCall = 2;
    std::vector<switchPktT *> packets;
    for (uint32_t i = 0; i < 127; ++i)
        packets.push_back(Queued(0));
    EXPECT_TRUE(fake_g.calls.empty());
    fake_g.unsent.insert(packets[1]);
    packets.push_back(Queued(0));  // the 128th
    EXPECT_EQ(fake_g.calls, std::vector<std::string>{"slot22 0"});
    EXPECT_EQ(switchInstTable_g[0]->handOff, packets[1]);
    packets.push_back(Queued(0));
    // The first was reaped; the second is not sent yet and holds the rest.
    EXPECT_EQ(Queue(0).front(), packets[1]);
    EXPECT_EQ(Mib(0, SWITCH_MIB_TX_QUEUE_LENGTH), 128U);
}

TEST_F(SwitchTransmit, TheLostInterruptTimerAbortsWithoutProgressAndReportsProgress)
{
    switchInstanceT *instance = switchInstTable_g[0];
    switchPktT *first = Queued(0);
    EXPECT_EQ(utlTimerRemainingGet(&instance->lostTxTimer), 125U);
    switchIdleEntry();
    fake_g.unsent.insert(first);
    fake_g.calls.clear();
    switchLostTxIntTimeout(reinterpret_cast<uintptr_t>(instance));
    EXPECT_EQ(Mib(0, SWITCH_MIB_TX_LOST_INT), 1U);
    EXPECT_EQ(fake_g.calls, std::vector<std::string>{"slot23 0"});
    fake_g.unsent.clear();
    instance->debugFlags = SWITCH_DEBUG_DMA;
    Queued(0);
    switchLostTxIntTimeout(reinterpret_cast<uintptr_t>(instance));
    EXPECT_EQ(Console(), "switchLostTxIntTimeout: packets processed, queue length 1\r\n");
    EXPECT_EQ(Mib(0, SWITCH_MIB_TX_LOST_INT), 1U);
    EXPECT_EQ(instance->txTimerRunning, 1) << "packets remain: the timer runs again";
}

TEST_F(SwitchTransmit, AFrameToPortMapsIsCopiedForEveryPort)
{
    AllPortsUp();
    const switchPortMapT tagged = Map(1, 12);
    const switchPortMapT untagged = Map(13, 24);
    switchTxPkt(Tagged(), &tagged, &untagged);
    uint32_t total = 0;
    for (uint32_t index = 0; index < 2; ++index) {
        for (switchPktT *packet : Queue(index)) {
            ++total;
            const switchPktInfoT *info = switchPktInfo(packet);
            EXPECT_NE(info->flags & SWITCH_PKT_PER_PORT, 0U);
            const absPortNumT port = switchInstTable_g[index]->absPort[info->port];
            const bool untaggedPort = switchPortMapIsMember(&untagged, port) != 0;
            EXPECT_EQ(info->untaggedMask[1], untaggedPort ? 1U << info->port : 0U) << port;
            EXPECT_EQ(info->portMask[1], 1U << info->port);
        }
    }
    EXPECT_EQ(total, 24U);
}

TEST_F(SwitchTransmit, APortMapSendNeverGoesBackOutOfItsSource)
{
    AllPortsUp();
    const switchPortMapT map = Map(1, 3);
    const switchPortMapT untagged = Map(3, 3);
    switchPortMapTxPkt(Tagged(), switchPortGetAbsPortNum(2), &untagged, &map);
    std::vector<uint32_t> displays;
    for (switchPktT *packet : Queue(0)) {
        const switchPktInfoT *info = switchPktInfo(packet);
        EXPECT_NE(info->flags & SWITCH_PKT_PORT_MAP, 0U);
        EXPECT_EQ(packet->switchOrigin, 1U);
        const uint32_t display = switchPortGetDisplayNum(switchInstTable_g[0]->absPort[info->port]);
        displays.push_back(display);
        EXPECT_EQ(info->untaggedMask[1] != 0, display == 3) << display;
    }
    std::sort(displays.begin(), displays.end());
    EXPECT_EQ(displays, (std::vector<uint32_t>{1, 3}));
}

TEST_F(SwitchTransmit, PortAuthenticationKeepsAFrameOffAnUnauthorisedPort)
{
    AllPortsUp();
    switchTxAccess_g.active = [] { return 1U; };
    switchTxAccess_g.allowed = [](uint32_t ifIndex, uint32_t direction, const uint8_t *, const uint8_t *, uint32_t,
                                  const switchPktT *) {
        uint32_t refused = 0;
        switchPortGetIfIndex(switchPortGetAbsPortNum(2), &refused);
        EXPECT_EQ(direction, 0U);
        return ifIndex == refused ? 0U : 1U;
    };
    const switchPortMapT map = Map(1, 3);
    switchTxPkt(Tagged(), &map, &switchPortMapEmpty_g);
    std::vector<uint32_t> displays;
    for (switchPktT *packet : Queue(0))
        displays.push_back(switchPortGetDisplayNum(switchInstTable_g[0]->absPort[switchPktInfo(packet)->port]));
    std::sort(displays.begin(), displays.end());
    EXPECT_EQ(displays, (std::vector<uint32_t>{1, 3}));
}

TEST_F(SwitchTransmit, AFrameToNoPortIsCountedOnTheFirstInstanceWithoutPorts)
{
    const switchPortMapT tagged = Map(1, 12);  // no port is active
    switchPktT *packet = Tagged();
    const uint32_t free = monoAppBufferFreeCountGet();
    switchTxPkt(packet, &tagged, &switchPortMapEmpty_g);
    EXPECT_EQ(monoAppBufferFreeCountGet(), free + 1);
    EXPECT_EQ(Mib(0, SWITCH_MIB_TX_DISCARDED), 1U);
    EXPECT_EQ(Console(), "");
    switchInstTable_g[1]->debugFlags = SWITCH_DEBUG_DMA;
    switchTxPkt(Tagged(), &tagged, &switchPortMapEmpty_g);
    EXPECT_EQ(Console(), "switchTxPkt: Pkt went to no ports, discarding...\r\n");
}

TEST_F(SwitchTransmit, ABpduLeavesTheFirstMemberPortWhenItIsUpThoughNotActive)
{
    const absPortNumT port = switchPortGetAbsPortNum(5);
    switchPortGet(port)->siModeAct |= 0x40;  // up, not in the active mask
    const switchPortMapT tagged = Map(5, 6);
    switchTxPkt(Tagged(STP_DA), &tagged, &switchPortMapEmpty_g);
    const std::vector<switchPktT *> queue = Queue(0);
    ASSERT_EQ(queue.size(), 1U);
    EXPECT_EQ(switchPktInfo(queue[0])->port, switchPortGet(port)->portOnDevice);
}

TEST_F(SwitchTransmit, ABroadcastOnAChipOfKind2GoesAsOnePacket)
{
    AllPortsUp();
    const switchPortMapT tagged = Map(1, 3);
    struct {
        const char *what;
        uint32_t chipKind;
        const uint8_t *da;
        size_t queued;
    } const cases[] = {
        {"kind 2 broadcast", SWITCH_CHIP_KIND_2, BROADCAST_DA, 1},
        {"kind 2 unicast", SWITCH_CHIP_KIND_2, HOST_DA, 3},
        {"kind 6 broadcast", SWITCH_CHIP_KIND_6, BROADCAST_DA, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        switchInstTable_g[0]->chipKind = c.chipKind;
        const size_t before = Queue(0).size();
        switchTxPkt(Tagged(c.da), &tagged, &switchPortMapEmpty_g);
        const std::vector<switchPktT *> queue = Queue(0);
        ASSERT_EQ(queue.size() - before, c.queued);
        const switchPktInfoT *info = switchPktInfo(queue.back());
        if (c.queued == 1) {
            EXPECT_EQ(info->portMask[1], 0x7FFFFFFFU);
            EXPECT_EQ(info->portMask[0], 0U);
            EXPECT_EQ(info->flags & SWITCH_PKT_PER_PORT, 0U);
        } else {
            EXPECT_NE(info->flags & SWITCH_PKT_PER_PORT, 0U);
        }
    }
}

TEST_F(SwitchTransmit, PortsTakenOutOfTheVlanSendNothingButControlFrames)
{
    AllPortsUp();
    const absPortNumT out = switchPortGetAbsPortNum(2);
    switchPortMapAddPort(switchVlanDisabledMapGet(1), out);  // the frames carry VID 1
    const uint32_t outDevicePort = switchPortGet(out)->portOnDevice;
    const switchPortMapT tagged = Map(1, 3);
    switchTxPkt(Tagged(), &tagged, &switchPortMapEmpty_g);
    std::vector<switchPktT *> queue = Queue(0);
    EXPECT_EQ(queue.size(), 2U);
    for (const switchPktT *packet : queue)
        EXPECT_NE(switchPktInfo(packet)->port, outDevicePort);
    switchTxPktToPort(Tagged(), out, 0);
    EXPECT_EQ(Queue(0).size(), 2U);
    // A spanning-tree frame is no frame of the VLAN: it leaves all three.
    switchTxPkt(Tagged(STP_DA), &tagged, &switchPortMapEmpty_g);
    EXPECT_EQ(Queue(0).size(), 5U);
    // VID 4095 has no VLAN, so no spanning-tree instance lets it leave.
    switchPktT *top = Tagged();
    top->data[14] = 0x0F;
    top->data[15] = 0xFF;
    switchTxPkt(top, &tagged, &switchPortMapEmpty_g);
    EXPECT_EQ(Queue(0).size(), 5U);
}

TEST_F(SwitchTransmit, CopiesStopWhenThePoolIsShortAndEachPortLeftOverCountsADiscard)
{
    AllPortsUp();
    const switchPortMapT tagged = Map(1, 24);  // both instances' ports
    const uint32_t free = monoAppBufferFreeCountGet();
    switchPktT *packet = Tagged();
    Drain(monoAppBufferLevel3Get() + 2);  // room for two copies
    switchTxPkt(packet, &tagged, &switchPortMapEmpty_g);
    Give();
    EXPECT_EQ(Queue(0).size(), 2U) << "the two copies";
    ASSERT_EQ(Queue(1).size(), 1U) << "the packet itself, to the last port";
    EXPECT_EQ(switchPktInfo(Queue(1)[0])->port, 11U);
    EXPECT_EQ(Mib(0, SWITCH_MIB_TX_DISCARDED), 10U);
    EXPECT_EQ(Mib(1, SWITCH_MIB_TX_DISCARDED), 11U);
    EXPECT_EQ(monoAppBufferFreeCountGet() + 3, free) << "only the queued packets hold buffers";
}

TEST_F(SwitchTransmit, AFrameToOnePortNeedsNoCopyAndGoesWhileThePoolIsShort)
{
    PortUp(0, 0);
    const switchPortMapT tagged = Map(1, 24);  // only port 1 is up
    const uint32_t free = monoAppBufferFreeCountGet();
    switchPktT *packet = Tagged(BROADCAST_DA);
    Drain(monoAppBufferLevel3Get() - 1);
    switchTxPkt(packet, &tagged, &switchPortMapEmpty_g);
    Give();
    const std::vector<switchPktT *> queued = Queue(0);
    ASSERT_EQ(queued.size(), 1U);
    EXPECT_EQ(queued[0], packet);
    EXPECT_EQ(switchPktInfo(packet)->portMask[1], 1U);
    EXPECT_EQ(Mib(0, SWITCH_MIB_TX_DISCARDED), 0U);
    EXPECT_EQ(monoAppBufferFreeCountGet() + 1, free);
}

TEST_F(SwitchTransmit, SinglePortSendsDropQuietlyUnlessThePortIsMissing)
{
    switchTxPktToPort(Tagged(), 200, 0);
    const std::vector<logRecordedT> logs = cmdDriverCollect().logs;
    ASSERT_EQ(logs.size(), 1U);
    EXPECT_EQ(logs[0].text, "Error: Port 200 is not active (maybe down).");
    EXPECT_EQ(logs[0].module, 87U);
    switchTxPktToPort(Tagged(), 3, 0);  // down
    switchInstanceT *instance = switchInstTable_g[0];
    const uint32_t devicePort = switchPortGet(4)->portOnDevice;
    PortUp(0, devicePort);
    vlanPortLinkStateChange(4, 1);
    instance->rxHook = [](switchPktT *packet) { monoAppBufferChainFree(packet); };
    instance->hookEnable[devicePort] = 1;
    switchTxPktToPort(Tagged(), 4, 0);  // owned by a capture hook
    instance->rxHook = nullptr;
    EXPECT_TRUE(Queue(0).empty());
    EXPECT_TRUE(cmdDriverCollect().logs.empty());
    switchTxPktToPort(Tagged(), 4, 1);
    ASSERT_EQ(Queue(0).size(), 1U);
    EXPECT_EQ(switchPktInfo(Queue(0)[0])->untaggedMask[1], 1U << devicePort);
}

TEST_F(SwitchTransmit, TestFramesAreWhollyDefined)
{
    const uint32_t devicePort = switchPortGet(1)->portOnDevice;
    EXPECT_EQ(switchPortGetDisplayNum(1), 2U);
    PortUp(0, devicePort);
    switchTestFramesSend(3);
    const std::vector<switchPktT *> queue = Queue(0);
    ASSERT_EQ(queue.size(), 3U);
    for (const switchPktT *packet : queue) {
        ASSERT_EQ(packet->length, 68);
        const uint8_t *bytes = packet->data;
        EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 18),
                  (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 1, 0x81, 0, 0, 1, 0, 1}));
        for (uint32_t i = 18; i < 64; ++i)
            EXPECT_EQ(bytes[i], i - 16);
        EXPECT_EQ(std::vector<uint8_t>(bytes + 64, bytes + 68), std::vector<uint8_t>(4, 0));
        EXPECT_EQ(switchPktInfo(packet)->untaggedMask[1], 1U << devicePort);
    }
}

}  // namespace
