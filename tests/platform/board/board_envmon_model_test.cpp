// The monitor chips' register models, addressed directly as the bus model
// addresses them: readings and status from the board page's sensors,
// limits and controls kept as written.
#include <gtest/gtest.h>

#include <cstdint>

#include "board_model_envmon.h"
#include "board_model_i2c_bus.h"
#include "board_model_sensors.h"
#include "board_page.h"

namespace {

class EnvmonChipModel : public ::testing::Test {
protected:
    void SetUp() override { BoardPageAttach()->sensorsSet.store(0); }
    void TearDown() override { BoardPageAttach()->sensorsSet.store(0); }

    static void Set(const char *sensor, int32_t milli)
    {
        const int32_t index = BoardSensorFind(sensor);
        ASSERT_GE(index, 0) << sensor;
        BoardSensorMilliSet(BoardPageAttach(), static_cast<uint32_t>(index), milli);
    }

    static void Write(boardI2cDeviceT *device, uint8_t reg, uint8_t value)
    {
        ASSERT_TRUE(BoardI2cDeviceStart(device, FALSE));
        ASSERT_TRUE(BoardI2cDeviceWrite(device, reg));
        ASSERT_TRUE(BoardI2cDeviceWrite(device, value));
        BoardI2cDeviceStop(device);
    }

    static uint8_t Read(boardI2cDeviceT *device, uint8_t reg)
    {
        EXPECT_TRUE(BoardI2cDeviceStart(device, FALSE));
        EXPECT_TRUE(BoardI2cDeviceWrite(device, reg));
        EXPECT_TRUE(BoardI2cDeviceStart(device, TRUE));
        const uint8_t value = BoardI2cDeviceRead(device);
        BoardI2cDeviceStop(device);
        return value;
    }

    const boardLayoutI2cDeviceT lm85Place_ = {
        "I2CDEV_LIDX_LM85_INST_1", 0, 0x2C, boardI2cDeviceKindT::Lm85, {}};
    const boardLayoutI2cDeviceT uplinkPlace_ = {
        "I2CDEV_LIDX_UPLINK_ENVT_MONITOR", 0, 0x2E, boardI2cDeviceKindT::Lm87, {}};
};

TEST_F(EnvmonChipModel, Lm85ReadingsFollowTheSensors)
{
    boardI2cDeviceT chip = BoardI2cDeviceMake(&lm85Place_, -1);
    Set("lm85.3v3", 3410);
    Set("lm85.12v", 12000);
    Set("lm85.remote1", 54000);
    Set("lm85.remote2", 30000);
    Set("lm85.local", -5400);
    Set("lm85.fan1", 5000000);
    const struct {
        uint8_t reg;
        uint8_t value;
    } cases[] = {
        {0x20, 192},                 // 2.5 V default: 2500 / 13.02
        {0x21, 140},                 // Vccp default 1.65 V: 1650 / 11.76
        {0x22, 198},                 // 3410 / 17.18
        {0x23, 69},                  // the 1.8 V rail on the 5 V input: 1800 / 26.04
        {0x24, 191},                 // 12000 / 62.75
        {0x25, 60},                  // remote 1 plus 6
        {0x26, 0xFB},                // local -5.4 rounds to -5
        {0x27, 40},                  // remote 2 plus 10
        {0x28, 0x38},                // fan 1: 5400054 x 2 / (2 x 5000) = 1080 = 0x438
        {0x29, 0x04},
        {0x2A, 0x00},                // fan 2 stopped: count 0
        {0x2B, 0x00},
    };
    for (const auto &entry : cases)
        EXPECT_EQ(Read(&chip, entry.reg), entry.value) << std::hex << int(entry.reg);
    // Readings ignore writes.
    Write(&chip, 0x22, 7);
    EXPECT_EQ(Read(&chip, 0x22), 198);
}

TEST_F(EnvmonChipModel, Lm85StatusComesFromReadingsAgainstLimits)
{
    boardI2cDeviceT chip = BoardI2cDeviceMake(&lm85Place_, -1);
    Set("lm85.fan1", 5000000);
    EXPECT_EQ(Read(&chip, 0x41), 0);  // power-on limits are wide open
    EXPECT_EQ(Read(&chip, 0x42), 0);
    Write(&chip, 0x49, 190);  // 3.3 V high below the reading
    Write(&chip, 0x4F, 55);   // remote 1 high: the register holds 30 + 6
    Set("lm85.remote1", 50000);
    EXPECT_EQ(Read(&chip, 0x41), 0x14);
    EXPECT_EQ(Read(&chip, 0x42), 0);
    Write(&chip, 0x4C, 200);   // 12 V low above the reading
    Write(&chip, 0x54, 0x00);  // fan 1 minimum count 0x0400 below its 1080
    Write(&chip, 0x55, 0x04);
    EXPECT_EQ(Read(&chip, 0x41), 0x94);
    EXPECT_EQ(Read(&chip, 0x42), 0x05);
    EXPECT_EQ(Read(&chip, 0x49), 190);  // limits read back as written

    // A stopped fan counts 0: flagged once its minimum is set, not while
    // the limit is the largest count (none set).
    Set("lm85.fan2", 0);
    EXPECT_EQ(Read(&chip, 0x42) & 0x08, 0);
    Write(&chip, 0x56, 0x00);
    Write(&chip, 0x57, 0x04);
    EXPECT_EQ(Read(&chip, 0x42), 0x0D);
    Set("lm85.fan2", 10000000);  // count 540, above its minimum speed
    EXPECT_EQ(Read(&chip, 0x42), 0x05);
}

// Any sensor value, however far out, gives a register value at the end
// of its range.
TEST_F(EnvmonChipModel, ExtremeSensorValuesHoldAtTheRegistersEnds)
{
    boardI2cDeviceT lm85 = BoardI2cDeviceMake(&lm85Place_, -1);
    boardI2cDeviceT uplink = BoardI2cDeviceMake(&uplinkPlace_, 0);
    const struct {
        boardI2cDeviceT *chip;
        const char *sensor;
        int32_t milli;
        uint8_t reg;
        uint8_t value;
    } cases[] = {
        {&lm85, "lm85.local", INT32_MAX, 0x26, 0x7F},
        {&lm85, "lm85.local", INT32_MIN, 0x26, 0x80},
        {&lm85, "lm85.remote2", INT32_MAX, 0x27, 0x7F},
        {&lm85, "lm85.3v3", INT32_MAX, 0x22, 0xFF},
        {&lm85, "lm85.3v3", INT32_MIN, 0x22, 0x00},
        {&lm85, "lm85.fan1", INT32_MAX, 0x28, 0x02},  // count 2
        {&uplink, "uplink1.internal", INT32_MAX, 0x27, 0x7F},
        {&uplink, "uplink1.internal", INT32_MIN, 0x27, 0x80},
        {&uplink, "uplink1.12v", INT32_MAX, 0x24, 0xFF},
        {&uplink, "uplink1.fan1", INT32_MAX, 0x28, 0x00},
    };
    for (const auto &entry : cases) {
        Set(entry.sensor, entry.milli);
        EXPECT_EQ(Read(entry.chip, entry.reg), entry.value) << entry.sensor << " " << entry.milli;
    }
    Set("uplink1.internal", INT32_MIN);  // -2147483.648: 352 thousandths above its floor
    EXPECT_EQ(Read(&uplink, 0x4B) & 0x80, 0);
    Set("uplink1.internal", INT32_MAX);  // 2147483.647
    EXPECT_EQ(Read(&uplink, 0x4B) & 0x80, 0x80);
}

TEST_F(EnvmonChipModel, UplinkReadingsFollowItsBaysSensors)
{
    boardI2cDeviceT right = BoardI2cDeviceMake(&uplinkPlace_, 1);
    boardI2cDeviceT left = BoardI2cDeviceMake(&uplinkPlace_, 0);
    Set("uplink2.internal", -500);
    Set("uplink2.fan1", 0);
    Set("uplink2.3v3", 3410);
    EXPECT_EQ(Read(&right, 0x27), 0xFF);  // -0.5: -1 and the half degree
    EXPECT_EQ(Read(&right, 0x4B) & 0x80, 0x80);
    EXPECT_EQ(Read(&right, 0x22), 198);  // 3410 / 17.19
    EXPECT_EQ(Read(&right, 0x25), 128);  // Vccp2 default 1.8 V / 14.06
    EXPECT_EQ(Read(&right, 0x28), 255);  // stopped
    EXPECT_EQ(Read(&right, 0x29), 135);  // 5000 rpm, divisor 2, pulse factor 2
    EXPECT_EQ(Read(&left, 0x27), 40);    // the left bay's module: 40.0
    EXPECT_EQ(Read(&left, 0x4B) & 0x80, 0);
    EXPECT_EQ(Read(&left, 0x22), 192);  // 3300 / 17.19

    Write(&left, 0x47, 0xF0);  // both fans divided by 8
    EXPECT_EQ(Read(&left, 0x29), 33);
    Set("uplink1.fan2", 100000);  // too slow to count
    EXPECT_EQ(Read(&left, 0x29), 255);
    Write(&left, 0x4B, 0x02);
    EXPECT_EQ(Read(&left, 0x4B), 0x02);
    Write(&left, 0x40, 0x03);
    EXPECT_EQ(Read(&left, 0x40), 0x03);
}

TEST_F(EnvmonChipModel, UplinkStatusComesFromReadingsAgainstLimits)
{
    boardI2cDeviceT chip = BoardI2cDeviceMake(&uplinkPlace_, 0);
    EXPECT_EQ(Read(&chip, 0x41), 0);
    EXPECT_EQ(Read(&chip, 0x42), 0);
    Write(&chip, 0x3B, 100);  // fan 1 count limit below its 135
    Write(&chip, 0x39, 30);   // internal temperature high below 40
    Write(&chip, 0x34, 250);  // 12 V low above the reading
    Write(&chip, 0x36, 200);  // Vccp2 low above the reading
    EXPECT_EQ(Read(&chip, 0x41), 0x50);
    EXPECT_EQ(Read(&chip, 0x42), 0x03);
}

}  // namespace
