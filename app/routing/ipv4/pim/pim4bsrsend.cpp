// Bootstrap messages out: the RP set originated in fragments with one
// random tag, each fragment to 224.0.0.13 on every sparse interface or
// unicast to one neighbour, the forwarding of an accepted message, and the
// unicast message to neighbours that have just come up.
#include <cstring>
#include <vector>

#include "ipgroute.h"
#include "pim4bsr.h"
#include "pim4bsrint.h"
#include "pim4int.h"
#include "pim4msg.h"
#include "sys.h"

// A fragment tag is 16 bits.
constexpr uint32_t PIM4_FRAGMENT_TAG_MAX = 0xFFFF;

static uint32_t pim4BsmFragmentSend_f(void *context, const uint8_t *msg, uint32_t length)
{
    pim4SendBSM(msg, length, static_cast<pim4NbrT *>(context));
    return 0;
}

void pim4OriginateBSM(pim4BsrT *bsr, pim4NbrT *nbr)
{
    if (bsr->bsrAddress == 0) {
        pim4Trace(PIM4_DEBUG_BSR, "\r\nPIM4 Originate BSM aborted due to no elected BSR info\r\n");
        return;
    }
    const pim4BsmHeaderT header{sysRandomGet(PIM4_FRAGMENT_TAG_MAX), bsr->bsrHashMaskLen, bsr->bsrPriority,
                                bsr->bsrAddress};
    std::vector<pim4BsmRpT> rps;
    std::vector<pim4BsmPrefixT> prefixes;
    const utlQueueT *head = &bsr->rpSetGroupList;
    for (pim4RPSetGroupT *entry = pim4RingFirst<pim4RPSetGroupT>(head); entry != nullptr;
         entry = pim4RingNext(head, entry)) {
        for (pim4RPSetRPT *rp = pim4RingFirst<pim4RPSetRPT>(&entry->rpList); rp != nullptr;
             rp = pim4RingNext(&entry->rpList, rp))
            rps.push_back(pim4BsmRpT{rp->rpAddress, rp->holdtime, rp->priority});
        prefixes.push_back(pim4BsmPrefixT{entry->group, pim4MaskLength(entry->mask), entry->rpCount, nullptr});
    }
    // The RP arrays are pointed at once all of them are in place.
    uint32_t at = 0;
    for (pim4BsmPrefixT &prefix : prefixes) {
        prefix.rps = rps.data() + at;
        at += prefix.rpCount;
    }
    uint8_t buffer[PIM4_HDR_LEN + PIM4_BSM_BODY_MAX];
    pim4BsmFragmentsBuild(&header, prefixes.data(), static_cast<uint32_t>(prefixes.size()), buffer, sizeof buffer,
                          nbr, pim4BsmFragmentSend_f);
}

static void pim4BsmSendOn_f(pim4InterfaceT *pimInt, uint32_t destination, const uint8_t *msg, uint32_t length)
{
    pim4Trace(PIM4_DEBUG_BSR, "\r\nPIM4 Send BSM to interface %w (pim4Len=%u)\r\n", pim4IntName(pimInt), 0, length);
    pim4PktSend(pimInt, destination, 0, PIM4_TYPE_BOOTSTRAP, msg, length);
}

void pim4SendBSM(const uint8_t *msg, uint32_t length, pim4NbrT *nbr)
{
    if (nbr != nullptr) {
        if (nbr->pimInterface->mode == PIM4_MODE_SPARSE)
            pim4BsmSendOn_f(nbr->pimInterface, nbr->address, msg, length);
        return;
    }
    for (pim4InterfaceT *pimInt = pim4InterfaceList_g; pimInt != nullptr; pimInt = pimInt->next) {
        if (pimInt->mode == PIM4_MODE_SPARSE)
            pim4BsmSendOn_f(pimInt, PIM4_ALL_PIM_ROUTERS, msg, length);
    }
}

// The route toward the BSR has an equal-cost path through the interface.
static bool pim4BsmOnEqualCostPath_f(const ipRouteT *route, const pim4InterfaceT *pimInt)
{
    if (route == nullptr || route->group == nullptr || route->group->count < 2)
        return false;
    for (const ipRouteT *member = route->group->first; member != nullptr; member = member->groupNext) {
        if (member->ipIntIndex == pimInt->ifIndex && member->logIntNumber == pimInt->logIntNumber)
            return true;
    }
    return false;
}

void pim4ForwardBSM(const uint8_t *body, uint32_t length, pim4InterfaceT *arrival)
{
    if (arrival != nullptr && arrival->mode == PIM4_MODE_DENSE)
        return;
    pim4BsmHeaderT header{};
    uint8_t buffer[PIM4_MSG_BUFFER];
    if (pim4BootstrapHeaderParse(body, length, &header) != PIM4_MSG_OK || length > sizeof buffer - PIM4_HDR_LEN)
        return;
    pim4WriterT writer{};
    pim4WriterInit(&writer, buffer, sizeof buffer);
    std::memcpy(buffer + PIM4_HDR_LEN, body, length);
    writer.bodyLength = length;
    uint32_t msgLength = 0;
    if (pim4MsgFinish(&writer, PIM4_TYPE_BOOTSTRAP, &msgLength) != PIM4_MSG_OK)
        return;
    pim4InterfaceT *bsrInt = nullptr;
    const ipRouteT *route = nullptr;
    uint32_t code = PIM4_RPF_NO_ROUTE;
    pim4GetRPFNeighbor(header.bsr, &bsrInt, &route, &code);
    for (pim4InterfaceT *pimInt = pim4InterfaceList_g; pimInt != nullptr; pimInt = pimInt->next) {
        if (pimInt->mode != PIM4_MODE_SPARSE || pimInt == arrival || (code == PIM4_RPF_DIRECT && pimInt == bsrInt))
            continue;
        if (pim4BsmOnEqualCostPath_f(route, pimInt)) {
            pim4Trace(PIM4_DEBUG_BSR, "\r\nPIM4 ECMP route. Not forwarding BSM to interface=%w\r\n",
                      pim4IntName(pimInt), 0);
            continue;
        }
        pim4Trace(PIM4_DEBUG_BSR, "\r\nPIM4 Forward BSM to interface %w\r\n", pim4IntName(pimInt), 0);
        pim4PktSend(pimInt, PIM4_ALL_PIM_ROUTERS, 0, PIM4_TYPE_BOOTSTRAP, buffer, msgLength);
    }
}

void pim4BsmToNbrsTick(uintptr_t)
{
    for (pim4InterfaceT *pimInt = pim4InterfaceList_g; pimInt != nullptr; pimInt = pimInt->next) {
        utlListIterT iterator{};
        utlListIterInit(&iterator, pimInt->nbrList);
        while (auto *nbr = reinterpret_cast<pim4NbrT *>(utlListIterNext(&iterator))) {
            if (nbr->bsmPending == 0)
                continue;
            nbr->bsmPending = 0;
            pim4OriginateBSM(&pim4Bsr_g, nbr);
        }
    }
}
