// A series whose receiver promises a buffer for each frame travels several
// frames to a record: every frame still arrives whole and in order, however
// it is received, the record is answered once it reaches the receiver, and
// a record whose frames do not hold together is refused and leaves nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <vector>

#include "os.h"
#include "os_connection.h"
#include "os_object.h"
#include "os_test_raw_frame.h"
#include "os_test_wait.h"
#include "os_wire.h"

namespace {

constexpr uint32_t capacity_c = 512;

std::shared_ptr<osConnectionRecordT> RecordOf(osObjectT end)
{
    std::shared_ptr<osConnectionRecordT> record;
    EXPECT_EQ(OsObjectFindKind(end, osKindT::Connection, &record), Success);
    return record;
}

size_t PendingCount(osObjectT end)
{
    std::shared_ptr<osConnectionRecordT> record = RecordOf(end);
    std::lock_guard guard(record->receiveLock);
    return record->pending.size();
}

struct pairT {
    pairT() { EXPECT_EQ(OsConnectionCreatePair(&sending, &receiving), Success); }
    ~pairT()
    {
        OsObjectClose(sending);
        OsObjectClose(receiving);
    }
    osObjectT sending = 0;
    osObjectT receiving = 0;
};

// The frames of a series, each with bytes that tell it from the others.
struct seriesT {
    explicit seriesT(const std::vector<size_t> &sizes)
    {
        for (size_t index = 0; index < sizes.size(); ++index) {
            std::vector<uint8_t> &frame = bytes.emplace_back(sizes[index]);
            for (size_t at = 0; at < frame.size(); ++at)
                frame[at] = static_cast<uint8_t>(index * 7 + at);
        }
        for (std::vector<uint8_t> &frame : bytes)
            buffers.push_back({OS_BUFFER_COPY, frame.data(), static_cast<uint32_t>(frame.size()), 0});
    }
    std::vector<std::vector<uint8_t>> bytes;
    std::vector<osBufferT> buffers;
};

// Sends the series on a thread of its own: its result, to wait for (bounded).
std::future<osErrorT> SendSeries(osObjectT end, std::shared_ptr<seriesT> series)
{
    auto promise = std::make_shared<std::promise<osErrorT>>();
    std::future<osErrorT> result = promise->get_future();
    std::thread([end, series, promise] {
        promise->set_value(OsConnectionSendSeries(end, series->buffers.data(),
                                                  static_cast<uint32_t>(series->buffers.size()),
                                                  capacity_c));
    }).detach();
    return result;
}

osErrorT ResultOf(std::future<osErrorT> &send)
{
    return send.wait_for(5s) == std::future_status::ready ? send.get() : Failure;
}

enum class receiveWayT { Whole, LookedAt, Activity };

// Receives the next frame the way the case names into `bytes` (its size is
// the capacity): the receive's status, with *transferred.
osErrorT ReceiveOne(receiveWayT way, osObjectT end, osObjectT activity, std::vector<uint8_t> &bytes,
                    uint32_t *transferred)
{
    osBufferT in{OS_BUFFER_SUPPLIED, bytes.data(), static_cast<uint32_t>(bytes.size()), 0};
    osErrorT status = Failure;
    if (way == receiveWayT::Activity) {
        uintptr_t identification = 0;
        osErrorT completion = Failure;
        if (OsAsyncReceive(end, activity, &in) == Success &&
            OsActivityWaitAny(&identification, &completion) == Success)
            status = completion;
    } else {
        status = OsConnectionReceive(end, &in);
    }
    *transferred = in.transferred;
    return status;
}

}  // namespace

// Frames up to the promised size go packed and longer ones alone, more
// records than the window of outstanding answers: each arrives whole and in
// order whether read whole, looked at first or taken by an activity, and
// the series succeeds.
TEST(OsConnectionPack, EveryFrameArrivesWholeAndInOrder)
{
    std::vector<size_t> sizes;
    for (size_t index = 0; index < 300; ++index)
        sizes.push_back(index % 50 == 49 ? 2000 : (index * 37) % (capacity_c + 1));
    const struct {
        const char *what;
        receiveWayT way;
        size_t bufferSize;
    } cases[] = {
        {"read whole", receiveWayT::Whole, 2048},
        {"looked at first", receiveWayT::LookedAt, OS_FRAME_TAKE_PAYLOAD_MAX + 1},
        {"taken by an activity", receiveWayT::Activity, 2048},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(RunBounded([&] {
            pairT pair;
            auto series = std::make_shared<seriesT>(sizes);
            osObjectT activity = 0;
            ASSERT_EQ(OsActivityCreate(OsThreadCurrent(), 10, FALSE, 0x51, &activity), Success);
            std::future<osErrorT> send = SendSeries(pair.sending, series);
            std::vector<uint8_t> bytes(c.bufferSize);
            for (size_t index = 0; index < sizes.size(); ++index) {
                SCOPED_TRACE(index);
                uint32_t transferred = 0;
                ASSERT_EQ(ReceiveOne(c.way, pair.receiving, activity, bytes, &transferred), Success);
                ASSERT_EQ(transferred, sizes[index]);
                EXPECT_EQ(std::memcmp(bytes.data(), series->bytes[index].data(), transferred), 0);
            }
            EXPECT_EQ(ResultOf(send), Success);
            EXPECT_EQ(series->buffers[299].transferred, 2000u);
            EXPECT_EQ(PendingCount(pair.receiving), 0u);
            OsObjectClose(activity);
        }, 20s));
    }
}

// The record's answer comes when its frames reach the receiver, before it
// takes them; a receiver that breaks its promise sees BufferTooSmall for
// that frame alone, and the sender is not told.
TEST(OsConnectionPack, APackIsAnsweredOnceItsFramesAreTheReceivers)
{
    ASSERT_TRUE(RunBounded([] {
        pairT pair;
        auto series = std::make_shared<seriesT>(std::vector<size_t>(7, 100));
        std::future<osErrorT> send = SendSeries(pair.sending, series);
        std::vector<uint8_t> bytes(capacity_c);
        uint32_t transferred = 0;
        ASSERT_EQ(ReceiveOne(receiveWayT::Whole, pair.receiving, 0, bytes, &transferred), Success);
        EXPECT_EQ(ResultOf(send), Success);
        EXPECT_EQ(PendingCount(pair.receiving), 6u);

        std::vector<uint8_t> small(6);
        EXPECT_EQ(ReceiveOne(receiveWayT::Whole, pair.receiving, 0, small, &transferred),
                  BufferTooSmall);
        for (size_t index = 2; index < 7; ++index) {
            ASSERT_EQ(ReceiveOne(receiveWayT::Whole, pair.receiving, 0, bytes, &transferred),
                      Success);
            EXPECT_EQ(std::memcmp(bytes.data(), series->bytes[index].data(), 100), 0);
        }
        EXPECT_EQ(PendingCount(pair.receiving), 0u);
    }));
}

namespace {

// One frame of a pack as a peer would write it.
struct innerFrameT {
    uint32_t kind = static_cast<uint32_t>(osFrameKindT::Data);
    uint32_t byteCount = 4;
    uint32_t marks = OS_FRAME_TAKEN_AHEAD;
    size_t payloadSize = 4;
};

struct rawPackT {
    const char *what;
    std::vector<innerFrameT> frames;
    int countChange = 0;      // added to the frame count the pack gives
    int byteCountChange = 0;  // added to its byte count
    size_t extra = 0;         // bytes after the frames
    bool descriptor = false;  // an eventfd rides along
};

// Writes the pack (sequence 30) and then a plain frame (sequence 31) on
// the sending end's data socket.
void RawSendPackAndNext(int data, const rawPackT &pack)
{
    std::vector<uint8_t> bytes(OS_FRAME_HEADER_SIZE);
    for (const innerFrameT &frame : pack.frames) {
        const size_t at = bytes.size();
        bytes.resize(at + OS_FRAME_HEADER_SIZE + frame.payloadSize, 0x5A);
        OsPutU32(bytes.data() + at, frame.kind);
        OsPutU32(bytes.data() + at + 4, 20);
        OsPutU32(bytes.data() + at + 8, frame.byteCount);
        OsPutU32(bytes.data() + at + 12, frame.marks);
    }
    bytes.resize(bytes.size() + pack.extra, 0);
    OsPutU32(bytes.data(), static_cast<uint32_t>(osFrameKindT::Pack));
    OsPutU32(bytes.data() + 4, 30);
    OsPutU32(bytes.data() + 8,
             static_cast<uint32_t>(bytes.size() - OS_FRAME_HEADER_SIZE + pack.byteCountChange));
    OsPutU32(bytes.data() + 12, static_cast<uint32_t>(pack.frames.size() + pack.countChange));
    ASSERT_TRUE(RawRecordSend(data, bytes, pack.descriptor));
    uint8_t next[OS_FRAME_HEADER_SIZE + 4] = {};
    OsPutU32(next, static_cast<uint32_t>(osFrameKindT::Data));
    OsPutU32(next + 4, 31);
    OsPutU32(next + 8, 4);
    ASSERT_EQ(::send(data, next, sizeof next, MSG_DONTWAIT), static_cast<ssize_t>(sizeof next));
}


}  // namespace

TEST(OsConnectionPack, PacksThatDoNotHoldTogetherAreRefused)
{
    const innerFrameT good;
    const size_t tooMuch = OS_FRAME_PACK_PAYLOAD_MAX / (OS_FRAME_HEADER_SIZE + 4) + 1;
    const rawPackT packs[] = {
        {"with no frames", {}},
        {"counting a frame more", {good, good}, 1},
        {"counting a frame less", {good, good}, -1},
        {"with a frame of another kind", {good, {static_cast<uint32_t>(osFrameKindT::Reference)}}},
        {"with a frame that awaits an answer", {good, {.marks = 0}}},
        {"with a frame beyond the pack", {good, {.byteCount = 40}}},
        {"with bytes after its frames", {good, good}, 0, 0, 3},
        {"whose byte count is not its size", {good, good}, 0, 1},
        {"longer than a pack may be", std::vector<innerFrameT>(tooMuch, good)},
        {"with a descriptor", {good, good}, 0, 0, 0, true},
    };
    // A buffer the whole read serves, and one too large for it (looked at first).
    for (const uint32_t capacity : {64u, static_cast<uint32_t>(OS_FRAME_TAKE_PAYLOAD_MAX + 1)}) {
        for (const rawPackT &pack : packs) {
            SCOPED_TRACE(std::string(pack.what) + (capacity == 64 ? ", read whole" : ", looked at"));
            ASSERT_TRUE(RunBounded([&] {
                pairT pair;
                std::shared_ptr<osConnectionRecordT> sender = RecordOf(pair.sending);
                RawSendPackAndNext(sender->data.Get(), pack);

                std::vector<uint8_t> bytes(capacity);
                osBufferT in{OS_BUFFER_SUPPLIED, bytes.data(), capacity, 0};
                EXPECT_EQ(OsConnectionReceive(pair.receiving, &in), FrameMalformed);
                uint32_t sequence = 0;
                osErrorT status = Success;
                ASSERT_TRUE(AnswerTaken(sender->ack.Get(), &sequence, &status));
                EXPECT_EQ(sequence, 30u);
                EXPECT_EQ(status, FrameMalformed);
                EXPECT_EQ(PendingCount(pair.receiving), 0u);

                // Nothing of the pack is left and the next frame comes whole.
                in = osBufferT{OS_BUFFER_SUPPLIED, bytes.data(), capacity, 0};
                EXPECT_EQ(OsConnectionReceive(pair.receiving, &in), Success);
                EXPECT_EQ(in.transferred, 4u);
                ASSERT_TRUE(AnswerTaken(sender->ack.Get(), &sequence, &status));
                EXPECT_EQ(sequence, 31u);
            }));
        }
    }
}
