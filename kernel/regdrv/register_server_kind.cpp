// The kinds of physical register and what each does: the board logic's
// registers through the board bus, and the I2C I/O expanders.
//
// The expanders are reached through the I2C service, which does not move
// bytes yet: they are loaded so that their registers are known, their
// start-up is left for when the service transfers, and their reads and
// writes answer REGISTER_STATUS_HARDWARE. Their prepared frames need no
// transfer and are built in full.
#include <initializer_list>

#include "board_model.h"
#include "register_server_int.h"
#include "utl_memory.h"

namespace {

// Board-logic registers lie strictly inside this window.
constexpr uint32_t pldWindowFirst_f = 0xFF000000;
constexpr uint32_t pldWindowEnd_f = 0xFF000100;

BOOL pldAddressValid(const regPhysicalT *physical)
{
    return physical->address > pldWindowFirst_f && physical->address < pldWindowEnd_f ? TRUE
                                                                                      : FALSE;
}

registerStatusT pldRead(regPhysicalT *physical, uint32_t *word)
{
    if (!pldAddressValid(physical))
        return REGISTER_STATUS_HARDWARE;
    switch (physical->accessWidth) {
    case 8:
        *word = BoardBusRead8(physical->address);
        return REGISTER_STATUS_SUCCESS;
    case 16:
        *word = BoardBusRead16(physical->address);
        return REGISTER_STATUS_SUCCESS;
    case 32:
        *word = BoardBusRead32(physical->address);
        return REGISTER_STATUS_SUCCESS;
    default:
        return REGISTER_STATUS_HARDWARE;
    }
}

registerStatusT pldWrite(regPhysicalT *physical, uint32_t word)
{
    if (!pldAddressValid(physical))
        return REGISTER_STATUS_HARDWARE;
    switch (physical->accessWidth) {
    case 8:
        BoardBusWrite8(physical->address, static_cast<uint8_t>(word));
        return REGISTER_STATUS_SUCCESS;
    case 16:
        BoardBusWrite16(physical->address, static_cast<uint16_t>(word));
        return REGISTER_STATUS_SUCCESS;
    case 32:
        BoardBusWrite32(physical->address, word);
        return REGISTER_STATUS_SUCCESS;
    default:
        return REGISTER_STATUS_HARDWARE;
    }
}

// No I2C transfer is possible yet (see above).
registerStatusT expanderRead(regPhysicalT *, uint32_t *) { return REGISTER_STATUS_HARDWARE; }
registerStatusT expanderWrite(regPhysicalT *, uint32_t) { return REGISTER_STATUS_HARDWARE; }

// A frame of `bytes`, allocated for the caller.
registerStatusT frameMake(std::initializer_list<uint8_t> bytes, uint32_t *length, uint8_t **frame)
{
    auto *made = static_cast<uint8_t *>(UtlMallocNoTrap(bytes.size()));
    if (made == nullptr)
        return REGISTER_STATUS_HARDWARE;
    uint32_t at = 0;
    for (const uint8_t byte : bytes)
        made[at++] = byte;
    *length = at;
    *frame = made;
    return REGISTER_STATUS_SUCCESS;
}

// 16-bit expander: output port command 0x02, low byte, high byte.
constexpr uint8_t expanderOutputCommand_f = 0x02;

registerStatusT expander16Frame(const regPhysicalT *, uint32_t word, uint32_t *length,
                                uint8_t **frame)
{
    return frameMake({expanderOutputCommand_f, static_cast<uint8_t>(word & 0xFF),
                      static_cast<uint8_t>((word >> 8) & 0xFF)},
                     length, frame);
}

// 8-bit expander: the value byte alone.
registerStatusT expander8Frame(const regPhysicalT *, uint32_t word, uint32_t *length,
                               uint8_t **frame)
{
    return frameMake({static_cast<uint8_t>(word & 0xFF)}, length, frame);
}

// A register of no kind has no access functions: its logical registers
// answer REGISTER_STATUS_NO_REGISTER and touch no hardware.
constexpr regKindOpsT kinds_f[REGISTER_KIND_COUNT] = {
    {nullptr, nullptr, nullptr, nullptr},
    {pldRead, pldWrite, nullptr, nullptr},
    {expanderRead, expanderWrite, nullptr, expander16Frame},
    {expanderRead, expanderWrite, nullptr, expander8Frame},
};

}  // namespace

const regKindOpsT *RegisterKindOpsGet(uint32_t kind)
{
    return &kinds_f[kind < REGISTER_KIND_COUNT ? kind : REGISTER_KIND_NONE];
}
