// The I2C bus model: devices placed from board tables, reached only while
// their route is switched on (a board-logic field, an expander's output,
// a module bay's segment), the devices' behaviour, and the page's faults.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "board_model.h"
#include "board_model_i2c_bus.h"
#include "board_model_module.h"
#include "board_page.h"
#include "board_page_pprom.h"

namespace {

constexpr uint32_t BUS = 0;
// A plain board-logic byte register standing in for the multiplexer
// register; the bus model reads it where the register file keeps it.
constexpr uint32_t MUX_ADDRESS = 0xFF0000E0;
constexpr uint8_t EXPANDER16 = 0x20;
constexpr uint8_t EXPANDER8 = 0x38;
constexpr uint8_t EEPROM = 0x50;
constexpr uint8_t FABRIC = 0x40;
constexpr uint8_t MODULE_SENSOR = 0x2E;
constexpr uint16_t MODULE_TYPE = 272;

void MuxSet(uint8_t value)
{
    BoardPageAttach()->pld[MUX_ADDRESS % BOARD_PAGE_PLD_REGISTERS].store(value);
}

boardLayoutRouteStepT MuxStep(uint32_t on)
{
    return {1, "REG_LOG_LIDX_TEST_MUX", on, 0};
}

// The main board: an expander, an EEPROM behind mux value 1, an 8-bit
// expander behind bit 3 of the 16-bit expander's outputs (inverted), a
// fabric adaptor, the left bay's identity memory and the bays' segments
// (mux values 2 and 3).
const boardLayoutT &MainLayout()
{
    static const boardLayoutT layout = [] {
        boardLayoutT l{};
        l.boardType = 255;
        l.controllers = {{"I2CCTL_LIDX_SLOW", BOARD_I2C_CONTROLLER_ON_CHIP, 0x31, 27},
                         {"I2CCTL_LIDX_FAST", BOARD_I2C_CONTROLLER_CPM, 0x0B, 30}};
        l.i2cDevices = {
            {"I2CDEV_LIDX_TEST_EXP16", BUS, EXPANDER16, boardI2cDeviceKindT::Expander16, {}},
            {"I2CDEV_LIDX_TEST_EEPROM", BUS, EEPROM, boardI2cDeviceKindT::Eeprom, {MuxStep(1)}},
            {"I2CDEV_LIDX_TEST_EXP8", BUS, EXPANDER8, boardI2cDeviceKindT::Expander8,
             {{2, "REG_LOG_LIDX_TEST_SEGMENT", 1, 0}}},
            {"I2CDEV_LIDX_TEST_FABRIC", BUS, FABRIC, boardI2cDeviceKindT::FabricAdaptor, {}},
            {"I2CDEV_LIDX_VUB_LEFT_PPROM", BUS, EEPROM + 1, boardI2cDeviceKindT::Eeprom, {}},
        };
        l.physical = {
            {"REG_PHYS_LIDX_TEST_MUX", BOARD_REGISTER_PLD, MUX_ADDRESS, 8, "", 0, 0},
            {"REG_PHYS_LIDX_TEST_EXP16", BOARD_REGISTER_EXPANDER16, 0, 16,
             "I2CDEV_LIDX_TEST_EXP16", 0, 0},
        };
        l.logical = {
            {"REG_LOG_LIDX_TEST_MUX", "REG_PHYS_LIDX_TEST_MUX", BOARD_REGISTER_READ_WRITE, 0, 2, 0, 0},
            {"REG_LOG_LIDX_TEST_SEGMENT", "REG_PHYS_LIDX_TEST_EXP16", BOARD_REGISTER_READ_WRITE, 0, 1,
             3, 1},
        };
        l.bayRoutes = {{{MuxStep(2)}, {MuxStep(3)}}};
        return l;
    }();
    return layout;
}

// A module with one sensor on its own segment, switched by bit 0 of its
// 8-bit expander.
const boardLayoutT *ModuleLayout(uint32_t type)
{
    static const boardLayoutT layout = [] {
        boardLayoutT l{};
        l.boardType = MODULE_TYPE;
        l.i2cDevices = {
            {"I2CDEV_LIDX_UPLINK_CTRL", BUS, EXPANDER8, boardI2cDeviceKindT::Expander8, {}},
            {"I2CDEV_LIDX_UPLINK_ENVT_MONITOR", BUS, MODULE_SENSOR, boardI2cDeviceKindT::Lm85,
             {{3, "REG_LOG_LIDX_UPLINK_SENSOR_ON", 1, 0}}},
        };
        l.physical = {{"REG_PHYS_LIDX_UPLINK_CTRL", BOARD_REGISTER_EXPANDER8, 0, 8,
                       "I2CDEV_LIDX_UPLINK_CTRL", 0, 0}};
        l.logical = {{"REG_LOG_LIDX_UPLINK_SENSOR_ON", "REG_PHYS_LIDX_UPLINK_CTRL",
                      BOARD_REGISTER_READ_WRITE, 0, 1, 0, 0}};
        return l;
    }();
    return type == MODULE_TYPE ? &layout : nullptr;
}

// One transfer as a controller drives it: START, address, the bytes
// written, then (after a repeated START) the bytes read, STOP. FALSE when
// an address or a byte went unacknowledged.
bool Transfer(uint8_t address, const std::vector<uint8_t> &write, uint32_t readLength,
              std::vector<uint8_t> *read = nullptr)
{
    bool acknowledged = true;
    BoardModelI2cBusStart(BUS, FALSE);
    if (!write.empty() || readLength == 0) {
        acknowledged = BoardModelI2cBusAddress(BUS, static_cast<uint8_t>(address << 1)) != FALSE;
        for (const uint8_t byte : write)
            acknowledged = acknowledged && BoardModelI2cBusWrite(BUS, byte) != FALSE;
        if (readLength > 0)
            BoardModelI2cBusStart(BUS, TRUE);
    }
    if (acknowledged && readLength > 0) {
        acknowledged = BoardModelI2cBusAddress(BUS, static_cast<uint8_t>(address << 1 | 1)) != FALSE;
        for (uint32_t index = 0; acknowledged && index < readLength; ++index) {
            const uint8_t byte = BoardModelI2cBusRead(BUS, index + 1 < readLength ? TRUE : FALSE);
            if (read != nullptr)
                read->push_back(byte);
        }
    }
    BoardModelI2cBusStop(BUS);
    return acknowledged;
}

bool Answers(uint8_t address)
{
    return Transfer(address, {}, 0);
}

void ModuleSet(uint32_t bay, bool present, uint32_t control)
{
    boardPageModuleT &module = BoardPageAttach()->modules[bay];
    module.identity[0].store(MODULE_TYPE >> 8);
    module.identity[1].store(MODULE_TYPE & 0xFF);
    module.control.store(control);
    module.present.store(present ? 1 : 0);
}

class BoardI2cBus : public testing::Test {
protected:
    void SetUp() override
    {
        const boardModelConfigT config{8};
        ASSERT_TRUE(BoardModelInitialise(&config));
        MuxSet(0);
        for (uint32_t bay = 0; bay < BOARD_LAYOUT_MODULE_BAYS; ++bay)
            ModuleSet(bay, false, 0);
        BoardPageAttach()->i2cNackCount.store(0);
        BoardPageAttach()->i2cBusBusy.store(0);
        ASSERT_TRUE(BoardModelI2cBusPlace(&MainLayout(), ModuleLayout));
        BoardModelI2cFrameLogClear();
    }
};

TEST_F(BoardI2cBus, DevicesAnswerOnlyWhileTheirRouteIsSwitchedOn)
{
    EXPECT_TRUE(Answers(EXPANDER16)) << "no route";
    EXPECT_FALSE(Answers(0x77)) << "nothing there";

    // A board-logic field: the EEPROM's segment is mux value 1.
    struct {
        uint8_t mux;
        bool eeprom;
    } const muxCases[] = {{0, false}, {1, true}, {2, false}, {5, true} /* only bits 0-1 */};
    for (const auto &c : muxCases) {
        MuxSet(c.mux);
        EXPECT_EQ(Answers(EEPROM), c.eeprom) << int(c.mux);
    }

    // An expander's pin (bit 3, inverted): on while the pin is driven low.
    EXPECT_FALSE(Answers(EXPANDER8)) << "the expander's outputs come up all ones";
    ASSERT_TRUE(Transfer(EXPANDER16, {0x02, 0xF7, 0xFF}, 0));
    uint32_t output = 0;
    ASSERT_TRUE(BoardModelI2cExpanderOutputGet("I2CDEV_LIDX_TEST_EXP16", &output));
    EXPECT_EQ(output, 0xFFF7u);
    EXPECT_FALSE(Answers(EXPANDER8)) << "an input pin is pulled up whatever the output holds";
    ASSERT_TRUE(Transfer(EXPANDER16, {0x06, 0xF7, 0xFF}, 0));
    EXPECT_TRUE(Answers(EXPANDER8));
}

TEST_F(BoardI2cBus, ModuleDevicesSitBehindTheBayWhileTheModuleIsInAndPowered)
{
    ModuleSet(0, true, 0);
    MuxSet(2);  // the left bay's segment
    EXPECT_FALSE(Answers(EXPANDER8)) << "not powered";
    ModuleSet(0, true, BOARD_MODULE_CONTROL_POWER);
    EXPECT_TRUE(Answers(EXPANDER8));
    MuxSet(3);
    EXPECT_FALSE(Answers(EXPANDER8)) << "the right bay's segment is empty";

    // The module's sensor needs its own switch too.
    MuxSet(2);
    ASSERT_TRUE(Transfer(EXPANDER8, {0x00}, 0));
    EXPECT_FALSE(Answers(MODULE_SENSOR));
    ASSERT_TRUE(Transfer(EXPANDER8, {0x01}, 0));
    EXPECT_TRUE(Answers(MODULE_SENSOR));
    uint32_t output = 0;
    EXPECT_TRUE(BoardModelI2cExpanderOutputGet("I2CDEV_LIDX_UPLINK_CTRL.1", &output));
    EXPECT_EQ(output, 0x01u);

    ModuleSet(0, false, BOARD_MODULE_CONTROL_POWER);
    EXPECT_FALSE(Answers(MODULE_SENSOR)) << "pulled";
}

// A module that leaves its bay, or loses its power, takes its devices'
// state with it, and a bus reading from one of them reads an idle line.
TEST_F(BoardI2cBus, ModuleChangeDropsItsDevicesAndTheirAddressing)
{
    ModuleSet(0, true, BOARD_MODULE_CONTROL_POWER);
    MuxSet(2);
    ASSERT_TRUE(Transfer(EXPANDER8, {0x01}, 0));
    ModuleSet(0, true, 0);
    EXPECT_FALSE(Answers(EXPANDER8));
    ModuleSet(0, true, BOARD_MODULE_CONTROL_POWER);
    uint32_t output = 0;
    ASSERT_TRUE(BoardModelI2cExpanderOutputGet("I2CDEV_LIDX_UPLINK_CTRL.1", &output));
    EXPECT_EQ(output, 0xFFu) << "a power cycle brings the expander up afresh";

    // Bus 0 is reading the module's expander when the module is pulled and
    // the other bus addresses something.
    ASSERT_TRUE(Transfer(EXPANDER8, {0x00}, 0));
    BoardModelI2cBusStart(BUS, FALSE);
    ASSERT_TRUE(BoardModelI2cBusAddress(BUS, static_cast<uint8_t>(EXPANDER8 << 1 | 1)));
    EXPECT_EQ(BoardModelI2cBusRead(BUS, TRUE), 0x00);
    ModuleSet(0, false, BOARD_MODULE_CONTROL_POWER);
    BoardModelI2cBusStart(1, FALSE);
    EXPECT_FALSE(BoardModelI2cBusAddress(1, 0x77 << 1));
    BoardModelI2cBusStop(1);
    EXPECT_EQ(BoardModelI2cBusRead(BUS, FALSE), 0xFF) << "the device is gone";
    BoardModelI2cBusStop(BUS);
}

TEST_F(BoardI2cBus, ExpanderEepromAndFabricAdaptorKeepWhatTheyAreGiven)
{
    // 16-bit expander: direction then outputs; input pins read high.
    ASSERT_TRUE(Transfer(EXPANDER16, {0x06, 0x0F, 0x00}, 0));
    ASSERT_TRUE(Transfer(EXPANDER16, {0x02, 0x30, 0x12}, 0));
    std::vector<uint8_t> read;
    ASSERT_TRUE(Transfer(EXPANDER16, {0x00}, 2, &read));
    EXPECT_EQ(read, (std::vector<uint8_t>{0x3F, 0x12}));
    read.clear();
    ASSERT_TRUE(Transfer(EXPANDER16, {0x06}, 2, &read));
    EXPECT_EQ(read, (std::vector<uint8_t>{0x0F, 0x00}));

    // EEPROM: a page write wraps inside its 8-byte page.
    MuxSet(1);
    ASSERT_TRUE(Transfer(EEPROM, {0x06, 1, 2, 3, 4}, 0));
    read.clear();
    ASSERT_TRUE(Transfer(EEPROM, {0x00}, 8, &read));
    EXPECT_EQ(read, (std::vector<uint8_t>{3, 4, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2}));

    // Fabric adaptor: its 336-byte register image is kept (the last write
    // replaces the one before); a 337th byte is refused.
    std::vector<uint8_t> setup(336);
    for (uint32_t index = 0; index < setup.size(); ++index)
        setup[index] = static_cast<uint8_t>(0xA0 + index);
    ASSERT_TRUE(Transfer(FABRIC, {1, 2, 3}, 0));
    ASSERT_TRUE(Transfer(FABRIC, setup, 0));
    read.clear();
    ASSERT_TRUE(Transfer(FABRIC, {}, 336, &read));
    EXPECT_EQ(read, setup);
    setup.push_back(0);
    EXPECT_FALSE(Transfer(FABRIC, setup, 0));
}

TEST_F(BoardI2cBus, NamedDeviceLeavesItsNextAddressingsUnacknowledged)
{
    boardPageT *page = BoardPageAttach();
    std::strcpy(page->i2cNackDevice, "I2CDEV_LIDX_TEST_EXP16");
    page->i2cNackCount.store(2);
    EXPECT_FALSE(Answers(EXPANDER16));
    EXPECT_FALSE(Answers(EXPANDER16));
    EXPECT_TRUE(Answers(EXPANDER16));
    EXPECT_EQ(page->i2cNackCount.load(), 0u);

    const std::vector<boardI2cFrameT> log = BoardModelI2cFrameLogGet();
    ASSERT_EQ(log.size(), 9u);
    EXPECT_EQ(log[1].what, boardI2cFrameWhatT::Address);
    EXPECT_EQ(log[1].byte, EXPANDER16 << 1);
    EXPECT_FALSE(log[1].acknowledged);
    EXPECT_TRUE(log[7].acknowledged);
}

// The left bay's identity memory holds the board directory's file while
// a module is in the bay; without the whole file it does not answer.
TEST_F(BoardI2cBus, BayIdentityMemoryIsItsFile)
{
    char pattern[] = "/tmp/board_i2c_bus_XXXXXX";
    const char *directory = mkdtemp(pattern);
    ASSERT_NE(directory, nullptr);
    setenv("QUILLON_BOARD_DIR", directory, 1);
    const std::string ppromDirectory = std::string(directory) + "/" + BOARD_PPROM_DIRECTORY;
    ASSERT_EQ(mkdir(ppromDirectory.c_str(), 0700), 0);
    const std::string path = BoardPpromPath(directory, BOARD_PPROM_VUB_LEFT);
    std::vector<char> image(256);
    for (uint32_t index = 0; index < image.size(); ++index)
        image[index] = static_cast<char>(index);
    std::ofstream(path, std::ios::binary).write(image.data(), 255);

    ModuleSet(0, true, 0);
    EXPECT_FALSE(Answers(EEPROM + 1)) << "a short file";
    std::ofstream(path, std::ios::binary).write(image.data(), 256);
    std::vector<uint8_t> read;
    ASSERT_TRUE(Transfer(EEPROM + 1, {0x10}, 3, &read));
    EXPECT_EQ(read, (std::vector<uint8_t>{0x10, 0x11, 0x12}));

    ASSERT_TRUE(Transfer(EEPROM + 1, {0x20, 0xEE}, 0));
    std::ifstream file(path, std::ios::binary);
    std::vector<char> kept(256);
    file.read(kept.data(), 256);
    EXPECT_EQ(static_cast<uint8_t>(kept[0x20]), 0xEE) << "a write reaches the file";

    // A repeated START ends the write as a STOP does.
    BoardModelI2cBusStart(BUS, FALSE);
    ASSERT_TRUE(BoardModelI2cBusAddress(BUS, static_cast<uint8_t>((EEPROM + 1) << 1)));
    ASSERT_TRUE(BoardModelI2cBusWrite(BUS, 0x30));
    ASSERT_TRUE(BoardModelI2cBusWrite(BUS, 0xAB));
    BoardModelI2cBusStart(BUS, TRUE);
    std::ifstream again(path, std::ios::binary);
    again.read(kept.data(), 256);
    EXPECT_EQ(static_cast<uint8_t>(kept[0x30]), 0xAB);
    BoardModelI2cBusStop(BUS);

    // The memory keeps what it took from the file while the module stays.
    std::ofstream(path, std::ios::binary).write(image.data(), 256);
    read.clear();
    ASSERT_TRUE(Transfer(EEPROM + 1, {0x30}, 1, &read));
    EXPECT_EQ(read, (std::vector<uint8_t>{0xAB}));

    ModuleSet(0, false, 0);
    EXPECT_FALSE(Answers(EEPROM + 1)) << "no module in the bay";
    std::remove(path.c_str());
    rmdir(ppromDirectory.c_str());
    rmdir(directory);
}

}  // namespace
