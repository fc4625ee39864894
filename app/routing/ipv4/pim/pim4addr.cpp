// PIM's encoded unicast, group and source addresses (IPv4, native
// encoding only) and the netmask / prefix length conversions.
#include "pim4msg.h"

static void pim4EncPrefixPut_f(pim4WriterT *writer)
{
    pim4Put8(writer, PIM4_ADDR_FAMILY_IPV4);
    pim4Put8(writer, PIM4_ADDR_ENCODING_NATIVE);
}

void pim4EncUnicastPut(pim4WriterT *writer, uint32_t address)
{
    pim4EncPrefixPut_f(writer);
    pim4Put32(writer, address);
}

void pim4EncGroupPut(pim4WriterT *writer, uint32_t group, uint32_t maskLength)
{
    pim4EncPrefixPut_f(writer);
    pim4Put8(writer, 0);
    pim4Put8(writer, maskLength);
    pim4Put32(writer, group);
}

void pim4EncSourcePut(pim4WriterT *writer, uint32_t source, uint32_t flags, uint32_t maskLength)
{
    pim4EncPrefixPut_f(writer);
    pim4Put8(writer, flags & (PIM4_SRC_FLAG_S | PIM4_SRC_FLAG_W | PIM4_SRC_FLAG_R));
    pim4Put8(writer, maskLength);
    pim4Put32(writer, source);
}

// The family and encoding bytes; the whole encoding's length is tested
// first so that a bad one is told apart from a short one.
static pim4MsgStatusT pim4EncPrefixGet_f(pim4ReaderT *reader, uint32_t encodedLength)
{
    if (reader->left < encodedLength)
        return PIM4_MSG_SHORT;
    uint32_t family = 0;
    uint32_t encoding = 0;
    pim4Get8(reader, &family);
    pim4Get8(reader, &encoding);
    if (family != PIM4_ADDR_FAMILY_IPV4 || encoding != PIM4_ADDR_ENCODING_NATIVE)
        return PIM4_MSG_BAD_ENCODING;
    return PIM4_MSG_OK;
}

pim4MsgStatusT pim4EncUnicastGet(pim4ReaderT *reader, uint32_t *address)
{
    const pim4MsgStatusT status = pim4EncPrefixGet_f(reader, PIM4_ENC_UNICAST_LEN);
    if (status != PIM4_MSG_OK)
        return status;
    return pim4Get32(reader, address);
}

pim4MsgStatusT pim4EncGroupGet(pim4ReaderT *reader, pim4EncGroupT *group)
{
    const pim4MsgStatusT status = pim4EncPrefixGet_f(reader, PIM4_ENC_GROUP_LEN);
    if (status != PIM4_MSG_OK)
        return status;
    uint32_t flags = 0;
    pim4Get8(reader, &flags);
    pim4Get8(reader, &group->maskLength);
    return pim4Get32(reader, &group->group);
}

pim4MsgStatusT pim4EncSourceGet(pim4ReaderT *reader, pim4EncSourceT *source)
{
    const pim4MsgStatusT status = pim4EncPrefixGet_f(reader, PIM4_ENC_SOURCE_LEN);
    if (status != PIM4_MSG_OK)
        return status;
    pim4Get8(reader, &source->flags);
    source->flags &= PIM4_SRC_FLAG_S | PIM4_SRC_FLAG_W | PIM4_SRC_FLAG_R;
    pim4Get8(reader, &source->maskLength);
    return pim4Get32(reader, &source->source);
}

uint32_t pim4MaskLength(uint32_t mask)
{
    if (mask == 0)
        return 0;
    uint32_t length = 32;
    while ((mask & 1) == 0) {
        mask >>= 1;
        --length;
    }
    return length;
}

uint32_t pim4MaskFromLength(uint32_t length)
{
    if (length == 0)
        return 0;
    if (length >= 32)
        return 0xFFFFFFFF;
    return ~(0xFFFFFFFFu >> length);
}
