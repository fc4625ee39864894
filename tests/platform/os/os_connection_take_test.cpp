// A receive of data reads the peer's frame whole in one call when its buffer
// is small enough: bad frames get the same refusal and answer as when the
// frame is looked at first, and an object frame read that way still waits
// for the object receive, for watchers too.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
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

std::shared_ptr<osConnectionRecordT> RecordOf(osObjectT end)
{
    std::shared_ptr<osConnectionRecordT> record;
    EXPECT_EQ(OsObjectFindKind(end, osKindT::Connection, &record), Success);
    return record;
}

struct rawFrameT {
    const char *what;
    uint32_t kind;
    uint32_t sequence;
    uint32_t byteCount;
    size_t payloadSize;  // bytes that follow the header
    bool descriptor;     // an eventfd rides along
    size_t recordSize;   // 0: header and payload; else the record is cut to this
    osErrorT refusal;
    bool answered;
};

// Writes the frame on the sending end's data socket as a peer would.
void RawSend(int data, const rawFrameT &frame)
{
    std::vector<uint8_t> bytes(OS_FRAME_HEADER_SIZE + frame.payloadSize, 0x6B);
    OsPutU32(bytes.data(), frame.kind);
    OsPutU32(bytes.data() + 4, frame.sequence);
    OsPutU32(bytes.data() + 8, frame.byteCount);
    OsPutU32(bytes.data() + 12, 0);
    if (frame.kind == static_cast<uint32_t>(osFrameKindT::Reference)) {
        OsPutU32(bytes.data() + OS_FRAME_HEADER_SIZE, 1);  // no process of ours
    }
    const size_t size = frame.recordSize != 0 ? frame.recordSize : bytes.size();
    ASSERT_TRUE(RawRecordSend(data, {bytes.data(), size}, frame.descriptor));
}

}  // namespace

TEST(OsConnectionTake, BadFramesAreRefusedAsWhenLookedAtFirst)
{
    const size_t area = OS_FRAME_TAKE_PAYLOAD_MAX;
    const uint32_t data = static_cast<uint32_t>(osFrameKindT::Data);
    const rawFrameT frames[] = {
        {"shorter than a header", data, 1, 0, 0, false, 5, FrameMalformed, false},
        {"of no known kind", 9, 2, 4, 4, false, 0, FrameMalformed, true},
        {"count over its payload", data, 3, 10, 4, false, 0, FrameMalformed, true},
        {"count under its payload", data, 4, 2, 4, false, 0, FrameMalformed, true},
        {"data with a descriptor", data, 5, 4, 4, true, 0, FrameMalformed, true},
        {"longer than a whole read takes", data, 6, 64, area + 100, false, 0, FrameMalformed, true},
        {"a reference from elsewhere", static_cast<uint32_t>(osFrameKindT::Reference), 7, 16, 8,
         false, 0, ReferenceNotLocal, true},
    };
    // A buffer the whole read serves, and one too large for it (looked at first).
    for (const uint32_t capacity : {64u, static_cast<uint32_t>(area + 1)}) {
        for (const rawFrameT &frame : frames) {
            SCOPED_TRACE(std::string(frame.what) +
                         (capacity == 64 ? ", read whole" : ", looked at"));
            osObjectT sending = 0;
            osObjectT receiving = 0;
            ASSERT_EQ(OsConnectionCreatePair(&sending, &receiving), Success);
            std::shared_ptr<osConnectionRecordT> sender = RecordOf(sending);
            RawSend(sender->data.Get(), frame);
            RawSend(sender->data.Get(), {"next", data, 40, 4, 4, false, 0, Success, true});

            std::vector<uint8_t> bytes(capacity);
            osBufferT in{OS_BUFFER_SUPPLIED, bytes.data(), capacity, 0};
            EXPECT_EQ(OsConnectionReceive(receiving, &in), frame.refusal);
            uint32_t sequence = 0;
            osErrorT status = Success;
            const bool answered = AnswerTaken(sender->ack.Get(), &sequence, &status);
            EXPECT_EQ(answered, frame.answered);
            if (answered) {
                EXPECT_EQ(sequence, frame.sequence);
                EXPECT_EQ(status, frame.refusal);
            }
            // Nothing of the bad frame is left and the next one comes whole.
            in = osBufferT{OS_BUFFER_SUPPLIED, bytes.data(), capacity, 0};
            EXPECT_EQ(OsConnectionReceive(receiving, &in), Success);
            EXPECT_EQ(in.transferred, 4u);
            ASSERT_TRUE(AnswerTaken(sender->ack.Get(), &sequence, &status));
            EXPECT_EQ(sequence, 40u);
            EXPECT_EQ(status, Success);
            sender.reset();
            OsObjectClose(sending);
            OsObjectClose(receiving);
        }
    }
}

// The object frame a receive of data read is reported to an activity as the
// frame on the socket was, and once taken no longer rings.
TEST(OsConnectionTake, AKeptObjectFrameIsSeenByWatchersUntilTaken)
{
    ASSERT_TRUE(RunBounded([] {
        osObjectT sending = 0;
        osObjectT receiving = 0;
        ASSERT_EQ(OsConnectionCreatePair(&sending, &receiving), Success);
        osObjectT semaphore = 0;
        ASSERT_EQ(OsSemaphoreCreateCounting(0, &semaphore), Success);
        osErrorT sent = Failure;
        std::thread sender([&] { sent = OsConnectionSendObject(sending, semaphore); });

        uint32_t word = 0;
        osBufferT in{OS_BUFFER_SUPPLIED, &word, sizeof word, 0};
        EXPECT_EQ(OsConnectionReceive(receiving, &in), FrameKindMismatch);
        std::shared_ptr<osConnectionRecordT> record = RecordOf(receiving);
        {
            std::lock_guard guard(record->receiveLock);
            EXPECT_TRUE(record->kept.has_value());
        }

        osObjectT activity = 0;
        ASSERT_EQ(OsActivityCreate(OsThreadCurrent(), 10, FALSE, 0x73, &activity), Success);
        in = osBufferT{OS_BUFFER_SUPPLIED, &word, sizeof word, 0};
        ASSERT_EQ(OsAsyncReceive(receiving, activity, &in), Success);
        uintptr_t identification = 0;
        osErrorT completion = Success;
        ASSERT_EQ(OsActivityWaitAny(&identification, &completion), Success);
        EXPECT_EQ(completion, FrameKindMismatch);

        osObjectT received = 0;
        ASSERT_EQ(OsConnectionReceiveObject(receiving, &received), Success);
        sender.join();
        EXPECT_EQ(sent, Success);
        ASSERT_EQ(OsSemaphoreRelease(received), Success);
        EXPECT_EQ(OsSemaphoreTryWait(semaphore), Success);
        {
            std::lock_guard guard(record->receiveLock);
            EXPECT_FALSE(record->kept.has_value());
            EXPECT_FALSE(record->rung);
        }

        // The next receive waits for the next frame.
        in = osBufferT{OS_BUFFER_SUPPLIED, &word, sizeof word, 0};
        ASSERT_EQ(OsAsyncReceive(receiving, activity, &in), Success);
        BOOL completed = TRUE;
        ASSERT_EQ(OsActivityCheck(&completed, &identification, &completion), Success);
        EXPECT_FALSE(completed);
        uint32_t value = 0x01020304;
        std::thread after([&] {
            osBufferT out{OS_BUFFER_COPY, &value, sizeof value, 0};
            EXPECT_EQ(OsConnectionSend(sending, &out), Success);
        });
        ASSERT_EQ(OsActivityWaitAny(&identification, &completion), Success);
        EXPECT_EQ(completion, Success);
        EXPECT_EQ(word, value);
        after.join();

        record.reset();
        OsObjectClose(activity);
        OsObjectClose(received);
        OsObjectClose(semaphore);
        OsObjectClose(sending);
        OsObjectClose(receiving);
    }));
}
