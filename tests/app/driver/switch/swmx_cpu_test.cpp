// The CPU packet path over the kit model in step mode on a started board
// 255: a trapped frame from the wire to the spanning-tree entry step by
// step, the receive work-arounds' edge cases, the transmit slots, and the
// scheduler pass and its budget.
#include <algorithm>
#include <cstring>

#include "pssVekAppIntWa.h"
#include "vlan.h"
#include "pssVekOs.h"
#include "swmx_boot_unit.h"
#include "swmxport.h"
#include "switchkit_device.h"
#include "switchkit_init.h"
#include "switchkit_regaddr.h"
#include "switchkit_relay.h"
#include "switchkit_seam.h"
#include "switchkit_test.h"

namespace {

constexpr uint32_t RX_CAUSE_FIRST = 0x142;  // the first receive-queue cause of PCI id 0x00D1

struct caughtT {
    absPortNumT port;
    std::vector<uint8_t> frame;
    uint32_t buffers;
};
std::vector<caughtT> caught_f;

void catch_f(switchPktT *packet, absPortNumT port)
{
    uint32_t buffers = 0;
    for (switchPktT *b = packet; b != nullptr; b = b->nextBuffer)
        ++buffers;
    caught_f.push_back({port, {packet->data, packet->data + packet->length}, buffers});
    monoAppBufferChainFree(packet);
}

std::vector<uint8_t> Bpdu(uint8_t source)
{
    std::vector<uint8_t> frame(60, 0);
    const uint8_t head[17] = {0x01, 0x80, 0xC2, 0, 0, 0, 0x02, 0, 0, 0, 0, source, 0x00, 0x26, 0x42, 0x42, 0x03};
    std::memcpy(frame.data(), head, sizeof head);
    return frame;
}

class SwmxCpu : public swmxBootTest {
protected:
    void SetUp() override
    {
        swmxBootTest::SetUp();
        Start();
        vlanInit();
        caught_f.clear();
        switchRxDelivery_g.stp = catch_f;
        ASSERT_NE(swmxDevTable[0], nullptr);
        for (uint8_t port = 0; port < 12; ++port)
            ASSERT_EQ(SwitchKitPortLinkSet(0, port, true), GT_OK);
        SwitchKitTestStep();
        switchWorkSet(0);
    }
    static swmxDynT &Dyn0() { return *swmxDevTable[0]; }
    static switchInstanceT *Instance0() { return switchInstTable_g[0]; }
    static uint32_t Backlog() { return Instance0()->cpuPortMib->counter[SWITCH_MIB_RX_QUEUE_LENGTH]; }
    // The interrupt of device 0 as the dispatch thread takes it.
    static void Interrupt()
    {
        monoAppIntLock();
        pssVekAppPpIntService(0);
        monoAppIntUnlock();
    }
    static void Wire(const std::vector<uint8_t> &frame, uint8_t port = 0)
    {
        ASSERT_EQ(SwitchKitPortFrameIn(0, port, frame.data(), frame.size()), GT_OK);
        SwitchKitTestStep();
    }
    // The idle entry until no work is left (bounded).
    static void Idle()
    {
        for (int pass = 0; pass < 20 && switchWork_g != 0; ++pass)
            switchIdleEntry();
    }
    // Interrupts, as the line raises them, and the idle entry until no more
    // frames arrive (bounded).
    static void Serve()
    {
        for (int round = 0; round < 200; ++round) {
            const size_t before = caught_f.size();
            Interrupt();
            Idle();
            if (caught_f.size() == before && round != 0)
                return;
        }
    }
};

TEST_F(SwmxCpu, ATrappedFrameStepByStep)
{
    Wire(Bpdu(0x11));
    EXPECT_TRUE(SwitchKitCauseIsSet(0, RX_CAUSE_FIRST + 7) || SwitchKitCauseIsSet(0, RX_CAUSE_FIRST));
    Interrupt();
    EXPECT_EQ(switchWork_g & SWITCH_WORK_KIT_INTERRUPTS, SWITCH_WORK_KIT_INTERRUPTS);
    EXPECT_EQ(pssVekAppPpFaPending, 1u);
    EXPECT_EQ(Dyn0().intrCounters[SWMX_INTR_PP_REAL], 1u);
    // One idle pass runs the scheduler: the packet lands on the device's list.
    switchIdleEntry();
    EXPECT_EQ(Backlog(), 1u);
    EXPECT_EQ(Dyn0().intrCounters[SWMX_INTR_RX_PACKET], 1u);
    EXPECT_EQ(switchWork_g & SWITCH_WORK_RECEIVE, SWITCH_WORK_RECEIVE);
    EXPECT_EQ(switchWork_g & SWITCH_WORK_KIT_INTERRUPTS, 0u);
    ASSERT_TRUE(caught_f.empty());
    const uint32_t received = Instance0()->cpuPortMib->counter[SWITCH_MIB_RX_PACKETS];
    // The next takes it through slot 25 to the spanning-tree entry.
    switchIdleEntry();
    EXPECT_EQ(Backlog(), 0u);
    ASSERT_EQ(caught_f.size(), 1u);
    EXPECT_EQ(caught_f[0].port, Instance0()->absPort[0]);
    EXPECT_EQ(Instance0()->cpuPortMib->counter[SWITCH_MIB_RX_PACKETS], received + 1);
    const std::vector<uint8_t> &frame = caught_f[0].frame;
    ASSERT_EQ(frame.size(), 60u + 4 + 4) << "tagged by the chip, its CRC kept, the trailer cut";
    EXPECT_EQ(frame[12], 0x81);
    EXPECT_EQ(frame[13], 0x00);
    EXPECT_EQ((frame[14] << 8 | frame[15]) & 0xFFF, 1) << "VID 1";
    EXPECT_EQ(frame[18], 0x42);
    EXPECT_EQ(frame[11], 0x11);
}

TEST_F(SwmxCpu, AFullyTakenRingKeepsTakingFramesAsItsDescriptorsComeBack)
{
    kitRxQueueCtrlT *control = nullptr;
    uint8_t queue = 0;
    for (; queue < 8; ++queue)
        if (coreRxQueueCtrlGet(0, queue, &control) == GT_OK)
            break;
    ASSERT_NE(control, nullptr);
    const uint32_t total = control->total;
    // More frames than any one queue has descriptors, each taken at once.
    for (uint32_t i = 0; i < 3 * total + 5; ++i) {
        Wire(Bpdu(static_cast<uint8_t>(i)));
        Interrupt();
        Idle();
    }
    EXPECT_EQ(caught_f.size(), 3 * total + 5);
    EXPECT_EQ(SwitchKitCpuCountersGet(0).rxResourceErrors, 0u) << "the chain stays open behind the engine";
}

TEST_F(SwmxCpu, BacklogThrottlesTheQueueAndSlot25ResumesItBelow32)
{
    Instance0()->cpuPortMib->counter[SWITCH_MIB_RX_QUEUE_LENGTH] = 513;
    Wire(Bpdu(1));
    Interrupt();
    switchIdleEntry();
    EXPECT_EQ(Backlog(), 513u) << "the handler leaves the packet in the ring";
    uint32_t throttled = 0;
    for (uint8_t flag : Dyn0().rxThrottled)
        throttled += flag;
    EXPECT_EQ(throttled, 1u);
    // The idle entry drains its list: below 32 slot 25 resumes the queue.
    Instance0()->cpuPortMib->counter[SWITCH_MIB_RX_QUEUE_LENGTH] = 1;
    utlQueueT *list = swmxRxList(&Dyn0());
    auto *stand = static_cast<switchPktT *>(monoAppBufferGet());
    ASSERT_NE(stand, nullptr);
    std::memset(stand, 0, 400);
    *swmxPktChip(stand) = swmxPktChipT{};
    stand->data = reinterpret_cast<uint8_t *>(stand) + 302;
    std::memcpy(stand->data, Bpdu(2).data(), 60);
    stand->length = 60;
    utlQueueAppend(list, reinterpret_cast<utlQueueT *>(stand));
    switchPktT *chain = nullptr;
    uint32_t count = 10;
    ASSERT_EQ(swmxDmaGetRxdPkt(Instance0(), &chain, &count), 0);
    throttled = 0;
    for (uint8_t flag : Dyn0().rxThrottled)
        throttled += flag;
    EXPECT_EQ(throttled, 0u);
    EXPECT_GE(count, 1u);
    EXPECT_EQ(Backlog() + count, 2u) << "the drained packet joined the list";
    while (chain != nullptr) {
        switchPktT *next = chain->next;
        monoAppBufferChainFree(chain);
        chain = next;
    }
}

// Queue 0's ring as the handlers see it.
struct ringT {
    kitRxQueueCtrlT *control = nullptr;
    kitIntNodeT *rxNode = nullptr;
    kitIntNodeT *errorNode = nullptr;
    uint32_t size = 0;  // bytes of each buffer
};

ringT Ring()
{
    ringT ring;
    coreRxQueueCtrlGet(0, 0, &ring.control);
    ring.rxNode = coreIntNodeGet(0, RX_CAUSE_FIRST);
    ring.errorNode = coreIntNodeGet(0, 0x14B);
    if (ring.control != nullptr)
        ring.size = SwitchKitDescWordGet(ring.control->next->hwDesc, 1) & SWITCHKIT_RX_BUFFER_SIZE_MASK;
    return ring;
}

// Lays a received buffer into a descriptor as the engine would: its bits,
// the packet's byte count and, at the data's end, the trailer's VID 1.
void Received(kitSwDescT *desc, uint32_t bits, uint32_t byteCount, uint32_t size)
{
    SwitchKitDescWordSet(desc->hwDesc, 1, size | byteCount << SWITCHKIT_RX_BYTE_COUNT_SHIFT);
    SwitchKitDescWordSet(desc->hwDesc, 0, bits);
}

uint8_t *BufferOf(const kitSwDescT *desc)
{
    uintptr_t address = 0;
    pssVekOsPhysToVirt(SwitchKitDescWordGet(desc->hwDesc, 2), &address);
    return reinterpret_cast<uint8_t *>(address);
}

bool Owned(const kitSwDescT *desc)
{
    return (SwitchKitDescWordGet(desc->hwDesc, 0) & SWITCHKIT_DESC_OWNED) != 0;
}

TEST_F(SwmxCpu, APacketWhoseLastBufferIsStillFilledWaitsUntilItIsComplete)
{
    ringT ring = Ring();
    ASSERT_NE(ring.rxNode, nullptr);
    kitSwDescT *first = ring.control->next;
    kitSwDescT *second = first->next;
    const uint32_t byteCount = ring.size + 20;
    // The frame as the chip hands it over: tagged with VID 1.
    std::vector<uint8_t> tagged = Bpdu(9);
    const uint8_t tag[4] = {0x81, 0x00, 0x00, 0x01};
    tagged.insert(tagged.begin() + 12, tag, tag + 4);
    std::memset(BufferOf(first) + 2, 0, ring.size);
    std::memcpy(BufferOf(first) + 2, tagged.data(), tagged.size());
    Received(first, SWITCHKIT_DESC_FIRST, byteCount, ring.size);
    EXPECT_EQ(pssVekApp_intHandlerRx(ring.rxNode), GT_OK);
    EXPECT_EQ(ring.control->next, first) << "nothing is taken while the engine still owns the rest";
    EXPECT_EQ(Backlog(), 0u);
    Received(second, SWITCHKIT_DESC_LAST, byteCount, ring.size);
    EXPECT_EQ(pssVekApp_intHandlerRx(ring.rxNode), SWITCHKIT_AGAIN);
    EXPECT_EQ(Backlog(), 1u);
    EXPECT_TRUE(Owned(first));
    EXPECT_TRUE(Owned(second));
    switchPktT *chain = nullptr;
    uint32_t count = 4;
    ASSERT_EQ(swmxDmaGetRxdPkt(Instance0(), &chain, &count), 0);
    ASSERT_EQ(count, 1u);
    ASSERT_NE(chain->nextBuffer, nullptr);
    EXPECT_EQ(chain->nextBuffer->length, 12u) << "the second buffer's eight trailer bytes cut";
    EXPECT_EQ(chain->length, ring.size + 12) << "the first buffer carries the packet's length";
    EXPECT_EQ(switchPktInfo(chain)->port, Instance0()->absPort[0]);
    monoAppBufferChainFree(chain);
}

TEST_F(SwmxCpu, ShortAndOverlongPacketsAreDroppedWithTheirDescriptorsGivenBack)
{
    ringT ring = Ring();
    const uint32_t shortBefore = pssVekAppRxDrops_g.shortPackets;
    kitSwDescT *desc = ring.control->next;
    Received(desc, SWITCHKIT_DESC_FIRST | SWITCHKIT_DESC_LAST, 21, ring.size);
    EXPECT_EQ(pssVekApp_intHandlerRx(ring.rxNode), SWITCHKIT_AGAIN);
    EXPECT_EQ(pssVekAppRxDrops_g.shortPackets, shortBefore + 1) << "no room for a header and the trailer";
    EXPECT_TRUE(Owned(desc));
    // Eight descriptors for one packet.
    kitSwDescT *walk = ring.control->next;
    std::vector<kitSwDescT *> eight;
    for (uint32_t i = 0; i < 8; ++i, walk = walk->next) {
        eight.push_back(walk);
        const uint32_t bits = (i == 0 ? SWITCHKIT_DESC_FIRST : 0) | (i == 7 ? SWITCHKIT_DESC_LAST : 0);
        Received(walk, bits, 8 * ring.size, ring.size);
    }
    EXPECT_EQ(pssVekApp_intHandlerRx(ring.rxNode), SWITCHKIT_AGAIN);
    for (kitSwDescT *d : eight)
        EXPECT_TRUE(Owned(d));
    EXPECT_EQ(Backlog(), 0u);
}

TEST_F(SwmxCpu, TheReceiveErrorHandlerCleansReenablesAndRepointsTheQueue)
{
    ringT ring = Ring();
    ASSERT_NE(ring.errorNode, nullptr);
    kitSwDescT *errored = ring.control->next;
    Received(errored, SWITCHKIT_DESC_FIRST | SWITCHKIT_DESC_LAST | SWITCHKIT_DESC_RESOURCE_ERROR, 64, ring.size);
    EXPECT_EQ(pssVekApp_intHandlerRx(ring.rxNode), GT_OK) << "left to the error handler";
    ASSERT_EQ(pssVekAppRxErrorFlagCb(0, 0x14B), GT_OK);
    EXPECT_EQ(Dyn0().rxErrInterrupt[0], 1);
    const switchKitRegAddrT *db = coreRegAddrGet(0);
    ASSERT_EQ(hwPpWriteRegister(0, db->rxQueueCmd, 1U << 8), GT_OK);
    EXPECT_EQ(pssVekApp_intHandlerRxRecError(ring.errorNode), GT_OK);
    EXPECT_TRUE(Owned(errored));
    EXPECT_NE(ring.control->next, errored);
    EXPECT_EQ(Dyn0().rxErrInterrupt[0], 0);
    EXPECT_EQ(ring.control->drain, 0u);
    uint32_t enabled = 0;
    ASSERT_EQ(hwPpReadRegister(0, db->rxQueueCmd, &enabled), GT_OK);
    EXPECT_NE(enabled & 1, 0u) << "descriptors are owned again: the queue runs";
    uint32_t current = 0;
    ASSERT_EQ(hwPpReadRam(0, db->rxCurrentDesc[0], 1, &current), GT_OK);
    EXPECT_EQ(current, ring.control->next->physical);
    // The queue takes frames again.
    Wire(Bpdu(3));
    Interrupt();
    Idle();
    EXPECT_EQ(caught_f.size(), 1u);
}

TEST_F(SwmxCpu, ReconfigurationGivesEveryPacketBack)
{
    ASSERT_EQ(coreSysConfigInit(), GT_OK);
    ringT ring = Ring();
    kitSwDescT *desc = ring.control->next;
    Received(desc, SWITCHKIT_DESC_FIRST | SWITCHKIT_DESC_LAST, 72, ring.size);
    EXPECT_EQ(pssVekApp_intHandlerRx(ring.rxNode), SWITCHKIT_AGAIN);
    EXPECT_TRUE(Owned(desc));
    EXPECT_EQ(Backlog(), 0u);
    ASSERT_EQ(coreSysConfigDone(), GT_OK);
}

TEST_F(SwmxCpu, TransmitToOnePortIsSentOnceAndReapedAfterItsTransmitEnd)
{
    SwitchKitTestPortsCapture(0);
    SwitchKitTestStep();
    SwitchKitTestFramesTake();
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    const uint32_t sentBefore = Dyn0().intrCounters[SWMX_INTR_TX_PACKET];
    switchPktT *packet =
        Frame({0x02, 0, 0, 0, 0, 0x05, 0x02, 0x11, 0x22, 0x33, 0x44, 0x55, 0x81, 0x00, 0x00, 0x01, 0x08, 0x00});
    PortUp(0, 5);
    switchTxPktToPort(packet, Instance0()->absPort[5], 1);
    Idle();
    const std::vector<switchKitTestFrameT> out = SwitchKitTestFramesTake();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].port, 5);
    EXPECT_NE(out[0].data[12], 0x81) << "sent untagged";
    // Sent, but not yet reaped: the transmit end has not been handled.
    EXPECT_EQ(Queue(0).size(), 1u);
    EXPECT_EQ(swmxDmaIsPktTxd(Instance0(), Queue(0)[0]), 0);
    Interrupt();
    Idle();
    EXPECT_EQ(Dyn0().intrCounters[SWMX_INTR_TX_PACKET], sentBefore + 1);
    EXPECT_EQ(Dyn0().txIdle, 1) << "the last outstanding descriptor came back";
    switchTxReap(Instance0());
    EXPECT_TRUE(Queue(0).empty());
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore);
}

TEST_F(SwmxCpu, ATwoBufferPacketLeavesNoBufferBehind)
{
    ringT ring = Ring();
    kitSwDescT *first = ring.control->next;
    std::vector<uint8_t> tagged = Bpdu(4);
    const uint8_t tag[4] = {0x81, 0x00, 0x00, 0x01};
    tagged.insert(tagged.begin() + 12, tag, tag + 4);
    std::memcpy(BufferOf(first) + 2, tagged.data(), tagged.size());
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    Received(first, SWITCHKIT_DESC_FIRST, ring.size + 20, ring.size);
    Received(first->next, SWITCHKIT_DESC_LAST, ring.size + 20, ring.size);
    ASSERT_EQ(pssVekApp_intHandlerRx(ring.rxNode), SWITCHKIT_AGAIN);
    Idle();
    EXPECT_EQ(caught_f.size(), 1u);
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore) << "both buffers back, both descriptors re-armed";
}

TEST_F(SwmxCpu, ABurstLongerThanTheRingArrivesWholeAndInOrder)
{
    const ringT ring = Ring();
    ASSERT_NE(ring.control, nullptr);
    const uint32_t total = ring.control->total;
    const uint32_t recoveries = pssVekAppRxDrops_g.recoveries;
    // Two bursts, each eight times the ring, before the main loop runs:
    // what the ring cannot take waits in the device and comes on as the
    // handler gives its descriptors back.
    for (uint32_t burst = 1; burst <= 2; ++burst) {
        caught_f.clear();
        for (uint32_t i = 0; i < 8 * total; ++i)
            Wire(Bpdu(static_cast<uint8_t>(i)));
        Serve();
        ASSERT_EQ(caught_f.size(), 8 * total) << "burst " << burst;
        for (uint32_t i = 0; i < caught_f.size(); ++i)
            ASSERT_EQ(caught_f[i].frame[11], static_cast<uint8_t>(i)) << "burst " << burst << ", frame " << i;
        EXPECT_EQ(Backlog(), 0u);
    }
    EXPECT_EQ(pssVekAppRxDrops_g.recoveries, recoveries) << "no resource error to recover from";
    EXPECT_EQ(SwitchKitCpuCountersGet(0).rxResourceErrors, 0u);
    EXPECT_EQ(SwitchKitCpuCountersGet(0).rxWaiting, 0u);
    EXPECT_EQ(Instance0()->cpuPortMib->counter[SWITCH_MIB_RX_DESCRIPTORS_EXHAUSTED], 0u);
    for (uint8_t flag : Dyn0().rxThrottled)
        EXPECT_EQ(flag, 0);
}

TEST_F(SwmxCpu, ABurstPastTheDevicesWaitIsCountedWhereItIsDropped)
{
    const ringT ring = Ring();
    ASSERT_NE(ring.control, nullptr);
    const uint32_t total = ring.control->total;
    constexpr uint32_t WAIT = 2048;
    const uint32_t burst = total + WAIT + 10;
    // The device's wait is what is measured, not the port's trap limit.
    SwitchKitPathCpuTrapRateSet(0);
    for (uint32_t i = 0; i < burst; ++i)
        Wire(Bpdu(static_cast<uint8_t>(i)));
    EXPECT_EQ(SwitchKitCpuCountersGet(0).rxResourceErrors, 10u);
    Serve();
    EXPECT_EQ(caught_f.size(), total + WAIT) << "every frame the device kept arrives";
    EXPECT_EQ(Instance0()->cpuPortMib->counter[SWITCH_MIB_RX_DESCRIPTORS_EXHAUSTED], 1u)
        << "the operator sees the ring ran out";
    // The queue runs again afterwards.
    Wire(Bpdu(0x77));
    Serve();
    ASSERT_EQ(caught_f.size(), total + WAIT + 1);
    EXPECT_EQ(caught_f.back().frame[11], 0x77);
}

TEST_F(SwmxCpu, TheReceiveDmaRestartsOnlyBelow32WithTheErrorFlagClear)
{
    const switchKitRegAddrT *db = coreRegAddrGet(0);
    uint32_t &backlog = Instance0()->cpuPortMib->counter[SWITCH_MIB_RX_QUEUE_LENGTH];
    const struct {
        uint32_t backlog;
        uint8_t errorFlag;
        bool restarted;
    } cases[] = {{32, 0, false}, {31, 1, false}, {31, 0, true}, {0, 0, true}};
    for (const auto &c : cases) {
        ASSERT_EQ(hwPpWriteRegister(0, db->rxQueueCmd, 1U << (8 + 2)), GT_OK);
        backlog = c.backlog;
        Dyn0().rxErrInterrupt[2] = c.errorFlag;
        EXPECT_EQ(swmxRxSdmaReEnable(Instance0(), 2), c.restarted) << c.backlog << " " << int(c.errorFlag);
        uint32_t enabled = 0;
        ASSERT_EQ(hwPpReadRegister(0, db->rxQueueCmd, &enabled), GT_OK);
        EXPECT_EQ((enabled >> 2 & 1) != 0, c.restarted);
    }
    backlog = 0;
    Dyn0().rxErrInterrupt[2] = 0;
}

// CPU-port mode 2 on device 0, of the relaying kinds here.
class SwmxRelay : public SwmxCpu {
protected:
    void SetUp() override
    {
        SwmxCpu::SetUp();
        mode_ = coreCpuPortModeGet();
        SwitchKitCpuPortModeSet(SWITCHKIT_CPU_PORT_MODE_RELAY);
        SwitchKitDeviceRelaysSet(0, true);
    }
    void TearDown() override
    {
        SwitchKitCpuPortModeSet(mode_);
        SwitchKitRelayReset();
        SwmxCpu::TearDown();
    }
    // A 60-byte frame of that EtherType to dst, from 02-00-00-00-00-07.
    static std::vector<uint8_t> Frame60(const std::vector<uint8_t> &dst, uint8_t type0, uint8_t type1)
    {
        std::vector<uint8_t> frame(60, 0);
        std::copy(dst.begin(), dst.end(), frame.begin());
        frame[6] = 0x02;
        frame[11] = 0x07;
        frame[12] = type0;
        frame[13] = type1;
        return frame;
    }
    // The frame trapped from device port 3 with the CPU code, laid in queue
    // 0's next descriptor and taken by the receive handler.
    static void Trapped(const std::vector<uint8_t> &frame, uint8_t cpuCode)
    {
        ringT ring = Ring();
        kitSwDescT *desc = ring.control->next;
        std::memcpy(BufferOf(desc) + 2, frame.data(), frame.size());
        Received(desc,
                 SWITCHKIT_DESC_FIRST | SWITCHKIT_DESC_LAST | uint32_t{cpuCode} << SWITCHKIT_RX_CPU_CODE_SHIFT |
                     3u << SWITCHKIT_RX_SOURCE_PORT_SHIFT,
                 static_cast<uint32_t>(frame.size()) + SWITCHKIT_RX_TRAILER_SIZE, ring.size);
        ASSERT_EQ(pssVekApp_intHandlerRx(ring.rxNode), SWITCHKIT_AGAIN);
    }
    uint32_t mode_ = 0;
};

const std::vector<uint8_t> BROADCAST = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

TEST_F(SwmxRelay, AnArpFrameGoesToTheKitAndComesBackToThePoolAtItsTransmitEnd)
{
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    const uint32_t sentBefore = Dyn0().intrCounters[SWMX_INTR_TX_PACKET];
    Trapped(Frame60(BROADCAST, 0x08, 0x06), 248);
    Idle();
    EXPECT_TRUE(caught_f.empty());
    EXPECT_EQ(Backlog(), 0u) << "never on the receive list";
    EXPECT_EQ(SwitchKitRelayCookiesFree(), SWITCHKIT_RELAY_RECORDS - 1) << "held until the transmit end";
    const std::vector<switchKitRelayedT> relayed = SwitchKitRelayedTake();
    ASSERT_EQ(relayed.size(), 1u);
    EXPECT_EQ(relayed[0].destinationKind, SWITCHKIT_RELAY_BROADCAST);
    const std::vector<uint8_t> &frame = relayed[0].frame;
    ASSERT_EQ(frame.size(), 66u);
    EXPECT_EQ(frame[12], 0xBE);
    EXPECT_EQ(frame[13], 0xEF);
    EXPECT_EQ(std::vector<uint8_t>(frame.end() - 6, frame.end() - 2), (std::vector<uint8_t>{0x08, 0x06, 3, 0}))
        << "its EtherType, source port and device appended";
    // The transmit end releases it to the kit: the switch layer's transmit
    // count is untouched and every buffer is back.
    Interrupt();
    Idle();
    EXPECT_EQ(SwitchKitRelayCookiesFree(), SWITCHKIT_RELAY_RECORDS);
    EXPECT_EQ(Dyn0().intrCounters[SWMX_INTR_TX_PACKET], sentBefore);
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore);
}

TEST_F(SwmxRelay, OtherPacketsAndOtherSettingsGoTheNormalWay)
{
    const std::vector<uint8_t> MULTICAST = {0x01, 0x00, 0x5E, 0x00, 0x00, 0x05};
    std::vector<uint8_t> ipMulticast = Frame60(MULTICAST, 0x08, 0x00);
    ipMulticast[36] = 0xE0;
    const struct {
        const char *name;
        std::vector<uint8_t> frame;
        uint8_t cpuCode;
        uint32_t mode;
        bool relays;
        bool relayed;
    } cases[] = {
        {"IPv4 multicast, code 154", ipMulticast, 154, SWITCHKIT_CPU_PORT_MODE_RELAY, true, true},
        {"ARP with another code", Frame60(BROADCAST, 0x08, 0x06), 247, SWITCHKIT_CPU_PORT_MODE_RELAY, true, false},
        {"not ARP, code 248", Frame60(BROADCAST, 0x08, 0x00), 248, SWITCHKIT_CPU_PORT_MODE_RELAY, true, false},
        {"CPU-port mode 1", Frame60(BROADCAST, 0x08, 0x06), 248, 1, true, false},
        {"a device that does not relay", Frame60(BROADCAST, 0x08, 0x06), 248, SWITCHKIT_CPU_PORT_MODE_RELAY, false,
         false},
    };
    for (const auto &c : cases) {
        SwitchKitCpuPortModeSet(c.mode);
        SwitchKitDeviceRelaysSet(0, c.relays);
        caught_f.clear();
        Instance0()->cpuPortMib->counter[SWITCH_MIB_RX_QUEUE_LENGTH] = 0;
        Trapped(c.frame, c.cpuCode);
        const std::vector<switchKitRelayedT> relayed = SwitchKitRelayedTake();
        EXPECT_EQ(relayed.size(), c.relayed ? 1u : 0u) << c.name;
        if (c.relayed) {
            EXPECT_EQ(relayed[0].destinationKind, SWITCHKIT_RELAY_MULTICAST) << c.name;
        }
        EXPECT_EQ(Backlog(), c.relayed ? 0u : 1u) << c.name;
        SwitchKitCpuPortModeSet(SWITCHKIT_CPU_PORT_MODE_RELAY);
        Interrupt();
        Idle();
    }
}

TEST_F(SwmxRelay, WithoutACookieRecordThePacketIsOfferedThenDropped)
{
    SwitchKitRelayPoolSizeSet(0);
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    const uint32_t droppedBefore = pssVekAppRxDrops_g.noRelayRecord;
    Trapped(Frame60(BROADCAST, 0x08, 0x06), 248);
    Idle();
    EXPECT_TRUE(caught_f.empty());
    EXPECT_EQ(Backlog(), 0u);
    EXPECT_TRUE(SwitchKitRelayedTake().empty());
    EXPECT_EQ(pssVekAppRxDrops_g.noRelayRecord, droppedBefore + 1);
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore) << "its buffer back in the pool";
    // A pool-empty handler that takes the packet keeps it from being counted.
    static uint32_t offered = 0;
    offered = 0;
    coreRelayPoolEmptyHandlerSet([](uint8_t, uint8_t *const *frames, const uint32_t *, uint32_t count) -> uint32_t {
        offered += count;
        for (uint32_t i = 0; i < count; ++i)
            monoAppBufferFree(frames[i] - SWMX_RX_FRAME_OFFSET - SWMX_RX_BUFFER_OFFSET);
        return 1;
    });
    Trapped(Frame60(BROADCAST, 0x08, 0x06), 248);
    EXPECT_EQ(offered, 1u);
    EXPECT_EQ(pssVekAppRxDrops_g.noRelayRecord, droppedBefore + 1);
    EXPECT_EQ(Backlog(), 0u);
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore);
}

}  // namespace
