// Messages between threads over connection pairs: copy and reference
// transfers, the frames on the wire, objects passed along, a peer that is
// gone, and received messages that do not hold together.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "os.h"
#include "svr_event.h"
#include "svr_message.h"
#include "svr_message_int.h"
#include "utl_container.h"
#include "utl_memory.h"

namespace {

using bytesT = std::vector<uint8_t>;
using namespace std::chrono_literals;

constexpr auto pairDeadline_f = 10s;

// Runs two bodies at once, each on a framework thread of its own. Past the
// deadline the connection ends are closed, which ends any send or receive
// still waiting on them, and the test fails.
void runPair(std::vector<osObjectT> ends, const std::function<void()> &first,
             const std::function<void()> &second)
{
    auto start = [](const std::function<void()> &body, std::promise<void> &done) {
        return std::thread([&body, &done] {
            if (SvrThreadAdopt(SVR_THREAD_KIND_FRAMEWORK) == SVR_STATUS_SUCCESS)
                body();
            else
                ADD_FAILURE() << "SvrThreadAdopt failed";
            done.set_value();
        });
    };
    std::promise<void> firstDone;
    std::promise<void> secondDone;
    std::thread a = start(first, firstDone);
    std::thread b = start(second, secondDone);
    const auto deadline = std::chrono::steady_clock::now() + pairDeadline_f;
    const bool late = firstDone.get_future().wait_until(deadline) != std::future_status::ready ||
                      secondDone.get_future().wait_until(deadline) != std::future_status::ready;
    if (late) {
        ADD_FAILURE() << "threads still waiting after the deadline";
        for (osObjectT end : ends)
            OsObjectClose(end);
    }
    a.join();
    b.join();
}

struct pairT {
    osObjectT a = 0;
    osObjectT b = 0;
    pairT() { EXPECT_EQ(OsConnectionCreatePair(&a, &b), Success); }
    ~pairT()
    {
        OsObjectClose(a);
        OsObjectClose(b);
    }
};

uint32_t trapsRecorded()
{
    std::vector<osExceptionT> history(64);
    const uint32_t count = OsExceptionHistoryGet(history.data(), history.size());
    uint32_t traps = 0;
    for (uint32_t i = 0; i < count; ++i)
        traps += history[i].code == (OS_EXCEPTION_RECOVERABLE | 3) ? 1 : 0;
    return traps;
}

bytesT pattern(size_t length)
{
    bytesT data(length);
    for (size_t i = 0; i < length; ++i)
        data[i] = uint8_t(i * 13 + 1);
    return data;
}

int pointerTarget_f = 0;

// A message of every plain kind of element, spanning three blocks.
svrHandleT everyKindCreate()
{
    svrHandleT handle = 0;
    const bytesT bytes = pattern(1000);
    EXPECT_EQ(MsgCreate(&handle), SVR_STATUS_SUCCESS);
    EXPECT_EQ(SvrMsgTransHeaderSet(handle, 4, 0x02000007, 0x03000009, 0x0102), SVR_STATUS_SUCCESS);
    EXPECT_EQ(MsgAddValue(handle, 0xDEADBEEF), SVR_STATUS_SUCCESS);
    EXPECT_EQ(MsgAddString(handle, "abc"), SVR_STATUS_SUCCESS);
    EXPECT_EQ(MsgAddBytes(handle, bytes.data(), bytes.size()), SVR_STATUS_SUCCESS);
    EXPECT_EQ(MsgAddByte(handle, 0x7F), SVR_STATUS_SUCCESS);
    EXPECT_EQ(MsgAddBoolean(handle, TRUE), SVR_STATUS_SUCCESS);
    EXPECT_EQ(MsgAddStructure(handle, "\x01\x02\x03", 3), SVR_STATUS_SUCCESS);
    EXPECT_EQ(MsgAddPointer(handle, &pointerTarget_f), SVR_STATUS_SUCCESS);
    return handle;
}

// Reads back what everyKindCreate added, in order, and nothing more.
void everyKindCheck(svrHandleT handle)
{
    svrMsgTransHeaderT header = {};
    ASSERT_EQ(SvrMsgTransHeaderGet(handle, &header), SVR_STATUS_SUCCESS);
    EXPECT_EQ(header.type, 4u);
    EXPECT_EQ(header.clientHandle, 0x02000007u);
    EXPECT_EQ(header.serverHandle, 0x03000009u);
    EXPECT_EQ(header.primitive, 0x0102);

    valueT value = 0;
    char *text = nullptr;
    void *bytes = nullptr;
    uint32_t length = 0;
    uint8_t byte = 0;
    BOOL boolean = FALSE;
    uint8_t structure[3] = {};
    void *pointer = nullptr;
    ASSERT_EQ(MsgRemoveValue(handle, &value), SVR_STATUS_SUCCESS);
    EXPECT_EQ(value, 0xDEADBEEFu);
    ASSERT_EQ(MsgRemoveString(handle, &text), SVR_STATUS_SUCCESS);
    EXPECT_STREQ(text, "abc");
    UtlFree(text);
    ASSERT_EQ(MsgRemoveBytes(handle, &bytes, &length), SVR_STATUS_SUCCESS);
    ASSERT_EQ(length, 1000u);
    EXPECT_EQ(bytesT(static_cast<uint8_t *>(bytes), static_cast<uint8_t *>(bytes) + 1000),
              pattern(1000));
    UtlFree(bytes);
    ASSERT_EQ(MsgRemoveByte(handle, &byte), SVR_STATUS_SUCCESS);
    EXPECT_EQ(byte, 0x7F);
    ASSERT_EQ(MsgRemoveBoolean(handle, &boolean), SVR_STATUS_SUCCESS);
    EXPECT_EQ(boolean, TRUE);
    ASSERT_EQ(MsgRemoveStructure(handle, structure, sizeof(structure)), SVR_STATUS_SUCCESS);
    EXPECT_EQ(structure[2], 3);
    ASSERT_EQ(MsgRemovePointer(handle, &pointer), SVR_STATUS_SUCCESS);
    EXPECT_EQ(pointer, &pointerTarget_f);
    EXPECT_EQ(MsgRemoveValue(handle, &value), SVR_STATUS_NO_PARAMETER);
}

class SvrMessageTransfer : public testing::TestWithParam<uint32_t> {};

TEST_P(SvrMessageTransfer, RebuildsTheSameElementsReadOnly)
{
    const uint32_t method = GetParam();
    pairT ends;
    uint32_t sentLength = 0;
    runPair(
        {ends.a, ends.b},
        [&] {
            svrThreadContextT *context = SvrThreadContextGet();
            const svrHandleT handle = everyKindCreate();
            ASSERT_EQ(MsgLengthGet(handle, &sentLength), SVR_STATUS_SUCCESS);
            osBufferT descriptor = {};
            EXPECT_EQ(SvrMsgTransmit(handle, ends.a, &descriptor, method, context),
                      SVR_STATUS_SUCCESS);
            EXPECT_EQ(MsgClose(handle), SVR_STATUS_INVALID_HANDLE);
        },
        [&] {
            svrThreadContextT *context = SvrThreadContextGet();
            osBufferT descriptor = {};
            svrHandleT handle = 0;
            ASSERT_EQ(SvrMsgReceiveSynchronous(context, ends.b, &descriptor, method, &handle),
                      SVR_STATUS_SUCCESS);
            EXPECT_EQ(SvrGetHandleType(handle), SVR_HANDLE_TYPE_MESSAGE);
            uint32_t length = 0;
            EXPECT_EQ(MsgLengthGet(handle, &length), SVR_STATUS_SUCCESS);
            EXPECT_EQ(length, 1172u);
            EXPECT_EQ(MsgAddValue(handle, 1), SVR_STATUS_MESSAGE_NOT_CLEARED);
            everyKindCheck(handle);
            ASSERT_EQ(MsgClear(handle), SVR_STATUS_SUCCESS);
            EXPECT_EQ(MsgAddValue(handle, 1), SVR_STATUS_SUCCESS);
            EXPECT_EQ(MsgClose(handle), SVR_STATUS_SUCCESS);
        });
    EXPECT_EQ(sentLength, 1172u);
}

INSTANTIATE_TEST_SUITE_P(Methods, SvrMessageTransfer,
                         testing::Values(SVR_COMM_METHOD_COPY, SVR_COMM_METHOD_REFERENCE),
                         [](const testing::TestParamInfo<uint32_t> &info) {
                             return info.param == SVR_COMM_METHOD_COPY ? "Copy" : "Reference";
                         });

// One traced frame: its kind, its byte count and the payload bytes.
struct frameT {
    std::string kind;
    uint32_t bytes = 0;
    bytesT payload;
};

std::vector<frameT> framesParse(const std::string &trace)
{
    std::vector<frameT> frames;
    std::istringstream lines(trace);
    std::string line;
    bytesT dump;
    auto flush = [&frames, &dump] {
        if (!frames.empty() && dump.size() >= 16)
            frames.back().payload.assign(dump.begin() + 16, dump.end());
        dump.clear();
    };
    while (std::getline(lines, line)) {
        if (line.rfind("frame ", 0) == 0) {
            flush();
            frameT frame;
            const size_t kind = line.find("kind=");
            const size_t bytes = line.find("bytes=");
            frame.kind = line.substr(kind + 5, line.find(' ', kind) - kind - 5);
            frame.bytes = uint32_t(std::stoul(line.substr(bytes + 6)));
            frames.push_back(frame);
        } else if (line.rfind("  ", 0) == 0 && line.find(':') != std::string::npos) {
            std::istringstream hex(line.substr(line.find(':') + 1));
            std::string byte;
            while (hex >> byte)
                dump.push_back(uint8_t(std::stoul(byte, nullptr, 16)));
        }
    }
    flush();
    return frames;
}

TEST(SvrMessageTransferFrames, CopyOfOneThousandBytesIsThreeFrames)
{
    pairT ends;
    setenv("QUILLON_FRAME_TRACE", "1", 1);
    testing::internal::CaptureStderr();
    runPair(
        {ends.a, ends.b},
        [&] {
            svrHandleT handle = 0;
            const bytesT bytes = pattern(1000);
            ASSERT_EQ(MsgCreate(&handle), SVR_STATUS_SUCCESS);
            ASSERT_EQ(MsgAddBytes(handle, bytes.data(), bytes.size()), SVR_STATUS_SUCCESS);
            osBufferT descriptor = {};
            EXPECT_EQ(SvrMsgTransmit(handle, ends.a, &descriptor, SVR_COMM_METHOD_COPY,
                                     SvrThreadContextGet()),
                      SVR_STATUS_SUCCESS);
        },
        [&] {
            osBufferT descriptor = {};
            svrHandleT handle = 0;
            EXPECT_EQ(SvrMsgReceiveSynchronous(SvrThreadContextGet(), ends.b, &descriptor,
                                               SVR_COMM_METHOD_COPY, &handle),
                      SVR_STATUS_SUCCESS);
            MsgClose(handle);
        });
    const std::string trace = testing::internal::GetCapturedStderr();
    unsetenv("QUILLON_FRAME_TRACE");

    const std::vector<frameT> frames = framesParse(trace);
    ASSERT_EQ(frames.size(), 3u) << trace;
    const uint32_t sizes[] = {512, 512, 76};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(frames[i].kind, "data");
        EXPECT_EQ(frames[i].bytes, sizes[i]);
        EXPECT_EQ(frames[i].payload.size(), sizes[i]);
    }
    const bytesT &first = frames[0].payload;
    ASSERT_GE(first.size(), 60u);
    EXPECT_EQ(UtlWireGetU32(&first[SVR_MSG_AT_TOTAL_LENGTH]), 1100u);
    EXPECT_EQ(UtlWireGetU32(&first[SVR_MSG_AT_FIRST_BLOCK + SVR_MSG_BLOCK_AT_USED]), 452u);
    EXPECT_EQ(bytesT(first.begin() + 60, first.begin() + 68), (bytesT{0, 5, 0, 1, 0, 0, 0x03, 0xE8}));
    EXPECT_NE(UtlWireGetU32(&first[SVR_MSG_AT_FIRST_BLOCK + SVR_MSG_BLOCK_AT_NEXT]), 0u);
    EXPECT_EQ(UtlWireGetU32(&frames[1].payload[SVR_MSG_BLOCK_AT_USED]), 496u);
    EXPECT_EQ(UtlWireGetU32(&frames[2].payload[SVR_MSG_BLOCK_AT_USED]), 60u);
    EXPECT_EQ(UtlWireGetU32(&frames[2].payload[SVR_MSG_BLOCK_AT_NEXT]), 0u);
}

TEST(SvrMessageTransferFrames, QueueSlotReceivesIntoTheCallersBuffer)
{
    pairT ends;
    std::array<uint8_t, 512> slot = {};
    runPair(
        {ends.a, ends.b},
        [&] {
            svrHandleT handle = 0;
            ASSERT_EQ(MsgCreate(&handle), SVR_STATUS_SUCCESS);
            ASSERT_EQ(SvrMsgTransHeaderSet(handle, 10, 0x04000001, 0, 3), SVR_STATUS_SUCCESS);
            ASSERT_EQ(MsgAddString(handle, "event"), SVR_STATUS_SUCCESS);
            osBufferT descriptor = {};
            EXPECT_EQ(SvrMsgTransmit(handle, ends.a, &descriptor, SVR_COMM_METHOD_COPY,
                                     SvrThreadContextGet()),
                      SVR_STATUS_SUCCESS);
        },
        [&] {
            osBufferT descriptor = {0, slot.data(), 0, 0};
            svrHandleT handle = 0;
            ASSERT_EQ(SvrMsgReceiveSynchronous(SvrThreadContextGet(), ends.b, &descriptor,
                                               SVR_COMM_METHOD_NOT_SET, &handle),
                      SVR_STATUS_SUCCESS);
            EXPECT_EQ(descriptor.buffer, slot.data());
            char text[8] = {};
            EXPECT_EQ(MsgRemoveStringBounded(handle, text, sizeof(text)), SVR_STATUS_SUCCESS);
            EXPECT_STREQ(text, "event");
            EXPECT_EQ(MsgAddValue(handle, 1), SVR_STATUS_MESSAGE_NOT_CLEARED);
            MsgClose(handle);
        });
    EXPECT_EQ(UtlWireGetU32(&slot[SVR_MSG_AT_TYPE]), 10u);
}

TEST(SvrMessageTransferFrames, PeerGoneLosesTheMessage)
{
    const uint32_t methods[] = {SVR_COMM_METHOD_COPY, SVR_COMM_METHOD_REFERENCE};
    for (uint32_t method : methods) {
        SCOPED_TRACE(method);
        osObjectT a = 0;
        osObjectT b = 0;
        ASSERT_EQ(OsConnectionCreatePair(&a, &b), Success);
        ASSERT_EQ(OsObjectClose(b), Success);
        std::thread([a, method] {
            ASSERT_EQ(SvrThreadAdopt(SVR_THREAD_KIND_FRAMEWORK), SVR_STATUS_SUCCESS);
            svrHandleT handle = 0;
            ASSERT_EQ(MsgCreate(&handle), SVR_STATUS_SUCCESS);
            ASSERT_EQ(MsgAddValue(handle, 1), SVR_STATUS_SUCCESS);
            osBufferT descriptor = {};
            EXPECT_EQ(SvrMsgTransmit(handle, a, &descriptor, method, SvrThreadContextGet()),
                      SVR_STATUS_COMMUNICATION_CHANNEL_LOST);
            EXPECT_EQ(MsgClose(handle), SVR_STATUS_INVALID_HANDLE);
            EXPECT_EQ(SvrMsgTransmit(handle, a, &descriptor, method, SvrThreadContextGet()),
                      SVR_STATUS_INVALID_HANDLE);
        }).join();
        OsObjectClose(a);
    }
}

TEST(SvrMessageTransferFrames, SemaphoresAndConnectionEndsWorkOnTheReceivingSide)
{
    pairT ends;
    osObjectT semaphore = 0;
    osObjectT passedEnd = 0;
    osObjectT keptEnd = 0;
    ASSERT_EQ(OsSemaphoreCreateCounting(0, &semaphore), Success);
    ASSERT_EQ(OsConnectionCreatePair(&passedEnd, &keptEnd), Success);
    runPair(
        {ends.a, ends.b, passedEnd, keptEnd},
        [&] {
            svrThreadContextT *context = SvrThreadContextGet();
            svrHandleT semaphoreHandle = 0;
            ASSERT_EQ(SvrSemaphoreEventRecordAdd(context, semaphore, &semaphoreHandle),
                      SVR_STATUS_SUCCESS);
            svrHandleT handle = 0;
            ASSERT_EQ(MsgCreate(&handle), SVR_STATUS_SUCCESS);
            ASSERT_EQ(MsgAddValue(handle, 1), SVR_STATUS_SUCCESS);
            ASSERT_EQ(MsgAddOsObject(handle, semaphore), SVR_STATUS_SUCCESS);
            ASSERT_EQ(MsgAddOsObjectByHandle(handle, semaphoreHandle), SVR_STATUS_SUCCESS);
            ASSERT_EQ(MsgAddOsObject(handle, passedEnd), SVR_STATUS_SUCCESS);
            ASSERT_EQ(MsgAddValue(handle, 2), SVR_STATUS_SUCCESS);
            EXPECT_EQ(MsgAddOsObjectByHandle(handle, 0x0C00FFFF), SVR_STATUS_INVALID_HANDLE);
            osBufferT descriptor = {};
            ASSERT_EQ(SvrMsgTransmit(handle, ends.a, &descriptor, SVR_COMM_METHOD_COPY, context),
                      SVR_STATUS_SUCCESS);
            // Only the receiver holds the passed end now: a frame sent on the
            // kept end reaches it.
            OsObjectClose(passedEnd);
            uint8_t ping[4] = {'p', 'i', 'n', 'g'};
            osBufferT frame = {OS_BUFFER_COPY, ping, sizeof(ping), 0};
            EXPECT_EQ(OsConnectionSend(keptEnd, &frame), Success);
        },
        [&] {
            svrThreadContextT *context = SvrThreadContextGet();
            osBufferT descriptor = {};
            svrHandleT handle = 0;
            ASSERT_EQ(SvrMsgReceiveSynchronous(context, ends.b, &descriptor, SVR_COMM_METHOD_COPY,
                                               &handle),
                      SVR_STATUS_SUCCESS);
            valueT value = 0;
            osObjectT received = 0;
            svrHandleT semaphoreHandle = 0;
            osObjectT end = 0;
            ASSERT_EQ(MsgRemoveValue(handle, &value), SVR_STATUS_SUCCESS);
            ASSERT_EQ(MsgRemoveOsObject(handle, &received), SVR_STATUS_SUCCESS);
            EXPECT_EQ(OsSemaphoreRelease(received), Success);
            ASSERT_EQ(MsgRemoveOsObjectAsHandle(handle, &semaphoreHandle), SVR_STATUS_SUCCESS);
            const svrSemaphoreEventT *record = SvrSemaphoreEventFind(context, semaphoreHandle);
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(ReleaseSemaphore(record->semaphore), Success);
            ASSERT_EQ(MsgRemoveOsObject(handle, &end), SVR_STATUS_SUCCESS);
            ASSERT_EQ(MsgRemoveValue(handle, &value), SVR_STATUS_SUCCESS);
            EXPECT_EQ(value, 2u);
            uint8_t ping[8] = {};
            osBufferT frame = {OS_BUFFER_COPY, ping, sizeof(ping), 0};
            ASSERT_EQ(OsConnectionReceive(end, &frame), Success);
            EXPECT_EQ(std::string(reinterpret_cast<char *>(ping), frame.transferred), "ping");
            MsgClose(handle);
            OsObjectClose(received);
            OsObjectClose(end);
        });
    uint32_t value = 0;
    EXPECT_EQ(OsSemaphoreGetValue(semaphore, &value), Success);
    EXPECT_EQ(value, 2u);
    OsObjectClose(semaphore);
    OsObjectClose(keptEnd);
}

// ---------------------------------------------------------------- received messages that do not hold together

// The frames a copy transfer of the message sends, taken from its blocks.
std::vector<bytesT> framesOf(svrHandleT handle)
{
    svrMsgT *message = nullptr;
    EXPECT_EQ(SvrMsgFind(handle, nullptr, &message), SVR_STATUS_SUCCESS);
    std::vector<bytesT> frames;
    const uint8_t *image = message->image.data();
    frames.emplace_back(image, image + SVR_MSG_HEAD_SIZE + SvrMsgBlockUsed(&message->first));
    for (const svrMsgBlockT *block = message->first.next; block != nullptr; block = block->next)
        frames.emplace_back(block->header,
                            block->header + SVR_MSG_BLOCK_HEAD_SIZE + SvrMsgBlockUsed(block));
    return frames;
}

// Value 5 at data offset 0, "hello" at 12 (its NUL at 25), 1000 bytes at 28
// (length word at 32): three blocks, 1128 bytes in all.
std::vector<bytesT> goodFrames()
{
    svrHandleT handle = 0;
    const bytesT bytes = pattern(1000);
    EXPECT_EQ(MsgCreate(&handle), SVR_STATUS_SUCCESS);
    EXPECT_EQ(MsgAddValue(handle, 5), SVR_STATUS_SUCCESS);
    EXPECT_EQ(MsgAddString(handle, "hello"), SVR_STATUS_SUCCESS);
    EXPECT_EQ(MsgAddBytes(handle, bytes.data(), bytes.size()), SVR_STATUS_SUCCESS);
    std::vector<bytesT> frames = framesOf(handle);
    MsgClose(handle);
    return frames;
}

struct corruptionT {
    const char *name;
    void (*apply)(std::vector<bytesT> &frames);
};

constexpr uint32_t data_f = SVR_MSG_HEAD_SIZE;

const corruptionT corruptions_f[] = {
    {"frame shorter than the header", [](auto &f) { f[0].resize(40); }},
    {"used beyond the frame",
     [](auto &f) { UtlWirePutU32(&f[0][SVR_MSG_AT_FIRST_BLOCK + SVR_MSG_BLOCK_AT_USED], 456); }},
    {"used short of the frame",
     [](auto &f) { UtlWirePutU32(&f[0][SVR_MSG_AT_FIRST_BLOCK + SVR_MSG_BLOCK_AT_USED], 448); }},
    {"first capacity", [](auto &f) { UtlWirePutU32(&f[0][SVR_MSG_AT_FIRST_BLOCK + 12], 4096); }},
    {"element data past the chain", [](auto &f) { UtlWirePutU32(&f[0][data_f + 32], 0x7FFFFFF0); }},
    {"string without its NUL", [](auto &f) { f[0][data_f + 25] = 'x'; }},
    {"unknown tag", [](auto &f) { UtlWirePutU16(&f[0][data_f], 12); }},
    {"value of 8 bytes", [](auto &f) { UtlWirePutU32(&f[0][data_f + 4], 8); }},
    {"index out of order", [](auto &f) { UtlWirePutU16(&f[0][data_f + 14], 5); }},
    {"element count", [](auto &f) { UtlWirePutU16(&f[0][SVR_MSG_AT_COUNT], 2); }},
    {"objects announced, none added", [](auto &f) { f[0][SVR_MSG_AT_OBJECT_COUNT] = 1; }},
    {"total length short of the chain",
     [](auto &f) { UtlWirePutU32(&f[0][SVR_MSG_AT_TOTAL_LENGTH], 600); }},
    {"total length beyond the chain",
     [](auto &f) { UtlWirePutU32(&f[0][SVR_MSG_AT_TOTAL_LENGTH], 2000); }},
    {"total length beyond any message",
     [](auto &f) { UtlWirePutU32(&f[0][SVR_MSG_AT_TOTAL_LENGTH], 0xFFFFFFF0); }},
    {"further block capacity",
     [](auto &f) { UtlWirePutU32(&f[1][SVR_MSG_BLOCK_AT_CAPACITY], 1000); }},
    {"further block used not a word multiple",
     [](auto &f) {
         UtlWirePutU32(&f[2][SVR_MSG_BLOCK_AT_USED], 86);
         f[2].resize(16 + 86);
     }},
    {"last block announces another",
     [](auto &f) { UtlWirePutU32(&f[2][SVR_MSG_BLOCK_AT_NEXT], 7); }},
};

TEST(SvrMessageReceiveCheck, BadMessagesAreDroppedWithRecoverableTrap)
{
    for (const corruptionT &corruption : corruptions_f) {
        SCOPED_TRACE(corruption.name);
        pairT ends;
        const uint32_t traps = trapsRecorded();
        runPair(
            {ends.a, ends.b},
            [&] {
                std::vector<bytesT> frames = goodFrames();
                corruption.apply(frames);
                // The receiver stops at the bad part and closes its end;
                // frames it never took answer "peer gone".
                for (bytesT &frame : frames) {
                    osBufferT descriptor = {OS_BUFFER_COPY, frame.data(), uint32_t(frame.size()), 0};
                    if (OsConnectionSend(ends.a, &descriptor) != Success)
                        break;
                }
            },
            [&] {
                svrThreadContextT *context = SvrThreadContextGet();
                osBufferT descriptor = {};
                svrHandleT handle = 0;
                EXPECT_EQ(SvrMsgReceiveSynchronous(context, ends.b, &descriptor,
                                                   SVR_COMM_METHOD_COPY, &handle),
                          SVR_STATUS_COMMUNICATION_CHANNEL_LOST);
                EXPECT_EQ(handle, 0u);
                EXPECT_EQ(descriptor.buffer, nullptr);
                EXPECT_EQ(UtlContainerSortedCount(context->messageTable), 0u);
                OsObjectClose(ends.b);
            });
        EXPECT_EQ(trapsRecorded(), traps + 1);
    }
}

TEST(SvrMessageReceiveCheck, GoodFramesSentByHandPass)
{
    pairT ends;
    runPair(
        {ends.a, ends.b},
        [&] {
            for (bytesT &frame : goodFrames()) {
                osBufferT descriptor = {OS_BUFFER_COPY, frame.data(), uint32_t(frame.size()), 0};
                ASSERT_EQ(OsConnectionSend(ends.a, &descriptor), Success);
            }
        },
        [&] {
            svrHandleT handle = 0;
            osBufferT descriptor = {};
            ASSERT_EQ(SvrMsgReceiveSynchronous(SvrThreadContextGet(), ends.b, &descriptor,
                                               SVR_COMM_METHOD_COPY, &handle),
                      SVR_STATUS_SUCCESS);
            valueT value = 0;
            EXPECT_EQ(MsgRemoveValue(handle, &value), SVR_STATUS_SUCCESS);
            EXPECT_EQ(value, 5u);
            MsgClose(handle);
        });
}

TEST(SvrMessageReceiveCheck, BadMessageByReferenceIsAFrameworkError)
{
    pairT ends;
    const uint32_t traps = trapsRecorded();
    runPair(
        {ends.a, ends.b},
        [&] {
            svrHandleT handle = 0;
            ASSERT_EQ(MsgCreate(&handle), SVR_STATUS_SUCCESS);
            ASSERT_EQ(MsgAddValue(handle, 1), SVR_STATUS_SUCCESS);
            svrMsgT *message = nullptr;
            ASSERT_EQ(SvrMsgFind(handle, nullptr, &message), SVR_STATUS_SUCCESS);
            UtlWirePutU16(message->image.data() + SVR_MSG_AT_COUNT, 3);
            osBufferT descriptor = {};
            EXPECT_EQ(SvrMsgTransmit(handle, ends.a, &descriptor, SVR_COMM_METHOD_REFERENCE,
                                     SvrThreadContextGet()),
                      SVR_STATUS_SUCCESS);
        },
        [&] {
            svrHandleT handle = 0;
            osBufferT descriptor = {};
            EXPECT_EQ(SvrMsgReceiveSynchronous(SvrThreadContextGet(), ends.b, &descriptor,
                                               SVR_COMM_METHOD_REFERENCE, &handle),
                      SVR_STATUS_FRAMEWORK_ERROR);
        });
    EXPECT_EQ(trapsRecorded(), traps + 1);
}

}  // namespace
