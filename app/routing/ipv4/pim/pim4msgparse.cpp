// Parsers of the PIM message bodies other than Join/Prune, Graft and
// Graft-Ack. Each tests the type's minimum body first and every further
// field against what is left, so no input reads past its buffer.
#include "ipgbytes.h"
#include "pim4msg.h"

namespace {

constexpr uint32_t PIM4_HELLO_OPTION_HDR_LEN = 4;

// Where the inner IP header's source and destination lie in a Register body.
constexpr uint32_t PIM4_REGISTER_FLAGS_LEN = 4;
constexpr uint32_t PIM4_REGISTER_INNER_SOURCE = 16;
constexpr uint32_t PIM4_REGISTER_INNER_GROUP = 20;

constexpr uint32_t PIM4_BSM_RP_LEN = 10;

}  // namespace

static pim4MsgStatusT pim4MinBodyCheck_f(uint32_t type, uint32_t length)
{
    return length < pim4MsgMinBody(type) ? PIM4_MSG_SHORT : PIM4_MSG_OK;
}

// One option whose stated length fits: used when its type is known and its
// length is the one that type has.
static void pim4HelloOptionUse_f(pim4HelloT *hello, uint32_t type, uint32_t length, const uint8_t *value)
{
    if (type == PIM4_HELLO_OPT_HOLDTIME && length == PIM4_HELLO_HOLDTIME_LEN) {
        hello->hasHoldtime = 1;
        hello->holdtime = ipGet16(value) == 0 ? 1 : ipGet16(value);
    } else if (type == PIM4_HELLO_OPT_DR_PRIORITY && length == PIM4_HELLO_WORD_LEN) {
        hello->hasDrPriority = 1;
        hello->drPriority = ipGet32(value);
    } else if (type == PIM4_HELLO_OPT_GENERATION_ID && length == PIM4_HELLO_WORD_LEN) {
        hello->hasGenerationId = 1;
        hello->generationId = ipGet32(value);
    } else if (type == PIM4_HELLO_OPT_STATE_REFRESH && length == PIM4_HELLO_WORD_LEN) {
        hello->hasStateRefresh = 1;
        hello->stateRefreshInterval = value[1];
    }
}

pim4MsgStatusT pim4HelloParse(const uint8_t *body, uint32_t length, pim4HelloT *hello)
{
    *hello = pim4HelloT{};
    pim4ReaderT reader{};
    pim4ReaderInit(&reader, body, length);
    while (reader.left >= PIM4_HELLO_OPTION_HDR_LEN) {
        uint32_t type = 0;
        uint32_t optionLength = 0;
        pim4Get16(&reader, &type);
        pim4Get16(&reader, &optionLength);
        if (optionLength > reader.left)
            break;
        pim4HelloOptionUse_f(hello, type, optionLength, reader.at);
        pim4Skip(&reader, optionLength);
    }
    if (!hello->hasHoldtime) {
        hello->holdtime = 1;
        return PIM4_MSG_NO_HOLDTIME;
    }
    return PIM4_MSG_OK;
}

pim4MsgStatusT pim4RegisterParse(const uint8_t *body, uint32_t length, pim4RegisterT *reg)
{
    if (pim4MinBodyCheck_f(PIM4_TYPE_REGISTER, length) != PIM4_MSG_OK || length < PIM4_REGISTER_INNER_MIN)
        return PIM4_MSG_SHORT;
    const uint32_t flags = ipGet32(body);
    reg->border = (flags & PIM4_REGISTER_FLAG_B) != 0;
    reg->null = (flags & PIM4_REGISTER_FLAG_N) != 0;
    reg->inner = body + PIM4_REGISTER_FLAGS_LEN;
    reg->innerLength = length - PIM4_REGISTER_FLAGS_LEN;
    reg->source = ipGet32(body + PIM4_REGISTER_INNER_SOURCE);
    reg->group = ipGet32(body + PIM4_REGISTER_INNER_GROUP);
    return PIM4_MSG_OK;
}

pim4MsgStatusT pim4RegisterStopParse(const uint8_t *body, uint32_t length, pim4RegisterStopT *stop)
{
    pim4MsgStatusT status = pim4MinBodyCheck_f(PIM4_TYPE_REGISTER_STOP, length);
    pim4ReaderT reader{};
    pim4ReaderInit(&reader, body, length);
    if (status == PIM4_MSG_OK)
        status = pim4EncGroupGet(&reader, &stop->group);
    if (status == PIM4_MSG_OK)
        status = pim4EncUnicastGet(&reader, &stop->source);
    return status;
}

static pim4MsgStatusT pim4BsmHeaderGet_f(pim4ReaderT *reader, pim4BsmHeaderT *header)
{
    if (reader->left < pim4MsgMinBody(PIM4_TYPE_BOOTSTRAP))
        return PIM4_MSG_SHORT;
    pim4Get16(reader, &header->fragmentTag);
    pim4Get8(reader, &header->hashMaskLength);
    pim4Get8(reader, &header->priority);
    return pim4EncUnicastGet(reader, &header->bsr);
}

pim4MsgStatusT pim4BootstrapHeaderParse(const uint8_t *body, uint32_t length, pim4BsmHeaderT *header)
{
    pim4ReaderT reader{};
    pim4ReaderInit(&reader, body, length);
    return pim4BsmHeaderGet_f(&reader, header);
}

static pim4MsgStatusT pim4BsmRpsGet_f(pim4ReaderT *reader, const pim4BsmGroupT *group, const pim4BsmWalkT *walk)
{
    for (uint32_t i = 0; i < group->fragmentRpCount; ++i) {
        if (reader->left < PIM4_BSM_RP_LEN)
            return PIM4_MSG_SHORT;
        pim4BsmRpT rp{};
        uint32_t reserved = 0;
        const pim4MsgStatusT status = pim4EncUnicastGet(reader, &rp.rp);
        if (status != PIM4_MSG_OK)
            return status;
        pim4Get16(reader, &rp.holdtime);
        pim4Get8(reader, &rp.priority);
        pim4Get8(reader, &reserved);
        if (rp.holdtime == 0)
            rp.holdtime = 1;
        if (walk->rp != nullptr && walk->rp(walk->context, group, &rp) != 0)
            return PIM4_MSG_STOPPED;
    }
    return PIM4_MSG_OK;
}

pim4MsgStatusT pim4BootstrapParse(const uint8_t *body, uint32_t length, pim4BsmHeaderT *header,
                                  const pim4BsmWalkT *walk)
{
    pim4ReaderT reader{};
    pim4ReaderInit(&reader, body, length);
    pim4MsgStatusT status = pim4BsmHeaderGet_f(&reader, header);
    while (status == PIM4_MSG_OK && reader.left > 0) {
        pim4BsmGroupT group{};
        uint32_t reserved = 0;
        status = pim4EncGroupGet(&reader, &group.group);
        if (status == PIM4_MSG_OK)
            status = pim4Get8(&reader, &group.rpCount);
        if (status == PIM4_MSG_OK)
            status = pim4Get8(&reader, &group.fragmentRpCount);
        if (status == PIM4_MSG_OK)
            status = pim4Get16(&reader, &reserved);
        if (status != PIM4_MSG_OK)
            break;
        if (walk->group != nullptr && walk->group(walk->context, &group) != 0)
            return PIM4_MSG_STOPPED;
        status = pim4BsmRpsGet_f(&reader, &group, walk);
    }
    return status;
}

static void pim4PreferenceGet_f(pim4ReaderT *reader, uint32_t *rpt, uint32_t *preference, uint32_t *metric)
{
    uint32_t word = 0;
    pim4Get32(reader, &word);
    *rpt = (word & PIM4_ASSERT_R_BIT) != 0;
    *preference = word & ~PIM4_ASSERT_R_BIT;
    pim4Get32(reader, metric);
}

pim4MsgStatusT pim4AssertParse(const uint8_t *body, uint32_t length, pim4AssertT *assert)
{
    pim4MsgStatusT status = pim4MinBodyCheck_f(PIM4_TYPE_ASSERT, length);
    pim4ReaderT reader{};
    pim4ReaderInit(&reader, body, length);
    if (status == PIM4_MSG_OK)
        status = pim4EncGroupGet(&reader, &assert->group);
    if (status == PIM4_MSG_OK)
        status = pim4EncUnicastGet(&reader, &assert->source);
    if (status == PIM4_MSG_OK)
        pim4PreferenceGet_f(&reader, &assert->rpt, &assert->preference, &assert->metric);
    return status;
}

pim4MsgStatusT pim4CRPAdvParse(const uint8_t *body, uint32_t length, pim4CRPAdvT *adv, void *context,
                               uint32_t (*prefix)(void *context, const pim4EncGroupT *prefix))
{
    pim4MsgStatusT status = pim4MinBodyCheck_f(PIM4_TYPE_C_RP_ADV, length);
    if (status != PIM4_MSG_OK)
        return status;
    pim4ReaderT reader{};
    pim4ReaderInit(&reader, body, length);
    pim4Get8(&reader, &adv->prefixCount);
    pim4Get8(&reader, &adv->priority);
    pim4Get16(&reader, &adv->holdtime);
    status = pim4EncUnicastGet(&reader, &adv->rp);
    if (status != PIM4_MSG_OK)
        return status;
    if (adv->prefixCount == 0) {
        const pim4EncGroupT all{PIM4_ALL_GROUPS, PIM4_ALL_GROUPS_MASK_LEN};
        return prefix != nullptr && prefix(context, &all) != 0 ? PIM4_MSG_STOPPED : PIM4_MSG_OK;
    }
    for (uint32_t i = 0; i < adv->prefixCount; ++i) {
        pim4EncGroupT group{};
        status = pim4EncGroupGet(&reader, &group);
        if (status != PIM4_MSG_OK)
            return status;
        if (prefix != nullptr && prefix(context, &group) != 0)
            return PIM4_MSG_STOPPED;
    }
    return PIM4_MSG_OK;
}

pim4MsgStatusT pim4StateRefreshParse(const uint8_t *body, uint32_t length, pim4StateRefreshT *refresh)
{
    pim4MsgStatusT status = pim4MinBodyCheck_f(PIM4_TYPE_STATE_REFRESH, length);
    pim4ReaderT reader{};
    pim4ReaderInit(&reader, body, length);
    if (status == PIM4_MSG_OK)
        status = pim4EncGroupGet(&reader, &refresh->group);
    if (status == PIM4_MSG_OK)
        status = pim4EncUnicastGet(&reader, &refresh->source);
    if (status == PIM4_MSG_OK)
        status = pim4EncUnicastGet(&reader, &refresh->originator);
    if (status != PIM4_MSG_OK)
        return status;
    pim4PreferenceGet_f(&reader, &refresh->rpt, &refresh->preference, &refresh->metric);
    pim4Get8(&reader, &refresh->maskLength);
    pim4Get8(&reader, &refresh->ttl);
    pim4Get8(&reader, &refresh->flags);
    refresh->flags &= PIM4_SR_FLAG_P | PIM4_SR_FLAG_N | PIM4_SR_FLAG_O;
    pim4Get8(&reader, &refresh->interval);
    return PIM4_MSG_OK;
}
