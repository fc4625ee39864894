// The board table, the supported-board list and the packet processors'
// device-id table the PCI scan and the device map walk.
#include <array>

#include "pssVekAppInt.h"

namespace {

constexpr uint32_t PP_VENDOR_ID = 0x11AB;
constexpr uint32_t LIST_END = 0xFFFFFFFF;
constexpr std::array<uint32_t, 7> SUPPORTED_BOARDS{1, 3, 4, 5, 9, 10, LIST_END};

// Device ids in the order the scan tries them, ended by 0.
constexpr std::array<uint16_t, 67> PP_DEVICE_IDS{
    0x340,  0x340,  0x320,  0x220,  0x222,  0x225,  0x330,  0x230,  0x232,  0x232,  0x70,   0x40,
    0x60,   0x67,   0x63,   0x65,   0x77,   0x73,   0x75,   0x57,   0x56,   0x53,   0x55,   0x50,
    0x52,   0xE7,   0xE1,   0xE5,   0xF7,   0xF1,   0xD7,   0xD1,   0xD5,   0x81,   0x88,   0x8E,
    0x1D7,  0x1A0,  0x180,  0x190,  0x1D0,  0xA0,   0x90,   0xD0,   0xD04,  0xD05,  0xD06,  0xD00,
    0xD01,  0xD02,  0xD804, 0xD806, 0xD80C, 0xD814, 0xD800, 0xD808, 0xD810, 0xD813, 0xEF,   0x121,
    0x111,  0x151,  0x125,  0x115,  0x155,  0x1D1,  0};
static_assert(PP_DEVICE_IDS.size() == 66 + 1);

}  // namespace

// Rows 3, 9 and 10 are the Vornak main boards; the others carry no routine.
vekAppBoardT vekAppBoardTable[VEK_APP_BOARD_COUNT] = {
    {nullptr, "Sarvon48-EX115", 1, {"P3 & Later"}},
    {nullptr, "Brell-01-EX135", 2, {"P3", "M1 & Later"}},
    {vekAppVornakFuncsGet, "Vornak24G-2FX910-2EX125-[uplink]", 1, {"P1"}},
    {nullptr, "TolvaneA24G-EX125-EX125", 1, {"P1"}},
    {nullptr, "TolvaneB24G-3FX910-2EX125-[1]EX135", 1, {"P1"}},
    {nullptr, "QX-B47 10G Expansion Module", 1, {"P1"}},
    {nullptr, "QX-B48 12SFP Expansion Module", 1, {"P1"}},
    {nullptr, "QX-B49 12Cu Expansion Module", 1, {"P1"}},
    {vekAppVornakFuncsGet, "Vornak24G-2FX915-2EX126-[uplink]", 1, {"P1"}},
    {vekAppVornakFuncsGet, "Vornak24SFP-2FX915-2EX126-[uplink]", 1, {"P1"}},
    {nullptr, "QX-B47i 10G Expansion Module", 1, {"P1"}},
    {nullptr, "QX-B48i 12SFP Expansion Module", 1, {"P1"}},
    {nullptr, "QX-B49i 12Cu Expansion Module", 1, {"P1"}},
};
const uint32_t vekAppBoardTableSize = VEK_APP_BOARD_COUNT;

bool vekAppBoardSupported(uint32_t boardIndex)
{
    for (uint32_t index : SUPPORTED_BOARDS) {
        if (index == LIST_END)
            return false;
        if (index == boardIndex)
            return true;
    }
    return false;
}

uint32_t vekAppPpDeviceIdGet(uint32_t index)
{
    if (index >= PP_DEVICE_IDS.size() || PP_DEVICE_IDS[index] == 0)
        return 0;
    return static_cast<uint32_t>(PP_DEVICE_IDS[index]) << 16 | PP_VENDOR_ID;
}
