// The drops of a received register, Register-Stop or assert message that
// fails a check: the develop trace, the log message and the bad-packet trap
// the options ask for, and the bad (or wrong-mode) count.
#include "pim4int.h"
#include "pim4msg.h"
#include "pim4sm.h"

namespace {

// The byte of an encoded address that is not IPv4 native: the family, or
// else the encoding type.
uint32_t encodingByte_f(const uint8_t *encoded, uint32_t left)
{
    if (left == 0)
        return 0;
    if (encoded[0] != PIM4_ADDR_FAMILY_IPV4 || left < 2)
        return encoded[0];
    return encoded[1];
}

}  // namespace

void pim4RxDropDestination(pim4InterfaceT *pimInt, uint32_t type, uint32_t destination, const char *text)
{
    pim4Trace(PIM4_DEBUG_DEVELOP, text, destination, 0);
    pim4Log(PIM4_LOG_INVALID_DESTINATION, pim4MsgTypeName(type), destination, 0, pim4IntName(pimInt));
    pim4TrapBadPacket(PIM4_TRAP_DESTINATION);
    pim4CountBad(pimInt, type);
}

void pim4RxDropShort(pim4InterfaceT *pimInt, uint32_t type, const char *text)
{
    pim4Trace(PIM4_DEBUG_DEVELOP, text);
    pim4Log(PIM4_LOG_TOO_SHORT, pim4MsgTypeName(type), pim4IntName(pimInt));
    pim4TrapBadPacket(PIM4_TRAP_TOO_SHORT);
    pim4CountBad(pimInt, type);
}

void pim4RxDropWrongMode(pim4InterfaceT *pimInt, uint32_t type, const char *text)
{
    pim4Trace(PIM4_DEBUG_DEVELOP, text);
    pim4CountWrong(pimInt, type);
}

void pim4RxDropEncoding(pim4InterfaceT *pimInt, uint32_t type, const uint8_t *body, uint32_t length,
                        const char *groupText, const char *sourceText)
{
    pim4ReaderT reader{};
    pim4ReaderInit(&reader, body, length);
    pim4EncGroupT group{};
    const bool badGroup = pim4EncGroupGet(&reader, &group) != PIM4_MSG_OK;
    const uint8_t *encoded = badGroup ? body : body + PIM4_ENC_GROUP_LEN;
    const uint32_t left = badGroup ? length : length - PIM4_ENC_GROUP_LEN;
    pim4Trace(PIM4_DEBUG_DEVELOP, badGroup ? groupText : sourceText);
    pim4Log(badGroup ? PIM4_LOG_BAD_GROUP : PIM4_LOG_BAD_SOURCE, pim4MsgTypeName(type), encodingByte_f(encoded, left),
            pim4IntName(pimInt));
    pim4TrapBadPacket(badGroup ? PIM4_TRAP_GROUP_ENCODING : PIM4_TRAP_SOURCE_ENCODING);
    pim4CountBad(pimInt, type);
}

void pim4RxDropText(pim4InterfaceT *pimInt, uint32_t type, uint32_t trap, const char *logText, const char *text,
                    uint32_t address, uint32_t address2)
{
    pim4Trace(PIM4_DEBUG_DEVELOP, text, address, 0, address2, 0);
    pim4Log(PIM4_LOG_PACKET_TEXT, pim4MsgTypeName(type), logText, pim4IntName(pimInt));
    pim4TrapBadPacket(trap);
    pim4CountBad(pimInt, type);
}
