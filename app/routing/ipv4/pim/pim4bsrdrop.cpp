// The end of a bad bootstrap or C-RP-Adv message shared by their parsers.
#include "pim4bsrint.h"
#include "pim4int.h"
#include "pim4msg.h"

void pim4BsrPacketDrop(pim4InterfaceT *pimInt, uint32_t type, uint32_t trapCode)
{
    pim4TrapBadPacket(trapCode);
    if (pimInt != nullptr)
        pim4CountBad(pimInt, type);
}

uint32_t pim4BsrEncodingByte(const uint8_t *body, uint32_t length, uint32_t offset)
{
    if (offset >= length)
        return 0;
    if (body[offset] != PIM4_ADDR_FAMILY_IPV4 || offset + 1 >= length)
        return body[offset];
    return body[offset + 1];
}
