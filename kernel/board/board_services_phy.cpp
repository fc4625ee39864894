// The management port PHY: a field write and the decoding of its
// PHY-specific status register.
#include "board_services.h"

namespace {

constexpr uint16_t statusResolved_f = 0x0800;
constexpr uint16_t statusLink_f = 0x0400;
constexpr uint16_t statusDuplex_f = 0x2000;
constexpr uint32_t speedShift_f = 14;
// Link speeds by the status register's speed code (the last is reserved).
constexpr uint32_t speeds_f[] = {10, 100, 1000, 0};
// The speed reported while speed and duplex are not resolved.
constexpr uint32_t speedUnresolved_f = 1;

}  // namespace

BOOL BoardPhyFieldWrite(const boardPhyT *phy, uint32_t reg, uint16_t value, uint32_t shift,
                        uint32_t width)
{
    if (shift >= 32)
        return FALSE;
    uint16_t current = 0;
    if (!phy->registerRead(phy->context, phy->address, reg, &current))
        return FALSE;
    const uint64_t low = uint64_t{1} << shift;
    const uint16_t mask = shift + width >= 32
                              ? static_cast<uint16_t>(-low & 0xFFFF)
                              : static_cast<uint16_t>(((uint64_t{1} << (shift + width)) - low) & 0xFFFF);
    const uint16_t field = static_cast<uint16_t>((uint32_t{value} << shift) & mask);
    return phy->registerWrite(phy->context, phy->address, reg,
                              static_cast<uint16_t>((current & ~mask) | field));
}

BOOL BoardPhyLinkStatusGet(const boardPhyT *phy, uint32_t *speed, uint32_t *link,
                           uint32_t *duplex)
{
    uint16_t status = 0;
    if (!phy->registerRead(phy->context, phy->address, BOARD_PHY_STATUS_REGISTER, &status))
        return FALSE;
    const BOOL up = (status & statusLink_f) != 0 ? TRUE : FALSE;
    if ((status & statusResolved_f) == 0) {
        *speed = speedUnresolved_f;
        *duplex = BOARD_PHY_DUPLEX_UNKNOWN;
        *link = up;
    } else if (up) {
        *link = 1;
        *speed = speeds_f[status >> speedShift_f];
        *duplex = (status & statusDuplex_f) != 0 ? 1 : 0;
    } else {
        *link = 0;
        *speed = 0;
        *duplex = BOARD_PHY_DUPLEX_UNKNOWN;
    }
    return TRUE;
}
