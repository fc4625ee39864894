// The board data of the standard main board (types 255, 270 and 280): its
// two I2C controllers, the six devices on its buses and the registers of
// its board logic, and the tables of each board type by number.
//
// The logical registers are listed in instance order: the card driver
// finds the memory-card lines at indices 71 to 74.
#include <bit>
#include <iterator>

#include "board_model_layout_int.h"
#include "board_model_module.h"
#include "board_model_pld.h"

namespace {

constexpr uint32_t RO = BOARD_REGISTER_READ_ONLY;
constexpr uint32_t RW = BOARD_REGISTER_READ_WRITE;

// The controllers: the on-chip one for the slow bus, the communication
// processor's for the fast one.
constexpr uint32_t slowDivider_f = 0x31;
constexpr uint32_t slowVector_f = 27;
constexpr uint32_t fastDivider_f = 0x0B;
constexpr uint32_t fastVector_f = 30;

// Device addresses.
constexpr uint32_t lm81Address_f = 0x2C;
constexpr uint32_t lm85Address_f = 0x2E;
constexpr uint32_t fabricAdaptorAddress_f = 0x40;
// Both module bays' identity memories answer at the same address, each on
// its own segment of the base multiplexer.
constexpr uint32_t vubPpromAddress_f = 0x50;

// Plain bytes of the board logic (interrupt status and masks, scratch
// bytes): they read what was last written.
constexpr uint32_t pldInterruptFirst_f = 0xFF0000B0;
constexpr const char *pldInterrupts_f[] = {
    "REG_PHYS_LIDX_INTR_STATUS_1", "REG_PHYS_LIDX_INTR_STATUS_2", "REG_PHYS_LIDX_INTR_MASK_1",
    "REG_PHYS_LIDX_INTR_MASK_2"};
constexpr uint32_t pldScratchFirst_f = 0xFF0000C0;
constexpr uint32_t pldScratchCount_f = 12;
constexpr uint32_t pldFanControl_f = 0xFF0000B4;
constexpr uint32_t pldFanStatus_f = 0xFF0000B5;

uint32_t bitOf(uint32_t mask) { return static_cast<uint32_t>(std::countr_zero(mask)); }

void controllersAdd(boardLayoutT *layout)
{
    layout->controllers = {
        {"I2CCTL_LIDX_SLOW", BOARD_I2C_CONTROLLER_ON_CHIP, slowDivider_f, slowVector_f},
        {"I2CCTL_LIDX_FAST", BOARD_I2C_CONTROLLER_CPM, fastDivider_f, fastVector_f},
    };
}

void devicesAdd(boardLayoutT *layout)
{
    const boardLayoutRouteStepT left = {
        BOARD_LAYOUT_SWITCH_VUB_LEFT, BOARD_LAYOUT_BASE_MUX_REGISTER,
        BOARD_PLD_I2C_BASE_MUX_VUB_LEFT, BOARD_PLD_I2C_BASE_MUX_NONE};
    const boardLayoutRouteStepT right = {
        BOARD_LAYOUT_SWITCH_VUB_RIGHT, BOARD_LAYOUT_BASE_MUX_REGISTER,
        BOARD_PLD_I2C_BASE_MUX_VUB_RIGHT, BOARD_PLD_I2C_BASE_MUX_NONE};
    layout->i2cDevices = {
        {"I2CDEV_LIDX_LM81_INST_1",
         BOARD_LAYOUT_CONTROLLER_SLOW,
         lm81Address_f,
         boardI2cDeviceKindT::Lm81,
         {}},
        {"I2CDEV_LIDX_LM85_INST_1",
         BOARD_LAYOUT_CONTROLLER_SLOW,
         lm85Address_f,
         boardI2cDeviceKindT::Lm85,
         {}},
        {"I2CDEV_LIDX_FABRIC_ADAPTOR_1",
         BOARD_LAYOUT_CONTROLLER_FAST,
         fabricAdaptorAddress_f,
         boardI2cDeviceKindT::FabricAdaptor,
         {}},
        {"I2CDEV_LIDX_FABRIC_ADAPTOR_2",
         BOARD_LAYOUT_CONTROLLER_FAST,
         fabricAdaptorAddress_f + 1,
         boardI2cDeviceKindT::FabricAdaptor,
         {}},
        {"I2CDEV_LIDX_VUB_LEFT_PPROM",
         BOARD_LAYOUT_CONTROLLER_SLOW,
         vubPpromAddress_f,
         boardI2cDeviceKindT::Eeprom,
         {left}},
        {"I2CDEV_LIDX_VUB_RIGHT_PPROM",
         BOARD_LAYOUT_CONTROLLER_SLOW,
         vubPpromAddress_f,
         boardI2cDeviceKindT::Eeprom,
         {right}},
    };
    layout->bayRoutes = {{{left}, {right}}};
}

void physicalAdd(boardLayoutT *layout)
{
    BoardLayoutPldAdd(layout, "REG_PHYS_LIDX_PLD_VERSION_1", BOARD_PLD_VERSION_1);
    BoardLayoutPldAdd(layout, "REG_PHYS_LIDX_PLD_VERSION_2", BOARD_PLD_VERSION_2);
    BoardLayoutPldAdd(layout, "REG_PHYS_LIDX_DIP_SWITCHES", BOARD_PLD_DIP_SWITCHES);
    BoardLayoutPldAdd(layout, "REG_PHYS_LIDX_RESETS_SWITCH", BOARD_PLD_RESETS_SWITCH);
    BoardLayoutPldAdd(layout, "REG_PHYS_LIDX_RESETS_MISC", BOARD_PLD_RESETS_MISC);
    BoardLayoutPldAdd(layout, "REG_PHYS_LIDX_RESETS_PHY", BOARD_PLD_RESETS_PHY);
    BoardLayoutPldAdd(layout, "REG_PHYS_LIDX_LED_SYSTEM", BOARD_PLD_LED_SYSTEM);
    BoardLayoutPldAdd(layout, "REG_PHYS_LIDX_LED_PSU", BOARD_PLD_LED_PSU);
    BoardLayoutPldAdd(layout, "REG_PHYS_LIDX_LED_CARD", BOARD_PLD_LED_CARD);
    BoardLayoutPldAdd(layout, "REG_PHYS_LIDX_LED_PORTS", BOARD_PLD_LED_PORTS);
    BoardLayoutPldAdd(layout, "REG_PHYS_LIDX_ONEWIRE_DRIVE", BOARD_PLD_ONEWIRE_DRIVE);
    BoardLayoutPldAdd(layout, "REG_PHYS_LIDX_ONEWIRE_PROGRAM", BOARD_PLD_ONEWIRE_PROGRAM);
    BoardLayoutPldAdd(layout, "REG_PHYS_LIDX_MODULE_STATUS", BOARD_PLD_MODULE_STATUS);
    BoardLayoutPldAdd(layout, "REG_PHYS_LIDX_MODULE_CONTROL", BOARD_PLD_MODULE_CONTROL);
    BoardLayoutPldAdd(layout, "REG_PHYS_LIDX_MODULE_ID_1", BOARD_PLD_MODULE_ID_FIRST);
    BoardLayoutPldAdd(layout, "REG_PHYS_LIDX_MODULE_ID_2", BOARD_PLD_MODULE_ID_FIRST + 1);
    BoardLayoutPldAdd(layout, "REG_PHYS_LIDX_PSU_STATUS", BOARD_PLD_PSU_STATUS);
    BoardLayoutPldAdd(layout, "REG_PHYS_LIDX_PSU_MASK", BOARD_PLD_PSU_MASK);
    BoardLayoutPldAdd(layout, "REG_PHYS_LIDX_PSU_CONTROL", BOARD_PLD_PSU_CONTROL);
    BoardLayoutPldAdd(layout, "REG_PHYS_LIDX_CARD", BOARD_PLD_CARD);
    BoardLayoutPldAdd(layout, "REG_PHYS_LIDX_I2C_BASE_MUX", BOARD_PLD_I2C_BASE_MUX);
    BoardLayoutPldAdd(layout, "REG_PHYS_LIDX_CONTROL_MISC", BOARD_PLD_CONTROL_MISC);
    BoardLayoutPldAdd(layout, "REG_PHYS_LIDX_STATUS_MISC", BOARD_PLD_STATUS_MISC);
    BoardLayoutPldAdd(layout, "REG_PHYS_LIDX_ONEWIRE_SAMPLE", BOARD_PLD_ONEWIRE_SAMPLE);
    // The main board's own memory is on the line while neither supply's
    // select bit is set; the shadow starts there.
    BoardLayoutPldAdd(layout, "REG_PHYS_LIDX_PPROM_SELECT", BOARD_PLD_PPROM_SELECT,
                      BOARD_PLD_PPROM_SELECT_MAIN);
    for (uint32_t at = 0; at < std::size(pldInterrupts_f); ++at)
        BoardLayoutPldAdd(layout, pldInterrupts_f[at], pldInterruptFirst_f + at);
    BoardLayoutPldAdd(layout, "REG_PHYS_LIDX_FAN_CONTROL", pldFanControl_f);
    BoardLayoutPldAdd(layout, "REG_PHYS_LIDX_FAN_STATUS", pldFanStatus_f);
    for (uint32_t at = 0; at < pldScratchCount_f; ++at)
        BoardLayoutPldAdd(layout, "REG_PHYS_LIDX_SCRATCH_" + std::to_string(at + 1),
                          pldScratchFirst_f + at);
}

void resetsAdd(boardLayoutT *layout)
{
    BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_PP_RESETS", "REG_PHYS_LIDX_RESETS_SWITCH", RW, 2,
                          BOARD_PLD_RESET_PP_SHIFT);
    BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_PP_BUF_MEM_RESETS", "REG_PHYS_LIDX_RESETS_SWITCH",
                          RW, 2, BOARD_PLD_RESET_PP_BUF_MEM_SHIFT);
    BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_FA_RESETS", "REG_PHYS_LIDX_RESETS_SWITCH", RW, 2,
                          BOARD_PLD_RESET_FA_SHIFT);
    BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_FA_BUF_MEM_RESETS", "REG_PHYS_LIDX_RESETS_SWITCH",
                          RW, 2, BOARD_PLD_RESET_FA_BUF_MEM_SHIFT);
    BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_FA_TWS_BUS_RESET", "REG_PHYS_LIDX_RESETS_MISC", RW,
                          1, bitOf(BOARD_PLD_RESET_FA_TWS_BIT));
    BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_MGMT_PORT_RESET", "REG_PHYS_LIDX_RESETS_MISC", RW,
                          1, bitOf(BOARD_PLD_RESET_MGMT_PORT_BIT));
    BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_SYSTEM_RESET", "REG_PHYS_LIDX_RESETS_MISC", RW, 1,
                          bitOf(BOARD_PLD_RESET_SYSTEM_BIT));
    BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_PHY_RESETS_PP1", "REG_PHYS_LIDX_RESETS_PHY", RW, 4,
                          BOARD_PLD_RESET_PHY_PP1_SHIFT);
    BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_PHY_RESETS_PP2", "REG_PHYS_LIDX_RESETS_PHY", RW, 4,
                          BOARD_PLD_RESET_PHY_PP2_SHIFT);
}

void identityAndLedsAdd(boardLayoutT *layout)
{
    BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_PLD_VERSION_1", "REG_PHYS_LIDX_PLD_VERSION_1", RO,
                          8, 0);
    BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_PLD_VERSION_2", "REG_PHYS_LIDX_PLD_VERSION_2", RO,
                          8, 0);
    BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_DIP_SWITCHES", "REG_PHYS_LIDX_DIP_SWITCHES", RO, 4,
                          0);
    BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_SYSTEM_LED_GREEN", "REG_PHYS_LIDX_LED_SYSTEM", RW,
                          1, 0);
    BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_SYSTEM_LED_RED", "REG_PHYS_LIDX_LED_SYSTEM", RW, 1,
                          1);
    BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_PSU_LEFT_LED_GREEN", "REG_PHYS_LIDX_LED_PSU", RW, 1,
                          0);
    BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_PSU_LEFT_LED_RED", "REG_PHYS_LIDX_LED_PSU", RW, 1,
                          1);
    BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_PSU_RIGHT_LED_GREEN", "REG_PHYS_LIDX_LED_PSU", RW,
                          1, 2);
    BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_PSU_RIGHT_LED_RED", "REG_PHYS_LIDX_LED_PSU", RW, 1,
                          3);
    BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_CARD_LED_GREEN", "REG_PHYS_LIDX_LED_CARD", RW, 1,
                          0);
    BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_CARD_LED_RED", "REG_PHYS_LIDX_LED_CARD", RW, 1, 1);
    BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_PORT_LEDS_ENABLE", "REG_PHYS_LIDX_LED_PORTS", RW, 1,
                          0);
}

// The 1-Wire line and the power supplies' identity-memory selects: a
// supply's select bit set (-1) puts its memory on the line (0xEF left,
// 0xFE right), cleared (0) the main board's again (0xEE).
void oneWireAdd(boardLayoutT *layout)
{
    BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_ONEWIRE_DRIVE", "REG_PHYS_LIDX_ONEWIRE_DRIVE", RW,
                          1, 0);
    BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_ONEWIRE_PROGRAM", "REG_PHYS_LIDX_ONEWIRE_PROGRAM",
                          RW, 1, 0);
    BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_ONEWIRE_SAMPLE", "REG_PHYS_LIDX_ONEWIRE_SAMPLE", RO,
                          1, 7);
    static_assert((BOARD_PLD_PPROM_SELECT_PSU_LEFT ^ BOARD_PLD_PPROM_SELECT_MAIN) == 0x01);
    static_assert((BOARD_PLD_PPROM_SELECT_PSU_RIGHT ^ BOARD_PLD_PPROM_SELECT_MAIN) == 0x10);
    BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_L_PSU_PPROM_SELECT", "REG_PHYS_LIDX_PPROM_SELECT",
                          RW, 1, 0);
    BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_R_PSU_PPROM_SELECT", "REG_PHYS_LIDX_PPROM_SELECT",
                          RW, 1, 4);
}

// A module bay's lines, in bay-record order. Present reads active low in
// the logic and is inverted (1: a module is in); the reset release is
// inverted as a reset (1 holds the module in reset).
void vubAdd(boardLayoutT *layout, uint32_t bay)
{
    const std::string prefix = bay == 0 ? "REG_LOG_LIDX_L_VUB_" : "REG_LOG_LIDX_R_VUB_";
    const uint32_t control = BoardModuleControlShift(bay);
    const char *status = "REG_PHYS_LIDX_MODULE_STATUS";
    const char *controlName = "REG_PHYS_LIDX_MODULE_CONTROL";
    BoardLayoutLogicalAdd(layout, prefix + "IN", status, RO, 1,
                          bitOf(BoardModuleStatusAbsentBit(bay)), 1);
    BoardLayoutLogicalAdd(layout, prefix + "POWER", controlName, RW, 1,
                          control + bitOf(BOARD_MODULE_CONTROL_POWER));
    BoardLayoutLogicalAdd(layout, prefix + "READY", status, RO, 1,
                          bitOf(BoardModuleStatusReadyBit(bay)));
    BoardLayoutLogicalAdd(layout, prefix + "RESET", controlName, RW, 1,
                          control + bitOf(BOARD_MODULE_CONTROL_RESET_RELEASE), 1);
    BoardLayoutLogicalAdd(layout, prefix + "HS_BUF_ENABLE", controlName, RW, 1,
                          control + bitOf(BOARD_MODULE_CONTROL_BUFFER_ENABLE));
    BoardLayoutLogicalAdd(layout, prefix + "ID_ENABLE", controlName, RW, 1,
                          control + bitOf(BOARD_MODULE_CONTROL_ID_ENABLE));
    BoardLayoutLogicalAdd(layout, prefix + "ID_DATA",
                          "REG_PHYS_LIDX_MODULE_ID_" + std::to_string(bay + 1), RO, 8, 0);
}

// The power-supply bays' conditions (status, then their interrupt masks)
// and turn-down lines.
void psuAdd(boardLayoutT *layout)
{
    constexpr const char *conditions[] = {"PRESENT", "FAN_FAIL", "OVER_TEMP", "POWER_GOOD"};
    constexpr uint32_t bits[] = {BOARD_PLD_PSU_PRESENT_BIT, BOARD_PLD_PSU_FAN_FAIL_BIT,
                                 BOARD_PLD_PSU_OVER_TEMP_BIT, BOARD_PLD_PSU_POWER_GOOD_BIT};
    constexpr const char *sides[] = {"LEFT_", "RIGHT_"};
    for (uint32_t bay = 0; bay < std::size(sides); ++bay)
        for (uint32_t at = 0; at < std::size(conditions); ++at)
            BoardLayoutLogicalAdd(
                layout, std::string("REG_LOG_LIDX_PSU_INTR_") + sides[bay] + conditions[at],
                "REG_PHYS_LIDX_PSU_STATUS", RO, 1, BoardPldPsuShift(bay) + bitOf(bits[at]));
    for (uint32_t bay = 0; bay < std::size(sides); ++bay)
        for (uint32_t at = 0; at < std::size(conditions); ++at)
            BoardLayoutLogicalAdd(
                layout, std::string("REG_LOG_LIDX_PSU_INTR_MASK_") + sides[bay] + conditions[at],
                "REG_PHYS_LIDX_PSU_MASK", RW, 1, BoardPldPsuShift(bay) + bitOf(bits[at]));
    BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_L_PSU_TURNDOWN", "REG_PHYS_LIDX_PSU_CONTROL", RW, 1,
                          0);
    BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_R_PSU_TURNDOWN", "REG_PHYS_LIDX_PSU_CONTROL", RW, 1,
                          1);
}

void miscAdd(boardLayoutT *layout)
{
    BoardLayoutLogicalAdd(layout, BOARD_LAYOUT_BASE_MUX_REGISTER, "REG_PHYS_LIDX_I2C_BASE_MUX", RW,
                          2, 0);
    BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_WATCHDOG_DISABLE", "REG_PHYS_LIDX_CONTROL_MISC", RW,
                          1, 0);
    BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_BOOT_FROM_FLASH", "REG_PHYS_LIDX_CONTROL_MISC", RW,
                          1, 1);
    BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_FLASH_STATUS", "REG_PHYS_LIDX_STATUS_MISC", RO, 1,
                          0);
    BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_EEPROM_STATUS", "REG_PHYS_LIDX_STATUS_MISC", RO, 1,
                          1);
    BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_ASYNC_PORT_OVER_VOLTAGE",
                          "REG_PHYS_LIDX_STATUS_MISC", RO, 1, 2);
    BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_INTR_STATUS_1", "REG_PHYS_LIDX_INTR_STATUS_1", RO,
                          8, 0);
    BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_INTR_STATUS_2", "REG_PHYS_LIDX_INTR_STATUS_2", RO,
                          8, 0);
    BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_INTR_MASK_1", "REG_PHYS_LIDX_INTR_MASK_1", RW, 8,
                          0);
    BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_INTR_MASK_2", "REG_PHYS_LIDX_INTR_MASK_2", RW, 8,
                          0);
    BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_FAN_CONTROL", "REG_PHYS_LIDX_FAN_CONTROL", RW, 8,
                          0);
    BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_FAN_STATUS", "REG_PHYS_LIDX_FAN_STATUS", RO, 8, 0);
    BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_SCRATCH", "REG_PHYS_LIDX_SCRATCH_1", RW, 8, 0);
}

// The memory-card slot's lines; the card driver's record names them by
// these indices.
void cardAdd(boardLayoutT *layout)
{
    BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_SDCARD_PRESENT", "REG_PHYS_LIDX_CARD", RO, 1,
                          bitOf(BOARD_PLD_CARD_PRESENT_BIT));
    BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_SDCARD_CHANGED", "REG_PHYS_LIDX_CARD", RO, 1,
                          bitOf(BOARD_PLD_CARD_CHANGED_BIT));
    BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_SDCARD_CHANGED_RESET", "REG_PHYS_LIDX_CARD", RW, 1,
                          bitOf(BOARD_PLD_CARD_CHANGED_RESET_BIT));
    BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_SDCARD_WRITE_PROTECTED", "REG_PHYS_LIDX_CARD", RO,
                          1, bitOf(BOARD_PLD_CARD_WRITE_PROTECTED_BIT));
}

const boardLayoutT *standardGet(uint32_t type)
{
    static const auto make = [](uint32_t boardType) {
        boardLayoutT layout;
        BoardLayoutStandardBuild(boardType, &layout);
        return layout;
    };
    static const boardLayoutT type255 = make(255);
    static const boardLayoutT type270 = make(270);
    static const boardLayoutT type280 = make(280);
    switch (type) {
        case 255:
            return &type255;
        case 270:
            return &type270;
        case 280:
            return &type280;
        default:
            return nullptr;
    }
}

}  // namespace

void BoardLayoutPldAdd(boardLayoutT *layout, const std::string &name, uint32_t address,
                       uint32_t initial)
{
    layout->physical.push_back({name, BOARD_REGISTER_PLD, address, 8, "", 0, initial});
}

void BoardLayoutExpanderAdd(boardLayoutT *layout, const std::string &name, uint32_t kind,
                            const std::string &device, uint32_t direction, uint32_t initial)
{
    const uint32_t width = kind == BOARD_REGISTER_EXPANDER16 ? 16 : 8;
    layout->physical.push_back({name, kind, 0, width, device, direction, initial});
}

void BoardLayoutLogicalAdd(boardLayoutT *layout, const std::string &name,
                           const std::string &physical, uint32_t access, uint32_t width,
                           uint32_t shift, uint32_t invert)
{
    layout->logical.push_back({name, physical, access, 0, width, shift, invert});
}

void BoardLayoutStandardBuild(uint32_t type, boardLayoutT *layout)
{
    layout->boardType = type;
    controllersAdd(layout);
    devicesAdd(layout);
    physicalAdd(layout);
    resetsAdd(layout);
    identityAndLedsAdd(layout);
    oneWireAdd(layout);
    vubAdd(layout, 0);
    vubAdd(layout, 1);
    psuAdd(layout);
    miscAdd(layout);
    cardAdd(layout);
}

const boardLayoutT *BoardLayoutMainGet(uint32_t boardType)
{
    if (boardType == 271) {
        static const boardLayoutT sfp = [] {
            boardLayoutT layout;
            BoardLayoutSfpBuild(271, &layout);
            return layout;
        }();
        return &sfp;
    }
    return standardGet(boardType);
}
