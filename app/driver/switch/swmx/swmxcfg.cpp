// Device configuration records of the packet processors: the chip layer's
// part of each record, from the chip template of the board type.
#include "swmx.h"

#include <array>

#include "shim_board_info.h"

namespace {

constexpr uint32_t PCI_ID_D1 = 0x00D111AB;
constexpr uint32_t PCI_ID_11 = 0x011111AB;
constexpr uint32_t DEVICE_PORTS = 12;
constexpr uint32_t CORE_CLOCK_WORD = 17;
constexpr uint32_t CORE_CLOCK_MHZ = 166;
constexpr uint32_t TEMPLATE_MODE_WORD = 18;
constexpr uint32_t WORD_21 = 21;
constexpr uint32_t WORD_23 = 23;
constexpr uint32_t WORD_24 = 24;
constexpr uint32_t WORD_25 = 25;
constexpr uint32_t WORD_26 = 26;
constexpr uint32_t WORD_30 = 30;
constexpr uint32_t WORD_33 = 33;
constexpr uint32_t WORD_38 = 38;

// Bus placement of the first and second device of a base board, and of the
// first and second expansion-bay device of the unit.
struct placementT {
    uint32_t deviceNumber;
    uint32_t registerWindow;
    uint32_t bar0;
    uint32_t slotCode;
};
constexpr std::array<placementT, 2> BASE_PLACEMENT{{{0, 0x88000000, 0x80008000, 66},
                                                    {1, 0x84000000, 0x80004000, 67}}};
constexpr std::array<placementT, 2> BAY_PLACEMENT{{{2, 0x98000000, 0x90008000, 68},
                                                   {3, 0x94000000, 0x90004000, 69}}};

uint32_t bayDevices_f = 0;

// The fourth chip template, which serves every board of this build.
void templateFourth_f(uint32_t *chip)
{
    chip[CORE_CLOCK_WORD] = CORE_CLOCK_MHZ;
    chip[TEMPLATE_MODE_WORD] = 1;
    chip[WORD_21] = 64;
    chip[WORD_23] = 20;
    chip[WORD_24] = 0x01010000;
    chip[WORD_25] = 1024;
    chip[WORD_26] = 1024;
    chip[WORD_30] = 2;
    chip[WORD_33] = 262144;
    chip[WORD_33 + 1] = 65536;
    chip[WORD_33 + 2] = 65536;
    chip[WORD_33 + 3] = 1536;
    chip[WORD_38] = 10;
}

void place_f(uint32_t *chip, const placementT &placement)
{
    chip[SWMX_CFG_DEVICE_NUMBER] = placement.deviceNumber;
    chip[SWMX_CFG_REGISTER_WINDOW] = placement.registerWindow;
    chip[SWMX_CFG_BAR0] = placement.bar0;
    chip[SWMX_CFG_SLOT_CODE] = placement.slotCode;
}

}  // namespace

int32_t swmxCfgDevConfigCreate(switchDevConfigT *record, const boardRecordT *board, uint32_t device)
{
    const uint32_t type = board->typeCode;
    if (type != 255 && type != 266 && type != 270)
        return SWITCH_ERR_BAD_CONFIG;
    uint32_t *chip = record->chip;
    templateFourth_f(chip);
    chip[SWMX_CFG_BOARD_TYPE] = type;
    chip[5] = board->revision;
    if (type == 266) {
        if (bayDevices_f >= BAY_PLACEMENT.size())
            return SWITCH_ERR_BAD_CONFIG;
        place_f(chip, BAY_PLACEMENT[bayDevices_f++]);
    } else {
        if (device >= BASE_PLACEMENT.size())
            return SWITCH_ERR_BAD_CONFIG;
        place_f(chip, BASE_PLACEMENT[device]);
    }
    chip[SWMX_CFG_PORT_COUNT] = DEVICE_PORTS;
    chip[SWMX_CFG_PCI_ID] = type == 270 ? PCI_ID_11 : PCI_ID_D1;
    return SWITCH_OK;
}

void swmxCfgClear()
{
    bayDevices_f = 0;
}

int32_t swmxCfgDeviceInitialise(switchDevConfigT *)
{
    return SWITCH_OK;
}

int32_t swmxCfgGlobalParamsSet()
{
    return SWITCH_OK;
}
