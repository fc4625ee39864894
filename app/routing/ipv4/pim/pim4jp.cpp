// Join/Prune, Graft and Graft-Ack: writing a message piece by piece, and
// walking a received one group by group and source by source.
#include "pim4msg.h"

namespace {

constexpr uint32_t PIM4_JP_GROUP_COUNT_OFFSET = PIM4_HDR_LEN + 7;
constexpr uint32_t PIM4_SOURCE_MASK_LEN = 32;
constexpr uint32_t PIM4_GROUP_MASK_LEN = 32;

}  // namespace

void pim4JPMsgStart(pim4WriterT *writer, uint32_t upstreamNeighbour, uint32_t holdtime)
{
    pim4EncUnicastPut(writer, upstreamNeighbour);
    pim4Put8(writer, 0);
    pim4Put8(writer, 0);
    pim4Put16(writer, holdtime);
}

void pim4JPGroupAdd(pim4WriterT *writer, uint32_t group, uint32_t maskLength, uint32_t joinedCount)
{
    pim4MsgCountUp(writer, PIM4_JP_GROUP_COUNT_OFFSET);
    pim4EncGroupPut(writer, group, maskLength);
    pim4Put16(writer, joinedCount);
    pim4Put16(writer, 0);
}

void pim4JPSourceAdd(pim4WriterT *writer, uint32_t source, uint32_t wildcard, uint32_t rpt)
{
    const uint32_t flags = PIM4_SRC_FLAG_S | (wildcard ? PIM4_SRC_FLAG_W : 0) | (rpt ? PIM4_SRC_FLAG_R : 0);
    pim4EncSourcePut(writer, source, flags, PIM4_SOURCE_MASK_LEN);
}

uint32_t pim4JPHoldtime(uint32_t joinPruneInterval)
{
    return joinPruneInterval * 7 / 2;
}

void pim4GraftBuild(pim4WriterT *writer, uint32_t upstream, uint32_t group, uint32_t source)
{
    pim4JPMsgStart(writer, upstream, 0);
    pim4JPGroupAdd(writer, group, PIM4_GROUP_MASK_LEN, 1);
    pim4EncSourcePut(writer, source, 0, PIM4_SOURCE_MASK_LEN);
}

pim4JPFormT pim4JPEntryForm(uint32_t groupMaskLength, uint32_t sourceFlags)
{
    const bool wildcard = (sourceFlags & PIM4_SRC_FLAG_W) != 0;
    const bool rpt = (sourceFlags & PIM4_SRC_FLAG_R) != 0;
    if (groupMaskLength == PIM4_ALL_GROUPS_MASK_LEN)
        return wildcard && rpt ? PIM4_JP_FORM_STAR_STAR_RP : PIM4_JP_FORM_INVALID;
    if (groupMaskLength != PIM4_GROUP_MASK_LEN || (wildcard && !rpt))
        return PIM4_JP_FORM_INVALID;
    if (wildcard)
        return PIM4_JP_FORM_STAR_G;
    return rpt ? PIM4_JP_FORM_SG_RPT : PIM4_JP_FORM_SG;
}

static pim4MsgStatusT pim4JPHeaderGet_f(pim4ReaderT *reader, pim4JPHeaderT *header)
{
    if (reader->left < pim4MsgMinBody(PIM4_TYPE_JOIN_PRUNE))
        return PIM4_MSG_SHORT;
    const pim4MsgStatusT status = pim4EncUnicastGet(reader, &header->upstream);
    if (status != PIM4_MSG_OK)
        return status;
    uint32_t reserved = 0;
    pim4Get8(reader, &reserved);
    pim4Get8(reader, &header->groupCount);
    pim4Get16(reader, &header->holdtime);
    if (header->holdtime == 0)
        header->holdtime = 1;
    return PIM4_MSG_OK;
}

static pim4MsgStatusT pim4JPSourcesGet_f(pim4ReaderT *reader, const pim4EncGroupT *group, uint32_t count,
                                         uint32_t joined, const pim4JPWalkT *walk)
{
    for (uint32_t i = 0; i < count; ++i) {
        pim4EncSourceT source{};
        const pim4MsgStatusT status = pim4EncSourceGet(reader, &source);
        if (status != PIM4_MSG_OK)
            return status;
        if (source.maskLength != PIM4_SOURCE_MASK_LEN)
            return PIM4_MSG_BAD_SOURCE_MASK;
        if (walk->source != nullptr && walk->source(walk->context, group, &source, joined) != 0)
            return PIM4_MSG_STOPPED;
    }
    return PIM4_MSG_OK;
}

// The walk of both layouts; a Graft's group must be /32 and its pruned
// sources are not read.
static pim4MsgStatusT pim4JPWalk_f(const uint8_t *body, uint32_t length, pim4JPHeaderT *header,
                                   const pim4JPWalkT *walk, bool graft)
{
    pim4ReaderT reader{};
    pim4ReaderInit(&reader, body, length);
    pim4MsgStatusT status = pim4JPHeaderGet_f(&reader, header);
    for (uint32_t g = 0; status == PIM4_MSG_OK && g < header->groupCount; ++g) {
        pim4EncGroupT group{};
        uint32_t joinedCount = 0;
        uint32_t prunedCount = 0;
        status = pim4EncGroupGet(&reader, &group);
        if (status == PIM4_MSG_OK)
            status = pim4Get16(&reader, &joinedCount);
        if (status == PIM4_MSG_OK)
            status = pim4Get16(&reader, &prunedCount);
        if (status != PIM4_MSG_OK)
            break;
        const bool maskOk = group.maskLength == PIM4_GROUP_MASK_LEN ||
                            (!graft && group.maskLength == PIM4_ALL_GROUPS_MASK_LEN);
        if (!maskOk)
            return PIM4_MSG_BAD_GROUP_MASK;
        if (walk->group != nullptr && walk->group(walk->context, &group, joinedCount, prunedCount) != 0)
            return PIM4_MSG_STOPPED;
        status = pim4JPSourcesGet_f(&reader, &group, joinedCount, 1, walk);
        if (status == PIM4_MSG_OK && !graft)
            status = pim4JPSourcesGet_f(&reader, &group, prunedCount, 0, walk);
    }
    return status;
}

pim4MsgStatusT pim4JoinPruneParse(const uint8_t *body, uint32_t length, pim4JPHeaderT *header,
                                  const pim4JPWalkT *walk)
{
    return pim4JPWalk_f(body, length, header, walk, false);
}

pim4MsgStatusT pim4GraftParse(const uint8_t *body, uint32_t length, pim4JPHeaderT *header,
                              const pim4JPWalkT *walk)
{
    return pim4JPWalk_f(body, length, header, walk, true);
}
