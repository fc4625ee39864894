// Message elements: the byte image of the first and further blocks, removal
// rules, read-only messages, handles per thread.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "os.h"
#include "svr_message.h"
#include "svr_message_int.h"
#include "test_thread.h"
#include "utl_memory.h"

namespace {

using bytesT = std::vector<uint8_t>;

svrMsgT *record(svrHandleT handle)
{
    svrMsgT *message = nullptr;
    EXPECT_EQ(SvrMsgFind(handle, nullptr, &message), SVR_STATUS_SUCCESS);
    return message;
}

uint32_t word(svrHandleT handle, uint32_t offset)
{
    return UtlWireGetU32(record(handle)->image.data() + offset);
}

uint32_t totalLength(svrHandleT handle)
{
    uint32_t length = 0;
    EXPECT_EQ(MsgLengthGet(handle, &length), SVR_STATUS_SUCCESS);
    return length;
}

// The used bytes of each block along the chain.
std::vector<uint32_t> blocksUsed(svrHandleT handle)
{
    std::vector<uint32_t> used;
    for (const svrMsgBlockT *block = &record(handle)->first; block != nullptr; block = block->next)
        used.push_back(SvrMsgBlockUsed(block));
    return used;
}

// `length` bytes of the first block's data from `offset`.
bytesT firstData(svrHandleT handle, uint32_t offset, uint32_t length)
{
    const uint8_t *data = record(handle)->image.data() + SVR_MSG_HEAD_SIZE + offset;
    return bytesT(data, data + length);
}

uint32_t trapsRecorded()
{
    std::vector<osExceptionT> history(64);
    const uint32_t count = OsExceptionHistoryGet(history.data(), history.size());
    uint32_t traps = 0;
    for (uint32_t i = 0; i < count; ++i)
        traps += history[i].code == (OS_EXCEPTION_RECOVERABLE | 3) ? 1 : 0;
    return traps;
}

TEST(SvrMessage, NewMessageImage)
{
    RunOnFrameworkThread([] {
        svrHandleT handle = 0;
        ASSERT_EQ(MsgCreate(&handle), SVR_STATUS_SUCCESS);
        EXPECT_EQ(SvrGetHandleType(handle), SVR_HANDLE_TYPE_MESSAGE);
        const uint8_t *image = record(handle)->image.data();
        bytesT head(image, image + SVR_MSG_HEAD_SIZE);
        const bytesT expected = {
            uint8_t(handle >> 24), uint8_t(handle >> 16), uint8_t(handle >> 8), uint8_t(handle),
            0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // transaction header
            0, 0, 0, 0,                                      // count, reserved
            0, 0, 0, 60,                                     // total length
            0, 0, 0, 0,                                      // reserved
            0, 0, 0, 0,                                      // object count, reserved
            0, 0, 0, 1,                                      // write block: the first
            0, 0, 0, 1,                                      // read block: the first
            0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,              // next, used, read
            0, 0, 0x01, 0xC4,                                // capacity 452
        };
        EXPECT_EQ(head, expected);
        EXPECT_EQ(totalLength(handle), 60u);
        EXPECT_EQ(MsgClose(handle), SVR_STATUS_SUCCESS);
        EXPECT_EQ(MsgClose(handle), SVR_STATUS_INVALID_HANDLE);
    });
}

TEST(SvrMessage, ValueElementBytes)
{
    RunOnFrameworkThread([] {
        svrHandleT handle = 0;
        ASSERT_EQ(MsgCreate(&handle), SVR_STATUS_SUCCESS);
        ASSERT_EQ(MsgAddValue(handle, 0x01020304), SVR_STATUS_SUCCESS);
        EXPECT_EQ(totalLength(handle), 72u);
        EXPECT_EQ(SvrMsgCount(record(handle)), 1u);
        EXPECT_EQ(firstData(handle, 0, 12),
                  (bytesT{0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x04, 0x01, 0x02, 0x03, 0x04}));
        MsgClose(handle);
    });
}

TEST(SvrMessage, ElementSizesAndPadding)
{
    struct caseT {
        const char *name;
        svrStatusT (*add)(svrHandleT);
        bytesT element;  // header, data and padding as they must appear
    };
    const caseT cases[] = {
        {"string abc", [](svrHandleT h) { return MsgAddString(h, "abc"); },
         {0, 4, 0, 1, 0, 0, 0, 4, 'a', 'b', 'c', 0}},
        {"string abcd", [](svrHandleT h) { return MsgAddString(h, "abcd"); },
         {0, 4, 0, 1, 0, 0, 0, 5, 'a', 'b', 'c', 'd', 0, 0, 0, 0}},
        {"byte", [](svrHandleT h) { return MsgAddByte(h, 0xAB); },
         {0, 2, 0, 1, 0, 0, 0, 1, 0xAB, 0, 0, 0}},
        {"boolean unchanged", [](svrHandleT h) { return MsgAddBoolean(h, 7); },
         {0, 3, 0, 1, 0, 0, 0, 4, 0, 0, 0, 7}},
        {"empty bytes", [](svrHandleT h) { return MsgAddBytes(h, "", 0); },
         {0, 5, 0, 1, 0, 0, 0, 0}},
        {"structure", [](svrHandleT h) { return MsgAddStructure(h, "\x01\x02\x03\x04\x05", 5); },
         {0, 6, 0, 1, 0, 0, 0, 5, 1, 2, 3, 4, 5, 0, 0, 0}},
    };
    RunOnFrameworkThread([&cases] {
        for (const caseT &c : cases) {
            SCOPED_TRACE(c.name);
            svrHandleT handle = 0;
            ASSERT_EQ(MsgCreate(&handle), SVR_STATUS_SUCCESS);
            ASSERT_EQ(c.add(handle), SVR_STATUS_SUCCESS);
            EXPECT_EQ(totalLength(handle), 60 + c.element.size());
            EXPECT_EQ(blocksUsed(handle), std::vector<uint32_t>{uint32_t(c.element.size())});
            EXPECT_EQ(firstData(handle, 0, c.element.size()), c.element);
            MsgClose(handle);
        }
    });
}

TEST(SvrMessage, BytesSpanThreeBlocks)
{
    RunOnFrameworkThread([] {
        bytesT data(1000);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = uint8_t(i * 7);
        svrHandleT handle = 0;
        ASSERT_EQ(MsgCreate(&handle), SVR_STATUS_SUCCESS);
        ASSERT_EQ(MsgAddBytes(handle, data.data(), 1000), SVR_STATUS_SUCCESS);
        EXPECT_EQ(blocksUsed(handle), (std::vector<uint32_t>{452, 496, 60}));
        EXPECT_EQ(totalLength(handle), 1100u);
        // Next words carry the following block's number, 0 at the end; the
        // write block is the third.
        const svrMsgT *message = record(handle);
        const svrMsgBlockT *second = message->first.next;
        EXPECT_EQ(word(handle, SVR_MSG_AT_FIRST_BLOCK + SVR_MSG_BLOCK_AT_NEXT), 2u);
        EXPECT_EQ(UtlWireGetU32(second->header + SVR_MSG_BLOCK_AT_NEXT), 3u);
        EXPECT_EQ(UtlWireGetU32(second->next->header + SVR_MSG_BLOCK_AT_NEXT), 0u);
        EXPECT_EQ(SvrMsgBlockCapacity(second), 496u);
        EXPECT_EQ(word(handle, SVR_MSG_AT_WRITE_BLOCK), 3u);

        void *back = nullptr;
        uint32_t length = 0;
        ASSERT_EQ(MsgRemoveBytes(handle, &back, &length), SVR_STATUS_SUCCESS);
        ASSERT_EQ(length, 1000u);
        EXPECT_EQ(std::memcmp(back, data.data(), 1000), 0);
        UtlFree(back);
        MsgClose(handle);
    });
}

TEST(SvrMessage, HeaderNeverSplitAcrossBlocks)
{
    RunOnFrameworkThread([] {
        svrHandleT handle = 0;
        ASSERT_EQ(MsgCreate(&handle), SVR_STATUS_SUCCESS);
        const bytesT filler(440, 0x55);
        ASSERT_EQ(MsgAddBytes(handle, filler.data(), 440), SVR_STATUS_SUCCESS);  // 4 bytes left
        ASSERT_EQ(MsgAddValue(handle, 9), SVR_STATUS_SUCCESS);
        EXPECT_EQ(blocksUsed(handle), (std::vector<uint32_t>{448, 12}));
        EXPECT_EQ(totalLength(handle), 60u + 448 + 16 + 12);

        valueT value = 0;
        ASSERT_EQ(MsgRemoveBytesBounded(handle, nullptr, 0, nullptr), SVR_STATUS_NULL_POINTER);
        uint8_t sink[440];
        uint32_t length = 0;
        ASSERT_EQ(MsgRemoveBytesBounded(handle, sink, sizeof(sink), &length), SVR_STATUS_SUCCESS);
        ASSERT_EQ(MsgRemoveValue(handle, &value), SVR_STATUS_SUCCESS);
        EXPECT_EQ(value, 9u);
        MsgClose(handle);
    });
}

TEST(SvrMessage, WrongTagConsumesTheHeaderOnly)
{
    RunOnFrameworkThread([] {
        svrHandleT handle = 0;
        ASSERT_EQ(MsgCreate(&handle), SVR_STATUS_SUCCESS);
        ASSERT_EQ(MsgAddString(handle, "abc"), SVR_STATUS_SUCCESS);
        valueT value = 0;
        EXPECT_EQ(MsgRemoveValue(handle, &value), SVR_STATUS_INVALID_PARAMETER_TYPE);
        char *text = reinterpret_cast<char *>(1);
        EXPECT_EQ(MsgRemoveString(handle, &text), SVR_STATUS_NO_PARAMETER);
        EXPECT_EQ(text, nullptr);
        MsgClose(handle);
    });
}

TEST(SvrMessage, StructureLinkIsInvisibleAndEndConsumesNothing)
{
    struct recordT {
        uint32_t a;
        uint32_t b;
    };
    RunOnFrameworkThread([] {
        const recordT structure = {0x11111111, 0xA1B2C3D4};
        svrHandleT handle = 0;
        uint16_t index = 0;
        ASSERT_EQ(MsgCreate(&handle), SVR_STATUS_SUCCESS);
        ASSERT_EQ(MsgAddStructureIndexed(handle, &structure, sizeof(structure), &index),
                  SVR_STATUS_SUCCESS);
        EXPECT_EQ(index, 1);
        ASSERT_EQ(MsgAddValue(handle, 1), SVR_STATUS_SUCCESS);
        ASSERT_EQ(MsgAddStructureLink(handle, index, &structure, &structure.b), SVR_STATUS_SUCCESS);
        ASSERT_EQ(MsgAddValue(handle, 2), SVR_STATUS_SUCCESS);
        ASSERT_EQ(MsgAddStructureLink(handle, index, &structure, &structure.a), SVR_STATUS_SUCCESS);
        EXPECT_EQ(SvrMsgCount(record(handle)), 3u);

        // The link: tag 9, index 0, a copy of the field as the structure holds it.
        bytesT link = {0, 9, 0, 0, 0, 0, 0, 4};
        const auto *field = reinterpret_cast<const uint8_t *>(&structure.b);
        link.insert(link.end(), field, field + 4);
        EXPECT_EQ(firstData(handle, 16 + 12, 12), link);

        recordT back = {};
        valueT value = 0;
        ASSERT_EQ(MsgRemoveStructure(handle, &back, sizeof(back)), SVR_STATUS_SUCCESS);
        EXPECT_EQ(back.b, structure.b);
        ASSERT_EQ(MsgRemoveValue(handle, &value), SVR_STATUS_SUCCESS);
        EXPECT_EQ(value, 1u);
        ASSERT_EQ(MsgRemoveValue(handle, &value), SVR_STATUS_SUCCESS);
        EXPECT_EQ(value, 2u);

        // Only a link is left: 13, and the read position stays before it.
        const uint32_t readBefore = word(handle, SVR_MSG_AT_FIRST_BLOCK + SVR_MSG_BLOCK_AT_READ);
        EXPECT_EQ(MsgRemoveValue(handle, &value), SVR_STATUS_NO_PARAMETER);
        EXPECT_EQ(word(handle, SVR_MSG_AT_FIRST_BLOCK + SVR_MSG_BLOCK_AT_READ), readBefore);
        EXPECT_EQ(readBefore, 16u + 12 + 12 + 12);
        MsgClose(handle);
    });
}

TEST(SvrMessage, StructureLinkRefusals)
{
    RunOnFrameworkThread([] {
        uint32_t big[125] = {};  // 500 bytes: 444 in the first block, the rest in the second
        svrHandleT handle = 0;
        uint16_t index = 0;
        ASSERT_EQ(MsgCreate(&handle), SVR_STATUS_SUCCESS);
        ASSERT_EQ(MsgAddStructureIndexed(handle, big, sizeof(big), &index), SVR_STATUS_SUCCESS);
        ASSERT_EQ(MsgAddValue(handle, 5), SVR_STATUS_SUCCESS);

        const uint32_t traps = trapsRecorded();
        const auto *base = reinterpret_cast<const uint8_t *>(big);
        EXPECT_EQ(MsgAddStructureLink(handle, 1, base, base + 2), SVR_STATUS_MESSAGE_NOT_ALIGNED);
        EXPECT_EQ(trapsRecorded(), traps + 1);
        EXPECT_EQ(MsgAddStructureLink(handle, 1, base, base + 500), SVR_STATUS_PARAMETER_SIZE_TOO_SMALL);
        EXPECT_EQ(MsgAddStructureLink(handle, 1, base + 4, base), SVR_STATUS_PARAMETER_SIZE_TOO_SMALL);
        EXPECT_EQ(MsgAddStructureLink(handle, 1, base, base + 444), SVR_STATUS_MESSAGE_NOT_ALIGNED);
        EXPECT_EQ(MsgAddStructureLink(handle, 3, base, base), SVR_STATUS_INVALID_HANDLE);
        EXPECT_EQ(MsgAddStructureLink(handle, 2, base, base), SVR_STATUS_NO_PARAMETER);
        EXPECT_EQ(MsgAddStructureLink(handle, 1, base, base + 440), SVR_STATUS_SUCCESS);

        // Each search rewound: the structure still reads first. Once it is
        // read, the search starting after it finds none, and rewinds again.
        uint32_t back[125];
        EXPECT_EQ(MsgRemoveStructure(handle, back, sizeof(back)), SVR_STATUS_SUCCESS);
        EXPECT_EQ(word(handle, SVR_MSG_AT_READ_BLOCK), 2u);
        EXPECT_EQ(MsgAddStructureLink(handle, 1, base, base), SVR_STATUS_NO_PARAMETER);
        EXPECT_EQ(word(handle, SVR_MSG_AT_READ_BLOCK), 1u);
        EXPECT_EQ(word(handle, SVR_MSG_AT_FIRST_BLOCK + SVR_MSG_BLOCK_AT_READ), 0u);
        MsgClose(handle);
    });
}

TEST(SvrMessage, BoundedRemovals)
{
    RunOnFrameworkThread([] {
        svrHandleT handle = 0;
        ASSERT_EQ(MsgCreate(&handle), SVR_STATUS_SUCCESS);
        ASSERT_EQ(MsgAddString(handle, "hello"), SVR_STATUS_SUCCESS);
        ASSERT_EQ(MsgAddBytes(handle, "0123456789", 10), SVR_STATUS_SUCCESS);
        ASSERT_EQ(MsgAddString(handle, "fits"), SVR_STATUS_SUCCESS);
        ASSERT_EQ(MsgAddValue(handle, 77), SVR_STATUS_SUCCESS);

        char text[8];
        std::memset(text, 'x', sizeof(text));
        EXPECT_EQ(MsgRemoveStringBounded(handle, text, 4), SVR_STATUS_PARAMETER_SIZE_TOO_SMALL);
        EXPECT_STREQ(text, "hel");
        EXPECT_EQ(text[4], 'x');

        char bytes[8];
        std::memset(bytes, 'x', sizeof(bytes));
        uint32_t length = 0;
        EXPECT_EQ(MsgRemoveBytesBounded(handle, bytes, 4, &length), SVR_STATUS_PARAMETER_SIZE_TOO_SMALL);
        EXPECT_EQ(length, 10u);
        EXPECT_EQ(std::string(bytes, 5), "0123x");

        EXPECT_EQ(MsgRemoveStringBounded(handle, text, 5), SVR_STATUS_SUCCESS);
        EXPECT_STREQ(text, "fits");
        valueT value = 0;
        EXPECT_EQ(MsgRemoveValue(handle, &value), SVR_STATUS_SUCCESS);
        EXPECT_EQ(value, 77u);
        MsgClose(handle);
    });
}

TEST(SvrMessage, PointerRoundTrip)
{
    RunOnFrameworkThread([] {
        int target = 0;
        svrHandleT handle = 0;
        ASSERT_EQ(MsgCreate(&handle), SVR_STATUS_SUCCESS);
        EXPECT_EQ(MsgAddPointer(handle, nullptr), SVR_STATUS_NULL_POINTER);
        ASSERT_EQ(MsgAddPointer(handle, &target), SVR_STATUS_SUCCESS);
        ASSERT_EQ(MsgAddPointer(handle, &target), SVR_STATUS_SUCCESS);
        // The same pointer gives the same token.
        EXPECT_EQ(firstData(handle, 8, 4), firstData(handle, 20, 4));
        void *back = nullptr;
        ASSERT_EQ(MsgRemovePointer(handle, &back), SVR_STATUS_SUCCESS);
        EXPECT_EQ(back, &target);
        MsgClose(handle);
        // A token this AddressSpace did not make turns into no pointer.
        EXPECT_EQ(SvrMsgPointerFromToken(0), nullptr);
    });
}

TEST(SvrMessage, TransactionHeader)
{
    RunOnFrameworkThread([] {
        svrHandleT handle = 0;
        ASSERT_EQ(MsgCreate(&handle), SVR_STATUS_SUCCESS);
        ASSERT_EQ(SvrMsgTransHeaderSet(handle, 4, 0x02000001, 0x03000002, 0x1234), SVR_STATUS_SUCCESS);
        const uint8_t *image = record(handle)->image.data();
        EXPECT_EQ(bytesT(image + 4, image + 20),
                  (bytesT{0, 0, 0, 4, 2, 0, 0, 1, 3, 0, 0, 2, 0x12, 0x34, 0, 0}));
        svrMsgTransHeaderT header = {};
        ASSERT_EQ(SvrMsgTransHeaderGet(handle, &header), SVR_STATUS_SUCCESS);
        EXPECT_EQ(header.type, 4u);
        EXPECT_EQ(header.clientHandle, 0x02000001u);
        EXPECT_EQ(header.serverHandle, 0x03000002u);
        EXPECT_EQ(header.primitive, 0x1234);
        MsgClose(handle);
        EXPECT_EQ(SvrMsgTransHeaderGet(handle, &header), SVR_STATUS_INVALID_HANDLE);
        EXPECT_EQ(SvrMsgTransHeaderSet(handle, 1, 2, 3, 4), SVR_STATUS_INVALID_HANDLE);
    });
}

TEST(SvrMessage, ReadOnlyUntilCleared)
{
    RunOnFrameworkThread([] {
        svrThreadContextT *context = SvrThreadContextGet();
        svrHandleT handle = 0;
        ASSERT_EQ(MsgCreate(&handle), SVR_STATUS_SUCCESS);
        const bytesT big(600, 1);
        ASSERT_EQ(MsgAddBytes(handle, big.data(), 600), SVR_STATUS_SUCCESS);
        context->pendingMessage = handle;
        ASSERT_EQ(SvrMsgPendingTake(context), handle);
        EXPECT_EQ(context->pendingMessage, 0u);
        EXPECT_EQ(word(handle, SVR_MSG_AT_WRITE_BLOCK), 0u);

        EXPECT_EQ(MsgAddValue(handle, 1), SVR_STATUS_MESSAGE_NOT_CLEARED);
        EXPECT_EQ(MsgAddString(handle, "x"), SVR_STATUS_MESSAGE_NOT_CLEARED);
        EXPECT_EQ(MsgAddStructure(handle, "x", 1), SVR_STATUS_MESSAGE_NOT_CLEARED);
        ASSERT_EQ(MsgClear(handle), SVR_STATUS_SUCCESS);
        EXPECT_EQ(totalLength(handle), 60u);
        EXPECT_EQ(blocksUsed(handle), std::vector<uint32_t>{0});
        EXPECT_EQ(MsgAddValue(handle, 1), SVR_STATUS_SUCCESS);
        MsgClose(handle);
        EXPECT_EQ(SvrMsgPendingTake(context), 0u);
    });
}

TEST(SvrMessage, QueuedTypesMustFitOneBlockWithoutObjects)
{
    RunOnFrameworkThread([] {
        svrThreadContextT *context = SvrThreadContextGet();
        osObjectT endA = 0;
        osObjectT endB = 0;
        osObjectT semaphore = 0;
        ASSERT_EQ(OsConnectionCreatePair(&endA, &endB), Success);
        ASSERT_EQ(OsSemaphoreCreateBinary(&semaphore), Success);
        const bytesT big(500, 2);
        struct caseT {
            uint32_t type;
            bool second;
            bool object;
            svrStatusT expected;
        };
        const caseT cases[] = {
            {9, true, false, SVR_STATUS_MESSAGE_TOO_LARGE},
            {10, true, false, SVR_STATUS_MESSAGE_TOO_LARGE},
            {9, false, true, SVR_STATUS_MESSAGE_CANNOT_CONTAIN_OS_OBJECT},
            {10, true, true, SVR_STATUS_MESSAGE_CANNOT_CONTAIN_OS_OBJECT},
        };
        for (const caseT &c : cases) {
            SCOPED_TRACE(testing::Message() << "type " << c.type << " second " << c.second
                                            << " object " << c.object);
            svrHandleT handle = 0;
            ASSERT_EQ(MsgCreate(&handle), SVR_STATUS_SUCCESS);
            ASSERT_EQ(SvrMsgTransHeaderSet(handle, c.type, 0, 0, 0), SVR_STATUS_SUCCESS);
            if (c.second) {
                ASSERT_EQ(MsgAddBytes(handle, big.data(), big.size()), SVR_STATUS_SUCCESS);
            }
            if (c.object) {
                ASSERT_EQ(MsgAddOsObject(handle, semaphore), SVR_STATUS_SUCCESS);
            }
            osBufferT descriptor = {};
            EXPECT_EQ(SvrMsgTransmit(handle, endA, &descriptor, SVR_COMM_METHOD_COPY, context),
                      c.expected);
            EXPECT_EQ(MsgClose(handle), SVR_STATUS_INVALID_HANDLE);
        }
        OsObjectClose(semaphore);
        OsObjectClose(endA);
        OsObjectClose(endB);
    });
}

TEST(SvrMessage, HandlesBelongToTheirThread)
{
    svrHandleT handle = 0;
    RunOnFrameworkThread([&handle] {
        ASSERT_EQ(MsgCreate(&handle), SVR_STATUS_SUCCESS);
        ASSERT_EQ(MsgAddValue(handle, 1), SVR_STATUS_SUCCESS);
    });
    RunOnFrameworkThread([handle] {
        valueT value = 0;
        uint32_t length = 0;
        EXPECT_EQ(MsgAddValue(handle, 1), SVR_STATUS_INVALID_HANDLE);
        EXPECT_EQ(MsgRemoveValue(handle, &value), SVR_STATUS_INVALID_HANDLE);
        EXPECT_EQ(MsgLengthGet(handle, &length), SVR_STATUS_INVALID_HANDLE);
        EXPECT_EQ(MsgClear(handle), SVR_STATUS_INVALID_HANDLE);
        EXPECT_EQ(MsgClose(handle), SVR_STATUS_INVALID_HANDLE);
    });
    // A thread without a framework context.
    std::thread plain([] {
        svrHandleT other = 0;
        EXPECT_EQ(MsgCreate(&other), SVR_STATUS_THREAD_NOT_INITIALISED);
        EXPECT_EQ(MsgAddValue(0x06000001, 1), SVR_STATUS_THREAD_NOT_INITIALISED);
    });
    plain.join();
}

TEST(SvrMessage, NullArgumentsComeFirst)
{
    RunOnFrameworkThread([] {
        const svrHandleT absent = 0x06FFFFFF;
        uint16_t index = 0;
        uint32_t length = 0;
        EXPECT_EQ(MsgCreate(nullptr), SVR_STATUS_NULL_POINTER);
        EXPECT_EQ(MsgAddString(absent, nullptr), SVR_STATUS_NULL_POINTER);
        EXPECT_EQ(MsgAddBytes(absent, nullptr, 1), SVR_STATUS_NULL_POINTER);
        EXPECT_EQ(MsgAddOsObject(absent, 0), SVR_STATUS_NULL_POINTER);
        EXPECT_EQ(MsgAddStructureIndexed(absent, "x", 1, nullptr), SVR_STATUS_NULL_POINTER);
        EXPECT_EQ(MsgAddStructureLink(absent, 1, nullptr, &index), SVR_STATUS_NULL_POINTER);
        EXPECT_EQ(MsgRemoveValue(absent, nullptr), SVR_STATUS_NULL_POINTER);
        EXPECT_EQ(MsgRemoveStringBounded(absent, nullptr, 4), SVR_STATUS_NULL_POINTER);
        EXPECT_EQ(MsgRemoveBytes(absent, nullptr, &length), SVR_STATUS_NULL_POINTER);
        EXPECT_EQ(MsgRemoveOsObjectAsHandle(absent, nullptr), SVR_STATUS_NULL_POINTER);
        EXPECT_EQ(MsgLengthGet(absent, nullptr), SVR_STATUS_NULL_POINTER);
        EXPECT_EQ(MsgAddValue(absent, 1), SVR_STATUS_INVALID_HANDLE);
    });
}

TEST(SvrMessage, SizeLimitsKeepTheCountsInTheirFields)
{
    RunOnFrameworkThread([] {
        svrHandleT handle = 0;
        ASSERT_EQ(MsgCreate(&handle), SVR_STATUS_SUCCESS);
        static const uint8_t huge[1] = {};
        EXPECT_EQ(MsgAddBytes(handle, huge, SVR_MSG_LENGTH_MAX + 1), SVR_STATUS_MESSAGE_TOO_LARGE);
        EXPECT_EQ(totalLength(handle), 60u);

        for (uint32_t i = 0; i < SVR_MSG_ELEMENTS_MAX; ++i)
            ASSERT_EQ(MsgAddByte(handle, 1), SVR_STATUS_SUCCESS);
        EXPECT_EQ(SvrMsgCount(record(handle)), 0xFFFF);
        EXPECT_EQ(MsgAddByte(handle, 1), SVR_STATUS_MESSAGE_TOO_LARGE);
        MsgClose(handle);
    });
}

}  // namespace
