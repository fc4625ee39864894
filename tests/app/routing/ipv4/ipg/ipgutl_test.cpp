// The IPv4 utilities: checksum and its incremental update, masks, address
// ranges and the sorted list.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <vector>

#include "ipgutl.h"
#include "mono.h"
#include "utl_trap.h"

namespace {

constexpr uint32_t Ip(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return a << 24 | b << 16 | c << 8 | d;
}

using HeaderT = std::array<uint8_t, 20>;

uint16_t StoredChecksum(const HeaderT &h)
{
    return static_cast<uint16_t>(h[10] << 8 | h[11]);
}

void StoreChecksum(HeaderT &h, uint16_t sum)
{
    h[10] = static_cast<uint8_t>(sum >> 8);
    h[11] = static_cast<uint8_t>(sum);
}

TEST(IpgUtlChecksum, KnownHeaderAndOddLengths)
{
    const HeaderT header = {0x45, 0x00, 0x00, 0x3C, 0x1C, 0x46, 0x40, 0x00, 0x40, 0x06,
                            0x00, 0x00, 0xAC, 0x10, 0x0A, 0x63, 0xAC, 0x10, 0x0A, 0x0C};
    EXPECT_EQ(ipChecksum(header.data(), 20), 0xB1E6);
    // Lengths other than 20 take the general path: words, a half-word, a last
    // byte in the upper half; each agrees with a plain 16-bit sum.
    const std::vector<uint8_t> data = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0xF0, 0xF1, 0xF2};
    for (uint32_t length : {1u, 2u, 3u, 4u, 6u, 7u, 11u}) {
        uint32_t sum = 0;
        for (uint32_t i = 0; i < length; i += 2) {
            sum += static_cast<uint32_t>(data[i]) << 8 | (i + 1 < length ? data[i + 1] : 0);
        }
        while (sum > 0xFFFF) {
            sum = (sum & 0xFFFF) + (sum >> 16);
        }
        EXPECT_EQ(ipChecksum(data.data(), length), static_cast<uint16_t>(~sum)) << "length " << length;
    }
    // A header that carries its checksum sums to 0.
    HeaderT withSum = header;
    StoreChecksum(withSum, 0xB1E6);
    EXPECT_EQ(ipChecksum(withSum.data(), 20), 0);
}

// A TTL decrement lowers the word of TTL and protocol by 0x100; the
// incremental update must equal a full recomputation, also where the sum
// wraps (TTL 1, checksum fields near 0 and 0xFFFF).
TEST(IpgUtlChecksum, AdjustAfterTtlDecrementMatchesRecomputation)
{
    const std::vector<HeaderT> headers = {
        {0x45, 0x00, 0x00, 0x3C, 0x1C, 0x46, 0x40, 0x00, 0x40, 0x06, 0, 0, 0xAC, 0x10, 0x0A, 0x63, 0xAC, 0x10, 0x0A, 0x0C},
        {0x45, 0x00, 0x05, 0xDC, 0x00, 0x01, 0x00, 0x00, 0x01, 0x11, 0, 0, 0xC6, 0x12, 0x01, 0x01, 0xC6, 0x12, 0x01, 0x02},
        {0x45, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
        {0x45, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0, 0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
        {0x45, 0x00, 0x00, 0x14, 0xBA, 0x0E, 0x00, 0x00, 0x80, 0x01, 0, 0, 0x3F, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00},
    };
    for (HeaderT h : headers) {
        StoreChecksum(h, ipChecksum(h.data(), 20));
        uint16_t field = StoredChecksum(h);
        h[8] = static_cast<uint8_t>(h[8] - 1);
        h[10] = h[11] = 0;
        ipChecksumAdjust(&field, 0x100);
        EXPECT_EQ(field, ipChecksum(h.data(), 20)) << "ttl " << static_cast<int>(h[8] + 1);
    }
}

TEST(IpgUtlMask, ValidityAndNaturalMask)
{
    struct {
        uint32_t mask;
        uint32_t valid;
    } const cases[] = {
        {Ip(255, 255, 255, 0), 1}, {Ip(255, 255, 255, 255), 1}, {Ip(128, 0, 0, 0), 1}, {0, 0},
        {Ip(255, 0, 255, 0), 0},   {Ip(0, 255, 255, 255), 0},  
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ipMaskIsValid(c.mask), c.valid) << std::hex << c.mask;
    }
    struct {
        uint32_t address;
        uint32_t mask;
    } const natural[] = {
        {0, 0}, {Ip(10, 1, 2, 3), 0xFF000000}, {Ip(172, 16, 0, 1), 0xFFFF0000},
        {Ip(198, 18, 1, 1), 0xFFFFFF00}, {Ip(224, 0, 0, 5), 0xFFFFFF00}, {Ip(255, 255, 255, 255), 0xFFFFFF00},
    };
    for (const auto &c : natural) {
        EXPECT_EQ(ipNaturalMask(&c.address), c.mask) << std::hex << c.address;
    }
}

TEST(IpgUtlRange, WildcardContainsOverlap)
{
    EXPECT_EQ(ipAddrMatchWildcard(Ip(10, 0, 0, 0), Ip(10, 1, 2, 3), 0), 1u);
    EXPECT_EQ(ipAddrMatchWildcard(Ip(10, 0, 0, 4), Ip(10, 1, 2, 3), 0), 0u);
    EXPECT_EQ(ipAddrMatchWildcard(0, 5, 1), 0u);
    EXPECT_EQ(ipAddrMatchWildcard(0, 0, 1), 1u);
    EXPECT_EQ(ipAddrMatchWildcard(0, 5, 0), 1u);

    const uint32_t net8 = Ip(10, 0, 0, 0), mask8 = 0xFF000000;
    const uint32_t net16 = Ip(10, 1, 0, 0), mask16 = 0xFFFF0000;
    const uint32_t other = Ip(11, 0, 0, 0);
    const uint32_t top = Ip(255, 255, 255, 0), mask24 = 0xFFFFFF00;
    EXPECT_EQ(ipNetworkContains(&net8, &mask8, &net16, &mask16), 1u);
    EXPECT_EQ(ipNetworkContains(&net16, &mask16, &net8, &mask8), 0u);
    EXPECT_EQ(ipRangesOverlap(&net8, &mask8, &net16, &mask16), 1u);
    EXPECT_EQ(ipRangesOverlap(&net16, &mask16, &net8, &mask8), 1u);
    EXPECT_EQ(ipRangesOverlap(&net8, &mask8, &other, &mask8), 0u);
    // The top range ends at 255.255.255.255 without wrapping.
    EXPECT_EQ(ipRangesOverlap(&top, &mask24, &net8, &mask8), 0u);
    EXPECT_EQ(ipNetworkContains(&top, &mask24, &top, &mask24), 1u);
}

TEST(IpgUtlRangeDeathTest, NullPointerIsAFatalTrap)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const uint32_t a = 1, m = 0xFFFFFF00;
    // The trap halts the task; the fatal hook ends the process instead.
    EXPECT_EXIT(
        {
            UtlTrapFatalHookSet([] { _exit(3); });
            ipRangesOverlap(&a, &m, nullptr, &m);
        },
        ::testing::ExitedWithCode(3), "");
}

TEST(IpgUtlSortList, OrderedReadWrapsAndResets)
{
    static const bool pool = monoAppBufferPoolCreate(32);
    ASSERT_TRUE(pool);
    ipSortListT list;
    ipSortListInit(&list);
    EXPECT_EQ(ipSortListNext(&list), 0u);
    ipSortListInsert(&list, 1, 5, 15);
    ipSortListInsert(&list, 1, 2, 12);
    ipSortListInsert(&list, 0, 9, 9);
    ipSortListInsert(&list, 1, 2, 120);  // equal keys go before the existing node
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<uint32_t> read;
        for (uint32_t v = ipSortListNext(&list); v != 0; v = ipSortListNext(&list)) {
            read.push_back(v);
        }
        EXPECT_EQ(read, (std::vector<uint32_t>{9, 120, 12, 15})) << "pass " << pass;
    }
    EXPECT_EQ(ipSortListNext(&list), 9u);
    ipSortListRewind(&list);
    EXPECT_EQ(ipSortListNext(&list), 9u);
    ipSortListReset(&list);
    EXPECT_EQ(ipSortListNext(&list), 0u);
    ipSortListInsert(&list, 3, 3, 33);
    EXPECT_EQ(ipSortListNext(&list), 33u);
}

}  // namespace
