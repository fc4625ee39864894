// This router's candidate RP: its periodic turn (into the incoming set when
// this router is the elected BSR, else a C-RP-Advertisement unicast to the
// BSR) and the advertisement itself, split over messages of at most 1456
// body bytes.
#include "pim4bsr.h"
#include "pim4bsrint.h"
#include "pim4int.h"
#include "pim4msg.h"

// A prefix starts a new message when the body already passes this.
constexpr uint32_t PIM4_C_RP_ADV_BODY_LIMIT = 1456;
// The prefix count is one byte.
constexpr uint32_t PIM4_C_RP_ADV_PREFIX_MAX = 255;

uint32_t pim4CandRPHoldtimeFor(uint32_t rpAdvInterval)
{
    return rpAdvInterval * 5 / 2;
}

void pim4CRPAdvTimerRestart(pim4BsrT *bsr, uint32_t seconds)
{
    utlTimerTimeoutSet(&bsr->candRPAdvTimer, seconds);
    utlTimerStart(&bsr->candRPAdvTimer);
}

void pim4CRPAdvTimerExpiry(uintptr_t argument)
{
    pim4BsrT *bsr = reinterpret_cast<pim4BsrT *>(argument);
    if (bsr->candRPGroupCount == 0) {
        utlTimerStop(&bsr->candRPAdvTimer);
        return;
    }
    // Without an address there is nothing to advertise until one comes.
    if (bsr->candRPAddress != 0 && pim4BsrIsSelf(bsr)) {
        const uint32_t holdtime = pim4CandRPHoldtimeFor(pim4Global_g.rpAdvInterval);
        const utlQueueT *head = &bsr->candRPGroupList;
        for (pim4CRPGroupT *prefix = pim4RingFirst<pim4CRPGroupT>(head); prefix != nullptr;
             prefix = pim4RingNext(head, prefix))
            pim4NewRPSetCandidateEnter(bsr, prefix->group, prefix->mask, bsr->candRPAddress, bsr->candRPPriority,
                                       holdtime);
    } else if (bsr->candRPAddress != 0) {
        pim4SendC_RP_Adv(bsr);
    }
    pim4CRPAdvTimerRestart(bsr, pim4Global_g.rpAdvInterval);
}

// The interface toward the BSR, or nullptr (traced) when there is none.
// The stored one counts only while it is still one of PIM's interfaces (an
// interface deleted or made again leaves the BSR record's pointer behind).
static pim4InterfaceT *pim4CRPAdvInterface_f(const pim4BsrT *bsr)
{
    for (pim4InterfaceT *pimInt = pim4InterfaceList_g; pimInt != nullptr; pimInt = pimInt->next) {
        if (pimInt == bsr->bsrRPFInterface)
            return pimInt;
    }
    pim4InterfaceT *pimInt = nullptr;
    const ipRouteT *route = nullptr;
    uint32_t code = PIM4_RPF_NO_ROUTE;
    pim4GetRPFNeighbor(bsr->bsrAddress, &pimInt, &route, &code);
    if (code == PIM4_RPF_FOUND || code == PIM4_RPF_DIRECT)
        return pimInt;
    pim4Trace(PIM4_DEBUG_C_RP_ADV, "\r\nPIM4 can't find RPF int to BSR.\r\n");
    return nullptr;
}

static void pim4CRPAdvStart_f(pim4WriterT *writer, uint8_t *buffer, const pim4BsrT *bsr)
{
    pim4WriterInit(writer, buffer, PIM4_MSG_BUFFER);
    const pim4CRPAdvT adv{0, bsr->candRPPriority, bsr->candRPHoldtime, bsr->candRPAddress};
    pim4CRPAdvBuild(writer, &adv);
}

// 0 when sent.
static uint32_t pim4CRPAdvSend_f(pim4WriterT *writer, pim4InterfaceT *pimInt, const pim4BsrT *bsr)
{
    uint32_t length = 0;
    if (pim4MsgFinish(writer, PIM4_TYPE_C_RP_ADV, &length) != PIM4_MSG_OK)
        return 1;
    pim4Trace(PIM4_DEBUG_C_RP_ADV, "\r\nPIM4 Send C_RP_Adv to interface %w (pim4Len=%u)\r\n", pim4IntName(pimInt), 0,
              length);
    return pim4PktSend(pimInt, bsr->bsrAddress, bsr->candRPAddress, PIM4_TYPE_C_RP_ADV, writer->msg, length);
}

void pim4SendC_RP_Adv(pim4BsrT *bsr)
{
    if (bsr->bsrAddress == 0) {
        pim4Trace(PIM4_DEBUG_C_RP_ADV, "\r\nPIM4 Send C-RP-Adv aborted due to no elected BSR info\r\n");
        return;
    }
    // A message without prefixes would stand for every group.
    if (bsr->candRPGroupCount == 0)
        return;
    pim4InterfaceT *pimInt = pim4CRPAdvInterface_f(bsr);
    if (pimInt == nullptr || pimInt->mode != PIM4_MODE_SPARSE)
        return;
    uint8_t buffer[PIM4_MSG_BUFFER];
    pim4WriterT writer{};
    pim4CRPAdvStart_f(&writer, buffer, bsr);
    uint32_t prefixes = 0;
    const utlQueueT *head = &bsr->candRPGroupList;
    for (pim4CRPGroupT *prefix = pim4RingFirst<pim4CRPGroupT>(head); prefix != nullptr;
         prefix = pim4RingNext(head, prefix)) {
        if (writer.bodyLength > PIM4_C_RP_ADV_BODY_LIMIT || prefixes == PIM4_C_RP_ADV_PREFIX_MAX) {
            // No buffer: the next advertisement period sends again.
            if (pim4CRPAdvSend_f(&writer, pimInt, bsr) != 0)
                return;
            pim4CRPAdvStart_f(&writer, buffer, bsr);
            prefixes = 0;
        }
        pim4CRPAdvPrefixAdd(&writer, prefix->group, pim4MaskLength(prefix->mask));
        ++prefixes;
    }
    pim4CRPAdvSend_f(&writer, pimInt, bsr);
}
