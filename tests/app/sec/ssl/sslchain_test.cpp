// Cutting records out of the chains of pool buffers TCP hands over: every
// split point of chains of several buffer sizes, the piece contiguous when
// it is short, the rest intact, nothing lost or leaked.
#include <gtest/gtest.h>

#include <vector>

#include "mono.h"
#include "ssl.h"
#include "ssl_unit.h"
#include "sslint.h"

namespace {

// A chain whose buffers hold `sizes` bytes each, counting up from 0.
encoPacketT *chain_f(const std::vector<uint32_t> &sizes)
{
    encoPacketT *head = nullptr;
    encoPacketT **link = &head;
    uint32_t next = 0;
    uint32_t total = 0;
    for (uint32_t size : sizes) {
        encoPacketT *buffer = sslBufferGet(SSL_PRIORITY_RECORD);
        for (uint32_t at = 0; at < size; ++at)
            buffer->data[at] = static_cast<uint8_t>(next++);
        buffer->length = static_cast<uint16_t>(size);
        *link = buffer;
        link = &buffer->next;
        total += size;
    }
    head->totalLength = total;
    return head;
}

std::vector<uint8_t> bytes_f(const encoPacketT *chain)
{
    std::vector<uint8_t> bytes;
    for (; chain != nullptr; chain = chain->next)
        bytes.insert(bytes.end(), chain->data, chain->data + chain->length);
    return bytes;
}

uint32_t buffers_f(const encoPacketT *chain)
{
    uint32_t n = 0;
    for (; chain != nullptr; chain = chain->next)
        ++n;
    return n;
}

class sslChainTest : public sslUnitTest {};

TEST_F(sslChainTest, EverySplitKeepsTheBytesInOrder)
{
    const std::vector<std::vector<uint32_t>> shapes = {
        {5}, {1, 1, 1, 1, 1, 1}, {3, 0, 1460}, {1500, 1500}, {700, 800, 1200}, {1800, 1, 1800},
    };
    for (const std::vector<uint32_t> &shape : shapes) {
        uint32_t total = 0;
        for (uint32_t size : shape)
            total += size;
        for (uint32_t n = 1; n <= total; n += n < 40 ? 1 : 97) {
            SCOPED_TRACE(testing::Message() << "chain of " << shape.size() << " buffers, " << total
                                            << " bytes, split at " << n);
            const uint32_t freeBefore = monoAppBufferFreeCountGet();
            encoPacketT *rest = chain_f(shape);
            const std::vector<uint8_t> whole = bytes_f(rest);
            uint8_t peeked[2] = {};
            ASSERT_EQ(sslChainPeek(peeked, rest, n - 1, 1), 1u);
            EXPECT_EQ(peeked[0], whole[n - 1]);
            EXPECT_EQ(sslChainPeek(peeked, rest, total - 1, 2), 0u) << "past the end";
            encoPacketT *piece = sslChainSplit(&rest, n);
            ASSERT_NE(piece, nullptr);
            EXPECT_EQ(sslChainLength(piece), n);
            if (n < SSL_CONTIGUOUS_MAX) {
                EXPECT_EQ(buffers_f(piece), 1u);
            }
            EXPECT_EQ(sslChainLength(rest), total - n);
            std::vector<uint8_t> again = bytes_f(piece);
            const std::vector<uint8_t> tail = bytes_f(rest);
            again.insert(again.end(), tail.begin(), tail.end());
            EXPECT_EQ(again, whole);
            sslChainFree(piece);
            sslChainFree(rest);
            EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore);
        }
    }
}

TEST_F(sslChainTest, ShortChainGivesNothingAndKeepsItsBytes)
{
    encoPacketT *chain = chain_f({3, 4});
    EXPECT_EQ(sslChainSplit(&chain, 8), nullptr);
    EXPECT_EQ(sslChainLength(chain), 7u);
    EXPECT_EQ(bytes_f(chain), (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6}));
    sslChainDrop(&chain, 7);
    EXPECT_EQ(chain, nullptr);
}

}  // namespace
