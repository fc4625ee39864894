// The kit's external-driver layer: DMA channel 0 copies between host
// memory and packet-processor space, its refusals and a channel held busy,
// and the kit's board queries.
#include <array>
#include <cstring>
#include <vector>

#include "kit_host_fixture.h"
#include "pssVekExtDrv.h"
#include "switchkit_reg.h"

namespace {

using namespace kittest;

// Words of the device inside its 64 MB register window.
constexpr uint32_t TABLE = 0x03000000;

class pssExtDrvTest : public kitHostTest {
  protected:
    // Device memory words at TABLE: i * 3 + seed.
    static std::vector<uint32_t> Fill(uint8_t device, uint32_t count, uint32_t seed)
    {
        std::vector<uint32_t> words(count);
        for (uint32_t i = 0; i < count; ++i)
            words[i] = i * 3 + seed;
        EXPECT_EQ(hwPpWriteRam(device, TABLE, count, words.data()), GT_OK);
        return words;
    }
    static std::vector<uint32_t> Read(uint8_t device, uint32_t address, uint32_t count)
    {
        std::vector<uint32_t> words(count);
        EXPECT_EQ(hwPpReadRam(device, address, count, words.data()), GT_OK);
        return words;
    }
};

TEST_F(pssExtDrvTest, ReadOfTheLargestSizeIsOneTransferFromTheDevicesWindow)
{
    const std::vector<uint32_t> device1 = Fill(1, PSS_VEK_EXT_DRV_READ_WORDS_MAX, 7);
    Fill(0, 4, 100);
    std::vector<uint32_t> buffer(PSS_VEK_EXT_DRV_READ_WORDS_MAX, 0xEEEEEEEE);
    const uint32_t before = SwitchKitTestDmaTransfers();
    ASSERT_EQ(pssVekExtDrvDmaRead(WINDOW_1 + TABLE, PSS_VEK_EXT_DRV_READ_WORDS_MAX, 4, buffer.data()), GT_OK);
    EXPECT_EQ(SwitchKitTestDmaTransfers() - before, 1u);
    EXPECT_EQ(buffer, device1);
    // The channel was set up as the processor wants it.
    const auto *block = reinterpret_cast<const uint8_t *>(monoAppCcsrbarRegion_g.virtualFirst);
    EXPECT_EQ(SwitchKitDmaRegisterRead(block, SWITCHKIT_DMA_MODE), 0x0F000005u);
    EXPECT_EQ(SwitchKitDmaRegisterRead(block, SWITCHKIT_DMA_SOURCE_ATTRIBUTES), 0x00050000u);
    EXPECT_EQ(SwitchKitDmaRegisterRead(block, SWITCHKIT_DMA_DESTINATION_ATTRIBUTES), 0x00050000u);
    EXPECT_EQ(SwitchKitDmaRegisterRead(block, SWITCHKIT_DMA_SOURCE), WINDOW_1 + TABLE);
    EXPECT_EQ(SwitchKitDmaRegisterRead(block, SWITCHKIT_DMA_BYTE_COUNT), 1024u);
    // The other device's window gives its own memory.
    std::array<uint32_t, 2> two{};
    ASSERT_EQ(pssVekExtDrvDmaRead(WINDOW_0 + TABLE, 2, 2, two.data()), GT_OK);
    EXPECT_EQ(two, (std::array<uint32_t, 2>{100, 103}));
}

TEST_F(pssExtDrvTest, ReadOfMoreThanTheBounceBufferTraps)
{
    EXPECT_TRUE(FatalTrapRaised(UTL_TRAP_ASSERTION_FAILED, [] {
        static std::vector<uint32_t> buffer(PSS_VEK_EXT_DRV_READ_WORDS_MAX + 1);
        pssVekExtDrvDmaRead(WINDOW_0 + TABLE, PSS_VEK_EXT_DRV_READ_WORDS_MAX + 1, 4, buffer.data());
    }));
}

TEST_F(pssExtDrvTest, WriteGoesOneTransferPerBurst)
{
    const std::array<uint32_t, 8> words = {1, 2, 3, 4, 5, 6, 7, 8};
    const uint32_t before = SwitchKitTestDmaTransfers();
    ASSERT_EQ(pssVekExtDrvDmaWrite(WINDOW_0 + TABLE, words.data(), 8, 4), GT_OK);
    EXPECT_EQ(SwitchKitTestDmaTransfers() - before, 2u);
    EXPECT_EQ(Read(0, TABLE, 8), std::vector<uint32_t>(words.begin(), words.end()));
    const auto *block = reinterpret_cast<const uint8_t *>(monoAppCcsrbarRegion_g.virtualFirst);
    EXPECT_EQ(SwitchKitDmaRegisterRead(block, SWITCHKIT_DMA_DESTINATION), WINDOW_0 + TABLE + 16);
    EXPECT_EQ(SwitchKitDmaRegisterRead(block, SWITCHKIT_DMA_BYTE_COUNT), 16u);
    // Device 1 saw none of it.
    EXPECT_EQ(Read(1, TABLE, 8), std::vector<uint32_t>(8, 0));
}

TEST_F(pssExtDrvTest, RefusedTransfersStartNothing)
{
    std::array<uint32_t, 4> buffer{};
    struct caseT {
        const char *what;
        GT_STATUS (*call)(uint32_t *);
    };
    const caseT cases[] = {
        {"read, burst 3", [](uint32_t *b) { return pssVekExtDrvDmaRead(WINDOW_0 + TABLE, 4, 3, b); }},
        {"write, burst 3", [](uint32_t *b) { return pssVekExtDrvDmaWrite(WINDOW_0 + TABLE, b, 3, 3); }},
        {"read, burst 8", [](uint32_t *b) { return pssVekExtDrvDmaRead(WINDOW_0 + TABLE, 4, 8, b); }},
    };
    for (const caseT &c : cases) {
        const uint32_t before = SwitchKitTestDmaTransfers();
        EXPECT_EQ(c.call(buffer.data()), GT_FAIL) << c.what;
        EXPECT_EQ(SwitchKitTestDmaTransfers(), before) << c.what;
    }
}

TEST_F(pssExtDrvTest, ChannelHeldBusyFailsAfterItsPollsAndLeavesTheBufferAlone)
{
    Fill(0, 4, 1);
    std::array<uint32_t, 4> buffer = {0xA, 0xB, 0xC, 0xD};
    SwitchKitTestDmaHoldBusy(true);
    EXPECT_EQ(pssVekExtDrvDmaRead(WINDOW_0 + TABLE, 4, 4, buffer.data()), GT_FAIL);
    EXPECT_EQ(buffer, (std::array<uint32_t, 4>{0xA, 0xB, 0xC, 0xD}));
    const std::array<uint32_t, 4> words = {9, 9, 9, 9};
    EXPECT_EQ(pssVekExtDrvDmaWrite(WINDOW_0 + TABLE, words.data(), 4, 2), GT_FAIL);
    // The write gave up after its first burst: the channel, never reset,
    // finishes that burst once it is free, and works again.
    SwitchKitTestDmaHoldBusy(false);
    EXPECT_EQ(pssVekExtDrvDmaRead(WINDOW_0 + TABLE, 4, 4, buffer.data()), GT_OK);
    EXPECT_EQ(buffer, (std::array<uint32_t, 4>{9, 9, 7, 10}));
}

TEST_F(pssExtDrvTest, AddressNoDeviceHoldsFailsWithoutCopying)
{
    std::array<uint32_t, 2> buffer = {5, 6};
    // Inside the PCI window but in no packet processor's register window.
    EXPECT_EQ(pssVekExtDrvDmaRead(0x90000000, 2, 2, buffer.data()), GT_FAIL);
    EXPECT_EQ(buffer, (std::array<uint32_t, 2>{5, 6}));
}

TEST_F(pssExtDrvTest, BoardQueriesAnswerAsTheKitExpects)
{
    char version[32] = {};
    EXPECT_EQ(pssVekExtDrvVersionGet(nullptr), GT_BAD_PARAM);
    EXPECT_EQ(pssVekExtDrvVersionGet(version), GT_OK);
    EXPECT_STREQ(version, "v1.2a3");
    EXPECT_EQ(pssVekExtDrvBoardIfQuery(0, 0), GT_OK);
    EXPECT_EQ(pssVekExtDrvBoardIfQuery(1, 0), GT_NOT_SUPPORTED);
    EXPECT_EQ(pssVekExtDrvBoardIfQuery(0, 1), GT_NOT_SUPPORTED);
    struct convertT {
        uint32_t number;
        GT_STATUS status;
        uint32_t value;  // 99: left alone
    };
    for (const convertT &c : {convertT{1, GT_OK, 0}, {5, GT_OK, 4}, {3, GT_OK, 2}, {0, GT_FAIL, 99}, {6, GT_FAIL, 99}}) {
        uint32_t value = 99;
        EXPECT_EQ(pssVekExtDrvNumberConvert(c.number, &value), c.status) << c.number;
        EXPECT_EQ(value, c.value) << c.number;
        value = 99;
        EXPECT_EQ(pssVekExtDrvNumberConvertGet(c.number, &value), c.status) << c.number;
        EXPECT_EQ(value, c.value) << c.number;
    }
    EXPECT_EQ(pssVekExtDrvNumberConvert(1, nullptr), GT_BAD_PARAM);
    EXPECT_EQ(pssVekExtDrvNumberConvertGet(1, nullptr), GT_BAD_PARAM);
}

TEST_F(pssExtDrvTest, FabricRegistersAreReachedThroughThePacketProcessor)
{
    // Kind 1 reaches nothing.
    EXPECT_EQ(pssVekExtDrvFaRegWrite(1, 0x0100, 0x04000100, 0x55), GT_OK);
    uint32_t value = 0;
    EXPECT_EQ(hwPpReadRegister(1, 0x04000100, &value), GT_OK);
    EXPECT_EQ(value, 0u);
    // Another kind writes on the device of the address word's high byte.
    EXPECT_EQ(pssVekExtDrvFaRegWrite(0, 0x0100, 0x04000100, 0x55), GT_OK);
    EXPECT_EQ(hwPpReadRegister(1, 0x04000100, &value), GT_OK);
    EXPECT_EQ(value, 0x55u);
    value = 0;
    EXPECT_EQ(pssVekExtDrvFaRegRead(2, 0x0100, 0x04000100, &value), GT_OK);
    EXPECT_EQ(value, 0x55u);
    EXPECT_EQ(pssVekExtDrvFaRegFieldWrite(2, 0x0100, 0x04000100, 8, 4, 0xF), GT_OK);
    EXPECT_EQ(pssVekExtDrvFaRegFieldRead(2, 0x0100, 0x04000100, 0, 12, &value), GT_OK);
    EXPECT_EQ(value, 0xF55u);
}

}  // namespace
