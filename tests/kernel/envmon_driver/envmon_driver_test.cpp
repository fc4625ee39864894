// The sensor drivers through the real I2C service, on the board model's
// LM85 and uplink monitor: values follow the sensors the launcher sets,
// limits land in the chips' registers and read back as texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "../i2c/i2c_test_records.h"
#include "board_model.h"
#include "board_model_i2c_bus.h"
#include "board_model_pld.h"
#include "board_model_sensors.h"
#include "board_model_spi.h"
#include "board_onewire.h"
#include "board_page.h"
#include "board_page_pprom.h"
#include "board_services.h"
#include "envmon_driver.h"
#include "i2c_interface.h"
#include "i2c_server.h"
#include "register_interface.h"
#include "register_server.h"
#include "svr_context.h"
#include "test_unit.h"
#include "uis_interface.h"
#include "uis_server.h"

namespace {

// I2C logical indexes.
enum : uint32_t { LM85, UPLINK, DEVICE_COUNT };

boardLayoutT LayoutMake()
{
    boardLayoutT layout{};
    layout.boardType = 255;
    layout.controllers = {{"I2CCTL_LIDX_SLOW", BOARD_I2C_CONTROLLER_ON_CHIP, 0x31, 27}};
    layout.i2cDevices = {
        {"I2CDEV_LIDX_LM85_INST_1", 0, 0x2C, boardI2cDeviceKindT::Lm85, {}},
        {"I2CDEV_LIDX_UPLINK_ENVT_MONITOR", 0, 0x2E, boardI2cDeviceKindT::Lm87, {}},
    };
    return layout;
}

const boardLayoutT layout_g = LayoutMake();

// The power supplies in the bays: a PSU on the left, a fan-only module on
// the right, their identity memories in the board directory.
constexpr uint32_t PSU_TYPE = 212;
constexpr uint32_t FOM_TYPE = 214;
constexpr uint32_t BAY_LEFT = 0;
constexpr uint32_t BAY_RIGHT = 1;

std::string &BoardDirectory()
{
    static std::string directory;
    return directory;
}

void BoardDirectoryRemove()
{
    std::error_code error;
    std::filesystem::remove_all(BoardDirectory(), error);
}

::testing::AssertionResult BayMemoriesMake()
{
    std::string &directory = BoardDirectory();
    directory =
        (std::filesystem::temp_directory_path() / ("envmon-driver-" + std::to_string(getpid())))
            .string();
    std::filesystem::create_directories(directory + "/" + BOARD_PPROM_DIRECTORY);
    setenv("QUILLON_BOARD_DIR", directory.c_str(), 1);
    std::string error;
    if (!BoardPpromOneWireFileWrite(BoardPpromPath(directory, BOARD_PPROM_PSU_LEFT), PSU_TYPE,
                                    "1001", &error) ||
        !BoardPpromOneWireFileWrite(BoardPpromPath(directory, BOARD_PPROM_PSU_RIGHT), FOM_TYPE,
                                    "1002", &error))
        return ::testing::AssertionFailure() << error;
    return ::testing::AssertionSuccess();
}

BOOL ComponentAdd(uint32_t componentClass, uint32_t instance, const std::vector<uint8_t> &record)
{
    return UisOp34(componentClass, instance, record.data(), static_cast<uint32_t>(record.size())) ==
           UIS_STATUS_SUCCESS;
}

bool Loaded(uint32_t componentClass, uint32_t instance)
{
    return UisComptValueIs(componentClass, instance, UIS_STATE_LOADED) == TRUE;
}

void SensorSet(const char *name, int32_t milli)
{
    const int32_t index = BoardSensorFind(name);
    ASSERT_GE(index, 0) << name;
    BoardSensorMilliSet(BoardPageAttach(), static_cast<uint32_t>(index), milli);
}

uint8_t Register(uint32_t device, uint8_t reg)
{
    uint8_t value = 0;
    uint32_t count = 0;
    EXPECT_EQ(I2cIfaceTransfer(device, &reg, 1, 1, &value, &count), I2C_STATUS_SUCCESS);
    return value;
}

void RegisterSet(uint32_t device, uint8_t reg, uint8_t value)
{
    const uint8_t bytes[2] = {reg, value};
    EXPECT_EQ(I2cIfaceTransfer(device, bytes, 2, 0, nullptr, nullptr), I2C_STATUS_SUCCESS);
}

void TextSet(envmonTextT *text, const char *value)
{
    snprintf(text->data(), text->size(), "%s", value);
}

// A variable of a chip's channel with its limit texts.
envmonVariableT Variable(envmonInstanceT *instance, uint32_t type, uint8_t channel,
                         const char *upper, const char *lower, const char *nominal = "0",
                         uint8_t pulseFactor = 0)
{
    envmonVariableT variable;
    variable.instance = instance;
    variable.type = type;
    variable.channel = channel;
    variable.pulseFactor = pulseFactor;
    TextSet(&variable.upperText, upper);
    TextSet(&variable.lowerText, lower);
    TextSet(&variable.nominalText, nominal);
    TextSet(&variable.spareText, "0");
    return variable;
}

std::string Value(uint32_t kind, uint32_t device, uint32_t channel, uint32_t pulseFactor,
                  uint32_t expected = ENVMON_DRIVER_OK)
{
    envmonTextT text{};
    EXPECT_EQ(EnvmonValueRead(kind, device, channel, pulseFactor, &text), expected)
        << "channel " << channel;
    return text.data();
}

// The board with the two monitor chips, the unit information service with
// their records, and the I2C service, once per test process.
class EnvmonDriver : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(BayMemoriesMake());
        ASSERT_TRUE(TestFrameworkStart(BoardDirectoryRemove));
        const boardModelConfigT config{8};
        ASSERT_TRUE(BoardModelInitialise(&config));
        ASSERT_TRUE(BoardModelPldAttach());
        OneWireTimingDefaultsSet();
        ASSERT_TRUE(BoardModelSpiInitialise());
        ASSERT_TRUE(BoardModelI2cBusPlace(&layout_g, nullptr));
        ASSERT_TRUE(I2cDevicesRegister(1));

        ASSERT_EQ(UisServerCreate(), SVR_STATUS_SUCCESS);
        ASSERT_EQ(RegisterServiceCreate(), SVR_STATUS_SUCCESS);
        uint32_t thread = 0;
        ASSERT_EQ(SvrThreadCreate("I2C_Driver", 140, 0x1000, 60, 20, 10, &thread),
                  SVR_STATUS_SUCCESS);
        svrHandleT component = 0;
        ASSERT_EQ(SvrComponentCreateV2(thread, I2C_COMPONENT_NAME, I2cGetVersion(),
                                       I2cGetRequiredInterface(), &component),
                  SVR_STATUS_SUCCESS);
        ASSERT_EQ(SvrStartThreads(), SVR_STATUS_SUCCESS);
        ASSERT_EQ(SvrNonFrameworkThreadRegister(0, 64, 10, nullptr), SVR_STATUS_SUCCESS);
        ASSERT_TRUE(UisInterfaceInitialise());
        ASSERT_EQ(I2cApiAuxInitialise(), I2C_STATUS_SUCCESS);
        ASSERT_EQ(RegisterDriverInitialise(), REGISTER_STATUS_SUCCESS);

        const boardLayoutI2cControllerT &controller = layout_g.controllers[0];
        ASSERT_TRUE(
            ComponentAdd(8, 0,
                         I2cTestControllerRecord(0, controller.name, controller.type,
                                                 controller.clockDivider, controller.vector)));
        for (uint32_t index = 0; index < DEVICE_COUNT; ++index) {
            const boardLayoutI2cDeviceT &device = layout_g.i2cDevices[index];
            ASSERT_TRUE(ComponentAdd(
                11, index,
                I2cTestDeviceRecord(index, device.name, device.controller, device.address, {})));
        }
        ASSERT_TRUE(UisOp36(UIS_NOTIFY_ADDED));
        ASSERT_TRUE(TestWaitUntil([] { return Loaded(11, DEVICE_COUNT - 1); }));
    }

    // Each test starts from the sensors' defaults and the chips' power-on
    // registers, placed afresh.
    void SetUp() override
    {
        BoardPageAttach()->sensorsSet.store(0);
        ASSERT_TRUE(BoardModelI2cBusPlace(&layout_g, nullptr));
    }

    envmonInstanceT lm85_{ENVMON_DEVICE_LM85, ENVMON_LOCATION_BOARD, 1, LM85};
    envmonInstanceT uplink_{ENVMON_DEVICE_UPLINK, ENVMON_LOCATION_UPLINK, 2, UPLINK};
};

TEST_F(EnvmonDriver, DevicesWithoutAChipAnswerNotApplicable)
{
    envmonTextT text{};
    envmonTextT other{};
    envmonTextT spare{};
    uint32_t status = 0;
    uint32_t flag = 0;
    for (const uint32_t kind : {ENVMON_DEVICE_PSU, ENVMON_DEVICE_FOM, 4u, 9u}) {
        SCOPED_TRACE(kind);
        const uint32_t expected = kind < 4 ? ENVMON_DRIVER_NOT_APPLICABLE : ENVMON_DRIVER_FAILED;
        envmonInstanceT instance{kind};
        envmonVariableT variable = Variable(&instance, ENVMON_KIND_VOLTAGE, 4, "3.6", "3.0");
        EXPECT_EQ(EnvmonValueRead(kind, 0, 4, 2, &text), expected);
        EXPECT_EQ(EnvmonStatusRead(kind, 0, &status, &flag), expected);
        EXPECT_EQ(EnvmonRangeGet(&variable, &text, &other), expected);
        EXPECT_EQ(EnvmonLimitsWrite(kind, 0, &variable), expected);
        EXPECT_STREQ(variable.upperText.data(), "3.6");
        EXPECT_EQ(EnvmonLimitsRead(kind, 0, 4, 2, &text, &other, &spare), expected);
        EXPECT_EQ(EnvmonFanDivisorWrite(kind, 0, 5, 2), expected);
        EXPECT_EQ(EnvmonTemperatureModeWrite(kind, 0, 2), expected);
        EXPECT_EQ(EnvmonInterruptMaskWrite(kind, 0, 0, 0), expected);
        EXPECT_EQ(EnvmonConfigurationWrite(kind, 0, 3), expected);
    }
    // The LM85 has no divisors, modes, masks or configuration to set.
    EXPECT_EQ(EnvmonFanDivisorWrite(ENVMON_DEVICE_LM85, LM85, 11, 2), ENVMON_DRIVER_NOT_APPLICABLE);
    EXPECT_EQ(EnvmonTemperatureModeWrite(ENVMON_DEVICE_LM85, LM85, 2),
              ENVMON_DRIVER_NOT_APPLICABLE);
    EXPECT_EQ(EnvmonInterruptMaskWrite(ENVMON_DEVICE_LM85, LM85, 0, 0),
              ENVMON_DRIVER_NOT_APPLICABLE);
    EXPECT_EQ(EnvmonConfigurationWrite(ENVMON_DEVICE_LM85, LM85, 3), ENVMON_DRIVER_NOT_APPLICABLE);
}

TEST_F(EnvmonDriver, Lm85ValuesFollowTheSensors)
{
    SensorSet("lm85.3v3", 3410);
    SensorSet("lm85.remote1", 54000);
    SensorSet("lm85.remote2", -20000);
    SensorSet("lm85.fan1", 5000000);
    ASSERT_EQ(Register(LM85, 0x25), 60);
    ASSERT_EQ(Register(LM85, 0x22), 198);
    const struct {
        uint32_t channel;
        const char *text;
    } cases[] = {
        {18, "54.0"},      // remote 1: register 60 less 6
        {16, "-20.0"},     // remote 2: register -10 less 10
        {0, "35.0"},       // local
        {4, "3.40164"},    // 198 x 17.18 mV
        {22, "2.49984"},   // 192 x 13.02 mV
        {21, "11.98525"},  // 191 x 62.75 mV
        {11, "5000"},      // count 1080
        {12, "0"},         // a stopped fan counts 0
    };
    for (const auto &entry : cases)
        EXPECT_EQ(Value(ENVMON_DEVICE_LM85, LM85, entry.channel, 2), entry.text);
    Value(ENVMON_DEVICE_LM85, LM85, 5, 2,
          ENVMON_DRIVER_FAILED);  // no such channel
}

TEST_F(EnvmonDriver, Lm85LimitsLandInTheRegistersAndReadBack)
{
    envmonVariableT v33 = Variable(&lm85_, ENVMON_KIND_VOLTAGE, 4, "3.63", "2.97");
    ASSERT_EQ(EnvmonLimitsWrite(ENVMON_DEVICE_LM85, LM85, &v33), ENVMON_DRIVER_OK);
    EXPECT_EQ(Register(LM85, 0x49), 211);
    EXPECT_EQ(Register(LM85, 0x48), 173);
    EXPECT_STREQ(v33.upperText.data(), "3.62498");
    EXPECT_STREQ(v33.lowerText.data(), "2.97214");
    EXPECT_STREQ(v33.spareText.data(), "0");

    // Temperatures are written as they are, without the reading's offset.
    envmonVariableT remote1 = Variable(&lm85_, ENVMON_KIND_TEMPERATURE, 18, "55", "-10");
    ASSERT_EQ(EnvmonLimitsWrite(ENVMON_DEVICE_LM85, LM85, &remote1), ENVMON_DRIVER_OK);
    EXPECT_EQ(Register(LM85, 0x4F), 55);
    EXPECT_EQ(Register(LM85, 0x4E), 0xF6);
    EXPECT_STREQ(remote1.upperText.data(), "55.0");
    EXPECT_STREQ(remote1.lowerText.data(), "-10.0");

    // A minimum speed of 2000 rpm: count 2700 = 0xA8C, written with the two
    // lowest bits cleared.
    envmonVariableT fan = Variable(&lm85_, ENVMON_KIND_FAN, 11, "0", "2000", "5000", 2);
    ASSERT_EQ(EnvmonLimitsWrite(ENVMON_DEVICE_LM85, LM85, &fan), ENVMON_DRIVER_OK);
    EXPECT_EQ(Register(LM85, 0x54), 0x8C);
    EXPECT_EQ(Register(LM85, 0x55), 0x0A);
    EXPECT_STREQ(fan.lowerText.data(), "2000");
    EXPECT_STREQ(fan.upperText.data(), "0");

    // Limits within one step are moved apart: the high one up while it is
    // at most 128, else the low one down.
    const struct {
        const char *upper;
        const char *lower;
        uint8_t high;
        uint8_t low;
    } narrow[] = {
        {"1.0", "0.999", 78, 77},     // 76 and 77
        {"3.01", "3.005", 231, 230},  // 231 and 231
    };
    for (const auto &entry : narrow) {
        envmonVariableT pair = Variable(&lm85_, ENVMON_KIND_VOLTAGE, 22, entry.upper, entry.lower);
        ASSERT_EQ(EnvmonLimitsWrite(ENVMON_DEVICE_LM85, LM85, &pair), ENVMON_DRIVER_OK);
        EXPECT_EQ(Register(LM85, 0x45), entry.high) << entry.upper;
        EXPECT_EQ(Register(LM85, 0x44), entry.low) << entry.upper;
    }
}

TEST_F(EnvmonDriver, Lm85RefusedLimitsWriteNothing)
{
    RegisterSet(LM85, 0x49, 0xFF);
    RegisterSet(LM85, 0x48, 0x00);
    const envmonVariableT refused[] = {
        Variable(&lm85_, ENVMON_KIND_VOLTAGE, 4, "2.97",
                 "3.63"),  // lower above upper
        Variable(&lm85_, ENVMON_KIND_VOLTAGE, 4, "4.39",
                 "2.97"),  // above full scale
        Variable(&lm85_, ENVMON_KIND_VOLTAGE, 4, "3.63",
                 "0.01"),                                          // below one step
        Variable(&lm85_, ENVMON_KIND_VOLTAGE, 4, "3.63", "2.9x"),  // not a number
        Variable(&lm85_, ENVMON_KIND_TEMPERATURE, 18, "128",
                 "0"),  // beyond a signed byte
        Variable(&lm85_, ENVMON_KIND_TEMPERATURE, 18, "10", "20"),
        Variable(&lm85_, ENVMON_KIND_FAN, 11, "0", "2000", "5000",
                 0),  // no pulse factor
        Variable(&lm85_, ENVMON_KIND_FAN, 11, "0", "6000", "5000",
                 2),  // above nominal
        Variable(&lm85_, ENVMON_KIND_FAN, 11, "0", "50", "5000",
                 2),  // count beyond 16 bits
    };
    for (const envmonVariableT &asked : refused) {
        SCOPED_TRACE(asked.lowerText.data());
        envmonVariableT variable = asked;
        EXPECT_EQ(EnvmonLimitsWrite(ENVMON_DEVICE_LM85, LM85, &variable), ENVMON_DRIVER_FAILED);
        EXPECT_EQ(variable.upperText, asked.upperText);  // texts untouched
        EXPECT_EQ(variable.lowerText, asked.lowerText);
    }
    EXPECT_EQ(Register(LM85, 0x49), 0xFF);
    EXPECT_EQ(Register(LM85, 0x48), 0x00);
}

TEST_F(EnvmonDriver, Lm85RangesAndStatus)
{
    envmonTextT minimum{};
    envmonTextT maximum{};
    const struct {
        uint32_t type;
        uint8_t channel;
        const char *minimum;
        const char *maximum;
    } ranges[] = {
        {ENVMON_KIND_VOLTAGE, 4, "0.01800", "4.38000"},
        {ENVMON_KIND_VOLTAGE, 21, "0.06300", "16.00000"},
        {ENVMON_KIND_TEMPERATURE, 0, "-127.0", "127.0"},
        {ENVMON_KIND_FAN, 11, "83", "5000"},  // 5400054 x 2 / (2 x 65535), rounded up
    };
    for (const auto &entry : ranges) {
        const envmonVariableT variable =
            Variable(&lm85_, entry.type, entry.channel, "0", "0", "5000", 2);
        EXPECT_EQ(EnvmonRangeGet(&variable, &minimum, &maximum), ENVMON_DRIVER_OK);
        EXPECT_STREQ(minimum.data(), entry.minimum);
        EXPECT_STREQ(maximum.data(), entry.maximum);
    }
    const envmonVariableT badNominal = Variable(&lm85_, ENVMON_KIND_FAN, 11, "0", "0", "fast", 2);
    EXPECT_EQ(EnvmonRangeGet(&badNominal, &minimum, &maximum), ENVMON_DRIVER_FAILED);
    EXPECT_STREQ(minimum.data(), "0");
    EXPECT_STREQ(maximum.data(), "0");

    // 3.3 V above its high limit, the local temperature above its own, and
    // the 12 V input (status register 2) below its low limit.
    uint32_t status = 0;
    uint32_t flag = 0;
    RegisterSet(LM85, 0x49, 150);
    RegisterSet(LM85, 0x51, 20);
    RegisterSet(LM85, 0x4C, 250);
    ASSERT_EQ(EnvmonStatusRead(ENVMON_DEVICE_LM85, LM85, &status, &flag), ENVMON_DRIVER_OK);
    EXPECT_EQ(status, EnvmonChannelBit(4) | EnvmonChannelBit(21));
    EXPECT_EQ(flag, 1u);
    RegisterSet(LM85, 0x49, 0xFF);
    RegisterSet(LM85, 0x51, 0x7F);
    RegisterSet(LM85, 0x4C, 0);
    ASSERT_EQ(EnvmonStatusRead(ENVMON_DEVICE_LM85, LM85, &status, &flag), ENVMON_DRIVER_OK);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(flag, 0u);
}

TEST_F(EnvmonDriver, FailedTransfersFail)
{
    boardPageT *page = BoardPageAttach();
    snprintf(page->i2cNackDevice, sizeof(page->i2cNackDevice), "%s", "I2CDEV_LIDX_LM85_INST_1");
    page->i2cNackCount = 1000;
    uint32_t status = 0;
    uint32_t flag = 0;
    Value(ENVMON_DEVICE_LM85, LM85, 4, 2, ENVMON_DRIVER_FAILED);
    EXPECT_EQ(EnvmonStatusRead(ENVMON_DEVICE_LM85, LM85, &status, &flag), ENVMON_DRIVER_FAILED);
    envmonVariableT v33 = Variable(&lm85_, ENVMON_KIND_VOLTAGE, 4, "3.63", "2.97");
    EXPECT_EQ(EnvmonLimitsWrite(ENVMON_DEVICE_LM85, LM85, &v33), ENVMON_DRIVER_FAILED);
    EXPECT_STREQ(v33.upperText.data(), "3.63");
    page->i2cNackCount = 0;
}

TEST_F(EnvmonDriver, UplinkFansReadThroughTheirDivisors)
{
    ASSERT_EQ(EnvmonFanDivisorWrite(ENVMON_DEVICE_UPLINK, UPLINK, 5, 2), ENVMON_DRIVER_OK);
    ASSERT_EQ(EnvmonFanDivisorWrite(ENVMON_DEVICE_UPLINK, UPLINK, 6, 8), ENVMON_DRIVER_OK);
    EXPECT_EQ(Register(UPLINK, 0x47) & 0xF0, 0xD0);
    EXPECT_EQ(EnvmonFanDivisorWrite(ENVMON_DEVICE_UPLINK, UPLINK, 5, 3), ENVMON_DRIVER_FAILED);
    EXPECT_EQ(EnvmonFanDivisorWrite(ENVMON_DEVICE_UPLINK, UPLINK, 7, 2), ENVMON_DRIVER_FAILED);
    EXPECT_EQ(Register(UPLINK, 0x47) & 0xF0, 0xD0);

    SensorSet("uplink1.fan1",
              5273437);  // count 128 with divisor 2 and pulse factor 2
    ASSERT_EQ(Register(UPLINK, 0x28), 128);
    EXPECT_EQ(Value(ENVMON_DEVICE_UPLINK, UPLINK, 5, 2), "5273");
    SensorSet("uplink1.fan1", 0);
    ASSERT_EQ(Register(UPLINK, 0x28), 255);
    EXPECT_EQ(Value(ENVMON_DEVICE_UPLINK, UPLINK, 5, 2), "0");
    // A count of 0 (too fast to count) or no pulse factor gives no speed.
    SensorSet("uplink1.fan2", 200000000);
    ASSERT_EQ(Register(UPLINK, 0x29), 0);
    Value(ENVMON_DEVICE_UPLINK, UPLINK, 6, 2, ENVMON_DRIVER_FAILED);
    SensorSet("uplink1.fan2", 5000000);
    Value(ENVMON_DEVICE_UPLINK, UPLINK, 6, 0, ENVMON_DRIVER_FAILED);
    EXPECT_EQ(Value(ENVMON_DEVICE_UPLINK, UPLINK, 6, 2),
              "5113");  // count 33 at divisor 8

    // Limits: a minimum of 3000 rpm at divisor 2 is count 225.
    envmonVariableT fan = Variable(&uplink_, ENVMON_KIND_FAN, 5, "0", "3000", "5000", 2);
    ASSERT_EQ(EnvmonLimitsWrite(ENVMON_DEVICE_UPLINK, UPLINK, &fan), ENVMON_DRIVER_OK);
    EXPECT_EQ(Register(UPLINK, 0x3B), 225);
    EXPECT_STREQ(fan.lowerText.data(), "3000");
    for (const char *lower : {"2600", "6000"}) {  // below the count of 255, above nominal
        envmonVariableT refused = Variable(&uplink_, ENVMON_KIND_FAN, 5, "0", lower, "5000", 2);
        EXPECT_EQ(EnvmonLimitsWrite(ENVMON_DEVICE_UPLINK, UPLINK, &refused), ENVMON_DRIVER_FAILED)
            << lower;
    }
    envmonVariableT noFactor = Variable(&uplink_, ENVMON_KIND_FAN, 5, "0", "3000", "5000", 0);
    EXPECT_EQ(EnvmonLimitsWrite(ENVMON_DEVICE_UPLINK, UPLINK, &noFactor), ENVMON_DRIVER_FAILED);
    EXPECT_EQ(Register(UPLINK, 0x3B), 225);

    envmonTextT minimum{};
    envmonTextT maximum{};
    fan.fanDivisor = 2;
    ASSERT_EQ(EnvmonRangeGet(&fan, &minimum, &maximum), ENVMON_DRIVER_OK);
    EXPECT_STREQ(minimum.data(), "2647");  // 2700000 / (2 x 2 x 255)
    EXPECT_STREQ(maximum.data(), "5000");
}

TEST_F(EnvmonDriver, UplinkVoltagesAndTemperature)
{
    SensorSet("uplink1.internal", 40500);
    EXPECT_EQ(Value(ENVMON_DEVICE_UPLINK, UPLINK, 0, 0), "40.5");
    EXPECT_EQ(Value(ENVMON_DEVICE_UPLINK, UPLINK, 17, 0),
              "3.30048");  // 192 x 17.19 mV
    EXPECT_EQ(Value(ENVMON_DEVICE_UPLINK, UPLINK, 14, 0),
              "1.79968");  // Vccp2: 128 x 14.06 mV

    envmonVariableT v12 = Variable(&uplink_, ENVMON_KIND_VOLTAGE, 15, "13.2", "10.8");
    ASSERT_EQ(EnvmonLimitsWrite(ENVMON_DEVICE_UPLINK, UPLINK, &v12), ENVMON_DRIVER_OK);
    EXPECT_EQ(Register(UPLINK, 0x33), 211);  // 13.2 / 0.06247 rounded down
    EXPECT_EQ(Register(UPLINK, 0x34), 173);  // 10.8 / 0.06247 rounded up

    // Mode 2: only the upper limit is written.
    ASSERT_EQ(EnvmonTemperatureModeWrite(ENVMON_DEVICE_UPLINK, UPLINK, 2), ENVMON_DRIVER_OK);
    EXPECT_EQ(Register(UPLINK, 0x4C), 0x02);
    EXPECT_EQ(Register(UPLINK, 0x4B) & 0x03, 0x02);
    RegisterSet(UPLINK, 0x3A, 0x11);
    envmonVariableT internal = Variable(&uplink_, ENVMON_KIND_TEMPERATURE, 0, "70.9", "0");
    TextSet(&internal.spareText, "60");
    ASSERT_EQ(EnvmonLimitsWrite(ENVMON_DEVICE_UPLINK, UPLINK, &internal), ENVMON_DRIVER_OK);
    EXPECT_EQ(Register(UPLINK, 0x39), 70);
    EXPECT_EQ(Register(UPLINK, 0x3A), 0x11);
    EXPECT_STREQ(internal.upperText.data(), "70.0");
    EXPECT_STREQ(internal.spareText.data(), "0");
    // Mode 0 takes the spare limit too; mode 3 takes none.
    ASSERT_EQ(EnvmonTemperatureModeWrite(ENVMON_DEVICE_UPLINK, UPLINK, 0), ENVMON_DRIVER_OK);
    TextSet(&internal.upperText, "-20");
    TextSet(&internal.spareText, "-30.5");
    ASSERT_EQ(EnvmonLimitsWrite(ENVMON_DEVICE_UPLINK, UPLINK, &internal), ENVMON_DRIVER_OK);
    EXPECT_EQ(Register(UPLINK, 0x3A), 0xE2);  // -30: the fraction dropped
    EXPECT_STREQ(internal.spareText.data(), "-30.0");
    TextSet(&internal.upperText, "126");
    EXPECT_EQ(EnvmonLimitsWrite(ENVMON_DEVICE_UPLINK, UPLINK, &internal), ENVMON_DRIVER_FAILED);
    ASSERT_EQ(EnvmonTemperatureModeWrite(ENVMON_DEVICE_UPLINK, UPLINK, 3), ENVMON_DRIVER_OK);
    TextSet(&internal.upperText, "70");
    EXPECT_EQ(EnvmonLimitsWrite(ENVMON_DEVICE_UPLINK, UPLINK, &internal), ENVMON_DRIVER_FAILED);
    EXPECT_EQ(EnvmonTemperatureModeWrite(ENVMON_DEVICE_UPLINK, UPLINK, 4), ENVMON_DRIVER_FAILED);
    ASSERT_EQ(EnvmonTemperatureModeWrite(ENVMON_DEVICE_UPLINK, UPLINK, 2), ENVMON_DRIVER_OK);
}

TEST_F(EnvmonDriver, UplinkStatusMasksAndConfiguration)
{
    // Fan 2 slower than its limit, the 12 V input below its low one.
    RegisterSet(UPLINK, 0x3C, 10);
    RegisterSet(UPLINK, 0x34, 250);
    uint32_t status = 0;
    uint32_t flag = 0;
    ASSERT_EQ(EnvmonStatusRead(ENVMON_DEVICE_UPLINK, UPLINK, &status, &flag), ENVMON_DRIVER_OK);
    EXPECT_EQ(status, EnvmonChannelBit(6) | EnvmonChannelBit(15));
    EXPECT_EQ(flag, 0u);
    RegisterSet(UPLINK, 0x3C, 255);
    RegisterSet(UPLINK, 0x34, 0);

    const uint32_t mask =
        EnvmonChannelBit(18) | EnvmonChannelBit(6) | EnvmonChannelBit(14) | EnvmonChannelBit(7);
    ASSERT_EQ(EnvmonInterruptMaskWrite(ENVMON_DEVICE_UPLINK, UPLINK, mask, 1), ENVMON_DRIVER_OK);
    EXPECT_EQ(Register(UPLINK, 0x43), 0x91);
    EXPECT_EQ(Register(UPLINK, 0x44), 0x12);
    EXPECT_EQ(EnvmonInterruptMaskWrite(ENVMON_DEVICE_UPLINK, UPLINK, EnvmonChannelBit(4), 0),
              ENVMON_DRIVER_FAILED);
    EXPECT_EQ(Register(UPLINK, 0x43), 0x91);

    ASSERT_EQ(EnvmonConfigurationWrite(ENVMON_DEVICE_UPLINK, UPLINK, 0x03), ENVMON_DRIVER_OK);
    EXPECT_EQ(Register(UPLINK, 0x40), 0x03);
    ASSERT_EQ(EnvmonConfigurationWrite(ENVMON_DEVICE_UPLINK, UPLINK, 0x3C), ENVMON_DRIVER_OK);
    EXPECT_EQ(Register(UPLINK, 0x40), 0xD8);
    EXPECT_EQ(EnvmonConfigurationWrite(ENVMON_DEVICE_UPLINK, UPLINK, 0x40), ENVMON_DRIVER_FAILED);
}

TEST(EnvmonLimitCheck, ReadsEachTypesLimits)
{
    const struct {
        const char *upper;
        const char *lower;
        const char *reading;
        uint32_t type;
        BOOL within;
    } cases[] = {
        {"3.63", "2.97", "3.30048", ENVMON_KIND_VOLTAGE, TRUE},
        {"3.63", "2.97", "2.97", ENVMON_KIND_VOLTAGE, TRUE},
        {"3.63", "2.97", "2.96999", ENVMON_KIND_VOLTAGE, FALSE},
        {"3.63", "2.97", "3.63001", ENVMON_KIND_VOLTAGE, FALSE},
        {"55", "junk", "54.0", ENVMON_KIND_TEMPERATURE, TRUE},  // the lower limit takes no part
        {"55", "0", "55.001", ENVMON_KIND_TEMPERATURE, FALSE},
        {"junk", "3000", "3000", ENVMON_KIND_FAN, TRUE},  // nor the upper one for fans
        {"0", "3000", "2999", ENVMON_KIND_FAN, FALSE},
        {"3.63", "2.97", "3.3V", ENVMON_KIND_VOLTAGE, FALSE},
        {"3.63", "2.97", "", ENVMON_KIND_VOLTAGE, FALSE},
        {"3.63", "2.97", "3.3", 4, FALSE},
    };
    for (const auto &entry : cases)
        EXPECT_EQ(EnvmonLimitCheck(entry.upper, entry.lower, entry.reading, entry.type),
                  entry.within)
            << entry.reading << " type " << entry.type;
    EXPECT_EQ(EnvmonLimitCheck(nullptr, "0", "1", ENVMON_KIND_VOLTAGE), FALSE);
}

// The bays' status byte as the board logic shows it, and the type of the
// module in each bay; the main board's memory is selected again after.
TEST_F(EnvmonDriver, BayStatusAndModuleTypes)
{
    boardPageT *page = BoardPageAttach();
    ASSERT_TRUE(BoardPagePsuRemove(page, BAY_LEFT));
    ASSERT_TRUE(BoardPagePsuRemove(page, BAY_RIGHT));
    uint8_t status = 0;
    ASSERT_TRUE(EnvmonBayStatusRead(&status));
    EXPECT_EQ(status & 0x11, 0x11);  // both absent
    EXPECT_EQ(EnvmonBayModuleTypeRead(ENVMON_LOCATION_BAY1), 0u);
    EXPECT_EQ(BoardBusRead8(BOARD_PLD_PPROM_SELECT), BOARD_PLD_PPROM_SELECT_MAIN);

    ASSERT_TRUE(BoardPagePsuInsert(page, BAY_LEFT, BOARD_PAGE_PSU_POWER_GOOD));
    ASSERT_TRUE(BoardPagePsuInsert(page, BAY_RIGHT, BOARD_PAGE_PSU_POWER_GOOD));
    ASSERT_TRUE(EnvmonBayStatusRead(&status));
    EXPECT_EQ(status & 0x11, 0x00);
    EXPECT_EQ(EnvmonBayModuleTypeRead(ENVMON_LOCATION_BAY1), PSU_TYPE);
    EXPECT_EQ(EnvmonBayModuleTypeRead(ENVMON_LOCATION_BAY2), FOM_TYPE);
    EXPECT_EQ(BoardBusRead8(BOARD_PLD_PPROM_SELECT), BOARD_PLD_PPROM_SELECT_MAIN);
    EXPECT_EQ(EnvmonBayModuleTypeRead(ENVMON_LOCATION_BOARD), 0u);
    EXPECT_FALSE(EnvmonBayStatusRead(nullptr));
}

}  // namespace
