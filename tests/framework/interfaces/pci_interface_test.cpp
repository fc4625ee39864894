#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "pci_interface.h"

namespace {

struct cycleT {
    uintptr_t context;
    uint32_t address;
    uint32_t width;
    uint32_t value;
};

std::vector<cycleT> cycles_f;
uint32_t answer_f = 0;
BOOL complete_f = TRUE;

BOOL read_f(uintptr_t context, uint32_t address, uint32_t width, uint32_t *value)
{
    cycles_f.push_back({context, address, width, 0});
    *value = answer_f;
    return complete_f;
}

BOOL write_f(uintptr_t context, uint32_t address, uint32_t width, uint32_t value)
{
    cycles_f.push_back({context, address, width, value});
    return complete_f;
}

class PciInterface : public testing::Test {
protected:
    void SetUp() override
    {
        cycles_f.clear();
        answer_f = 0x12345678;
        complete_f = TRUE;
        const pciIfaceHostOpsT ops = {read_f, write_f, 0xC0};
        ASSERT_TRUE(PciIfaceHostAccessSet(1, &ops));
        ASSERT_TRUE(PciIfaceHostAccessSet(0, nullptr));
    }
    void TearDown() override { PciIfaceHostAccessSet(1, nullptr); }
};

}  // namespace

TEST(PciInterfaceAddress, PartsArePlacedAtTheirBits)
{
    EXPECT_EQ(PciIfaceConfigAddress(0, 0, 0, 0), 0u);
    EXPECT_EQ(PciIfaceConfigAddress(255, 31, 7, 255), 0x00FFFFFFu);
    EXPECT_EQ(PciIfaceConfigAddress(1, 2, 3, 0x10), 0x00011310u);
}

TEST_F(PciInterface, ReadsNarrowTheHostsAnswerAndWritesCarryTheirWidth)
{
    uint8_t byte = 0;
    uint16_t half = 0;
    uint32_t word = 0;
    EXPECT_TRUE(PciIfaceConfigAccessReadByte(1, 0, 3, 1, 0x0E, &byte));
    EXPECT_EQ(byte, 0x78);
    EXPECT_TRUE(PciIfaceConfigAccessReadHalf(1, 0, 3, 1, 0x02, &half));
    EXPECT_EQ(half, 0x5678);
    EXPECT_TRUE(PciIfaceConfigAccessReadWord(1, 2, 3, 1, 0x10, &word));
    EXPECT_EQ(word, 0x12345678u);
    EXPECT_TRUE(PciIfaceConfigAccessWriteByte(1, 0, 4, 0, 0x3C, 0xAB));
    EXPECT_TRUE(PciIfaceConfigAccessWriteHalf(1, 0, 4, 0, 0x04, 0x0146));
    EXPECT_TRUE(PciIfaceConfigAccessWriteWord(1, 0, 4, 0, 0x14, 0xDEADBEEF));
    const std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> expected = {
        {0x0000190E, 1, 0},    {0x00001902, 2, 0},      {0x00021910, 4, 0},
        {0x0000203C, 1, 0xAB}, {0x00002004, 2, 0x0146}, {0x00002014, 4, 0xDEADBEEF}};
    ASSERT_EQ(cycles_f.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(cycles_f[i].context, 0xC0u) << i;
        EXPECT_EQ(cycles_f[i].address, std::get<0>(expected[i])) << i;
        EXPECT_EQ(cycles_f[i].width, std::get<1>(expected[i])) << i;
        EXPECT_EQ(cycles_f[i].value, std::get<2>(expected[i])) << i;
    }
}

TEST_F(PciInterface, BadAccessesFailWithoutACycleAndLeaveTheResult)
{
    uint16_t half = 0xAAAA;
    uint32_t word = 0xAAAAAAAA;
    const struct {
        const char *what;
        BOOL result;
    } cases[] = {
        {"host without a routine", PciIfaceConfigAccessReadWord(0, 0, 0, 0, 0, &word)},
        {"third host", PciIfaceConfigAccessReadWord(2, 0, 0, 0, 0, &word)},
        {"bus 256", PciIfaceConfigAccessReadWord(1, 256, 0, 0, 0, &word)},
        {"device 32", PciIfaceConfigAccessReadWord(1, 0, 32, 0, 0, &word)},
        {"function 8", PciIfaceConfigAccessReadWord(1, 0, 0, 8, 0, &word)},
        {"register 256", PciIfaceConfigAccessWriteByte(1, 0, 0, 0, 256, 0)},
        {"odd halfword register", PciIfaceConfigAccessReadHalf(1, 0, 0, 0, 0x03, &half)},
        {"word register off 4", PciIfaceConfigAccessWriteWord(1, 0, 0, 0, 0x06, 0)},
        {"no result address", PciIfaceConfigAccessReadByte(1, 0, 0, 0, 0, nullptr)},
    };
    for (const auto &c : cases)
        EXPECT_FALSE(c.result) << c.what;
    EXPECT_TRUE(cycles_f.empty());
    EXPECT_EQ(half, 0xAAAA);
    EXPECT_EQ(word, 0xAAAAAAAAu);
}

TEST_F(PciInterface, AHostsFailureIsReportedAndARemovedRoutineIsNotCalled)
{
    uint32_t word = 0;
    complete_f = FALSE;
    EXPECT_FALSE(PciIfaceConfigAccessReadWord(1, 0, 0, 0, 0, &word));
    EXPECT_FALSE(PciIfaceConfigAccessWriteWord(1, 0, 0, 0, 0, 1));
    EXPECT_EQ(cycles_f.size(), 2u);

    const pciIfaceHostOpsT readOnly = {read_f, nullptr, 0};
    EXPECT_FALSE(PciIfaceHostAccessSet(0, &readOnly));
    EXPECT_FALSE(PciIfaceHostAccessSet(2, nullptr));
    ASSERT_TRUE(PciIfaceHostAccessSet(1, nullptr));
    complete_f = TRUE;
    EXPECT_FALSE(PciIfaceConfigAccessReadWord(1, 0, 0, 0, 0, &word));
    EXPECT_EQ(cycles_f.size(), 2u);
}
