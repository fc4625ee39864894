// The CPU path of the model: frames into the receive rings with tag, CRC
// and trailer, the wait of frames that meet a full or stopped ring,
// resource errors, stray addresses, transmit rings and the address-update
// queue.
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "switchkit_control.h"
#include "switchkit_dev_fixture.h"
#include "switchkit_model.h"

using namespace switchkitdevtest;

namespace {

constexpr uint32_t RX_CAUSE = 0x142;
constexpr uint32_t RX_ERROR_CAUSE = 0x14B;
constexpr uint32_t TX_CAUSE = 0x161;
constexpr uint32_t AU_CAUSE = 0x121;
constexpr uint32_t BUFFER_SIZE = 1544;

// The CRC-32 of IEEE 802.3 one bit at a time; over a frame and its FCS it
// leaves the constant residue.
uint32_t CrcRegister(const uint8_t *bytes, size_t length)
{
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 0; i < length; ++i) {
        crc ^= bytes[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) != 0 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return crc;
}
constexpr uint32_t CRC_RESIDUE = 0xDEBB20E3;

std::vector<uint8_t> Frame(uint32_t length, bool tagged = false, uint16_t tci = 0)
{
    std::vector<uint8_t> frame(length);
    for (uint32_t i = 0; i < length; ++i)
        frame[i] = static_cast<uint8_t>(i * 7 + 1);
    frame[0] = 0xFF;  // a broadcast
    frame[12] = tagged ? 0x81 : 0x08;
    frame[13] = tagged ? 0x00 : 0x06;
    if (tagged) {
        frame[14] = static_cast<uint8_t>(tci >> 8);
        frame[15] = static_cast<uint8_t>(tci);
    }
    return frame;
}

class SwitchKitDevCpuTest : public SwitchKitDevTest {
  protected:
    void SetUp() override
    {
        SwitchKitDevTest::SetUp();
        Board255Start({.fabric = false});
    }
    static GT_STATUS Deliver(const std::vector<uint8_t> &data, uint8_t queue = 3, uint16_t vid = 1,
                             uint8_t priority = 5)
    {
        switchKitCpuFrameT frame{0, 5, 248, queue, vid, priority, data.data(), static_cast<uint32_t>(data.size())};
        return SwitchKitDeviceSideGet()->cpuFrameDeliver(frame);
    }
    static kitRxQueueCtrlT &Rx(uint8_t queue)
    {
        kitRxQueueCtrlT *control = nullptr;
        EXPECT_EQ(coreRxQueueCtrlGet(0, queue, &control), GT_OK);
        return *control;
    }
    static kitSwDescT &RxDesc(uint8_t queue, uint32_t index) { return Rx(queue).first[index]; }
    static uint32_t Word(const kitSwDescT &desc, uint32_t word) { return SwitchKitDescWordGet(desc.hwDesc, word); }
    static uint8_t *Buffer(const kitSwDescT &desc) { return TestHost().Virtual(Word(desc, 2)); }
    static uint32_t CurrentDesc(uint8_t queue)
    {
        uint32_t value = 0;
        hwPpReadRegister(0, SwitchKitRegAddr().rxCurrentDesc[queue], &value);
        return value;
    }
};

}  // namespace

TEST_F(SwitchKitDevCpuTest, UntaggedSixtyByteFrameArrivesTaggedWithCrcAndTrailer)
{
    std::vector<uint8_t> frame = Frame(60);
    ASSERT_EQ(Deliver(frame), GT_OK);
    const kitSwDescT &desc = RxDesc(3, 0);
    uint32_t word0 = Word(desc, 0);
    EXPECT_EQ(word0 & SWITCHKIT_DESC_OWNED, 0u);
    EXPECT_NE(word0 & SWITCHKIT_DESC_FIRST, 0u);
    EXPECT_NE(word0 & SWITCHKIT_DESC_LAST, 0u);
    EXPECT_EQ(word0 & SWITCHKIT_DESC_RESOURCE_ERROR, 0u);
    EXPECT_EQ((word0 >> 23) & 7, 3u);     // class
    EXPECT_EQ((word0 >> 16) & 0x7F, 0u);  // source device
    EXPECT_EQ((word0 >> 10) & 0x3F, 5u);  // source port
    EXPECT_EQ((word0 >> 2) & 0xFF, 248u);  // CPU code
    EXPECT_EQ((Word(desc, 1) >> 16) & 0x3FFF, 76u);
    EXPECT_EQ(Word(desc, 1) & 0x3FF8, BUFFER_SIZE);

    const uint8_t *data = Buffer(desc) + 2;
    EXPECT_EQ(std::memcmp(data, frame.data(), 12), 0);
    EXPECT_EQ(data[12], 0x81);
    EXPECT_EQ(data[13], 0x00);
    EXPECT_EQ(data[14] << 8 | data[15], 5 << 13 | 1);
    EXPECT_EQ(std::memcmp(data + 16, frame.data() + 12, 48), 0);
    EXPECT_EQ(CrcRegister(data, 68), CRC_RESIDUE);
    const uint8_t *trailer = data + 68;
    EXPECT_EQ(trailer[5] << 8 | trailer[6], 1 << 3 | 5);
    for (int i : {0, 1, 2, 3, 4, 7})
        EXPECT_EQ(trailer[i], 0) << i;

    EXPECT_EQ(CurrentDesc(3), RxDesc(3, 1).physical);
    EXPECT_TRUE(SwitchKitCauseIsSet(0, RX_CAUSE + 3));
    EXPECT_GE(TestHost().lineRaises[0], 1u);
    uint32_t packets = 0;
    hwPpReadRegister(0, SwitchKitRegAddr().sdmaRxPkts[3], &packets);
    EXPECT_EQ(packets, 1u);
}

TEST_F(SwitchKitDevCpuTest, ATaggedFrameKeepsItsTagAndALongOneSpansBuffers)
{
    ASSERT_EQ(Deliver(Frame(64, true, 3 << 13 | 10), 0, 10, 3), GT_OK);
    const uint8_t *data = Buffer(RxDesc(0, 0)) + 2;
    EXPECT_EQ(data[14] << 8 | data[15], 3 << 13 | 10);
    EXPECT_EQ((Word(RxDesc(0, 0), 1) >> 16) & 0x3FFF, 76u);

    std::vector<uint8_t> frame = Frame(1600);
    ASSERT_EQ(Deliver(frame, 1), GT_OK);
    const kitSwDescT &first = RxDesc(1, 0);
    const kitSwDescT &second = RxDesc(1, 1);
    uint32_t total = 1600 + 4 + 4 + 8;
    EXPECT_EQ((Word(first, 1) >> 16) & 0x3FFF, total);
    EXPECT_EQ(Word(first, 0) & (SWITCHKIT_DESC_FIRST | SWITCHKIT_DESC_LAST), SWITCHKIT_DESC_FIRST);
    EXPECT_EQ(Word(second, 0) & (SWITCHKIT_DESC_FIRST | SWITCHKIT_DESC_LAST), SWITCHKIT_DESC_LAST);
    // The frame continues in the second buffer where the first ends.
    EXPECT_EQ(Buffer(second)[2], frame[BUFFER_SIZE - 4]);
    EXPECT_EQ(CurrentDesc(1), RxDesc(1, 2).physical);
}

TEST_F(SwitchKitDevCpuTest, FramesMeetingAFullRingWaitInOrderAndOnlyPastTheWaitAreDropped)
{
    for (uint32_t i = 0; i < Rx(2).total; ++i)
        SwitchKitDescWordSet(RxDesc(2, i).hwDesc, 0, 0);  // all still the CPU's
    uint8_t before = Buffer(RxDesc(2, 0))[2];
    constexpr uint32_t WAIT = 2048;
    // The wait holds a burst far longer than the ring, in arrival order.
    for (uint32_t i = 0; i < WAIT; ++i) {
        std::vector<uint8_t> frame = Frame(60);
        frame[11] = static_cast<uint8_t>(i);
        ASSERT_EQ(Deliver(frame, 2), GT_OK) << i;
    }
    EXPECT_EQ(Buffer(RxDesc(2, 0))[2], before);
    EXPECT_FALSE(SwitchKitCauseIsSet(0, RX_CAUSE + 2));
    EXPECT_FALSE(SwitchKitCauseIsSet(0, RX_ERROR_CAUSE + 2));
    EXPECT_EQ(SwitchKitCpuCountersGet(0).rxHeld, WAIT);
    EXPECT_EQ(SwitchKitCpuCountersGet(0).rxWaiting, WAIT);
    // One more finds the wait full: a resource error, counted.
    EXPECT_EQ(Deliver(Frame(60), 2), GT_NO_RESOURCE);
    EXPECT_TRUE(SwitchKitCauseIsSet(0, RX_ERROR_CAUSE + 2));
    EXPECT_EQ(SwitchKitCpuCountersGet(0).rxResourceErrors, 1u);
    uint32_t errors = 0;
    hwPpReadRegister(0, SwitchKitRegAddr().sdmaRxResourceErrors[2], &errors);
    EXPECT_EQ(errors, 1u);
    EXPECT_EQ(CurrentDesc(2), RxDesc(2, 0).physical);

    // Two descriptors given back and the CPU's word: the two oldest come on.
    for (uint32_t i = 0; i < 2; ++i)
        SwitchKitDescWordSet(RxDesc(2, i).hwDesc, 0, SWITCHKIT_DESC_OWNED | SWITCHKIT_DESC_GIVEN_BACK);
    ASSERT_EQ(coreRxQueueResume(0, 2), GT_OK);
    EXPECT_EQ(Buffer(RxDesc(2, 0))[2 + 11], 0);
    EXPECT_EQ(Buffer(RxDesc(2, 1))[2 + 11], 1);
    EXPECT_EQ(Word(RxDesc(2, 2), 0) & SWITCHKIT_DESC_OWNED, 0u);
    EXPECT_TRUE(SwitchKitCauseIsSet(0, RX_CAUSE + 2));
    EXPECT_EQ(SwitchKitCpuCountersGet(0).rxWaiting, WAIT - 2);
    // A new frame goes behind those still waiting, not past them.
    SwitchKitDescWordSet(RxDesc(2, 2).hwDesc, 0, SWITCHKIT_DESC_OWNED | SWITCHKIT_DESC_GIVEN_BACK);
    std::vector<uint8_t> late = Frame(60);
    late[11] = 0xEE;
    ASSERT_EQ(Deliver(late, 2), GT_OK);
    EXPECT_EQ(Buffer(RxDesc(2, 2))[2 + 11], 2);
    EXPECT_EQ(SwitchKitCpuCountersGet(0).rxWaiting, WAIT - 2);
    EXPECT_EQ(coreRxQueueResume(0, 8), GT_BAD_PARAM);
    EXPECT_EQ(coreRxQueueResume(7, 0), GT_BAD_PARAM);

    // A descriptor that gives its buffer no size takes nothing: dropped.
    SwitchKitDescWordSet(RxDesc(5, 0).hwDesc, 1, 0);
    EXPECT_EQ(Deliver(Frame(60), 5), GT_NO_RESOURCE);
    EXPECT_NE(Word(RxDesc(5, 0), 0) & SWITCHKIT_DESC_RESOURCE_ERROR, 0u);
    EXPECT_EQ(SwitchKitCpuCountersGet(0).rxResourceErrors, 2u);
}

TEST_F(SwitchKitDevCpuTest, WithheldDescriptorsDropTheirFramesUntilTheCountIsUsedOrEnded)
{
    EXPECT_EQ(SwitchKitRxDescriptorsWithhold(7, 1), GT_BAD_PARAM);
    // As the control socket's "switch fault withhold" sets it.
    const switchKitControlRoutinesT &control = SwitchKitModelControlRoutines();
    ASSERT_EQ(SwitchKitControlServe(control, "fault withhold 0 2"), R"({"ok":"fault"})");
    const uint32_t word0 = Word(RxDesc(3, 0), 0);
    for (int i = 0; i < 2; i++)
        EXPECT_EQ(Deliver(Frame(60)), GT_NO_RESOURCE) << i;
    EXPECT_EQ(Word(RxDesc(3, 0), 0), word0) << "a withheld descriptor is left as it is";
    EXPECT_EQ(CurrentDesc(3), RxDesc(3, 0).physical);
    EXPECT_TRUE(SwitchKitCauseIsSet(0, RX_ERROR_CAUSE + 3));
    EXPECT_EQ(SwitchKitCpuCountersGet(0).rxResourceErrors, 2u);
    uint32_t errors = 0;
    hwPpReadRegister(0, SwitchKitRegAddr().sdmaRxResourceErrors[3], &errors);
    EXPECT_EQ(errors, 2u);
    // Used up: the next frame takes the descriptor the withheld ones left.
    EXPECT_EQ(Deliver(Frame(60)), GT_OK);
    EXPECT_EQ(Word(RxDesc(3, 0), 0) & SWITCHKIT_DESC_OWNED, 0u);
    // Ended early by 0, and by clearing the faults.
    ASSERT_EQ(SwitchKitRxDescriptorsWithhold(0, 5), GT_OK);
    EXPECT_EQ(Deliver(Frame(60)), GT_NO_RESOURCE);
    ASSERT_EQ(SwitchKitControlServe(control, "fault withhold 0 0"), R"({"ok":"fault"})");
    EXPECT_EQ(Deliver(Frame(60)), GT_OK);
    ASSERT_EQ(SwitchKitRxDescriptorsWithhold(0, 5), GT_OK);
    ASSERT_EQ(SwitchKitControlServe(control, "fault clear"), R"({"ok":"fault"})");
    EXPECT_EQ(Deliver(Frame(60)), GT_OK);
    EXPECT_EQ(SwitchKitCpuCountersGet(0).rxResourceErrors, 3u);
    EXPECT_EQ(SwitchKitCpuCountersGet(0).rxDelivered, 3u);
}

TEST_F(SwitchKitDevCpuTest, StrayDescriptorOrBufferAddressesAreResourceErrorsNotTranslations)
{
    const uint32_t regionEnd = PHYSICAL_BASE + static_cast<uint32_t>(TestHost().region.size());
    struct caseT {
        const char *name;
        bool descriptor;  // else the first descriptor's buffer word
        uint32_t address;
    } cases[] = {
        {"buffer below the region", false, PHYSICAL_BASE - 0x1000},
        {"buffer past the region", false, regionEnd + 0x100},
        {"buffer running off the region's end", false, regionEnd - 100},
        {"descriptor outside the DMA area", true, PHYSICAL_BASE + KIT_AREA + 0x40},
        {"descriptor far away", true, 0x7FFFFFF0},
        {"descriptor not aligned", true, RxDesc(4, 0).physical + 2},
    };
    uint32_t errors = 0;
    for (const caseT &c : cases) {
        uint32_t saved = Word(RxDesc(4, 0), 2);
        if (c.descriptor)
            hwPpWriteRegister(0, SwitchKitRegAddr().rxCurrentDesc[4], c.address);
        else
            SwitchKitDescWordSet(RxDesc(4, 0).hwDesc, 2, c.address);
        std::vector<uint8_t> snapshot = TestHost().region;
        EXPECT_EQ(Deliver(Frame(60), 4), GT_NO_RESOURCE) << c.name;
        EXPECT_EQ(SwitchKitCpuCountersGet(0).rxBadAddresses, ++errors) << c.name;
        EXPECT_EQ(TestHost().badTranslations, 0u) << c.name;
        EXPECT_TRUE(TestHost().region == snapshot) << c.name << ": nothing written";
        EXPECT_TRUE(SwitchKitCauseIsSet(0, RX_ERROR_CAUSE + 4)) << c.name;
        SwitchKitDescWordSet(RxDesc(4, 0).hwDesc, 2, saved);
        hwPpWriteRegister(0, SwitchKitRegAddr().rxCurrentDesc[4], RxDesc(4, 0).physical);
    }
    EXPECT_EQ(Deliver(Frame(60), 4), GT_OK);
}

TEST_F(SwitchKitDevCpuTest, AStoppedQueueKeepsItsFramesAndAReconfigurationTakesNothing)
{
    hwPpWriteRegister(0, SwitchKitRegAddr().rxQueueCmd, 1u << (8 + 6));
    EXPECT_EQ(Deliver(Frame(60), 6), GT_OK);
    EXPECT_NE(Word(RxDesc(6, 0), 0) & SWITCHKIT_DESC_OWNED, 0u) << "the stopped queue writes nothing";
    EXPECT_EQ(SwitchKitCpuCountersGet(0).rxQueueDisabled, 1u);
    EXPECT_EQ(SwitchKitCpuCountersGet(0).rxWaiting, 1u);
    EXPECT_EQ(coreRxQueueResume(0, 6), GT_OK);
    EXPECT_NE(Word(RxDesc(6, 0), 0) & SWITCHKIT_DESC_OWNED, 0u) << "still stopped";
    // Started again, the CPU's word brings the frame on.
    hwPpWriteRegister(0, SwitchKitRegAddr().rxQueueCmd, 1u << 6);
    EXPECT_EQ(coreRxQueueResume(0, 6), GT_OK);
    EXPECT_EQ(Word(RxDesc(6, 0), 0) & SWITCHKIT_DESC_OWNED, 0u);
    EXPECT_EQ(SwitchKitCpuCountersGet(0).rxWaiting, 0u);
    EXPECT_EQ(SwitchKitCpuCountersGet(0).rxResourceErrors, 0u);

    ASSERT_EQ(coreSysConfigInit(), GT_OK);
    switchKitAuMessageT message{};
    message.device = 0;
    EXPECT_EQ(Deliver(Frame(60), 6), GT_FAIL);
    EXPECT_EQ(SwitchKitDeviceSideGet()->auMessagePush(message), GT_FAIL);
    EXPECT_NE(Word(RxDesc(6, 1), 0) & SWITCHKIT_DESC_OWNED, 0u);
    EXPECT_EQ(coreAuMsgGet(0, &message), GT_NO_MORE);
    ASSERT_EQ(coreSysConfigDone(), GT_OK);
    EXPECT_EQ(Deliver(Frame(60), 6), GT_OK);
    EXPECT_EQ(SwitchKitCpuCountersGet(0).rxReconfiguring, 1u);
    EXPECT_EQ(SwitchKitCpuCountersGet(0).auReconfiguring, 1u);
}

TEST_F(SwitchKitDevCpuTest, CpuTransmitHandsTheFrameOnClearsOwnershipAndRaisesTheTxCause)
{
    uint8_t *buffer = TestHost().region.data() + TestHost().region.size() - 2 * POOL_BUFFER;
    std::vector<uint8_t> frame = Frame(64, true, 10);
    std::memcpy(buffer, frame.data(), frame.size());
    uint8_t *buffers[] = {buffer};
    uint32_t lengths[] = {static_cast<uint32_t>(frame.size())};
    int cookie = 0;
    kitTxParamsT params{&cookie, 0, 5u << SWITCHKIT_TX_CLASS_SHIFT, false, 3, 0, 0, 10};
    ASSERT_EQ(coreTxPacketSend(params, buffers, lengths, 1), GT_OK);
    ASSERT_EQ(SentFrames().size(), 1u);
    EXPECT_EQ(SentFrames()[0].frame, frame);
    EXPECT_FALSE(SentFrames()[0].target.usePortMask);
    EXPECT_EQ(SentFrames()[0].target.port, 3);
    EXPECT_EQ(SentFrames()[0].target.vid, 10);
    EXPECT_EQ(SentFrames()[0].target.trafficClass, 5);
    kitTxQueueCtrlT *tx = nullptr;
    ASSERT_EQ(coreTxQueueCtrlGet(0, 5, &tx), GT_OK);
    uint32_t word0 = SwitchKitDescWordGet(tx->first->hwDesc, 0);
    EXPECT_EQ(word0 & SWITCHKIT_DESC_OWNED, 0u);
    EXPECT_EQ(word0 & (SWITCHKIT_DESC_FIRST | SWITCHKIT_DESC_LAST), SWITCHKIT_DESC_FIRST | SWITCHKIT_DESC_LAST);
    EXPECT_EQ(SwitchKitDescWordGet(tx->first->hwDesc, 2), TestHost().Physical(buffer));
    EXPECT_TRUE(SwitchKitCauseIsSet(0, TX_CAUSE + 5));
    EXPECT_EQ(tx->first->cookie, &cookie);
    EXPECT_EQ(coreTxEndNotify(0, 2, TX_CAUSE + 5, &cookie, 5), GT_OK);
    EXPECT_EQ(tx->first->cookie, nullptr);

    // A member mask goes to the data path as given.
    params.usePortMask = true;
    params.memberMask = 0b1110;
    params.taggedMask = 0b0100;
    ASSERT_EQ(coreTxPacketSend(params, buffers, lengths, 1), GT_OK);
    EXPECT_TRUE(SentFrames()[1].target.usePortMask);
    EXPECT_EQ(SentFrames()[1].target.taggedMask, 0b0100u);
}

TEST_F(SwitchKitDevCpuTest, ATransmitRingWithoutRoomAnswersNoResource)
{
    uint8_t *buffer = TestHost().region.data() + TestHost().region.size() - POOL_BUFFER;
    uint8_t *buffers[2] = {buffer, buffer + 100};
    uint32_t lengths[2] = {60, 60};
    kitTxParamsT params{nullptr, 0, 0, false, 1, 0, 0, 1};
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ(coreTxPacketSend(params, buffers, lengths, 2), GT_OK) << i;
    EXPECT_EQ(coreTxPacketSend(params, buffers, lengths, 1), GT_NO_RESOURCE);
    // The transmit handler completes what was sent and makes room again.
    kitIntNodeT *node = coreIntNodeGet(0, TX_CAUSE);
    ASSERT_NE(node, nullptr);
    while (node->handler(node) == SWITCHKIT_AGAIN) {
    }
    kitTxQueueCtrlT *tx = nullptr;
    ASSERT_EQ(coreTxQueueCtrlGet(0, 0, &tx), GT_OK);
    EXPECT_EQ(tx->freeCount, 256u);
    EXPECT_EQ(coreTxPacketSend(params, buffers, lengths, 1), GT_OK);

    uint8_t outside[60] = {};
    uint8_t *stray[] = {outside};
    EXPECT_EQ(coreTxPacketSend(params, stray, lengths, 1), GT_BAD_PARAM);
    EXPECT_EQ(TestHost().badTranslations, 0u);
}

TEST_F(SwitchKitDevCpuTest, AddressUpdatesQueueInOrderAndAFullQueueDrops)
{
    const switchKitDeviceSideT *side = SwitchKitDeviceSideGet();
    switchKitAuMessageT message{};
    message.device = 0;
    for (uint16_t vid = 1; vid <= 4096; ++vid) {
        message.vid = vid;
        ASSERT_EQ(side->auMessagePush(message), GT_OK) << vid;
    }
    EXPECT_TRUE(SwitchKitCauseIsSet(0, AU_CAUSE));
    message.vid = 5000;
    EXPECT_EQ(side->auMessagePush(message), GT_NO_RESOURCE);
    EXPECT_EQ(SwitchKitCpuCountersGet(0).auDropped, 1u);
    switchKitAuMessageT read{};
    ASSERT_EQ(coreAuMsgGet(0, &read), GT_OK);
    EXPECT_EQ(read.vid, 1);
    ASSERT_EQ(coreAuMsgGet(0, &read), GT_OK);
    EXPECT_EQ(read.vid, 2);
    message.vid = 4097;
    EXPECT_EQ(side->auMessagePush(message), GT_OK);
}

TEST_F(SwitchKitDevCpuTest, ReceiveDeliveryGoesToCallbackZeroAndCode21IsNotWanted)
{
    uint8_t data[64] = {};
    uint8_t *buffers[] = {data};
    uint32_t lengths[] = {64};
    switchKitRxPacketT packet{buffers, lengths, 1, 2, 0, 1, 7, 10, 248};
    EXPECT_EQ(coreRxPacketDeliver(packet), GT_NOT_INITIALIZED);
    static uint16_t vid;
    switchKitHostT host = SwitchKitHost();
    host.rxCallback[0] = [](const switchKitRxPacketT &p) -> GT_STATUS {
        vid = p.vid;
        return GT_OK;
    };
    SwitchKitHostSet(&host);
    EXPECT_EQ(coreRxPacketDeliver(packet), GT_OK);
    EXPECT_EQ(vid, 10);
    EXPECT_EQ(coreRxCpuCode21Wanted(0, 1, 7, 2), 0u);
    SwitchKitCpuCode21WantedSet(true);
    EXPECT_EQ(coreRxCpuCode21Wanted(0, 1, 7, 2), 1u);
}

// The receive handler of the chip layer moves each handled descriptor to
// the open tail of the chain and gives it back; the engine, stopped at the
// tail, finds the newly linked descriptor there.
TEST_F(SwitchKitDevCpuTest, FramesFromAnotherThreadArriveInOrderThroughTheRelinkedTail)
{
    constexpr uint32_t FRAMES = 3000;
    static std::atomic<uint32_t> consumed;
    static uint32_t expected;
    static bool inOrder;
    static kitSwDescT *tail;
    consumed = 0;
    expected = 0;
    inOrder = true;
    kitRxQueueCtrlT &control = Rx(0);
    tail = &control.first[control.total - 1];
    kitIntNodeT *node = coreIntNodeGet(0, 0x142);
    node->descCallback = [](kitIntNodeT *, kitSwDescT *first, uint32_t count) -> GT_STATUS {
        const uint8_t *data = TestHost().Virtual(SwitchKitDescWordGet(first->hwDesc, 2)) + 2;
        uint32_t sequence = static_cast<uint32_t>(data[20]) << 8 | data[21];
        inOrder = inOrder && sequence == (expected & 0xFFFF) && count == 1;
        ++expected;
        SwitchKitDescWordSet(first->hwDesc, 3, 0);
        SwitchKitDescWordSet(tail->hwDesc, 3, first->physical);
        tail = first;
        SwitchKitDescWordSet(first->hwDesc, 0, SWITCHKIT_DESC_OWNED | SWITCHKIT_DESC_GIVEN_BACK);
        consumed.fetch_add(1);
        return GT_OK;
    };
    std::atomic<uint32_t> refused{0};
    std::thread producer([&refused] {
        std::vector<uint8_t> frame = Frame(60);
        for (uint32_t i = 0; i < FRAMES; ++i) {
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (i - consumed.load() >= 16 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            frame[16] = static_cast<uint8_t>(i >> 8);
            frame[17] = static_cast<uint8_t>(i);
            if (Deliver(frame, 0) != GT_OK)
                refused.fetch_add(1);
        }
    });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (consumed.load() + refused.load() < FRAMES && std::chrono::steady_clock::now() < deadline)
        if (node->handler(node) != SWITCHKIT_AGAIN)
            std::this_thread::yield();
    producer.join();
    EXPECT_EQ(refused.load(), 0u);
    EXPECT_EQ(consumed.load(), FRAMES);
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(SwitchKitCpuCountersGet(0).rxResourceErrors, 0u);
}
