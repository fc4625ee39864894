// The base board's own bays: the two expansion-module bays, left (slot 1)
// and right (slot 2). Each bay's lines are logical registers of the register
// driver, found by name in the unit information service:
//
//   ..._VUB_IN             1 while a module is in the bay
//   ..._VUB_POWER          the bay's power
//   ..._VUB_HS_BUF_ENABLE  the hot-swap buffers: 0 isolates the module
//   ..._VUB_RESET          1 holds the module in reset
//   ..._VUB_ID_ENABLE      a change to 1 starts the identity record again
//   ..._VUB_ID_DATA        the identity record, one byte per read
//
// A bay is described only when the driver serves all of its lines.
#include <array>
#include <cstring>

#include "register_interface.h"
#include "shim_adpt_corswapm.h"
#include "sysmod.h"
#include "uis_interface.h"

namespace {

// Component class of the register driver's logical registers.
constexpr uint32_t UIS_CLASS_LOGICAL_REGISTER = 15;

enum lineT : uint32_t { LINE_IN, LINE_POWER, LINE_BUFFER, LINE_RESET, LINE_ID_ENABLE, LINE_ID_DATA, LINE_COUNT };
constexpr std::array<const char *, LINE_COUNT> lineNames_f = {
    "VUB_IN", "VUB_POWER", "VUB_HS_BUF_ENABLE", "VUB_RESET", "VUB_ID_ENABLE", "VUB_ID_DATA",
};
constexpr std::array<const char *, 2> sides_f = {"L", "R"};
constexpr uint32_t UNIT_BAYS = 2;

// The bay's control lines as the swap manager names them: bits of the bay's
// control word, whose address is the bay's index in lines_f.
constexpr uint32_t CONTROL_ISOLATION = 0x1;
constexpr uint32_t CONTROL_POWER = 0x2;
constexpr uint32_t CONTROL_ENABLE = 0x4;
// A module's supply settles within 20 ms; it is taken down in 5.
constexpr uint32_t POWER_UP_STEPS = 20;
constexpr uint32_t POWER_DOWN_STEPS = 5;

// The identity record: type code and revision (big-endian), then the serial
// number text, NUL-padded.
constexpr uint32_t ID_SIZE = 24;
constexpr uint32_t ID_TYPE = 0;
constexpr uint32_t ID_REVISION = 2;
constexpr uint32_t ID_SERIAL = 4;
// What an empty bay or a module without an identity reads.
constexpr uint16_t ID_TYPE_NONE = 0xFFFF;

std::array<std::array<uint32_t, LINE_COUNT>, UNIT_BAYS> lines_f{};
std::array<swapBayDescT, UNIT_BAYS> bays_f{};

uint32_t status_f(registerStatusT status)
{
    return status == REGISTER_STATUS_SUCCESS ? SWAP_STATUS_OK : SWAP_STATUS_HARDWARE;
}

uint32_t lineWrite_f(uint32_t bay, lineT line, uint32_t value)
{
    return status_f(RegisterIfaceWrite(lines_f[bay][line], 0, value));
}

uint32_t presenceRead_f(uint32_t address, uint32_t mask, uint32_t *value)
{
    uint32_t field = 0;
    const uint32_t status = status_f(RegisterIfaceRead(address, 0, &field));
    *value = field & mask;
    return status;
}

// Isolation on disables the buffers; enable releases the reset.
uint32_t powerWrite_f(uint32_t bay, uint32_t bits, BOOL on)
{
    if (bay >= UNIT_BAYS)
        return SWAP_STATUS_HARDWARE;
    uint32_t status = SWAP_STATUS_OK;
    if ((bits & CONTROL_ISOLATION) != 0)
        status |= lineWrite_f(bay, LINE_BUFFER, on ? 0 : 1);
    if ((bits & CONTROL_POWER) != 0)
        status |= lineWrite_f(bay, LINE_POWER, on ? 1 : 0);
    if ((bits & CONTROL_ENABLE) != 0)
        status |= lineWrite_f(bay, LINE_RESET, on ? 0 : 1);
    return status == SWAP_STATUS_OK ? SWAP_STATUS_OK : SWAP_STATUS_HARDWARE;
}

uint32_t identityBytesRead_f(uint32_t bay, uint8_t (&record)[ID_SIZE])
{
    if (lineWrite_f(bay, LINE_ID_ENABLE, 0) != SWAP_STATUS_OK ||
        lineWrite_f(bay, LINE_ID_ENABLE, 1) != SWAP_STATUS_OK)
        return SWAP_STATUS_HARDWARE;
    uint32_t status = SWAP_STATUS_OK;
    for (uint8_t &byte : record) {
        uint32_t value = 0;
        status |= status_f(RegisterIfaceRead(lines_f[bay][LINE_ID_DATA], 0, &value));
        byte = static_cast<uint8_t>(value);
    }
    status |= lineWrite_f(bay, LINE_ID_ENABLE, 0);
    return status == SWAP_STATUS_OK ? SWAP_STATUS_OK : SWAP_STATUS_HARDWARE;
}

uint32_t identityRead_f(const swapBayDescT *desc, swapBoardIdentityT *identity)
{
    const uint32_t bay = desc->powerAddress;
    uint8_t record[ID_SIZE] = {};
    if (bay >= UNIT_BAYS || identityBytesRead_f(bay, record) != SWAP_STATUS_OK)
        return SWAP_STATUS_HARDWARE;
    identity->typeCode = static_cast<uint16_t>(record[ID_TYPE] << 8 | record[ID_TYPE + 1]);
    identity->revision = static_cast<uint16_t>(record[ID_REVISION] << 8 | record[ID_REVISION + 1]);
    std::memcpy(identity->serial, record + ID_SERIAL, sizeof identity->serial - 1);
    identity->serial[sizeof identity->serial - 1] = '\0';
    return identity->typeCode == ID_TYPE_NONE ? SWAP_STATUS_HARDWARE : SWAP_STATUS_OK;
}

// TRUE when the driver serves every line of the side's bay.
BOOL linesFind_f(const char *side, std::array<uint32_t, LINE_COUNT> *lines)
{
    for (uint32_t line = 0; line < LINE_COUNT; ++line) {
        char name[48];
        std::strcpy(name, "REG_LOG_LIDX_");
        std::strcat(name, side);
        std::strcat(name, "_");
        std::strcat(name, lineNames_f[line]);
        if (UisComptIndexByName(UIS_CLASS_LOGICAL_REGISTER, name, &(*lines)[line]) != UIS_STATUS_SUCCESS)
            return FALSE;
    }
    return TRUE;
}

}  // namespace

uint32_t swapUnitBaysInit()
{
    uint32_t count = 0;
    for (uint32_t side = 0; side < UNIT_BAYS; ++side) {
        if (!linesFind_f(sides_f[side], &lines_f[count]))
            continue;
        bays_f[count] = {static_cast<uint16_t>(sysHostIdGet()),
                         static_cast<uint8_t>(side + 1),
                         lines_f[count][LINE_IN],
                         1,
                         0,
                         count,
                         CONTROL_ISOLATION,
                         CONTROL_POWER,
                         CONTROL_ENABLE,
                         POWER_UP_STEPS,
                         POWER_DOWN_STEPS};
        ++count;
    }
    static swapBayOpsT ops{};
    ops = {bays_f.data(), count, presenceRead_f, powerWrite_f, identityRead_f};
    const uint32_t status = swapBayOpsSet(count == 0 ? nullptr : &ops);
    if (status != SWAP_STATUS_OK)
        return status;
    for (uint32_t bay = 0; bay < count; ++bay) {
        swapBayStartupCheck(bay);
        swapBayPollStart(bay, TRUE);
    }
    return SWAP_STATUS_OK;
}
