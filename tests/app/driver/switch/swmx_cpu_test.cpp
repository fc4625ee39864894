// The CPU packet path over the kit model in step mode on a started board
// 255: a trapped frame from the wire to the spanning-tree entry step by
// step, the receive work-arounds' edge cases, the transmit slots, and the
// scheduler pass and its budget.
#include <cstring>

#include "pssVekAppIntWa.h"
#include "swmx_boot_unit.h"
#include "swmxport.h"
#include "switchkit_device.h"
#include "switchkit_init.h"
#include "switchkit_regaddr.h"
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

}  // namespace
