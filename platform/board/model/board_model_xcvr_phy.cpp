// A copper SFP module's PHY behind its own I2C address: 16-bit registers
// in two pages of 32 (register 22 selects the page), written three bytes
// {register, high, low} at a time and read by naming the register and
// reading two bytes, most significant first. The copper status register
// shows the link the page's cage reports, and every register write goes to
// the cage's PHY log, but for a repeat of the last write logged.
#include <cstdio>
#include <string>

#include "board_model.h"
#include "board_model_xcvr.h"
#include "board_page_xcvr.h"

namespace {

constexpr uint32_t REGISTERS = 32;
constexpr uint32_t PAGES = 2;
constexpr uint8_t PAGE_SELECT = 22;
constexpr uint8_t CONTROL = 0;
constexpr uint8_t STATUS = 1;
constexpr uint8_t COPPER_STATUS = 17;
constexpr uint8_t UNANSWERED = 0xFF;

// The write's bytes: register, high byte, low byte.
constexpr uint32_t WRITE_REGISTER = 1;
constexpr uint32_t WRITE_HIGH = 2;
constexpr uint32_t WRITE_LOW = 3;

// Control bits that clear themselves once done: software reset and
// auto-negotiation restart.
constexpr uint16_t CONTROL_SELF_CLEARING = 0x8200;

// Status: link up and auto-negotiation complete while the link is up.
constexpr uint16_t STATUS_LINK = 0x0004;
constexpr uint16_t STATUS_NEGOTIATED = 0x0020;

// Copper status: speed in bits 15-14, full duplex, speed and duplex
// resolved, link up (the polarity bit 6 stays 0: normal).
constexpr uint32_t COPPER_SPEED_SHIFT = 14;
constexpr uint16_t COPPER_FULL_DUPLEX = 0x2000;
constexpr uint16_t COPPER_RESOLVED = 0x0800;
constexpr uint16_t COPPER_LINK = 0x0400;

// Reset values, the same in both pages: control (auto-negotiation on,
// 1000 Mbit/s full duplex), status, the PHY identifier, the advertisement,
// the 1000BASE-T control and the extended status.
struct phyResetT {
    uint8_t reg;
    uint16_t value;
};
constexpr phyResetT resets_f[] = {
    {0, 0x1140}, {1, 0x7949}, {2, 0x0141}, {3, 0x0CC2}, {4, 0x01E1}, {9, 0x0E00}, {27, 0x848B},
};

uint16_t &registerOf(boardI2cXcvrT *phy, uint32_t reg)
{
    return phy->registers[phy->page * REGISTERS + reg];
}

// The copper status register from the link the cage reports.
uint16_t copperStatus(const boardPageCageT &cage)
{
    const uint32_t link = cage.link.load();
    uint16_t value = 0;
    if ((link & BOARD_CAGE_LINK_UP) != 0)
        value |= COPPER_LINK;
    if ((link & BOARD_CAGE_LINK_RESOLVED) != 0)
        value |= COPPER_RESOLVED;
    if ((link & BOARD_CAGE_LINK_FULL_DUPLEX) != 0)
        value |= COPPER_FULL_DUPLEX;
    const uint32_t speed = (link & BOARD_CAGE_LINK_SPEED_MASK) >> BOARD_CAGE_LINK_SPEED_SHIFT;
    return static_cast<uint16_t>(value | speed << COPPER_SPEED_SHIFT);
}

// The value the register reads now.
uint16_t registerRead(boardI2cXcvrT *phy, uint32_t reg, const boardPageCageT &cage)
{
    if (reg == PAGE_SELECT)
        return static_cast<uint16_t>(phy->page);
    const BOOL linkUp = (cage.link.load() & BOARD_CAGE_LINK_UP) != 0 ? TRUE : FALSE;
    if (phy->page == 0 && reg == COPPER_STATUS)
        return copperStatus(cage);
    if (reg == STATUS && linkUp)
        return static_cast<uint16_t>(registerOf(phy, reg) | STATUS_LINK | STATUS_NEGOTIATED);
    return registerOf(phy, reg);
}

// The write goes to the end of the log unless it repeats the last line: the
// transceiver service selects page 0 before each of its 100 ms status reads,
// and a running unit's log would otherwise grow by ten lines a second. The
// log is emptied at each insertion, when the PHY is reset, so the PHY
// itself knows the last line.
void logAppend(boardI2cXcvrT *phy, uint32_t reg, uint16_t value)
{
    if (phy->logged && phy->loggedRegister == reg && phy->loggedValue == value)
        return;
    std::string directory;
    if (!BoardModelDirectoryGet(&directory))
        return;
    std::FILE *file = std::fopen(BoardCagePhyLogPath(directory, phy->cage).c_str(), "a");
    if (file == nullptr)
        return;
    const bool written = std::fprintf(file, "%u = %04X\n", reg, value) > 0;
    if (std::fclose(file) != 0 || !written)
        return;
    phy->logged = TRUE;
    phy->loggedRegister = reg;
    phy->loggedValue = value;
}

void registerWrite(boardI2cDeviceT *device, uint32_t reg, uint16_t value)
{
    boardI2cXcvrT *phy = &device->xcvr;
    logAppend(phy, reg, value);
    if (reg == PAGE_SELECT)
        phy->page = value % PAGES;
    else if (reg == CONTROL)
        registerOf(phy, reg) = static_cast<uint16_t>(value & ~CONTROL_SELF_CLEARING);
    else
        registerOf(phy, reg) = value;
}

}  // namespace

void BoardXcvrPhyReset(boardI2cXcvrT *phy)
{
    phy->registers.fill(0);
    for (uint32_t page = 0; page < PAGES; ++page)
        for (const phyResetT &reset : resets_f)
            phy->registers[page * REGISTERS + reset.reg] = reset.value;
    phy->page = 0;
    phy->high = 0;
    phy->logged = FALSE;
}

BOOL BoardXcvrPhyWrite(boardI2cDeviceT *device, uint8_t byte)
{
    switch (device->written) {
    case WRITE_REGISTER:
        device->pointer = byte;
        return byte < REGISTERS ? TRUE : FALSE;
    case WRITE_HIGH:
        device->xcvr.high = byte;
        return TRUE;
    case WRITE_LOW:
        registerWrite(device, device->pointer,
                      static_cast<uint16_t>(device->xcvr.high << 8 | byte));
        return TRUE;
    default:
        return FALSE;
    }
}

uint8_t BoardXcvrPhyRead(boardI2cDeviceT *device, const boardPageCageT &cage)
{
    boardI2cXcvrT *phy = &device->xcvr;
    const uint32_t reg = (device->pointer + phy->readCount / 2) % REGISTERS;
    const BOOL high = phy->readCount % 2 == 0 ? TRUE : FALSE;
    phy->readCount++;
    if (device->pointer >= REGISTERS)
        return UNANSWERED;
    const uint16_t value = registerRead(phy, reg, cage);
    return static_cast<uint8_t>(high ? value >> 8 : value);
}
