// The board data of the expansion modules: behind the bay's segment of the
// main board's slow bus, a control expander whose outputs hold the
// module's reset and enable lines, the module's fabric adaptor and its
// environment monitor. Kinds 2 and 3 add the port LEDs' enable, every
// type but 265 the fabric adaptor's lane selection, and the 10 Gbit/s
// modules (BOARD_CAGE_MODULE_TYPES) their two XFP uplink cages.
#include <iterator>

#include "board_model_layout_int.h"
#include "board_page_xcvr.h"

namespace {

constexpr uint32_t RW = BOARD_REGISTER_READ_WRITE;

constexpr uint32_t controlAddress_f = 0x20;
constexpr uint32_t envtMonitorAddress_f = 0x2E;
constexpr uint32_t fabricAdaptorAddress_f = 0x40;

// The control expander: every line an output (direction bits 1 = input),
// all released after power-on.
constexpr uint32_t controlDirection_f = 0x0000;
constexpr char control_f[] = "REG_PHYS_LIDX_UPLINK_CTRL";

// Lines after the resets: the port LEDs' enable and the fabric adaptor's
// lane selection.
constexpr uint32_t portLedsEnableShift_f = 12;
constexpr uint32_t hyperglinkLanesShift_f = 13;
constexpr uint32_t firstKind_f = 1;
constexpr uint32_t typeWithoutLanes_f = 265;

struct moduleTypeT {
    uint32_t type;
    uint32_t kind;
};
constexpr moduleTypeT moduleTypes_f[] = {{265, 1}, {272, 1}, {267, 2}, {273, 2},
                                         {266, 3}, {274, 3}, {279, 3}};

}  // namespace

void BoardLayoutModuleBuild(uint32_t type, uint32_t kind, boardLayoutT *layout)
{
    layout->boardType = type;
    layout->i2cDevices = {
        {"I2CDEV_LIDX_UPLINK_CTRL",
         BOARD_LAYOUT_CONTROLLER_SLOW,
         controlAddress_f,
         boardI2cDeviceKindT::Expander16,
         {}},
        {"I2CDEV_LIDX_UPLINK_FABRIC_ADAPTOR",
         BOARD_LAYOUT_CONTROLLER_SLOW,
         fabricAdaptorAddress_f,
         boardI2cDeviceKindT::FabricAdaptor,
         {}},
        {"I2CDEV_LIDX_UPLINK_ENVT_MONITOR",
         BOARD_LAYOUT_CONTROLLER_SLOW,
         envtMonitorAddress_f,
         boardI2cDeviceKindT::Lm87,
         {}},
    };
    BoardLayoutExpanderAdd(layout, control_f, BOARD_REGISTER_EXPANDER16, "I2CDEV_LIDX_UPLINK_CTRL",
                           controlDirection_f, 0);
    const struct {
        const char *name;
        uint32_t width;
        uint32_t shift;
    } resets[] = {
        {"REG_LOG_LIDX_UPLINK_ENV_MON_RESET", 1, 0},
        {"REG_LOG_LIDX_UPLINK_PP_RESET", 1, 1},
        {"REG_LOG_LIDX_UPLINK_PP_BUF_MEM_RESET", 1, 2},
        {"REG_LOG_LIDX_UPLINK_FA_RESET", 1, 3},
        {"REG_LOG_LIDX_UPLINK_FA_BUF_MEM_RESET", 1, 4},
        {"REG_LOG_LIDX_UPLINK_FA_TWS_BUS_RESET", 1, 5},
        {"REG_LOG_LIDX_UPLINK_PHY_RESETS", 4, 8},
    };
    for (const auto &line : resets)
        BoardLayoutLogicalAdd(layout, line.name, control_f, RW, line.width, line.shift);
    if (kind != firstKind_f)
        BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_UPLINK_PORT_LEDS_ENABLE", control_f, RW, 1,
                              portLedsEnableShift_f);
    if (type != typeWithoutLanes_f)
        BoardLayoutLogicalAdd(layout, "REG_LOG_LIDX_UPLINK_FA_HYPERGLINK_LANES", control_f, RW, 1,
                              hyperglinkLanesShift_f);
    if (BoardCageModuleTyped(type))
        BoardLayoutXfpCagesAdd(layout);
}

const boardLayoutT *BoardLayoutModuleGet(uint32_t boardType)
{
    // Built once per type on first use and kept for the life of the process.
    static const std::array<boardLayoutT, std::size(moduleTypes_f)> layouts = [] {
        std::array<boardLayoutT, std::size(moduleTypes_f)> made{};
        for (size_t at = 0; at < made.size(); ++at)
            BoardLayoutModuleBuild(moduleTypes_f[at].type, moduleTypes_f[at].kind, &made[at]);
        return made;
    }();
    for (size_t at = 0; at < layouts.size(); ++at)
        if (moduleTypes_f[at].type == boardType)
            return &layouts[at];
    return nullptr;
}
