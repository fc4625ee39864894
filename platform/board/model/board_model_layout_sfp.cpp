// The board data of main board type 271: the standard board with 24
// transceiver cages in six groups of four. Its base multiplexer is switched
// through an I/O expander on the slow bus; behind the base multiplexer's
// transceiver segment each group has a multiplexer (an 8-bit expander
// whose low four bits connect one cage each) and a control expander (a
// 16-bit one, four lines per cage). Every cage holds an identity memory
// and, in a copper module, a PHY.
#include "board_model_layout_int.h"
#include "board_model_pld.h"

namespace {

constexpr uint32_t RO = BOARD_REGISTER_READ_ONLY;
constexpr uint32_t RW = BOARD_REGISTER_READ_WRITE;

constexpr uint32_t groups_f = 6;
constexpr uint32_t cagesPerGroup_f = 4;
constexpr uint32_t cages_f = groups_f * cagesPerGroup_f;

constexpr uint32_t baseMuxAddress_f = 0x20;
constexpr uint32_t controlFirstAddress_f = 0x21;  // group 1; the others follow
constexpr uint32_t muxFirstAddress_f = 0x70;
constexpr uint32_t sfpIdAddress_f = 0x50;
constexpr uint32_t sfpPhyAddress_f = 0x56;
// Switch ids of the group multiplexers' cage segments: this base plus the
// cage number (1 to 24).
constexpr uint32_t cageSwitchBase_f = 100;

// The base multiplexer's expander: its segment select in bits 0-1, the
// cages' LED enable in bit 8; all outputs (direction bits 1 = input).
constexpr uint32_t baseMuxDirection_f = 0x0000;
constexpr uint32_t sfpLedsEnableShift_f = 8;

std::string number(uint32_t value) { return std::to_string(value); }

// A word of a group's control expander with `nibble` in each cage's four
// lines (from bit 4 x the cage's place in the group).
uint32_t nibbles(uint32_t nibble)
{
    uint32_t word = 0;
    for (uint32_t at = 0; at < cagesPerGroup_f; ++at)
        word |= nibble << (at * BOARD_LAYOUT_CAGE_LINES);
    return word;
}

const boardLayoutRouteStepT sfpSegment_f = {BOARD_LAYOUT_SWITCH_SFP, BOARD_LAYOUT_BASE_MUX_REGISTER,
                                            BOARD_PLD_I2C_BASE_MUX_SFP,
                                            BOARD_PLD_I2C_BASE_MUX_NONE};

void devicesAdd(boardLayoutT *layout)
{
    auto &devices = layout->i2cDevices;
    devices.push_back({"I2CDEV_LIDX_BASE_MUX_CTRL",
                       BOARD_LAYOUT_CONTROLLER_SLOW,
                       baseMuxAddress_f,
                       boardI2cDeviceKindT::Expander16,
                       {}});
    for (uint32_t group = 1; group <= groups_f; ++group)
        devices.push_back({"I2CDEV_LIDX_SFP_MUX_" + number(group) + "_CTRL",
                           BOARD_LAYOUT_CONTROLLER_SLOW,
                           muxFirstAddress_f + group - 1,
                           boardI2cDeviceKindT::Expander8,
                           {sfpSegment_f}});
    for (uint32_t group = 1; group <= groups_f; ++group)
        devices.push_back({"I2CDEV_LIDX_SFP_CTRL_STATUS_" + number(group),
                           BOARD_LAYOUT_CONTROLLER_SLOW,
                           controlFirstAddress_f + group - 1,
                           boardI2cDeviceKindT::Expander16,
                           {sfpSegment_f}});
    const char *prefixes[] = {"I2CDEV_LIDX_SFP_SID_", "I2CDEV_LIDX_SFP_PHY_"};
    const uint32_t addresses[] = {sfpIdAddress_f, sfpPhyAddress_f};
    const boardI2cDeviceKindT kinds[] = {boardI2cDeviceKindT::SfpId, boardI2cDeviceKindT::SfpPhy};
    for (uint32_t part = 0; part < 2; ++part)
        for (uint32_t cage = 1; cage <= cages_f; ++cage) {
            const uint32_t group = (cage - 1) / cagesPerGroup_f + 1;
            const boardLayoutRouteStepT cageSegment = {
                cageSwitchBase_f + cage, "REG_LOG_LIDX_SFP_MUX_" + number(group) + "_SELECT",
                1u << ((cage - 1) % cagesPerGroup_f), 0};
            devices.push_back({prefixes[part] + number(cage),
                               BOARD_LAYOUT_CONTROLLER_SLOW,
                               addresses[part],
                               kinds[part],
                               {sfpSegment_f, cageSegment},
                               cage});
        }
}

void physicalAdd(boardLayoutT *layout)
{
    BoardLayoutExpanderAdd(layout, "REG_PHYS_LIDX_BASE_MUX_CTRL", BOARD_REGISTER_EXPANDER16,
                           "I2CDEV_LIDX_BASE_MUX_CTRL", baseMuxDirection_f, 0);
    for (uint32_t group = 1; group <= groups_f; ++group)
        BoardLayoutExpanderAdd(layout, "REG_PHYS_LIDX_SFP_MUX_" + number(group) + "_CTRL",
                               BOARD_REGISTER_EXPANDER8,
                               "I2CDEV_LIDX_SFP_MUX_" + number(group) + "_CTRL", 0, 0);
    for (uint32_t group = 1; group <= groups_f; ++group)
        BoardLayoutExpanderAdd(layout, "REG_PHYS_LIDX_SFP_CTRL_STATUS_" + number(group),
                               BOARD_REGISTER_EXPANDER16,
                               "I2CDEV_LIDX_SFP_CTRL_STATUS_" + number(group),
                               nibbles(BOARD_LAYOUT_CAGE_DIRECTION),
                               nibbles(BOARD_LAYOUT_CAGE_TX_DISABLED));
}

void logicalAdd(boardLayoutT *layout)
{
    // The base multiplexer's control moves from the board logic to the
    // expander; its index stays.
    for (boardLayoutLogicalT &logical : layout->logical)
        if (logical.name == BOARD_LAYOUT_BASE_MUX_REGISTER)
            logical.physical = "REG_PHYS_LIDX_BASE_MUX_CTRL";
    BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_SFP_LEDS_ENABLE", "REG_PHYS_LIDX_BASE_MUX_CTRL", RW,
                          1, sfpLedsEnableShift_f);
    for (uint32_t group = 1; group <= groups_f; ++group)
        BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_SFP_MUX_" + number(group) + "_SELECT",
                              "REG_PHYS_LIDX_SFP_MUX_" + number(group) + "_CTRL", RW,
                              cagesPerGroup_f, 0);
    for (uint32_t cage = 1; cage <= cages_f; ++cage) {
        const uint32_t group = (cage - 1) / cagesPerGroup_f + 1;
        BoardLayoutCageLinesAdd(layout, cage, "REG_LOG_LIDX_XCVR_" + number(cage) + "_",
                                "REG_PHYS_LIDX_SFP_CTRL_STATUS_" + number(group),
                                ((cage - 1) % cagesPerGroup_f) * BOARD_LAYOUT_CAGE_LINES);
    }
}

}  // namespace

void BoardLayoutCageLinesAdd(boardLayoutT *layout, uint32_t cage, const std::string &prefix,
                             const std::string &physical, uint32_t first)
{
    // In pin order from `first`.
    const struct {
        const char *name;
        uint32_t access;
        uint32_t line;
    } lines[BOARD_LAYOUT_CAGE_LINES] = {
        {"ABSENT", RO, BOARD_LAYOUT_CAGE_LINE_ABSENT},
        {"TX_DISABLE", RW, BOARD_LAYOUT_CAGE_LINE_TX_DISABLE},
        {"TX_FAULT", RO, BOARD_LAYOUT_CAGE_LINE_TX_FAULT},
        {"LOS", RO, BOARD_LAYOUT_CAGE_LINE_LOS},
    };
    for (uint32_t pin = 0; pin < BOARD_LAYOUT_CAGE_LINES; ++pin) {
        BoardLayoutLogicalAdd(layout, prefix + lines[pin].name, physical, lines[pin].access, 1,
                              first + pin);
        layout->logical.back().cage = cage;
        layout->logical.back().cageLine = lines[pin].line;
    }
}

void BoardLayoutSfpBuild(uint32_t type, boardLayoutT *layout)
{
    BoardLayoutStandardBuild(type, layout);
    devicesAdd(layout);
    physicalAdd(layout);
    logicalAdd(layout);
}
