#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "mono.h"
#include "utlpkt.h"

namespace {

uint32_t staticTable_f[4] = {1, 2, 3, 4};

class UtlPkt : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(monoAppBufferPoolCreate(64));
        freeBefore_ = monoAppBufferFreeCountGet();
    }
    void TearDown() override
    {
        for (switchPktT *packet : packets_)
            monoAppBufferChainFree(packet);
        EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore_);
    }

    // A packet of one buffer per (offset, length), data bytes numbered from `seed`.
    switchPktT *Build(std::initializer_list<std::pair<uint32_t, uint16_t>> segments, uint8_t seed = 1)
    {
        switchPktT *first = nullptr;
        switchPktT *previous = nullptr;
        for (const auto &[offset, length] : segments) {
            auto *buffer = static_cast<switchPktT *>(monoAppBufferGet());
            buffer->data = reinterpret_cast<uint8_t *>(buffer) + offset;
            buffer->length = length;
            for (uint32_t i = 0; i < length; i++)
                buffer->data[i] = static_cast<uint8_t>(seed + i);
            seed += 7;
            if (previous == nullptr)
                first = buffer;
            else
                previous->nextBuffer = buffer;
            previous = buffer;
        }
        packets_.push_back(first);
        return first;
    }

    switchPktT *Keep(switchPktT *packet)
    {
        if (packet != nullptr)
            packets_.push_back(packet);
        return packet;
    }

    static uint32_t Offset(const switchPktT *segment)
    {
        return static_cast<uint32_t>(segment->data - reinterpret_cast<const uint8_t *>(segment));
    }

    uint32_t freeBefore_ = 0;
    std::vector<switchPktT *> packets_;
};

}  // namespace

TEST_F(UtlPkt, PointerPlausibility)
{
    const uintptr_t first = monoAppBufferPool_g.lowestUser;
    const uintptr_t poolEnd = monoAppBufferPool_g.highestUser + MONO_APP_BUFFER_USER_SIZE;
    const uint32_t onStack = 0;
    const auto onHeap = std::make_unique<uint32_t[]>(4);
    struct {
        const void *pointer;
        uint32_t allowStatic;
        uint32_t valid;
    } const cases[] = {
        {reinterpret_cast<const void *>(first), 0, 1},
        {reinterpret_cast<const void *>(first + 1), 1, 0},  // odd
        {reinterpret_cast<const void *>(poolEnd - 2), 0, 1},
        {reinterpret_cast<const void *>(poolEnd), 0, 0},
        {reinterpret_cast<const void *>(first - MONO_APP_BUFFER_HEADER_SIZE - 4), 0, 0},
        {staticTable_f, 0, 0},
        {staticTable_f, 1, 1},
        {&onStack, 1, 0},
        {onHeap.get(), 1, 0},
        {nullptr, 1, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(utlPtrIsValid(c.pointer, c.allowStatic), c.valid) << c.pointer << " " << c.allowStatic;
}

TEST_F(UtlPkt, ThreeBuffersCopyInOrderWithHeaderFieldsInTheFirstOnly)
{
    switchPktT *source = Build({{100, 50}, {200, 60}, {301, 70}});
    source->txClass = 7;
    source->totalLength = 180;
    source->switchOrigin = 1;
    source->carried[0] = 0x11223344;
    source->carried[1] = 0x55667788;
    for (switchPktT *later = source->nextBuffer; later != nullptr; later = later->nextBuffer) {
        later->txClass = 0xBEEF;
        later->totalLength = 0xDEADBEEF;
    }
    const uint32_t free = monoAppBufferFreeCountGet();
    switchPktT *copy = Keep(utlPktDuplicate(source));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(monoAppBufferFreeCountGet(), free - 3);
    EXPECT_EQ(copy->txClass, 7);
    EXPECT_EQ(copy->totalLength, 180u);
    EXPECT_EQ(copy->switchOrigin, 1u);
    EXPECT_EQ(copy->carried[0], 0x11223344u);
    EXPECT_EQ(copy->carried[1], 0x55667788u);
    const switchPktT *from = source;
    const switchPktT *to = copy;
    for (int i = 0; i < 3; i++, from = from->nextBuffer, to = to->nextBuffer) {
        ASSERT_NE(to, nullptr);
        EXPECT_EQ(monoAppBufferOf(to), to);
        EXPECT_NE(to, from);
        EXPECT_EQ(Offset(to), Offset(from));
        EXPECT_EQ(to->length, from->length);
        EXPECT_EQ(std::memcmp(to->data, from->data, from->length), 0);
        if (i > 0) {
            EXPECT_NE(to->txClass, 0xBEEF);
            EXPECT_NE(to->totalLength, 0xDEADBEEFu);
        }
    }
    EXPECT_EQ(to, nullptr);
}

TEST_F(UtlPkt, AlignedCopyPlacesDataOnWordsWithinTheBuffer)
{
    constexpr uint32_t RECORD = sizeof(switchPktT);
    struct {
        uint32_t offset;
        uint16_t length;
        uint32_t copied;
    } const cases[] = {
        {102, 40, 104},    // 2 bytes into a word: up to the next one
        {100, 40, 100},    // aligned already
        // just after the record, rounding up would pass the end
        {RECORD + 1, MONO_APP_BUFFER_USER_SIZE - RECORD - 1, RECORD},
        {2065, 3, 2064},   // ends at the last byte
        {2067, 1, 2064},
        {2066, 0, 2068},   // nothing to copy still fits at the end
        {101, 1967, 100},
    };
    for (const auto &c : cases) {
        switchPktT *source = Build({{c.offset, c.length}}, static_cast<uint8_t>(c.offset));
        switchPktT *copy = Keep(utlPktDuplicateAligned(source));
        ASSERT_NE(copy, nullptr) << c.offset;
        EXPECT_EQ(Offset(copy), c.copied) << c.offset;
        EXPECT_LE(Offset(copy) + copy->length, MONO_APP_BUFFER_USER_SIZE) << c.offset;
        EXPECT_EQ(copy->length, c.length);
        EXPECT_EQ(std::memcmp(copy->data, source->data, c.length), 0) << c.offset;
    }
}

TEST_F(UtlPkt, AlignedCopyOfSeveralBuffersLinksThem)
{
    switchPktT *source = Build({{301, 10}, {2066, 2}});
    source->totalLength = 12;
    switchPktT *copy = Keep(utlPktDuplicateAligned(source));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->totalLength, 12u);
    EXPECT_EQ(Offset(copy), 304u);
    ASSERT_NE(copy->nextBuffer, nullptr);
    EXPECT_EQ(Offset(copy->nextBuffer), 2064u);
    EXPECT_EQ(std::memcmp(copy->nextBuffer->data, source->nextBuffer->data, 2), 0);
    EXPECT_EQ(copy->nextBuffer->nextBuffer, nullptr);
}

TEST_F(UtlPkt, UnsoundPacketsAreRefusedWithNothingTaken)
{
    switchPktT *overrun = Build({{2000, 60}});
    overrun->length = 100;
    switchPktT *inRecord = Build({{100, 10}});
    inRecord->data = reinterpret_cast<uint8_t *>(inRecord) + 8;
    switchPktT *elsewhere = Build({{100, 10}});
    switchPktT *other = Build({{100, 10}});
    elsewhere->data = other->data;
    switchPktT *badSecond = Build({{100, 10}});
    alignas(switchPktT) static uint8_t notPool[sizeof(switchPktT)];
    badSecond->nextBuffer = reinterpret_cast<switchPktT *>(notPool);
    const uint32_t free = monoAppBufferFreeCountGet();
    for (const switchPktT *packet : {overrun, inRecord, elsewhere, static_cast<switchPktT *>(nullptr),
                                     reinterpret_cast<switchPktT *>(notPool)}) {
        EXPECT_EQ(utlPktDuplicate(packet), nullptr);
        EXPECT_EQ(utlPktDuplicateAligned(packet), nullptr);
    }
    EXPECT_EQ(utlPktDuplicate(badSecond), nullptr);
    badSecond->nextBuffer = nullptr;
    EXPECT_EQ(monoAppBufferFreeCountGet(), free);
}
