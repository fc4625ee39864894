// Builders of the PIM message bodies other than Join/Prune, Graft and
// Graft-Ack: each appends its fields to a writer in wire order.
#include "ipgbytes.h"
#include "ipgutl.h"
#include "pim4msg.h"

namespace {

constexpr uint32_t PIM4_STATE_REFRESH_VERSION = 1;

// The Null-Register's inner IP header: version 4, 5 words, no payload.
constexpr uint32_t PIM4_INNER_IP_VERSION_IHL = 0x45;
constexpr uint32_t PIM4_INNER_IP_LEN = 20;
constexpr uint32_t PIM4_INNER_IP_TTL = 255;
constexpr uint32_t PIM4_INNER_IP_PROTOCOL_UDP = 17;

constexpr uint32_t PIM4_CRP_ADV_COUNT_OFFSET = PIM4_HDR_LEN;

}  // namespace

static void pim4HelloOptionPut_f(pim4WriterT *writer, uint32_t type, uint32_t length)
{
    pim4Put16(writer, type);
    pim4Put16(writer, length);
}

void pim4HelloBuild(pim4WriterT *writer, const pim4HelloT *hello)
{
    pim4HelloOptionPut_f(writer, PIM4_HELLO_OPT_HOLDTIME, PIM4_HELLO_HOLDTIME_LEN);
    pim4Put16(writer, hello->holdtime);
    if (hello->hasDrPriority) {
        pim4HelloOptionPut_f(writer, PIM4_HELLO_OPT_DR_PRIORITY, PIM4_HELLO_WORD_LEN);
        pim4Put32(writer, hello->drPriority);
    }
    if (hello->hasGenerationId) {
        pim4HelloOptionPut_f(writer, PIM4_HELLO_OPT_GENERATION_ID, PIM4_HELLO_WORD_LEN);
        pim4Put32(writer, hello->generationId);
    }
    if (hello->hasStateRefresh) {
        pim4HelloOptionPut_f(writer, PIM4_HELLO_OPT_STATE_REFRESH, PIM4_HELLO_WORD_LEN);
        pim4Put8(writer, PIM4_STATE_REFRESH_VERSION);
        pim4Put8(writer, hello->stateRefreshInterval & 0xFF);
        pim4Put16(writer, 0);
    }
}

static void pim4RegisterFlagsPut_f(pim4WriterT *writer, uint32_t border, uint32_t null)
{
    pim4Put32(writer, (border ? PIM4_REGISTER_FLAG_B : 0) | (null ? PIM4_REGISTER_FLAG_N : 0));
}

void pim4RegisterBuild(pim4WriterT *writer, uint32_t border, uint32_t null, const uint8_t *inner,
                       uint32_t innerLength)
{
    pim4RegisterFlagsPut_f(writer, border, null);
    for (uint32_t i = 0; i < innerLength; ++i)
        pim4Put8(writer, inner[i]);
}

void pim4NullRegisterBuild(pim4WriterT *writer, uint32_t border, uint32_t source, uint32_t group)
{
    pim4RegisterFlagsPut_f(writer, border, 1);
    pim4Put8(writer, PIM4_INNER_IP_VERSION_IHL);
    pim4Put8(writer, 0);
    pim4Put16(writer, PIM4_INNER_IP_LEN);
    pim4Put32(writer, 0);  // identification, flags and fragment offset
    pim4Put8(writer, PIM4_INNER_IP_TTL);
    pim4Put8(writer, PIM4_INNER_IP_PROTOCOL_UDP);
    pim4Put16(writer, 0);  // header checksum, filled below
    pim4Put32(writer, source);
    pim4Put32(writer, group);
    if (writer->noRoom)
        return;
    uint8_t *ip = writer->msg + PIM4_HDR_LEN + writer->bodyLength - PIM4_INNER_IP_LEN;
    ipPut16(ip + 10, ipChecksum(ip, PIM4_INNER_IP_LEN));
}

void pim4RegisterStopBuild(pim4WriterT *writer, uint32_t group, uint32_t source)
{
    pim4EncGroupPut(writer, group, 32);
    pim4EncUnicastPut(writer, source);
}

void pim4BsmHeaderBuild(pim4WriterT *writer, const pim4BsmHeaderT *header)
{
    pim4Put16(writer, header->fragmentTag);
    pim4Put8(writer, header->hashMaskLength);
    pim4Put8(writer, header->priority);
    pim4EncUnicastPut(writer, header->bsr);
}

void pim4BsmGroupAdd(pim4WriterT *writer, uint32_t group, uint32_t maskLength, uint32_t rpCount,
                     uint32_t fragmentRpCount)
{
    pim4EncGroupPut(writer, group, maskLength);
    pim4Put8(writer, rpCount);
    pim4Put8(writer, fragmentRpCount);
    pim4Put16(writer, 0);
}

void pim4BsmRpAdd(pim4WriterT *writer, uint32_t rp, uint32_t holdtime, uint32_t priority)
{
    pim4EncUnicastPut(writer, rp);
    pim4Put16(writer, holdtime);
    pim4Put8(writer, priority);
    pim4Put8(writer, 0);
}

static void pim4PreferencePut_f(pim4WriterT *writer, uint32_t rpt, uint32_t preference, uint32_t metric)
{
    pim4Put32(writer, (rpt ? PIM4_ASSERT_R_BIT : 0) | (preference & ~PIM4_ASSERT_R_BIT));
    pim4Put32(writer, metric);
}

void pim4AssertBuild(pim4WriterT *writer, const pim4AssertT *assert)
{
    pim4EncGroupPut(writer, assert->group.group, assert->group.maskLength);
    pim4EncUnicastPut(writer, assert->source);
    pim4PreferencePut_f(writer, assert->rpt, assert->preference, assert->metric);
}

void pim4CRPAdvBuild(pim4WriterT *writer, const pim4CRPAdvT *adv)
{
    pim4Put8(writer, adv->prefixCount);
    pim4Put8(writer, adv->priority);
    pim4Put16(writer, adv->holdtime);
    pim4EncUnicastPut(writer, adv->rp);
}

void pim4CRPAdvPrefixAdd(pim4WriterT *writer, uint32_t group, uint32_t maskLength)
{
    pim4MsgCountUp(writer, PIM4_CRP_ADV_COUNT_OFFSET);
    pim4EncGroupPut(writer, group, maskLength);
}

void pim4StateRefreshBuild(pim4WriterT *writer, const pim4StateRefreshT *refresh)
{
    pim4EncGroupPut(writer, refresh->group.group, refresh->group.maskLength);
    pim4EncUnicastPut(writer, refresh->source);
    pim4EncUnicastPut(writer, refresh->originator);
    pim4PreferencePut_f(writer, refresh->rpt, refresh->preference, refresh->metric);
    pim4Put8(writer, refresh->maskLength);
    pim4Put8(writer, refresh->ttl);
    pim4Put8(writer, refresh->flags & (PIM4_SR_FLAG_P | PIM4_SR_FLAG_N | PIM4_SR_FLAG_O));
    pim4Put8(writer, refresh->interval);
}
