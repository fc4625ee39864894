// RSVP objects: writing the objects the router builds (header and body in
// network order) and reading the fields of the objects a parsed message
// carries. The parser has checked every body the readers look at.
#include <cstring>

#include "ipgbytes.h"
#include "rsvpint.h"

void rsvpObjHeaderPut(uint8_t *to, uint32_t length, uint8_t objectClass, uint8_t cType)
{
    ipPut16(to, length);
    to[2] = objectClass;
    to[3] = cType;
}

uint32_t rsvpSessionObjBuild(uint8_t *to, const rsvpSessionT *session)
{
    rsvpObjHeaderPut(to, RSVP_OBJ_ADDRESS_SIZE, RSVP_CLASS_SESSION, RSVP_CTYPE_IPV4);
    ipPut32(to + 4, session->destAddress);
    to[8] = session->protocolId;
    to[9] = 0;  // the flags of a SESSION built from the session record
    ipPut16(to + 10, session->destPort);
    return RSVP_OBJ_ADDRESS_SIZE;
}

uint32_t rsvpSenderTemplateBuild(uint8_t *to, uint8_t objectClass, uint32_t address, uint16_t port)
{
    rsvpObjHeaderPut(to, RSVP_OBJ_ADDRESS_SIZE, objectClass, RSVP_CTYPE_IPV4);
    ipPut32(to + 4, address);
    ipPut16(to + 8, 0);
    ipPut16(to + 10, port);
    return RSVP_OBJ_ADDRESS_SIZE;
}

uint32_t rsvpErrorSpecBuild(uint8_t *to, uint32_t node, uint8_t flags, uint8_t code, uint16_t value)
{
    rsvpObjHeaderPut(to, RSVP_OBJ_ADDRESS_SIZE, RSVP_CLASS_ERROR_SPEC, RSVP_CTYPE_IPV4);
    ipPut32(to + 4, node);
    to[8] = flags;
    to[9] = code;
    ipPut16(to + 10, value);
    return RSVP_OBJ_ADDRESS_SIZE;
}

uint32_t rsvpHopObjBuild(uint8_t *to, uint32_t address, uint32_t lih)
{
    rsvpObjHeaderPut(to, RSVP_OBJ_ADDRESS_SIZE, RSVP_CLASS_HOP, RSVP_CTYPE_IPV4);
    ipPut32(to + 4, address);
    ipPut32(to + 8, lih);
    return RSVP_OBJ_ADDRESS_SIZE;
}

uint32_t rsvpTimeValuesBuild(uint8_t *to, uint32_t refreshPeriod)
{
    rsvpObjHeaderPut(to, RSVP_OBJ_WORD_SIZE, RSVP_CLASS_TIME_VALUES, RSVP_CTYPE_IPV4);
    ipPut32(to + 4, refreshPeriod);
    return RSVP_OBJ_WORD_SIZE;
}

uint32_t rsvpStyleBuild(uint8_t *to, uint32_t style)
{
    rsvpObjHeaderPut(to, RSVP_OBJ_WORD_SIZE, RSVP_CLASS_STYLE, RSVP_CTYPE_IPV4);
    ipPut32(to + 4, style & 0xFFFFFF);  // flags 0, then the option vector
    return RSVP_OBJ_WORD_SIZE;
}

uint32_t rsvpConfirmBuild(uint8_t *to, uint32_t receiver)
{
    rsvpObjHeaderPut(to, RSVP_OBJ_WORD_SIZE, RSVP_CLASS_RESV_CONFIRM, RSVP_CTYPE_IPV4);
    ipPut32(to + 4, receiver);
    return RSVP_OBJ_WORD_SIZE;
}

uint32_t rsvpFlowDescBuild(uint8_t *to, uint32_t room, const uint8_t *flowspec, uint32_t flowspecLength,
                           utlListT filters)
{
    const uint32_t flowspecBytes = flowspec != nullptr ? RSVP_OBJ_HEADER_SIZE + flowspecLength : 0;
    const uint32_t filterCount = filters != nullptr ? utlListCountGet(filters) : 0;
    const uint32_t length = flowspecBytes + filterCount * RSVP_OBJ_ADDRESS_SIZE;
    if (length > room || flowspecLength % 4 != 0)
        return 0;
    if (flowspec != nullptr) {
        rsvpObjHeaderPut(to, flowspecBytes, RSVP_CLASS_FLOWSPEC, RSVP_CTYPE_INTSERV);
        std::memcpy(to + RSVP_OBJ_HEADER_SIZE, flowspec, flowspecLength);
    }
    uint32_t offset = flowspecBytes;
    utlListIterT iterator{};
    if (filterCount != 0 && utlListIterInit(&iterator, filters) == 0) {
        while (utlListIterValid(&iterator)) {
            const auto *filter = reinterpret_cast<const rsvpFilterT *>(utlListIterGet(&iterator));
            offset += rsvpSenderTemplateBuild(to + offset, RSVP_CLASS_FILTER_SPEC, filter->address, filter->port);
        }
    }
    return offset;
}

uint32_t rsvpObjSessionGet(const rsvpPacketT *parsed, rsvpSessionKeyT *key)
{
    const uint8_t *body = parsed->session.body;
    if (body == nullptr)
        return 0;
    key->destAddress = ipGet32(body);
    key->protocolId = body[4];
    key->flags = body[5];
    key->destPort = ipGet16(body + 6);
    return 1;
}

uint32_t rsvpObjHopGet(const rsvpPacketT *parsed, uint32_t *address, uint32_t *lih)
{
    const uint8_t *body = parsed->hop.body;
    if (body == nullptr)
        return 0;
    *address = ipGet32(body);
    *lih = ipGet32(body + 4);
    return 1;
}

uint32_t rsvpObjRefreshGet(const rsvpPacketT *parsed)
{
    return parsed->timeValues.body != nullptr ? ipGet32(parsed->timeValues.body) : 0;
}

uint32_t rsvpObjFilterGet(rsvpObjRefT ref, rsvpFilterT *sender)
{
    if (ref.body == nullptr)
        return 0;
    sender->address = ipGet32(ref.body);
    sender->port = ipGet16(ref.body + 6);
    return 1;
}

uint32_t rsvpObjStyleGet(const rsvpPacketT *parsed)
{
    const uint8_t *body = parsed->style.body;
    return body == nullptr ? 0 : static_cast<uint32_t>(body[1]) << 16 | body[2] << 8 | body[3];
}

uint32_t rsvpObjErrorSpecGet(const rsvpPacketT *parsed, rsvpErrorSpecT *spec)
{
    const uint8_t *body = parsed->errorSpec.body;
    if (body == nullptr)
        return 0;
    spec->node = ipGet32(body);
    spec->flags = body[4];
    spec->code = body[5];
    spec->value = ipGet16(body + 6);
    return 1;
}

uint32_t rsvpObjConfirmGet(const rsvpPacketT *parsed)
{
    return parsed->resvConfirm.body != nullptr ? ipGet32(parsed->resvConfirm.body) : 0;
}

uint32_t rsvpObjScopeCount(const rsvpPacketT *parsed)
{
    return parsed->scope != nullptr ? parsed->scopeLength / 4 : 0;
}

uint32_t rsvpObjScopeAddress(const rsvpPacketT *parsed, uint32_t index)
{
    return index < rsvpObjScopeCount(parsed) ? ipGet32(parsed->scope + 4 * index) : 0;
}
