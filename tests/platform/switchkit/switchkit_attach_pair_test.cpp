// The in-process link pair, driven in step mode: frames both ways, padded
// to the Ethernet minimum, the carrier going down and up as both ends see
// it, and the wait descriptor telling when something waits.
#include <gtest/gtest.h>

#include <chrono>
#include <poll.h>
#include <thread>
#include <vector>

#include "switchkit_attach.h"

namespace {

// What one end's routines were handed.
struct endRecordT {
    std::vector<std::vector<uint8_t>> frames;
    std::vector<bool> links;
};

void frameRecord(void *context, const uint8_t *frame, uint32_t length)
{
    static_cast<endRecordT *>(context)->frames.emplace_back(frame, frame + length);
}

void linkRecord(void *context, bool up)
{
    static_cast<endRecordT *>(context)->links.push_back(up);
}

bool Readable(int fd)
{
    pollfd wait{fd, POLLIN, 0};
    return poll(&wait, 1, 0) == 1;
}

class SwitchKitAttachPairTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SwitchKitAttachPairOpen({frameRecord, linkRecord, &a_},
                                          {frameRecord, linkRecord, &b_}, &endA_, &endB_),
                  GT_OK);
    }
    void TearDown() override
    {
        SwitchKitAttachClose(endA_);
        SwitchKitAttachClose(endB_);
    }
    void ReceiveBoth()
    {
        ASSERT_EQ(SwitchKitAttachReceive(endA_, nullptr), GT_OK);
        ASSERT_EQ(SwitchKitAttachReceive(endB_, nullptr), GT_OK);
    }

    endRecordT a_;
    endRecordT b_;
    switchKitAttachmentT *endA_ = nullptr;
    switchKitAttachmentT *endB_ = nullptr;
};

TEST_F(SwitchKitAttachPairTest, FramesCrossBothWaysPaddedToTheMinimum)
{
    EXPECT_EQ(a_.links, std::vector<bool>{true});
    EXPECT_EQ(b_.links, std::vector<bool>{true});
    EXPECT_FALSE(Readable(SwitchKitAttachWaitFd(endB_)));

    std::vector<uint8_t> shortFrame(42, 0xAB);
    std::vector<uint8_t> longFrame(1514);
    for (size_t at = 0; at < longFrame.size(); ++at)
        longFrame[at] = static_cast<uint8_t>(at);
    ASSERT_EQ(SwitchKitAttachSend(endA_, shortFrame.data(), shortFrame.size()), GT_OK);
    ASSERT_EQ(SwitchKitAttachSend(endA_, longFrame.data(), longFrame.size()), GT_OK);
    // A pair sends at once what is queued on it.
    ASSERT_EQ(SwitchKitAttachQueue(endB_, longFrame.data(), 60), GT_OK);
    ASSERT_EQ(SwitchKitAttachFlush(endB_), GT_OK);
    EXPECT_TRUE(Readable(SwitchKitAttachWaitFd(endB_)));

    uint32_t frames = 0;
    ASSERT_EQ(SwitchKitAttachReceive(endB_, &frames), GT_OK);
    EXPECT_EQ(frames, 2u);
    EXPECT_FALSE(Readable(SwitchKitAttachWaitFd(endB_)));
    ASSERT_EQ(b_.frames.size(), 2u);
    std::vector<uint8_t> padded = shortFrame;
    padded.resize(SWITCHKIT_ATTACH_FRAME_MIN, 0);
    EXPECT_EQ(b_.frames[0], padded);
    EXPECT_EQ(b_.frames[1], longFrame);

    ASSERT_EQ(SwitchKitAttachReceive(endA_, &frames), GT_OK);
    ASSERT_EQ(a_.frames.size(), 1u);
    EXPECT_EQ(a_.frames[0], std::vector<uint8_t>(longFrame.begin(), longFrame.begin() + 60));

    const switchKitAttachCountersT counters = SwitchKitAttachCounters(endA_);
    EXPECT_EQ(counters.framesOut, 2u);
    EXPECT_EQ(counters.framesIn, 1u);
    EXPECT_EQ(SwitchKitAttachText(endA_), "pair");
}

TEST_F(SwitchKitAttachPairTest, CarrierDownDropsFramesAndBothEndsSeeIt)
{
    const uint8_t frame[64] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    ASSERT_EQ(SwitchKitAttachSend(endA_, frame, sizeof frame), GT_OK);
    ASSERT_EQ(SwitchKitAttachCarrierSet(endA_, false), GT_OK);
    EXPECT_TRUE(Readable(SwitchKitAttachWaitFd(endA_)));
    EXPECT_EQ(SwitchKitAttachSend(endB_, frame, sizeof frame), GT_FAIL);
    ReceiveBoth();
    EXPECT_EQ(a_.links, (std::vector<bool>{true, false}));
    EXPECT_EQ(b_.links, (std::vector<bool>{true, false}));
    EXPECT_FALSE(SwitchKitAttachLinkUp(endB_));
    // The frame queued before the carrier went still arrives; none after.
    EXPECT_EQ(b_.frames.size(), 1u);
    EXPECT_EQ(a_.frames.size(), 0u);
    EXPECT_EQ(SwitchKitAttachCounters(endB_).dropsOut, 1u);

    // Setting what is already set reports nothing.
    ASSERT_EQ(SwitchKitAttachCarrierSet(endB_, false), GT_OK);
    ASSERT_EQ(SwitchKitAttachCarrierSet(endB_, true), GT_OK);
    ReceiveBoth();
    EXPECT_EQ(a_.links, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(b_.links, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(SwitchKitAttachSend(endB_, frame, sizeof frame), GT_OK);
    ReceiveBoth();
    EXPECT_EQ(a_.frames.size(), 1u);
}

TEST_F(SwitchKitAttachPairTest, RefusesWhatCannotGo)
{
    std::vector<uint8_t> frame(SWITCHKIT_ATTACH_FRAME_MAX + 1);
    EXPECT_EQ(SwitchKitAttachSend(endA_, frame.data(), 0), GT_BAD_PARAM);
    EXPECT_EQ(SwitchKitAttachSend(endA_, frame.data(), frame.size()), GT_BAD_PARAM);
    EXPECT_EQ(SwitchKitAttachSend(endA_, frame.data(), SWITCHKIT_ATTACH_FRAME_MAX), GT_OK);
    // The queue holds a bounded number; the rest is dropped and counted.
    uint32_t sent = 1;
    while (SwitchKitAttachSend(endA_, frame.data(), 100) == GT_OK && sent < 1000)
        ++sent;
    EXPECT_LT(sent, 1000u);
    EXPECT_EQ(SwitchKitAttachCounters(endA_).dropsOut, 1u);
    ReceiveBoth();
    EXPECT_EQ(b_.frames.size(), sent);
    EXPECT_EQ(b_.frames[0].size(), SWITCHKIT_ATTACH_FRAME_MAX);
    // A closed end takes nothing more.
    SwitchKitAttachClose(endB_);
    endB_ = nullptr;
    EXPECT_EQ(SwitchKitAttachSend(endA_, frame.data(), 100), GT_FAIL);
}

// Threaded: one thread sends while the other waits on the wait
// descriptor; every frame arrives, in order, and no wake-up is lost.
TEST_F(SwitchKitAttachPairTest, AWaitingReceiverGetsEveryFrameInOrder)
{
    constexpr uint32_t frames = 2000;
    std::thread sender([this] {
        std::vector<uint8_t> frame(64);
        for (uint32_t sent = 0; sent < frames;) {
            frame[0] = static_cast<uint8_t>(sent >> 8);
            frame[1] = static_cast<uint8_t>(sent);
            if (SwitchKitAttachSend(endA_, frame.data(), frame.size()) == GT_OK)
                ++sent;
            else
                std::this_thread::yield();  // the queue is full: the receiver catches up
        }
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (b_.frames.size() < frames && std::chrono::steady_clock::now() < deadline) {
        pollfd wait{SwitchKitAttachWaitFd(endB_), POLLIN, 0};
        if (poll(&wait, 1, 1000) == 1)
            ASSERT_EQ(SwitchKitAttachReceive(endB_, nullptr), GT_OK);
    }
    sender.join();
    ASSERT_EQ(b_.frames.size(), frames);
    for (uint32_t index = 0; index < frames; ++index)
        ASSERT_EQ(b_.frames[index][0] << 8 | b_.frames[index][1], static_cast<int>(index));
}

}  // namespace
