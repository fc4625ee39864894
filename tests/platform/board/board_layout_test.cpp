// The board data tables against the register map of the board logic and
// the module bays: every board-logic register inside the window, every
// name a table uses defined in it, the routes' switches and registers, the
// lines the kernel and the launcher's models both rely on, and the
// modules' tables.
#include <gtest/gtest.h>

#include <bit>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "board_model_layout.h"
#include "board_model_module.h"
#include "board_model_pld.h"

namespace {

constexpr uint32_t MAIN_TYPES[] = {255, 270, 271, 280};
constexpr uint32_t MODULE_TYPES[] = {265, 266, 267, 272, 273, 274, 279};

const boardLayoutLogicalT *Logical(const boardLayoutT &layout, const std::string &name)
{
    for (const boardLayoutLogicalT &logical : layout.logical)
        if (logical.name == name)
            return &logical;
    return nullptr;
}

const boardLayoutPhysicalT *Physical(const boardLayoutT &layout, const std::string &name)
{
    for (const boardLayoutPhysicalT &physical : layout.physical)
        if (physical.name == name)
            return &physical;
    return nullptr;
}

const boardLayoutI2cDeviceT *Device(const boardLayoutT &layout, const std::string &name)
{
    for (const boardLayoutI2cDeviceT &device : layout.i2cDevices)
        if (device.name == name)
            return &device;
    return nullptr;
}

uint32_t Shift(uint32_t mask) { return static_cast<uint32_t>(std::countr_zero(mask)); }

// Checks one board's tables: every name defined once, every name they use
// defined, registers inside their window, routes short enough for a
// device record.
void NamesResolve(const boardLayoutT &layout)
{
    std::set<std::string> names;
    for (const auto &device : layout.i2cDevices)
        EXPECT_TRUE(names.insert(device.name).second) << device.name;
    for (const auto &physical : layout.physical)
        EXPECT_TRUE(names.insert(physical.name).second) << physical.name;
    for (const auto &logical : layout.logical) {
        EXPECT_TRUE(names.insert(logical.name).second) << logical.name;
        EXPECT_NE(Physical(layout, logical.physical), nullptr)
            << logical.name << " on " << logical.physical;
        EXPECT_TRUE(logical.width >= 1 && logical.shift + logical.width <= 32) << logical.name;
    }
    for (const auto &physical : layout.physical) {
        SCOPED_TRACE(physical.name);
        if (physical.kind == BOARD_REGISTER_PLD) {
            EXPECT_GE(physical.address, BOARD_PLD_FIRST);
            EXPECT_LE(physical.address + physical.accessWidth / 8 - 1, BOARD_PLD_LAST);
            continue;
        }
        const boardLayoutI2cDeviceT *device = Device(layout, physical.device);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->kind, physical.kind == BOARD_REGISTER_EXPANDER16
                                    ? boardI2cDeviceKindT::Expander16
                                    : boardI2cDeviceKindT::Expander8);
    }
    for (const auto &device : layout.i2cDevices) {
        SCOPED_TRACE(device.name);
        EXPECT_LT(device.address, 0x80u);
        EXPECT_LE(device.route.size(), 9u);
        for (const auto &step : device.route) {
            EXPECT_NE(step.switchId, 0u);
            EXPECT_NE(Logical(layout, step.reg), nullptr) << step.reg;
        }
    }
    for (const auto &route : layout.bayRoutes)
        for (const auto &step : route)
            EXPECT_NE(Logical(layout, step.reg), nullptr) << step.reg;
}

TEST(BoardLayout, EveryNameResolvesAndEveryRegisterLiesInItsWindow)
{
    for (const uint32_t type : MAIN_TYPES) {
        SCOPED_TRACE(type);
        const boardLayoutT *layout = BoardLayoutMainGet(type);
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->boardType, type);
        NamesResolve(*layout);
        ASSERT_EQ(layout->controllers.size(), 2u);
        for (const auto &device : layout->i2cDevices)
            EXPECT_LT(device.controller, layout->controllers.size()) << device.name;
    }
    for (const uint32_t type : MODULE_TYPES) {
        SCOPED_TRACE(type);
        const boardLayoutT *layout = BoardLayoutModuleGet(type);
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->boardType, type);
        NamesResolve(*layout);
        // A module's devices use the main board's slow controller, behind
        // the bay's route.
        for (const auto &device : layout->i2cDevices)
            EXPECT_EQ(device.controller, 0u) << device.name;
    }
    for (const uint32_t type : {0u, 254u, 265u, 281u})
        EXPECT_EQ(BoardLayoutMainGet(type), nullptr) << type;
    for (const uint32_t type : {0u, 255u, 268u, 271u})
        EXPECT_EQ(BoardLayoutModuleGet(type), nullptr) << type;
}

TEST(BoardLayout, CountsAndTheCardLinesIndices)
{
    struct {
        uint32_t type;
        size_t devices, physical, logical;
    } const cases[] = {{255, 6, 43, 75}, {270, 6, 43, 75}, {280, 6, 43, 75}, {271, 67, 56, 178}};
    const char *cardLines[] = {"REG_LOG_LIDX_SDCARD_PRESENT", "REG_LOG_LIDX_SDCARD_CHANGED",
                               "REG_LOG_LIDX_SDCARD_CHANGED_RESET",
                               "REG_LOG_LIDX_SDCARD_WRITE_PROTECTED"};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        const boardLayoutT &layout = *BoardLayoutMainGet(c.type);
        EXPECT_EQ(layout.i2cDevices.size(), c.devices);
        EXPECT_EQ(layout.physical.size(), c.physical);
        EXPECT_EQ(layout.logical.size(), c.logical);
        for (uint32_t line = 0; line < 4; ++line)
            EXPECT_EQ(layout.logical[71 + line].name, cardLines[line]);
    }
}

// The lines both sides read: each logical register's physical register,
// width, shift and inversion as the board logic's map places them.
TEST(BoardLayout, LinesAgreeWithTheBoardLogicsMap)
{
    struct lineT {
        const char *name;
        uint32_t address;
        uint32_t width;
        uint32_t shift;
        uint32_t invert;
    };
    const uint32_t right = BoardModuleControlShift(1);
    const lineT lines[] = {
        {"REG_LOG_LIDX_PP_RESETS", BOARD_PLD_RESETS_SWITCH, 2, BOARD_PLD_RESET_PP_SHIFT, 0},
        {"REG_LOG_LIDX_PP_BUF_MEM_RESETS", BOARD_PLD_RESETS_SWITCH, 2,
         BOARD_PLD_RESET_PP_BUF_MEM_SHIFT, 0},
        {"REG_LOG_LIDX_FA_RESETS", BOARD_PLD_RESETS_SWITCH, 2, BOARD_PLD_RESET_FA_SHIFT, 0},
        {"REG_LOG_LIDX_FA_BUF_MEM_RESETS", BOARD_PLD_RESETS_SWITCH, 2,
         BOARD_PLD_RESET_FA_BUF_MEM_SHIFT, 0},
        {"REG_LOG_LIDX_FA_TWS_BUS_RESET", BOARD_PLD_RESETS_MISC, 1,
         Shift(BOARD_PLD_RESET_FA_TWS_BIT), 0},
        {"REG_LOG_LIDX_PHY_RESETS_PP1", BOARD_PLD_RESETS_PHY, 4, BOARD_PLD_RESET_PHY_PP1_SHIFT, 0},
        {"REG_LOG_LIDX_PHY_RESETS_PP2", BOARD_PLD_RESETS_PHY, 4, BOARD_PLD_RESET_PHY_PP2_SHIFT, 0},
        {"REG_LOG_LIDX_L_VUB_IN", BOARD_PLD_MODULE_STATUS, 1, Shift(BoardModuleStatusAbsentBit(0)),
         1},
        {"REG_LOG_LIDX_R_VUB_IN", BOARD_PLD_MODULE_STATUS, 1, Shift(BoardModuleStatusAbsentBit(1)),
         1},
        {"REG_LOG_LIDX_L_VUB_READY", BOARD_PLD_MODULE_STATUS, 1,
         Shift(BoardModuleStatusReadyBit(0)), 0},
        {"REG_LOG_LIDX_R_VUB_READY", BOARD_PLD_MODULE_STATUS, 1,
         Shift(BoardModuleStatusReadyBit(1)), 0},
        {"REG_LOG_LIDX_L_VUB_POWER", BOARD_PLD_MODULE_CONTROL, 1, Shift(BOARD_MODULE_CONTROL_POWER),
         0},
        {"REG_LOG_LIDX_R_VUB_HS_BUF_ENABLE", BOARD_PLD_MODULE_CONTROL, 1,
         right + Shift(BOARD_MODULE_CONTROL_BUFFER_ENABLE), 0},
        {"REG_LOG_LIDX_R_VUB_RESET", BOARD_PLD_MODULE_CONTROL, 1,
         right + Shift(BOARD_MODULE_CONTROL_RESET_RELEASE), 1},
        {"REG_LOG_LIDX_L_VUB_ID_ENABLE", BOARD_PLD_MODULE_CONTROL, 1,
         Shift(BOARD_MODULE_CONTROL_ID_ENABLE), 0},
        {"REG_LOG_LIDX_L_VUB_ID_DATA", BOARD_PLD_MODULE_ID_FIRST, 8, 0, 0},
        {"REG_LOG_LIDX_R_VUB_ID_DATA", BOARD_PLD_MODULE_ID_FIRST + 1, 8, 0, 0},
        {"REG_LOG_LIDX_SDCARD_PRESENT", BOARD_PLD_CARD, 1, Shift(BOARD_PLD_CARD_PRESENT_BIT), 0},
        {"REG_LOG_LIDX_SDCARD_CHANGED", BOARD_PLD_CARD, 1, Shift(BOARD_PLD_CARD_CHANGED_BIT), 0},
        {"REG_LOG_LIDX_SDCARD_CHANGED_RESET", BOARD_PLD_CARD, 1,
         Shift(BOARD_PLD_CARD_CHANGED_RESET_BIT), 0},
        {"REG_LOG_LIDX_SDCARD_WRITE_PROTECTED", BOARD_PLD_CARD, 1,
         Shift(BOARD_PLD_CARD_WRITE_PROTECTED_BIT), 0},
        {"REG_LOG_LIDX_PSU_INTR_RIGHT_POWER_GOOD", BOARD_PLD_PSU_STATUS, 1,
         BoardPldPsuShift(1) + Shift(BOARD_PLD_PSU_POWER_GOOD_BIT), 0},
        {"REG_LOG_LIDX_PSU_INTR_MASK_LEFT_FAN_FAIL", BOARD_PLD_PSU_MASK, 1,
         BoardPldPsuShift(0) + Shift(BOARD_PLD_PSU_FAN_FAIL_BIT), 0},
        {"REG_LOG_LIDX_I2C_BASE_MUX_CTRL", BOARD_PLD_I2C_BASE_MUX, 2, 0, 0},
    };
    const boardLayoutT &layout = *BoardLayoutMainGet(255);
    for (const lineT &line : lines) {
        SCOPED_TRACE(line.name);
        const boardLayoutLogicalT *logical = Logical(layout, line.name);
        ASSERT_NE(logical, nullptr);
        const boardLayoutPhysicalT *physical = Physical(layout, logical->physical);
        ASSERT_NE(physical, nullptr);
        EXPECT_EQ(physical->kind, BOARD_REGISTER_PLD);
        EXPECT_EQ(physical->address, line.address);
        EXPECT_EQ(logical->width, line.width);
        EXPECT_EQ(logical->shift, line.shift);
        EXPECT_EQ(logical->invert, line.invert);
    }
}

// Selecting a supply's identity memory (-1 into its select bit) and
// deselecting it (0) give the select values the 1-Wire line knows.
TEST(BoardLayout, PowerSupplySelectsReachTheOneWireSelectValues)
{
    const boardLayoutT &layout = *BoardLayoutMainGet(255);
    const boardLayoutPhysicalT *select = Physical(layout, "REG_PHYS_LIDX_PPROM_SELECT");
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->address, BOARD_PLD_PPROM_SELECT);
    EXPECT_EQ(select->initial, BOARD_PLD_PPROM_SELECT_MAIN);
    struct {
        const char *name;
        uint8_t selected;
    } const cases[] = {{"REG_LOG_LIDX_L_PSU_PPROM_SELECT", BOARD_PLD_PPROM_SELECT_PSU_LEFT},
                       {"REG_LOG_LIDX_R_PSU_PPROM_SELECT", BOARD_PLD_PPROM_SELECT_PSU_RIGHT}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const boardLayoutLogicalT *logical = Logical(layout, c.name);
        ASSERT_NE(logical, nullptr);
        EXPECT_EQ(logical->physical, select->name);
        const uint32_t mask = ((1u << logical->width) - 1) << logical->shift;
        EXPECT_EQ(select->initial | mask, c.selected);
        EXPECT_EQ(select->initial & ~mask, BOARD_PLD_PPROM_SELECT_MAIN);
    }
}

// Routes: the two bays' memories share an address on their own segments
// with their own switches; the bay routes are those segments; on 271 the
// base multiplexer is an expander and each cage has a segment of its own.
TEST(BoardLayout, RoutesOfTheBaysAndTheCages)
{
    const boardLayoutT &standard = *BoardLayoutMainGet(255);
    const boardLayoutI2cDeviceT *left = Device(standard, "I2CDEV_LIDX_VUB_LEFT_PPROM");
    const boardLayoutI2cDeviceT *right = Device(standard, "I2CDEV_LIDX_VUB_RIGHT_PPROM");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(left->address, right->address);
    ASSERT_EQ(left->route.size(), 1u);
    ASSERT_EQ(right->route.size(), 1u);
    EXPECT_NE(left->route[0].switchId, right->route[0].switchId);
    EXPECT_EQ(left->route[0].on, BOARD_PLD_I2C_BASE_MUX_VUB_LEFT);
    EXPECT_EQ(right->route[0].on, BOARD_PLD_I2C_BASE_MUX_VUB_RIGHT);
    EXPECT_EQ(standard.bayRoutes[0].size(), 1u);
    EXPECT_EQ(standard.bayRoutes[0][0].on, BOARD_PLD_I2C_BASE_MUX_VUB_LEFT);
    EXPECT_EQ(standard.bayRoutes[1][0].on, BOARD_PLD_I2C_BASE_MUX_VUB_RIGHT);

    const boardLayoutT &cages = *BoardLayoutMainGet(271);
    const boardLayoutLogicalT *mux = Logical(cages, "REG_LOG_LIDX_I2C_BASE_MUX_CTRL");
    ASSERT_NE(mux, nullptr);
    const boardLayoutPhysicalT *expander = Physical(cages, mux->physical);
    ASSERT_NE(expander, nullptr);
    EXPECT_EQ(expander->kind, BOARD_REGISTER_EXPANDER16);
    EXPECT_EQ(expander->device, "I2CDEV_LIDX_BASE_MUX_CTRL");
    EXPECT_TRUE(Device(cages, "I2CDEV_LIDX_BASE_MUX_CTRL")->route.empty());
    std::map<uint32_t, std::string> switches;
    for (int cage = 1; cage <= 24; ++cage) {
        const boardLayoutI2cDeviceT *id =
            Device(cages, "I2CDEV_LIDX_SFP_SID_" + std::to_string(cage));
        ASSERT_NE(id, nullptr);
        ASSERT_EQ(id->route.size(), 2u);
        EXPECT_EQ(id->route[0].on, BOARD_PLD_I2C_BASE_MUX_SFP);
        EXPECT_EQ(id->route[1].reg,
                  "REG_LOG_LIDX_SFP_MUX_" + std::to_string((cage - 1) / 4 + 1) + "_SELECT");
        EXPECT_TRUE(switches.emplace(id->route[1].switchId, id->name).second)
            << "switch shared with " << switches[id->route[1].switchId];
        const boardLayoutI2cDeviceT *phy =
            Device(cages, "I2CDEV_LIDX_SFP_PHY_" + std::to_string(cage));
        ASSERT_NE(phy, nullptr);
        EXPECT_EQ(phy->route[1].switchId, id->route[1].switchId);
        EXPECT_NE(phy->address, id->address);
    }
}

// The models wire the cages from the numbers the tables record: each
// cage's parts and its four lines carry the cage (a module's counted from
// 1 on its own board) and the lines their kind; no other entry has a cage.
TEST(BoardLayout, CagePartsAndLinesRecordTheirCage)
{
    const char *lines[] = {"ABSENT", "TX_DISABLE", "TX_FAULT", "LOS"};
    const uint32_t kinds[] = {BOARD_LAYOUT_CAGE_LINE_ABSENT, BOARD_LAYOUT_CAGE_LINE_TX_DISABLE,
                              BOARD_LAYOUT_CAGE_LINE_TX_FAULT, BOARD_LAYOUT_CAGE_LINE_LOS};
    struct {
        const boardLayoutT *layout;
        uint32_t cages;
        std::vector<std::string> parts;
        std::string linePrefix;
    } const cases[] = {
        {BoardLayoutMainGet(271), 24, {"I2CDEV_LIDX_SFP_SID_", "I2CDEV_LIDX_SFP_PHY_"},
         "REG_LOG_LIDX_XCVR_"},
        {BoardLayoutModuleGet(265), 2, {"I2CDEV_LIDX_UPLINK_XFP_"}, "REG_LOG_LIDX_UPLINK_XCVR_"},
        {BoardLayoutModuleGet(272), 2, {"I2CDEV_LIDX_UPLINK_XFP_"}, "REG_LOG_LIDX_UPLINK_XCVR_"},
        {BoardLayoutMainGet(255), 0, {}, ""},
        {BoardLayoutModuleGet(266), 0, {}, ""},
    };
    for (const auto &c : cases) {
        ASSERT_NE(c.layout, nullptr);
        SCOPED_TRACE(c.layout->boardType);
        for (uint32_t cage = 1; cage <= c.cages; ++cage) {
            const std::string number = std::to_string(cage);
            for (const std::string &part : c.parts) {
                const boardLayoutI2cDeviceT *device = Device(*c.layout, part + number);
                ASSERT_NE(device, nullptr) << part << number;
                EXPECT_EQ(device->cage, cage) << device->name;
            }
            for (uint32_t line = 0; line < std::size(lines); ++line) {
                const boardLayoutLogicalT *logical =
                    Logical(*c.layout, c.linePrefix + number + "_" + lines[line]);
                ASSERT_NE(logical, nullptr) << number << lines[line];
                EXPECT_EQ(logical->cage, cage) << logical->name;
                EXPECT_EQ(logical->cageLine, kinds[line]) << logical->name;
            }
        }
        size_t parts = 0;
        for (const boardLayoutI2cDeviceT &device : c.layout->i2cDevices)
            parts += device.cage != 0 ? 1 : 0;
        EXPECT_EQ(parts, c.cages * c.parts.size());
        size_t cageLines = 0;
        for (const boardLayoutLogicalT &logical : c.layout->logical)
            cageLines += logical.cage != 0 ? 1 : 0;
        EXPECT_EQ(cageLines, c.cages * std::size(lines));
    }
}

TEST(BoardLayout, ModulesCarryTheirUplinkLines)
{
    for (const uint32_t type : MODULE_TYPES) {
        SCOPED_TRACE(type);
        const boardLayoutT &layout = *BoardLayoutModuleGet(type);
        EXPECT_TRUE(layout.controllers.empty());
        EXPECT_NE(Device(layout, "I2CDEV_LIDX_UPLINK_FABRIC_ADAPTOR"), nullptr);
        EXPECT_NE(Device(layout, "I2CDEV_LIDX_UPLINK_ENVT_MONITOR"), nullptr);
        EXPECT_NE(Logical(layout, "REG_LOG_LIDX_UPLINK_PHY_RESETS"), nullptr);
        EXPECT_EQ(Logical(layout, "REG_LOG_LIDX_UPLINK_FA_HYPERGLINK_LANES") != nullptr,
                  type != 265);
        for (const auto &logical : layout.logical)
            EXPECT_EQ(logical.name.find('.'), std::string::npos) << logical.name;
    }
}

}  // namespace
