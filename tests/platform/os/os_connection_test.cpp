// Connections: frames with acknowledgement, copy and reference buffers,
// refusals, a peer that has gone, objects passed over a connection, and the
// frame trace.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "os.h"
#include "os_test_wait.h"
#include "stderr_capture.h"

namespace {

// Runs `operation` on a thread of its own; its result is waited for (bounded).
class Pending {
public:
    explicit Pending(std::function<osErrorT()> operation)
    {
        auto promise = std::make_shared<std::promise<osErrorT>>();
        result_ = promise->get_future();
        std::thread([operation = std::move(operation), promise] {
            promise->set_value(operation());
        }).detach();
    }
    // The operation's result, or Failure when it did not end in time.
    osErrorT Result(std::chrono::milliseconds timeout = 5000ms)
    {
        return result_.wait_for(timeout) == std::future_status::ready ? result_.get() : Failure;
    }
    bool Finished() { return result_.wait_for(0ms) == std::future_status::ready; }

private:
    std::future<osErrorT> result_;
};

struct ConnectionPair {
    ConnectionPair() { EXPECT_EQ(OsConnectionCreatePair(&a, &b), Success); }
    ~ConnectionPair()
    {
        OsObjectClose(a);
        OsObjectClose(b);
    }
    osObjectT a = 0;
    osObjectT b = 0;
};

osBufferT CopyOf(const void *bytes, uint32_t length)
{
    return osBufferT{OS_BUFFER_COPY, const_cast<void *>(bytes), length, 0};
}

}  // namespace

TEST(OsConnection, CopyIsReceivedAndAcknowledged)
{
    ConnectionPair pair;
    static const char text[] = "hello, peer";
    auto sent = std::make_shared<osBufferT>(CopyOf(text, sizeof text));
    Pending send([pair = pair.a, sent] { return OsConnectionSend(pair, sent.get()); });
    // The sender waits for the acknowledgement.
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(send.Finished());

    char received[64] = {};
    osBufferT in{OS_BUFFER_SUPPLIED, received, sizeof received, 0};
    ASSERT_EQ(OsConnectionReceive(pair.b, &in), Success);
    EXPECT_EQ(send.Result(), Success);
    EXPECT_EQ(in.type, 0xa1u);  // the sender's COPY, received
    EXPECT_EQ(in.transferred, sizeof text);
    EXPECT_STREQ(received, text);
    EXPECT_EQ(sent->transferred, sizeof text);
}

TEST(OsConnection, ReferenceHandsOverTheSameBuffer)
{
    ConnectionPair pair;
    static char block[100] = "handed over";
    Pending send([a = pair.a] {
        osBufferT out{OS_BUFFER_REFERENCE, block, sizeof block, 0};
        return OsConnectionSend(a, &out);
    });
    osBufferT in{OS_BUFFER_REFERENCE, nullptr, 0, 0};
    ASSERT_EQ(OsConnectionReceive(pair.b, &in), Success);
    EXPECT_EQ(send.Result(), Success);
    EXPECT_EQ(in.type, 0xa0u);
    EXPECT_EQ(in.buffer, static_cast<void *>(block));
    EXPECT_EQ(in.transferred, sizeof block);
}

TEST(OsConnection, BothEndsCarryFramesEachWay)
{
    ConnectionPair pair;
    for (osObjectT from : {pair.a, pair.b}) {
        osObjectT to = from == pair.a ? pair.b : pair.a;
        uint32_t word = from;
        Pending send([from, word] {
            osBufferT out = CopyOf(&word, sizeof word);
            return OsConnectionSend(from, &out);
        });
        uint32_t got = 0;
        osBufferT in{OS_BUFFER_COPY, &got, sizeof got, 0};
        ASSERT_EQ(OsConnectionReceive(to, &in), Success);
        EXPECT_EQ(send.Result(), Success);
        EXPECT_EQ(got, from);
    }
}

TEST(OsConnection, FrameLongerThanTheReceiveBufferIsRefusedOnBothSides)
{
    ConnectionPair pair;
    static std::array<uint8_t, 100> big;
    big.fill(0x5A);
    Pending tooBig([a = pair.a] {
        osBufferT out = CopyOf(big.data(), big.size());
        return OsConnectionSend(a, &out);
    });
    std::array<uint8_t, 16> space;
    space.fill(0);
    osBufferT in{OS_BUFFER_COPY, space.data(), 10, 0};
    EXPECT_EQ(OsConnectionReceive(pair.b, &in), BufferTooSmall);
    EXPECT_EQ(tooBig.Result(), BufferTooSmall);
    // Nothing written beyond the buffer, nothing of the frame kept.
    EXPECT_EQ(space, (std::array<uint8_t, 16>{}));

    static const char next[] = "next";
    Pending fits([a = pair.a] {
        osBufferT out = CopyOf(next, sizeof next);
        return OsConnectionSend(a, &out);
    });
    in = osBufferT{OS_BUFFER_COPY, space.data(), 10, 0};
    ASSERT_EQ(OsConnectionReceive(pair.b, &in), Success);
    EXPECT_EQ(fits.Result(), Success);
    EXPECT_STREQ(reinterpret_cast<const char *>(space.data()), next);
}

TEST(OsConnection, SendToAPeerThatHasGoneGivesConnectionClosed)
{
    ConnectionPair pair;
    uint32_t word = 1;

    // The peer goes while the sender waits for its acknowledgement.
    Pending waiting([a = pair.a, word] {
        osBufferT out = CopyOf(&word, sizeof word);
        return OsConnectionSend(a, &out);
    });
    std::this_thread::sleep_for(20ms);
    ASSERT_EQ(OsObjectClose(pair.b), Success);
    EXPECT_EQ(waiting.Result(), ConnectionClosed);

    // And a send after it has gone fails at once.
    osBufferT out = CopyOf(&word, sizeof word);
    EXPECT_EQ(OsConnectionSend(pair.a, &out), ConnectionClosed);
    osBufferT in{OS_BUFFER_COPY, &word, sizeof word, 0};
    EXPECT_EQ(OsConnectionReceive(pair.a, &in), ConnectionClosed);
}

TEST(OsConnection, BadDescriptorsAreRefused)
{
    ConnectionPair pair;
    uint32_t word = 0;
    osBufferT badType{0x42, &word, sizeof word, 0};
    EXPECT_EQ(OsConnectionSend(pair.a, &badType), IllegalBufferType);
    osBufferT tooLong{OS_BUFFER_COPY, &word, OS_CONNECTION_FRAME_MAX + 1, 0};
    EXPECT_EQ(OsConnectionSend(pair.a, &tooLong), FrameTooLarge);
    osBufferT noBytes{OS_BUFFER_COPY, nullptr, 4, 0};
    EXPECT_EQ(OsConnectionSend(pair.a, &noBytes), IllegalParameter);
    EXPECT_EQ(OsConnectionSend(pair.a, nullptr), IllegalParameter);
    osObjectT clock = 0;
    ASSERT_EQ(OsClockCreate(&clock), Success);
    osBufferT fine = CopyOf(&word, sizeof word);
    EXPECT_EQ(OsConnectionSend(clock, &fine), IllegalObjectType);
    EXPECT_EQ(OsConnectionSendObject(pair.a, clock), ObjectNotTransferable);
    OsObjectClose(clock);
}

TEST(OsConnection, PassedSemaphoreIsTheSameSemaphore)
{
    ConnectionPair pair;
    osObjectT semaphore = 0;
    ASSERT_EQ(OsSemaphoreCreateCounting(0, &semaphore), Success);
    Pending send([a = pair.a, semaphore] { return OsConnectionSendObject(a, semaphore); });

    // A buffer receive leaves the object for the object receive.
    uint32_t word = 0;
    osBufferT in{OS_BUFFER_COPY, &word, sizeof word, 0};
    EXPECT_EQ(OsConnectionReceive(pair.b, &in), FrameKindMismatch);
    osObjectT received = 0;
    ASSERT_EQ(OsConnectionReceiveObject(pair.b, &received), Success);
    EXPECT_EQ(send.Result(), Success);
    EXPECT_NE(received, semaphore);

    ASSERT_EQ(OsSemaphoreRelease(received), Success);
    uint32_t value = 0;
    ASSERT_EQ(OsSemaphoreGetValue(semaphore, &value), Success);
    EXPECT_EQ(value, 1u);
    EXPECT_EQ(OsSemaphoreTryWait(semaphore), Success);
    EXPECT_EQ(OsSemaphoreTryWait(received), WouldBlock);
    // Still the same after the sender's number is closed.
    ASSERT_EQ(OsObjectClose(semaphore), Success);
    ASSERT_EQ(OsSemaphoreRelease(received), Success);
    ASSERT_EQ(OsSemaphoreGetValue(received, &value), Success);
    EXPECT_EQ(value, 1u);
    OsObjectClose(received);
}

TEST(OsConnection, PassedConnectionEndCarriesFrames)
{
    ConnectionPair carrier;
    ConnectionPair passed;
    Pending send([a = carrier.a, b = passed.b] { return OsConnectionSendObject(a, b); });
    osObjectT end = 0;
    ASSERT_EQ(OsConnectionReceiveObject(carrier.b, &end), Success);
    EXPECT_EQ(send.Result(), Success);
    ASSERT_EQ(OsObjectClose(passed.b), Success);

    static const char text[] = "through the passed end";
    Pending through([a = passed.a] {
        osBufferT out = CopyOf(text, sizeof text);
        return OsConnectionSend(a, &out);
    });
    char received[64] = {};
    osBufferT in{OS_BUFFER_COPY, received, sizeof received, 0};
    ASSERT_EQ(OsConnectionReceive(end, &in), Success);
    EXPECT_EQ(through.Result(), Success);
    EXPECT_STREQ(received, text);

    // An object receive with a buffer next leaves the buffer in place.
    uint32_t word = 5;
    Pending buffer([end, word] {
        osBufferT out = CopyOf(&word, sizeof word);
        return OsConnectionSend(end, &out);
    });
    osObjectT none = 0;
    EXPECT_EQ(OsConnectionReceiveObject(passed.a, &none), FrameKindMismatch);
    uint32_t got = 0;
    in = osBufferT{OS_BUFFER_COPY, &got, sizeof got, 0};
    ASSERT_EQ(OsConnectionReceive(passed.a, &in), Success);
    EXPECT_EQ(buffer.Result(), Success);
    EXPECT_EQ(got, 5u);
    OsObjectClose(end);
}

TEST(OsConnection, FrameTraceDumpsEveryFrameSent)
{
    ConnectionPair pair;
    StderrCapture capture;
    ::setenv("QUILLON_FRAME_TRACE", "1", 1);
    ASSERT_TRUE(OsFrameTraceEnabled());
    static const uint8_t bytes[18] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    Pending send([a = pair.a] {
        osBufferT out = CopyOf(bytes, sizeof bytes);
        return OsConnectionSend(a, &out);
    });
    uint8_t received[32];
    osBufferT in{OS_BUFFER_COPY, received, sizeof received, 0};
    ASSERT_EQ(OsConnectionReceive(pair.b, &in), Success);
    ASSERT_EQ(send.Result(), Success);
    ::setenv("QUILLON_FRAME_TRACE", "0", 1);
    EXPECT_FALSE(OsFrameTraceEnabled());
    Pending quiet([a = pair.a] {
        osBufferT out = CopyOf(bytes, 1);
        return OsConnectionSend(a, &out);
    });
    ASSERT_EQ(OsConnectionReceive(pair.b, &in), Success);
    ASSERT_EQ(quiet.Result(), Success);
    ::unsetenv("QUILLON_FRAME_TRACE");

    const std::string expected = "frame conn=" + std::to_string(pair.a) +
                                 " kind=data seq=1 bytes=18 objects=0\n"
                                 "  0000: 00 00 00 01 00 00 00 01 00 00 00 12 00 00 00 00\n"
                                 "  0010: 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 10\n"
                                 "  0020: 11 12\n";
    EXPECT_EQ(capture.Text(), expected);
}

// A series of frames: each is received and answered on its own and the
// sender does not wait for one answer before the next frame. The first
// refusal is the series' result while the frames sent with it still
// arrive; more frames than the window of outstanding answers pass too.
TEST(OsConnection, SeriesIsAnsweredFrameByFrame)
{
    struct caseT {
        uint32_t frames;
        uint32_t refused;  // the frame too long for the receiver, or frames for none
        osErrorT result;
    };
    const caseT cases[] = {{6, 3, BufferTooSmall}, {OS_CONNECTION_FRAME_MAX / 512 + 7, 0xFFFF, Success}};
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.frames);
        ConnectionPair pair;
        auto bytes = std::make_shared<std::vector<uint8_t>>(c.frames * 8);
        for (size_t index = 0; index < bytes->size(); ++index)
            (*bytes)[index] = static_cast<uint8_t>(index);
        auto buffers = std::make_shared<std::vector<osBufferT>>();
        for (uint32_t frame = 0; frame < c.frames; ++frame)
            buffers->push_back(CopyOf(bytes->data() + frame * 8, frame == c.refused ? 8 : 4));
        Pending send([a = pair.a, buffers] {
            return OsConnectionSendSeries(a, buffers->data(), static_cast<uint32_t>(buffers->size()));
        });
        for (uint32_t frame = 0; frame < c.frames; ++frame) {
            SCOPED_TRACE(frame);
            uint8_t received[6] = {};
            osBufferT in{OS_BUFFER_SUPPLIED, received, sizeof received, 0};
            if (frame == c.refused) {
                EXPECT_EQ(OsConnectionReceive(pair.b, &in), BufferTooSmall);
                continue;
            }
            ASSERT_EQ(OsConnectionReceive(pair.b, &in), Success);
            ASSERT_EQ(in.transferred, 4u);
            EXPECT_EQ(std::memcmp(received, bytes->data() + frame * 8, 4), 0);
        }
        EXPECT_EQ(send.Result(), c.result);
        EXPECT_EQ((*buffers)[0].transferred, c.result == Success ? 4u : 0u);
    }
}

TEST(OsConnection, SeriesToAGonePeerEnds)
{
    ConnectionPair pair;
    OsObjectClose(pair.b);
    pair.b = 0;
    const uint8_t bytes[4] = {1, 2, 3, 4};
    osBufferT buffers[3] = {CopyOf(bytes, 4), CopyOf(bytes, 4), CopyOf(bytes, 4)};
    EXPECT_EQ(OsConnectionSendSeries(pair.a, buffers, 3), ConnectionClosed);
    EXPECT_EQ(OsConnectionSendSeries(pair.a, nullptr, 1), IllegalParameter);
    osBufferT reference{OS_BUFFER_REFERENCE, buffers, 4, 0};
    EXPECT_EQ(OsConnectionSendSeries(pair.a, &reference, 1), IllegalParameter);
}

TEST(OsConnection, AClosedEndIsGoneAlsoForTheThreadThatJustUsedIt)
{
    ConnectionPair pair;
    osObjectT copy = 0;
    ASSERT_EQ(OsObjectCopy(pair.b, &copy), Success);
    ASSERT_EQ(OsObjectClose(pair.b), Success);
    osObjectT again = 0;
    EXPECT_EQ(OsObjectCopy(pair.b, &again), IllegalObjectNumber);
    pair.b = 0;

    // The end goes with its last number: the peer sees it at once.
    ASSERT_EQ(OsObjectCopy(copy, &again), Success);
    ASSERT_EQ(OsObjectClose(again), Success);
    ASSERT_EQ(OsObjectClose(copy), Success);
    uint32_t word = 1;
    osBufferT out = CopyOf(&word, sizeof word);
    EXPECT_EQ(OsConnectionSend(pair.a, &out), ConnectionClosed);
}
