// The port display's register section of a 10-gigabit PHY: its standard
// and vendor registers by MMD device, wrapped at the display's width; a
// failed read ends the display.
#include <initializer_list>

#include "swmxportmode.h"
#include "switchkit_phy.h"

namespace {

constexpr uint32_t WRAP_COLUMN = 67;
constexpr uint32_t START_COLUMN = 80;
constexpr uint32_t PORT_PHY = 1;

struct rangeT {
    uint16_t first;
    uint16_t last;
};
struct groupT {
    uint32_t mmd;
    const char *name;
    std::initializer_list<rangeT> ranges;
};

const groupT GROUPS[] = {
    {1, "Device 1 standard registers", {{0x0, 0xA}, {0xE, 0xF}}},
    {1, "Device 1 Marvell registers", {{0x8000, 0x8003}, {0x8007, 0x8007}, {0x9000, 0x9005}}},
    {2,
     "Device 2 standard registers",
     {{0x0, 0x9}, {0xE, 0xF}, {0x21, 0x21}, {0x25, 0x25}, {0x27, 0x3C}, {0x40, 0x4F}}},
    {2, "Device 2 Marvell registers", {{0x8109, 0x810A}, {0x8120, 0x8128}, {0x8300, 0x8300}, {0x8303, 0x8307}}},
    {3, "Device 3 standard registers", {{0x0, 0x8}, {0xE, 0xF}, {0x20, 0x2B}}},
    {3,
     "Device 3 Marvell registers",
     {{0x18, 0x19},
      {0x8004, 0x800A},
      {0x8010, 0x8010},
      {0x8012, 0x8012},
      {0x8018, 0x8018},
      {0x801A, 0x801A},
      {0x8020, 0x802A},
      {0x802C, 0x802D},
      {0x8120, 0x8128},
      {0x8208, 0x820A},
      {0x8300, 0x8300},
      {0x8303, 0x8307},
      {0xFE26, 0xFE26}}},
    {4, "Device 4 standard registers", {{0x0, 0x8}, {0xE, 0xF}, {0x18, 0x19}}},
    {4,
     "Device 4 Marvell registers",
     {{0x8004, 0x800A},
      {0x8010, 0x8010},
      {0x8012, 0x8012},
      {0x8018, 0x8018},
      {0x801A, 0x801A},
      {0x8020, 0x802A},
      {0x802C, 0x802D},
      {0x8300, 0x8300},
      {0x8303, 0x8307}}},
    {5,
     "Device 5 Marvell registers",
     {{0x0, 0x8},
      {0xE, 0xF},
      {0x18, 0x19},
      {0x8004, 0x800A},
      {0x8010, 0x8010},
      {0x8012, 0x8012},
      {0x8018, 0x8018},
      {0x801A, 0x801A},
      {0x8020, 0x802A},
      {0x802C, 0x802D}}},
};

}  // namespace

void swmxPortXgRegistersShow(utlPrintHandleT handle, const swmxDynT *dyn, const switchPortT *port)
{
    const auto device = static_cast<uint8_t>(dyn->devNum);
    const auto p = static_cast<uint8_t>(port->portOnDevice);
    utlPrint(handle, "\r\n   PHY Port Information: ");
    for (const groupT &group : GROUPS) {
        utlPrint(handle, "\r\n   %s: ", group.name);
        uint32_t column = START_COLUMN;
        for (const rangeT &range : group.ranges) {
            for (uint32_t reg = range.first; reg <= range.last; ++reg) {
                if (column >= WRAP_COLUMN) {
                    utlPrint(handle, "\r\n   ");
                    column = 0;
                }
                uint16_t value = 0;
                if (corePhy10GRegRead(device, p, PORT_PHY, 0, static_cast<uint16_t>(reg), group.mmd, &value) !=
                    GT_OK) {
                    utlPrint(handle, "10G PHY Reg read failed! - device %u register %X\r\n", group.mmd, reg, 4);
                    return;
                }
                column += utlPrint(handle, "%X=%x  ", reg, reg > 0xFF ? 4 : 2, value, 4);
            }
        }
    }
    utlPrint(handle, "\r\n");
}
