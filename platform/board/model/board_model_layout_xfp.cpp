// The XFP uplink cages of the 10 Gbit/s expansion modules: a second
// control expander behind the bay's segment holds both cages' lines (four
// each, from bit 0 and bit 4) and, in bits 8-9, the select that connects
// one cage's module memory to the bus. Both memories answer at the same
// address (one beside the bay's identity memory), each only while its
// select bit alone is set.
#include "board_model_layout_int.h"

namespace {

constexpr uint32_t RW = BOARD_REGISTER_READ_WRITE;

constexpr uint32_t cages_f = 2;
constexpr uint32_t controlAddress_f = 0x21;
constexpr uint32_t memoryAddress_f = 0x51;

constexpr char controlDevice_f[] = "I2CDEV_LIDX_UPLINK_XCVR_CTRL";
constexpr char controlPhysical_f[] = "REG_PHYS_LIDX_UPLINK_XCVR_CTRL";
constexpr char select_f[] = "REG_LOG_LIDX_UPLINK_XFP_SELECT";
constexpr uint32_t selectShift_f = 8;
constexpr uint32_t selectWidth_f = 2;
// Switch ids of the cages' memory segments: this base plus the uplink
// cage (1 or 2).
constexpr uint32_t cageSwitchBase_f = 200;

std::string number(uint32_t value) { return std::to_string(value); }

}  // namespace

void BoardLayoutXfpCagesAdd(boardLayoutT *layout)
{
    layout->i2cDevices.push_back({controlDevice_f,
                                  BOARD_LAYOUT_CONTROLLER_SLOW,
                                  controlAddress_f,
                                  boardI2cDeviceKindT::Expander16,
                                  {}});
    uint32_t direction = 0;
    uint32_t initial = 0;
    for (uint32_t cage = 1; cage <= cages_f; ++cage) {
        const uint32_t first = (cage - 1) * BOARD_LAYOUT_CAGE_LINES;
        direction |= BOARD_LAYOUT_CAGE_DIRECTION << first;
        initial |= BOARD_LAYOUT_CAGE_TX_DISABLED << first;
        layout->i2cDevices.push_back(
            {"I2CDEV_LIDX_UPLINK_XFP_" + number(cage),
             BOARD_LAYOUT_CONTROLLER_SLOW,
             memoryAddress_f,
             boardI2cDeviceKindT::XfpMem,
             {{cageSwitchBase_f + cage, select_f, 1u << (cage - 1), 0}},
             cage});
    }
    BoardLayoutExpanderAdd(layout, controlPhysical_f, BOARD_REGISTER_EXPANDER16, controlDevice_f,
                           direction, initial);
    BoardLayoutLogicalAdd(layout, select_f, controlPhysical_f, RW, selectWidth_f, selectShift_f);
    for (uint32_t cage = 1; cage <= cages_f; ++cage)
        BoardLayoutCageLinesAdd(layout, cage, "REG_LOG_LIDX_UPLINK_XCVR_" + number(cage) + "_",
                                controlPhysical_f, (cage - 1) * BOARD_LAYOUT_CAGE_LINES);
}
