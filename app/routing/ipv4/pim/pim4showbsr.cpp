// SHOW PIM RPCANDIDATE, BSRCANDIDATE and RPSET: this router's candidate RP
// and candidate BSR, the static RP mappings and the RP set learnt from the
// bootstrap router.
#include "ipgip.h"
#include "pim4bsr.h"
#include "pim4cmd.h"
#include "pim4int.h"

namespace {

template <typename T>
const T *first_f(const utlQueueT *head)
{
    return head->next != nullptr && head->next != head ? reinterpret_cast<const T *>(head->next) : nullptr;
}

template <typename T>
const T *next_f(const utlQueueT *head, const T *item)
{
    const utlQueueT *link = reinterpret_cast<const utlQueueT *>(item)->next;
    return link != nullptr && link != head ? reinterpret_cast<const T *>(link) : nullptr;
}

// A BSR is known once one was heard or this router is a candidate.
bool bsrKnown_f() { return pim4Bsr_g.bsrHeard != 0 || pim4Bsr_g.candBsrEnabled != 0; }

void prefixLine_f(utlPrintHandleT out, const char *label, uint32_t group, uint32_t mask)
{
    utlPrint(out, "%s %I / %I\r\n", label, group, 0u, mask, 0u);
}

void electedLines_f(utlPrintHandleT out, const char *indent, const char *address, const char *preference,
                    const char *hash)
{
    const pim4BsrT &bsr = pim4Bsr_g;
    utlPrint(out, "%s%s%I\r\n", indent, address, bsr.bsrAddress, 0u);
    utlPrint(out, "%s%s%u\r\n", indent, preference, bsr.bsrPriority);
    utlPrint(out, "%s%s%u\r\n", indent, hash, bsr.bsrHashMaskLen);
}

void electedShort_f(utlPrintHandleT out)
{
    electedLines_f(out, "    ", "Elected BSR IP address ............ ", "Elected BSR preference ............ ",
                   "Elected BSR hash mask length ...... ");
}

void noElectedInfo_f(utlPrintHandleT out)
{
    utlPrint(out, "    Elected BSR ....................... No elected BSR info to display\r\n");
    if (pim4Global_g.debugDevelop != 0)
        electedLines_f(out, "      ", "Elected BSR IP address .......... ", "Elected BSR preference .......... ",
                       "Elected BSR hash mask length .... ");
}

void candidateState_f(utlPrintHandleT out, uint32_t state)
{
    utlPrint(out, "  BSR State ........................... ");
    switch (state) {
    case PIM4_BSR_PENDING: utlPrint(out, "Pending BSR\r\n"); break;
    case PIM4_BSR_CANDIDATE: utlPrint(out, "Candidate BSR\r\n"); break;
    case PIM4_BSR_ELECTED: utlPrint(out, "Elected BSR\r\n"); break;
    default: utlPrint(out, "(%u) Illegal state for Candidate BSR\r\n", state); break;
    }
}

void nonCandidateState_f(utlPrintHandleT out, uint32_t state)
{
    switch (state) {
    case PIM4_BSR_NO_INFO:
        utlPrint(out, "  BSR State ........................... No Info\r\n");
        noElectedInfo_f(out);
        break;
    case PIM4_BSR_ACCEPT_ANY:
        utlPrint(out, "  BSR State ........................... Accepts Any BSM\r\n");
        noElectedInfo_f(out);
        break;
    case PIM4_BSR_ACCEPT_PREFERRED:
        utlPrint(out, "  BSR State ........................... Accepts Preferred BSM\r\n");
        electedShort_f(out);
        break;
    default:
        utlPrint(out, "  (%u) BSR State ...................... Illegal state for non-Candidate BSR\r\n", state);
        break;
    }
}

}  // namespace

void pim4ShowRPCandidate(utlPrintHandleT out)
{
    const pim4BsrT &bsr = pim4Bsr_g;
    pim4ShowTitle(out, "PIM4 RP Candidate");
    if (bsr.candRPActive == 0) {
        pim4ShowNone(out, pim4Text::RP_CANDIDATE_GROUPS);
        return;
    }
    const pim4CRPGroupT *prefix = first_f<pim4CRPGroupT>(&bsr.candRPGroupList);
    if (prefix == nullptr) {
        pim4ShowNothing(out);
        return;
    }
    utlPrint(out, "  Priority ............................ %u\r\n", bsr.candRPPriority);
    if (bsr.candRPInterfaceSet != 0 && ipLogIntGet(bsr.candRPIfIndex, bsr.candRPLogInt) != nullptr)
        utlPrint(out, "  Interface ........................... %j\r\n", ipIntGetIfId(bsr.candRPIfIndex),
                 bsr.candRPLogInt, 0);
    else
        utlPrint(out, "  Interface ........................... Not Set\r\n");
    for (; prefix != nullptr; prefix = next_f(&bsr.candRPGroupList, prefix))
        prefixLine_f(out, "    Group address/Mask ................", prefix->group, prefix->mask);
}

void pim4ShowBSRCandidate(utlPrintHandleT out)
{
    const pim4BsrT &bsr = pim4Bsr_g;
    pim4ShowTitle(out, "PIM4 BSR Candidate");
    if (!bsrKnown_f()) {
        pim4ShowNothing(out);
        return;
    }
    if (bsr.candBsrEnabled == 0) {
        nonCandidateState_f(out, bsr.state);
        return;
    }
    utlPrint(out, "  Preference .......................... %u\r\n", bsr.candBsrPreference);
    utlPrint(out, "  Hash mask length .................... %u\r\n", bsr.candBsrHashMaskLen);
    candidateState_f(out, bsr.state);
    electedShort_f(out);
}

void pim4ShowRPSet(utlPrintHandleT out)
{
    const pim4BsrT &bsr = pim4Bsr_g;
    pim4ShowTitle(out, "PIM4 Static RP Mapping");
    const pim4StaticRPT *rp = first_f<pim4StaticRPT>(&bsr.staticRPList);
    if (rp == nullptr)
        pim4ShowNone(out, pim4Text::STATIC_RP_SET);
    for (; rp != nullptr; rp = next_f(&bsr.staticRPList, rp)) {
        utlPrint(out, "  RP Address .......................... %I\r\n", rp->rpAddress, 0u);
        const pim4StaticRPGroupT *prefix = first_f<pim4StaticRPGroupT>(&rp->groupList);
        if (prefix == nullptr)
            pim4ShowNone(out, pim4Text::GROUPS_FOR_RP);
        for (; prefix != nullptr; prefix = next_f(&rp->groupList, prefix))
            prefixLine_f(out, "    Group address/Mask ................", prefix->group, prefix->mask);
        utlPrint(out, "\r\n");
    }
    pim4ShowTitle(out, "PIM4 RP Set Information");
    if (!bsrKnown_f()) {
        pim4ShowNone(out, pim4Text::RP_SET);
        return;
    }
    const pim4RPSetGroupT *group = first_f<pim4RPSetGroupT>(&bsr.rpSetGroupList);
    if (group == nullptr)
        pim4ShowNothing(out);
    for (; group != nullptr; group = next_f(&bsr.rpSetGroupList, group)) {
        prefixLine_f(out, "  Group address/Mask ..................", group->group, group->mask);
        for (const pim4RPSetRPT *entry = first_f<pim4RPSetRPT>(&group->rpList); entry != nullptr;
             entry = next_f(&group->rpList, entry)) {
            utlPrint(out, "    RP Candidate address .............. %I\r\n", entry->rpAddress, 0u);
            utlPrint(out, "      Priority ........................ %u\r\n", entry->priority);
            if (pim4Global_g.debugDevelop != 0) {
                const uint32_t hash = pim4RPHash(group->group, entry->rpAddress);
                utlPrint(out, "      Hash value ...................... %u (0x%x)\r\n", hash, hash, PIM4_HEX_WORD_DIGITS);
            }
        }
        utlPrint(out, "\r\n");
    }
}
