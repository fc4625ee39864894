// The UART driver's byte FIFO: its size rule, its room, the split
// copies at the end of the ring, counters that wrap, and one producer and
// one consumer on two threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <thread>
#include <vector>

#include "uart_fifo.h"

namespace {

std::vector<uint8_t> Sequence(uint32_t length, uint8_t first = 0)
{
    std::vector<uint8_t> bytes(length);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

TEST(UartFifo, OnlyPowerOfTwoSizesAreAccepted)
{
    struct caseT {
        uint32_t size;
        BOOL accepted;
    };
    const caseT cases[] = {{1000, FALSE}, {0, FALSE}, {3, FALSE}, {1025, FALSE},
                           {1, TRUE},     {8, TRUE},  {1024, TRUE}};
    std::vector<uint8_t> storage(2048);
    for (const caseT &c : cases) {
        uartFifoT fifo{};
        EXPECT_EQ(UartFifoInitialise(&fifo, storage.data(), c.size), c.accepted) << c.size;
        if (!c.accepted) {
            // A refused FIFO takes nothing rather than writing out of bounds.
            const uint8_t byte = 1;
            EXPECT_EQ(UartFifoPut(&fifo, &byte, 1), 0u) << c.size;
        }
    }
    uartFifoT fifo{};
    EXPECT_EQ(UartFifoInitialise(&fifo, nullptr, 8), FALSE);
}

TEST(UartFifo, EmptyFifoOf1024HasRoomFor1023AndPutFillsItWhole)
{
    std::vector<uint8_t> storage(1024);
    uartFifoT fifo{};
    ASSERT_TRUE(UartFifoInitialise(&fifo, storage.data(), 1024));
    EXPECT_EQ(UartFifoCount(&fifo), 0u);
    EXPECT_EQ(UartFifoFree(&fifo), 1023u);

    const std::vector<uint8_t> bytes = Sequence(1100);
    EXPECT_EQ(UartFifoPut(&fifo, bytes.data(), 1100), 1024u);
    EXPECT_EQ(UartFifoCount(&fifo), 1024u);
    EXPECT_EQ(UartFifoFree(&fifo), 0u);
    EXPECT_EQ(UartFifoNewest(&fifo), bytes[1023]);

    std::vector<uint8_t> out(2000);
    EXPECT_EQ(UartFifoGet(&fifo, out.data(), 2000), 1024u);
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 1024, bytes.begin()));
    EXPECT_EQ(UartFifoGet(&fifo, out.data(), 1), 0u);
}

// Transfers that cross the end of the ring, at several counter positions,
// including the wrap of the 32-bit counters themselves.
TEST(UartFifo, TransfersAcrossTheRingEndAndCounterWrapKeepOrder)
{
    const uint32_t starts[] = {0, 5, 14, 0xFFFFFFF9u, 0xFFFFFFFFu};
    for (const uint32_t start : starts) {
        std::vector<uint8_t> storage(16);
        uartFifoT fifo{};
        ASSERT_TRUE(UartFifoInitialise(&fifo, storage.data(), 16));
        fifo.in.store(start);
        fifo.out.store(start);
        const std::vector<uint8_t> bytes = Sequence(12, 0x40);
        ASSERT_EQ(UartFifoPut(&fifo, bytes.data(), 12), 12u) << start;
        EXPECT_EQ(UartFifoCount(&fifo), 12u) << start;
        EXPECT_EQ(UartFifoFree(&fifo), 3u) << start;
        EXPECT_EQ(UartFifoNewest(&fifo), 0x4B) << start;
        std::vector<uint8_t> out(12);
        ASSERT_EQ(UartFifoGet(&fifo, out.data(), 5), 5u) << start;
        ASSERT_EQ(UartFifoGet(&fifo, out.data() + 5, 20), 7u) << start;
        EXPECT_EQ(out, bytes) << start;
        EXPECT_EQ(UartFifoCount(&fifo), 0u) << start;
    }
}

TEST(UartFifo, ResetEmptiesIt)
{
    std::vector<uint8_t> storage(8);
    uartFifoT fifo{};
    ASSERT_TRUE(UartFifoInitialise(&fifo, storage.data(), 8));
    const std::vector<uint8_t> bytes = Sequence(5);
    UartFifoPut(&fifo, bytes.data(), 5);
    UartFifoReset(&fifo);
    EXPECT_EQ(UartFifoCount(&fifo), 0u);
    EXPECT_EQ(UartFifoFree(&fifo), 7u);
    uint8_t byte = 0;
    EXPECT_EQ(UartFifoGet(&fifo, &byte, 1), 0u);
}

// A producer and a consumer on their own threads move a long sequence
// through a small FIFO; every byte arrives once and in order.
TEST(UartFifo, OneProducerAndOneConsumerShareItWithoutALock)
{
    constexpr uint32_t total = 1 << 20;
    std::vector<uint8_t> storage(64);
    uartFifoT fifo{};
    ASSERT_TRUE(UartFifoInitialise(&fifo, storage.data(), 64));
    std::thread producer([&fifo] {
        uint32_t sent = 0;
        uint8_t chunk[24];
        while (sent < total) {
            const uint32_t length = std::min<uint32_t>(sizeof chunk, total - sent);
            for (uint32_t i = 0; i < length; ++i)
                chunk[i] = static_cast<uint8_t>((sent + i) * 7);
            sent += UartFifoPut(&fifo, chunk, length);
        }
    });
    uint32_t received = 0;
    uint32_t mismatches = 0;
    uint8_t chunk[40];
    while (received < total) {
        const uint32_t got = UartFifoGet(&fifo, chunk, sizeof chunk);
        for (uint32_t i = 0; i < got; ++i)
            if (chunk[i] != static_cast<uint8_t>((received + i) * 7))
                ++mismatches;
        received += got;
    }
    producer.join();
    EXPECT_EQ(received, total);
    EXPECT_EQ(mismatches, 0u);
    EXPECT_EQ(UartFifoCount(&fifo), 0u);
}

}  // namespace
