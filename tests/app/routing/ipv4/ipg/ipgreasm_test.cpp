// Reassembly of datagrams for the router: the buffer budget against
// fragments that never complete, the pool's floor, and datagrams up to
// 65,535 bytes in a chain of buffers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "ipgoutput.h"
#include "ipgpkt.h"
#include "ipgrx.h"
#include "mono.h"

namespace {

constexpr uint32_t POOL_f = 2048;
constexpr uint32_t OWN_f = 0xC6120101;     // 198.18.1.1
constexpr uint32_t SOURCE_f = 0xC612010A;  // 198.18.1.10

// A datagram's bytes: a 20-byte header and `length` bytes of data.
std::vector<uint8_t> Datagram(uint32_t source, uint32_t identification, uint32_t length)
{
    std::vector<uint8_t> d(20 + length);
    d[0] = 0x45;
    ipPut16(&d[2], static_cast<uint32_t>(d.size() & 0xFFFF));
    ipPut16(&d[4], identification);
    d[8] = 64;
    d[9] = 17;
    ipPut32(&d[12], source);
    ipPut32(&d[16], OWN_f);
    for (uint32_t i = 20; i < d.size(); ++i)
        d[i] = static_cast<uint8_t>(i * 7 + i / 251);
    return d;
}

// The fragment of the datagram with data bytes [from, from + length), as a
// one-buffer packet the receive path hands on.
switchPktT *Fragment(const std::vector<uint8_t> &d, uint32_t from, uint32_t length, bool more)
{
    switchPktT *packet = ipPktNew(100);
    if (packet == nullptr)
        return nullptr;
    uint8_t *f = packet->data;
    std::memcpy(f, d.data(), 20);
    std::memcpy(f + 20, d.data() + 20 + from, length);
    ipPut16(f + 2, 20 + length);
    ipPut16(f + 6, (more ? 0x2000 : 0) | from / 8);
    f[10] = f[11] = 0;
    ipPut16(f + 10, ipChecksum(f, 20));
    packet->length = static_cast<uint16_t>(20 + length);
    packet->totalLength = 20 + length;
    return packet;
}

switchPktT *Add(const std::vector<uint8_t> &d, uint32_t from, uint32_t length, bool more)
{
    switchPktT *packet = Fragment(d, from, length, more);
    EXPECT_NE(packet, nullptr);
    return packet != nullptr ? ipReasmAdd(packet) : nullptr;
}

// The flood of the attack: fragments 1 to 8 (8 data bytes each) of
// `datagrams` datagrams whose first fragment never comes.
void Flood(uint32_t datagrams, uint32_t (*sourceOf)(uint32_t))
{
    for (uint32_t n = 0; n < datagrams; ++n) {
        const std::vector<uint8_t> d = Datagram(sourceOf(n), n, 72);
        for (uint32_t k = 1; k <= 8; ++k)
            EXPECT_EQ(Add(d, k * 8, 8, k < 8), nullptr);
    }
}

class IpgReasm : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(monoAppBufferPoolCreate(POOL_f)); }
    void SetUp() override
    {
        ipReasmInit();
        ipCounters_g = ipCountersT{};
        free_ = monoAppBufferFreeCountGet();
    }
    void TearDown() override
    {
        ipReasmInit();
        EXPECT_EQ(monoAppBufferFreeCountGet(), free_) << "every buffer came back";
    }
    uint32_t free_ = 0;
};

TEST_F(IpgReasm, AFragmentFloodHoldsNoMoreThanItsShareAndTheOldestGoFirst)
{
    ASSERT_EQ(ipReasmBudget(), POOL_f / 32);
    struct CaseT {
        const char *name;
        uint32_t (*sourceOf)(uint32_t);
        uint32_t most;  // buffers the flood may hold
    };
    const CaseT cases[] = {
        {"one source", [](uint32_t) { return SOURCE_f; }, POOL_f / 32 * 3 / 4},
        {"a source per datagram", [](uint32_t n) { return 0xC6130000 + n; }, POOL_f / 32},
    };
    for (const CaseT &c : cases) {
        SCOPED_TRACE(c.name);
        ipReasmInit();
        ipCounters_g = ipCountersT{};
        Flood(256, c.sourceOf);
        EXPECT_EQ(ipReasmBuffersHeld(), c.most);
        EXPECT_EQ(monoAppBufferFreeCountGet(), free_ - c.most);
        EXPECT_EQ(ipCounters_g.reasmReqds, 2048u);
        EXPECT_EQ(ipCounters_g.reasmFails, 2048u - c.most) << "each fragment let go is counted";

        // The newest of the flood's datagrams are the ones held: the last
        // one completes, the first one was let go.
        const std::vector<uint8_t> newest = Datagram(c.sourceOf(255), 255, 72);
        switchPktT *whole = Add(newest, 0, 8, true);
        ASSERT_NE(whole, nullptr);
        EXPECT_EQ(std::vector<uint8_t>(whole->data + 20, whole->data + 92),
                  std::vector<uint8_t>(newest.begin() + 20, newest.end()));
        monoAppBufferChainFree(whole);
        EXPECT_EQ(Add(Datagram(c.sourceOf(0), 0, 72), 0, 8, true), nullptr);

        // Another host's datagram still goes through.
        const std::vector<uint8_t> victim = Datagram(0xC6120214, 7, 2000);
        EXPECT_EQ(Add(victim, 1480, 520, false), nullptr);
        whole = Add(victim, 0, 1480, true);
        ASSERT_NE(whole, nullptr);
        EXPECT_EQ(ipCounters_g.reasmOKs, 2u);
        monoAppBufferChainFree(whole);
    }
}

TEST_F(IpgReasm, NothingIsHeldWhileThePoolIsAtItsFloor)
{
    const std::vector<uint8_t> held = Datagram(SOURCE_f, 1, 2000);
    EXPECT_EQ(Add(held, 0, 1480, true), nullptr);
    ASSERT_EQ(ipReasmBuffersHeld(), 1u);

    // Others take the pool below level 2: the next fragment goes, and the
    // datagram held before it, until the pool is above the level again.
    switchPktT *late = Fragment(Datagram(SOURCE_f, 2, 2000), 0, 1480, true);
    std::vector<void *> taken;
    while (monoAppBufferFreeCountGet() >= monoAppBufferLevel2Get())
        taken.push_back(monoAppBufferGet());
    EXPECT_EQ(ipReasmAdd(late), nullptr);
    EXPECT_EQ(ipReasmBuffersHeld(), 0u);
    EXPECT_EQ(ipReasmCount(), 0u);
    EXPECT_EQ(ipCounters_g.reasmFails, 2u);
    EXPECT_EQ(monoAppBufferFreeCountGet(), monoAppBufferLevel2Get() + 1);

    // Just above it, fragments are held, but a datagram larger than one
    // buffer is not put together when its buffers would take the pool to
    // the level.
    for (uint32_t i = 0; i < 2; ++i) {
        monoAppBufferFree(taken.back());
        taken.pop_back();
    }
    const std::vector<uint8_t> big = Datagram(SOURCE_f, 3, 2000);
    EXPECT_EQ(Add(big, 1480, 520, false), nullptr);
    EXPECT_EQ(ipReasmBuffersHeld(), 1u);
    EXPECT_EQ(Add(big, 0, 1480, true), nullptr);
    EXPECT_EQ(ipCounters_g.reasmFails, 4u);
    EXPECT_EQ(ipReasmCount(), 0u);
    for (void *buffer : taken)
        monoAppBufferFree(buffer);
}

TEST_F(IpgReasm, DatagramsUpTo65535BytesComeInAChainOfBuffers)
{
    struct CaseT {
        uint32_t data;     // bytes after the header
        uint32_t buffers;  // of the reassembled datagram
    };
    const CaseT cases[] = {{1668, 1}, {1669, 2}, {8008, 5}, {65515, 39}};
    uint16_t identification = 100;
    for (const CaseT &c : cases) {
        SCOPED_TRACE(c.data);
        const std::vector<uint8_t> d = Datagram(SOURCE_f, ++identification, c.data);
        // Last fragment first, then the others from the end.
        const uint32_t last = (c.data - 1) / 1480 * 1480;
        switchPktT *whole = Add(d, last, c.data - last, false);
        for (uint32_t from = last; whole == nullptr && from > 0;)
            whole = (from -= 1480, Add(d, from, 1480, true));
        ASSERT_NE(whole, nullptr);
        uint32_t buffers = 0;
        for (const switchPktT *b = whole; b != nullptr; b = b->nextBuffer)
            ++buffers;
        EXPECT_EQ(buffers, c.buffers);
        EXPECT_EQ(whole->totalLength, d.size());
        EXPECT_EQ(ipHdrTotal(whole->data), d.size() & 0xFFFF);
        EXPECT_EQ(ipChecksum(whole->data, 20), 0);
        std::vector<uint8_t> bytes(d.size());
        EXPECT_EQ(ipPktChainCopy(whole, 0, bytes.data(), static_cast<uint32_t>(bytes.size())), d.size());
        EXPECT_TRUE(std::equal(bytes.begin() + 20, bytes.end(), d.begin() + 20));
        monoAppBufferChainFree(whole);
    }
    EXPECT_EQ(ipCounters_g.reasmFails, 0u);
    EXPECT_EQ(ipReasmCount(), 0u);
}

TEST_F(IpgReasm, AFragmentEndingPast65535BytesIsCountedAndEndsItsDatagram)
{
    const std::vector<uint8_t> d = Datagram(SOURCE_f, 9, 65515);
    EXPECT_EQ(Add(d, 0, 1480, true), nullptr);
    // Data from offset 65512: 20 + 65512 + 8 bytes would fit, 16 would not.
    std::vector<uint8_t> tail = Datagram(SOURCE_f, 9, 65528);
    EXPECT_EQ(Add(tail, 65512, 16, false), nullptr);
    EXPECT_EQ(ipCounters_g.reasmFails, 2u) << "the fragment and the one held";
    EXPECT_EQ(ipReasmCount(), 0u);
}

TEST(IpgPktChain, ChecksumAndCopyAcrossBuffersOfAnyLength)
{
    static const bool pool = monoAppBufferPoolCreate(POOL_f);
    ASSERT_TRUE(pool);
    std::vector<uint8_t> bytes(3001);
    for (uint32_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 31 + 5);
    // Splits at odd and even places, and from odd and even offsets.
    const std::vector<std::vector<uint16_t>> splits = {
        {1500, 1501}, {1, 1744, 1256}, {1687, 1314}, {999, 1, 1001, 1000}, {2, 3, 1500, 1496}};
    for (const std::vector<uint16_t> &split : splits) {
        switchPktT *first = nullptr;
        switchPktT **link = &first;
        uint32_t at = 0;
        for (const uint16_t length : split) {
            switchPktT *b = ipPktNew(100);
            ASSERT_NE(b, nullptr);
            std::memcpy(b->data, bytes.data() + at, length);
            b->length = length;
            at += length;
            *link = b;
            link = &b->nextBuffer;
        }
        EXPECT_EQ(ipPktChainBytes(first), bytes.size());
        for (const uint32_t offset : {0u, 1u, 2u, 1001u}) {
            const uint32_t length = static_cast<uint32_t>(bytes.size()) - offset - (offset % 2);
            EXPECT_EQ(ipPktChainChecksum(first, offset, length), ipChecksum(bytes.data() + offset, length))
                << split.size() << " buffers, offset " << offset;
            std::vector<uint8_t> copy(length);
            EXPECT_EQ(ipPktChainCopy(first, offset, copy.data(), length), length);
            EXPECT_TRUE(std::equal(copy.begin(), copy.end(), bytes.begin() + offset));
        }
        std::vector<uint8_t> past(10);
        EXPECT_EQ(ipPktChainCopy(first, 2995, past.data(), 10), 6u) << "the chain ends first";
        monoAppBufferChainFree(first);
    }
}

}  // namespace
