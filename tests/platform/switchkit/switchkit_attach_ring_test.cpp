// A packet socket's receive ring, scripted as the kernel fills it: a frame
// too large for its slot is queued on the socket before its slot is marked
// as a copy, so the socket's queue may hold a copy whose slot still looks
// empty. Every frame arrives once, in the slots' order, and only the slots
// that lost their frame count as drops. A datagram socket pair stands for
// the packet socket's queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <linux/if_packet.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <vector>

#include "switchkit_attach_int.h"
#include "switchkit_seam.h"

namespace {

using frameT = std::vector<uint8_t>;

// Where the scripted kernel puts a frame in its slot.
constexpr uint32_t frameAt = 64;
// A copy's length, larger than a slot, and what of it the slot kept.
constexpr uint32_t copyLength = 2100;
constexpr uint32_t copySnap = SWITCHKIT_ATTACH_RING_SLOT_BYTES - frameAt;

frameT Frame(uint8_t number, uint32_t length)
{
    frameT frame(length, number);
    frame[12] = 0x88;
    frame[13] = 0xB5;
    return frame;
}

class ScriptedRing {
public:
    // offload: the socket puts its offload header in front of each frame.
    explicit ScriptedRing(bool offload = false)
    {
        void *mapped = mmap(nullptr, SWITCHKIT_ATTACH_RING_BYTES, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        int ends[2];
        made_ = mapped != MAP_FAILED &&
                socketpair(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) == 0;
        if (!made_)
            return;
        ring_ = static_cast<uint8_t *>(mapped);
        attachment_ = new switchKitAttachmentT;
        attachment_->kind = switchKitAttachKindT::Interface;
        attachment_->handlers = {FrameTake, nullptr, this};
        attachment_->dataFd.Reset(ends[0]);
        kernel_.Reset(ends[1]);
        SwitchKitAttachPacketUse(attachment_, ring_);
        attachment_->offloadHeader = offload;
    }
    ~ScriptedRing() { SwitchKitAttachClose(attachment_); }

    bool Made() const { return made_; }
    // The kernel's two steps for a frame: its copy queued on the socket,
    // and its slot filled and marked for the reader.
    void CopyQueue(const frameT &frame) const
    {
        ASSERT_EQ(send(kernel_.Get(), frame.data(), frame.size(), 0), ssize_t(frame.size()));
    }
    // A copy behind its offload header.
    void CopyQueue(const switchKitOffloadHeaderT &offload, const frameT &frame) const
    {
        frameT bytes(reinterpret_cast<const uint8_t *>(&offload),
                     reinterpret_cast<const uint8_t *>(&offload) + sizeof offload);
        bytes.insert(bytes.end(), frame.begin(), frame.end());
        CopyQueue(bytes);
    }
    void SlotMark(uint32_t slot, const frameT &frame, uint32_t status)
    {
        uint8_t *at = Slot(slot);
        auto *header = reinterpret_cast<tpacket2_hdr *>(at);
        *header = {};
        header->tp_len = uint32_t(frame.size());
        header->tp_snaplen = std::min(header->tp_len, copySnap);
        header->tp_mac = frameAt;
        std::copy(frame.begin(), frame.begin() + header->tp_snaplen, at + frameAt);
        header->tp_status = TP_STATUS_USER | status;
    }
    bool SlotGivenBack(uint32_t slot) const
    {
        return reinterpret_cast<const tpacket2_hdr *>(Slot(slot))->tp_status == TP_STATUS_KERNEL;
    }
    uint32_t Receive(uint32_t budget = SWITCHKIT_ATTACH_RECEIVE_BUDGET)
    {
        return SwitchKitAttachFramesReceive(attachment_, budget);
    }
    uint64_t Drops() const { return SwitchKitAttachCounters(attachment_).dropsIn; }
    const std::vector<frameT> &Delivered() const { return delivered_; }

private:
    uint8_t *Slot(uint32_t slot) const { return ring_ + size_t{slot} * SWITCHKIT_ATTACH_RING_SLOT_BYTES; }
    static void FrameTake(void *context, const uint8_t *frame, uint32_t length)
    {
        static_cast<ScriptedRing *>(context)->delivered_.emplace_back(frame, frame + length);
    }

    bool made_ = false;
    uint8_t *ring_ = nullptr;
    switchKitAttachmentT *attachment_ = nullptr;
    osFdT kernel_;
    std::vector<frameT> delivered_;
};

// Copies go with their slots: one queued while its slot is not marked yet
// waits for the mark, and is then neither lost nor counted as a drop, nor
// handed on ahead of the frames before it.
TEST(SwitchKitAttachRingTest, ACopyIsTakenWithItsSlotInTheSlotsOrder)
{
    ScriptedRing ring;
    ASSERT_TRUE(ring.Made());
    const frameT a = Frame(1, copyLength), b = Frame(2, 100), c = Frame(3, copyLength),
                 d = Frame(4, copyLength);
    ring.CopyQueue(a);
    ring.SlotMark(0, a, TP_STATUS_COPY);
    ring.SlotMark(1, b, 0);
    ring.CopyQueue(c);
    ring.SlotMark(2, c, TP_STATUS_COPY);
    ring.CopyQueue(d);  // its slot, 3, not marked yet

    EXPECT_EQ(ring.Receive(), 3u);
    EXPECT_EQ(ring.Delivered(), (std::vector<frameT>{a, b, c}));
    EXPECT_TRUE(ring.SlotGivenBack(0) && ring.SlotGivenBack(1) && ring.SlotGivenBack(2));
    EXPECT_EQ(ring.Receive(), 0u) << "the copy was taken before its slot";

    ring.SlotMark(3, d, TP_STATUS_COPY);
    EXPECT_EQ(ring.Receive(), 1u);
    EXPECT_EQ(ring.Delivered(), (std::vector<frameT>{a, b, c, d}));
    EXPECT_EQ(ring.Drops(), 0u);
}

// A slot that lost its frame (marked as a copy with none queued, or cut to
// its slot with no room for a copy) counts one drop and is given back; the
// frames after it still come.
TEST(SwitchKitAttachRingTest, ASlotWithoutItsFrameCountsOneDrop)
{
    ScriptedRing ring;
    ASSERT_TRUE(ring.Made());
    const frameT whole = Frame(3, 60);
    ring.SlotMark(0, Frame(1, copyLength), TP_STATUS_COPY);
    ring.SlotMark(1, Frame(2, copyLength), 0);
    ring.SlotMark(2, whole, 0);
    EXPECT_EQ(ring.Receive(), 3u);
    EXPECT_EQ(ring.Delivered(), (std::vector<frameT>{whole}));
    EXPECT_EQ(ring.Drops(), 2u);
    EXPECT_TRUE(ring.SlotGivenBack(0) && ring.SlotGivenBack(1));
}

// A TCP/IPv4 super-frame of `payload` bytes as a host hands it over for
// segments of gsoSize, behind its offload header.
struct superFrameT {
    switchKitOffloadHeaderT offload;
    frameT frame;
};

superFrameT SuperFrame(uint32_t payload, uint16_t gsoSize)
{
    frameT frame = {0x02, 0, 0, 0, 0, 1, 0x02, 0, 0, 0, 0, 2, 0x08, 0x00};
    frame.resize(14 + 20 + 20 + payload, 0x5A);
    const uint32_t ipLength = 20 + 20 + payload;
    const uint8_t ip[20] = {0x45, 0, uint8_t(ipLength >> 8), uint8_t(ipLength), 0, 1, 0x40, 0, 64, 6, 0, 0,
                            198, 18, 0, 1, 198, 18, 0, 2};
    std::copy(std::begin(ip), std::end(ip), frame.begin() + 14);
    const uint8_t tcp[20] = {0x9C, 0x41, 0, 80, 0, 0, 0, 1, 0, 0, 0, 0, 0x50, 0x10, 0x01, 0, 0, 0, 0, 0};
    std::copy(std::begin(tcp), std::end(tcp), frame.begin() + 34);
    switchKitOffloadHeaderT offload{};
    offload.flags = SWITCHKIT_OFFLOAD_NEEDS_CHECKSUM;
    offload.gsoType = SWITCHKIT_GSO_TCPV4;
    offload.gsoSize = gsoSize;
    return {offload, frame};
}

// A super-frame counts its segments against a read's budget: the read stops
// once the frames handed on reach it, so a read hands on at most budget - 1
// plus the segments of its last super-frame, which are never more than
// the data path keeps room for in its queues. One cut into more is
// dropped whole.
TEST(SwitchKitAttachRingTest, AReadHandsOnNoMoreThanItsBudgetAndOneSuperFrame)
{
    constexpr uint32_t budget = 32;
    ScriptedRing ring(true);
    ASSERT_TRUE(ring.Made());
    const superFrameT forty = SuperFrame(40 * 100, 100);
    const superFrameT most = SuperFrame(SWITCHKIT_WIRE_SEGMENTS_MAX * 100, 100);
    const frameT plain = Frame(7, 60);
    uint32_t slot = 0;
    for (; slot < 2; ++slot) {
        ring.CopyQueue(forty.offload, forty.frame);
        ring.SlotMark(slot, forty.frame, TP_STATUS_COPY);
    }
    EXPECT_EQ(ring.Receive(budget), 40u);
    EXPECT_TRUE(ring.SlotGivenBack(0));
    EXPECT_FALSE(ring.SlotGivenBack(1)) << "read on past its budget";
    EXPECT_EQ(ring.Receive(budget), 40u);

    // The budget's last frame read a super-frame of the most segments.
    for (uint32_t plainSlot = slot; slot < plainSlot + budget - 1; ++slot)
        ring.SlotMark(slot, plain, 0);
    ring.CopyQueue(most.offload, most.frame);
    ring.SlotMark(slot++, most.frame, TP_STATUS_COPY);
    ring.SlotMark(slot, plain, 0);
    EXPECT_EQ(ring.Receive(budget), budget - 1 + SWITCHKIT_WIRE_SEGMENTS_MAX);
    EXPECT_FALSE(ring.SlotGivenBack(slot));
    EXPECT_EQ(ring.Receive(budget), 1u);
    EXPECT_EQ(ring.Delivered().size(), 80 + budget + SWITCHKIT_WIRE_SEGMENTS_MAX);
    EXPECT_EQ(ring.Drops(), 0u);

    // One segment more, or a segment size of one byte: dropped whole.
    const superFrameT tooMany[] = {SuperFrame((SWITCHKIT_WIRE_SEGMENTS_MAX * 100) + 1, 100), SuperFrame(4000, 1)};
    for (const superFrameT &super : tooMany) {
        ring.CopyQueue(super.offload, super.frame);
        ring.SlotMark(++slot, super.frame, TP_STATUS_COPY);
    }
    EXPECT_EQ(ring.Receive(budget), 2u);
    EXPECT_EQ(ring.Delivered().size(), 80 + budget + SWITCHKIT_WIRE_SEGMENTS_MAX);
    EXPECT_EQ(ring.Drops(), 2u);
}

}  // namespace
