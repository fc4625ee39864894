// A module's personality image in its I2C EEPROM, read and written through
// the I2C client against a stand-in driver that plays a 256-byte EEPROM:
// the offset written, 8 bytes read; 8 bytes written after the offset.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <mutex>
#include <vector>

#include "board_pprom.h"
#include "i2c_interface.h"
#include "svr_context.h"
#include "test_unit.h"
#include "utl_wire.h"

namespace {

constexpr uint32_t EEPROM_DEVICE = 17;

struct eepromT {
    std::mutex lock;
    std::array<uint8_t, BOARD_PERSONALITY_IMAGE_SIZE> bytes{};
    uint32_t transfers = 0;
    uint32_t failAt = 0;  // the transfer (from 1) that fails; 0 none
    std::vector<uint32_t> offsets;
};

eepromT eeprom_g;
const svrApiV2T *api_g = nullptr;

// Plays the EEPROM for one transfer: its status, and the bytes read.
uint32_t EepromTransfer(uint32_t device, const std::vector<uint8_t> &written, uint32_t readLength,
                        std::vector<uint8_t> *read)
{
    std::lock_guard guard(eeprom_g.lock);
    if (++eeprom_g.transfers == eeprom_g.failAt || device != EEPROM_DEVICE || written.empty())
        return I2C_STATUS_FAILURE;
    const uint32_t offset = written[0];
    eeprom_g.offsets.push_back(offset);
    for (size_t index = 1; index < written.size(); index++)
        eeprom_g.bytes[(offset + index - 1) % eeprom_g.bytes.size()] = written[index];
    for (uint32_t index = 0; index < readLength; index++)
        read->push_back(eeprom_g.bytes[(offset + index) % eeprom_g.bytes.size()]);
    return I2C_STATUS_SUCCESS;
}

void TransferHandle(svrHandleT transaction, svrHandleT message)
{
    const svrMsgBlockV2T &messages = api_g->messages;
    valueT device = 0;
    valueT length = 0;
    valueT readLength = 0;
    messages.MsgRemoveValue(message, &device);
    messages.MsgRemoveValue(message, &length);
    std::vector<uint8_t> written(length);
    if (length != 0)
        messages.MsgRemoveStructure(message, written.data(), length);
    messages.MsgRemoveValue(message, &readLength);
    std::vector<uint8_t> read;
    const uint32_t status = EepromTransfer(device, written, readLength, &read);
    messages.MsgClear(message);
    messages.MsgAddValue(message, status);
    messages.MsgAddValue(message, static_cast<uint32_t>(read.size()));
    if (!read.empty())
        messages.MsgAddStructure(message, read.data(), static_cast<uint32_t>(read.size()));
    api_g->MsgSend(transaction, message);
    api_g->transactions.TransactionStop(transaction);
}

void StandInStartup(const void *serverApi);
const svrRequiredInterfaceT standIn_g = {StandInStartup, nullptr, nullptr, nullptr, nullptr};

void StandInStartup(const void *serverApi)
{
    api_g = static_cast<const svrApiV2T *>(serverApi);
    api_g->transactions.TransactionRegisterTwoWay(SvrComponentHandleOfInterface(&standIn_g),
                                                  I2C_PRIM_TRANSFER, TransferHandle);
}

boardPersonalityRecordT ModuleRecord()
{
    boardPersonalityRecordT record{};
    record.boardType = 272;
    record.revisionNumber = 1;
    std::strcpy(record.serialNumber.data(), "VUB-L-0001");
    std::strcpy(record.partNames[2].data(), "PHY0");
    record.year = 2025;
    record.month = 6;
    record.source = BOARD_PERSONALITY_FROM_IMAGE;
    record.imageVersion = 1;
    return record;
}

class PpromI2c : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(TestFrameworkStart());
        uint32_t thread = 0;
        ASSERT_EQ(SvrThreadCreate("I2C_Driver", 140, 0x1000, 60, 20, 10, &thread),
                  SVR_STATUS_SUCCESS);
        svrHandleT component = 0;
        ASSERT_EQ(SvrComponentCreateV2(thread, I2C_INTERFACE_NAME, I2C_INTERFACE_VERSION,
                                       &standIn_g, &component),
                  SVR_STATUS_SUCCESS);
        ASSERT_EQ(SvrStartThreads(), SVR_STATUS_SUCCESS);
        ASSERT_EQ(SvrNonFrameworkThreadRegister(0, 16, 10, nullptr), SVR_STATUS_SUCCESS);
        ASSERT_EQ(I2cApiAuxInitialise(), I2C_STATUS_SUCCESS);
    }

    void SetUp() override
    {
        std::lock_guard guard(eeprom_g.lock);
        eeprom_g.bytes.fill(0xFF);
        eeprom_g.transfers = 0;
        eeprom_g.failAt = 0;
        eeprom_g.offsets.clear();
    }

    static void FailAt(uint32_t transfer)
    {
        std::lock_guard guard(eeprom_g.lock);
        eeprom_g.transfers = 0;
        eeprom_g.failAt = transfer;
        eeprom_g.offsets.clear();
    }

    static void ImagePut(const uint8_t *image)
    {
        std::lock_guard guard(eeprom_g.lock);
        std::memcpy(eeprom_g.bytes.data(), image, BOARD_PERSONALITY_IMAGE_SIZE);
    }
};

TEST_F(PpromI2c, ImageWrittenInPagesIsReadBackInChunks)
{
    uint8_t image[BOARD_PERSONALITY_IMAGE_SIZE];
    ASSERT_TRUE(PpromPersonalityToImage(ModuleRecord(), image));
    UtlWirePutU16(image + 252, 0);  // the write sets the checksum
    ASSERT_TRUE(PpromI2cImageWrite(EEPROM_DEVICE, image));
    EXPECT_EQ(eeprom_g.offsets.size(), 32u);
    EXPECT_EQ(UtlWireGetU16(eeprom_g.bytes.data() + 252), BoardPersonalityChecksum(image));

    FailAt(0);
    boardPersonalityRecordT record{};
    ASSERT_EQ(PpromI2cPersonalityRead(EEPROM_DEVICE, &record), 0u);
    EXPECT_EQ(record.boardType, 272u);
    EXPECT_STREQ(record.serialNumber.data(), "VUB-L-0001");
    EXPECT_STREQ(record.partNames[2].data(), "PHY0");
    EXPECT_EQ(record.year, 2025u);
    std::vector<uint32_t> expected;
    for (uint32_t offset = 0; offset < 256; offset += 8)
        expected.push_back(offset);
    EXPECT_EQ(eeprom_g.offsets, expected);
}

TEST_F(PpromI2c, FailedTransfersAndBadImagesLeaveOnlyTheSource)
{
    uint8_t image[BOARD_PERSONALITY_IMAGE_SIZE];
    ASSERT_TRUE(PpromPersonalityToImage(ModuleRecord(), image));
    ImagePut(image);
    boardPersonalityRecordT record = ModuleRecord();
    FailAt(5);
    EXPECT_EQ(PpromI2cPersonalityRead(EEPROM_DEVICE, &record), 1u);
    EXPECT_EQ(record.boardType, 0u);
    EXPECT_EQ(record.source, BOARD_PERSONALITY_FROM_IMAGE);

    UtlWirePutU16(image + 252, static_cast<uint16_t>(UtlWireGetU16(image + 252) + 1));
    ImagePut(image);
    FailAt(0);
    EXPECT_EQ(PpromI2cPersonalityRead(EEPROM_DEVICE, &record), 1u);
    EXPECT_EQ(record.serialNumber[0], '\0');

    const uint8_t page[PPROM_I2C_PAGE_SIZE] = {1, 2, 3, 4, 5, 6, 7, 8};
    FailAt(1);
    EXPECT_FALSE(PpromI2cPageWrite(EEPROM_DEVICE, 16, page));
    EXPECT_TRUE(PpromI2cPageWrite(EEPROM_DEVICE, 16, page));
    EXPECT_EQ(eeprom_g.bytes[16 + 7], 8);
}

}  // namespace
