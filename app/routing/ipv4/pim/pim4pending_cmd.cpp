// temporary: replaced when the owner's code lands.
// The least of the PIM core, the bootstrap router records and the sparse-mode
// lists that the PIM commands and displays call.
#include <new>

#include "ipgip.h"
#include "pim4bsr.h"
#include "pim4cmd.h"
#include "pim4int.h"
#include "pim4sm.h"
#include "utlsprint.h"

pim4GlobalT pim4Global_g{};
pim4BsrT pim4Bsr_g{};
pim4SmStateT pim4Sm_g{};

namespace {

void noTimer_f(uintptr_t) {}

bool before_f(const pim4InterfaceT *a, uint32_t ifIndex, uint32_t logInt, uint32_t dlci)
{
    if (a->ifIndex != ifIndex)
        return a->ifIndex < ifIndex;
    if (a->logIntNumber != logInt)
        return a->logIntNumber < logInt;
    return a->dlci < dlci;
}

template <typename T>
T *first_f(utlQueueT *head)
{
    return head->next != head ? reinterpret_cast<T *>(head->next) : nullptr;
}

// Inserts in front of the first element that `after` says comes after it.
template <typename T, typename F>
void sortedInsert_f(utlQueueT *head, T *element, F after)
{
    utlQueueT *at = head->next;
    while (at != head && !after(reinterpret_cast<T *>(at)))
        at = at->next;
    utlQueueAppend(at, &element->links);
}

}  // namespace

void pim4Init()
{
    pim4Global_g.joinPruneInterval = PIM4_DEFAULT_JOIN_PRUNE_INTERVAL;
    pim4Global_g.registerProbeTime = PIM4_DEFAULT_REGISTER_PROBE_TIME;
    pim4Global_g.registerSuppressionTime = PIM4_DEFAULT_REGISTER_SUPPRESSION_TIME;
    pim4Global_g.keepAliveTime = PIM4_DEFAULT_KEEPALIVE_TIME;
    pim4Global_g.bsmInterval = PIM4_DEFAULT_BSM_INTERVAL;
    pim4Global_g.rpAdvInterval = PIM4_DEFAULT_RP_ADV_INTERVAL;
    pim4Global_g.pruneHoldTime = PIM4_DEFAULT_PRUNE_HOLD_TIME;
    pim4Global_g.sourceAliveTime = PIM4_DEFAULT_SOURCE_ALIVE_TIME;
    pim4Global_g.stateRefreshInterval = PIM4_DEFAULT_STATE_REFRESH_INTERVAL;
    pim4Global_g.bsmSecurityCheck = 1;
    utlTimerInit(&pim4Sm_g.periodicJoinPruneTimer, 1, noTimer_f, 0);
    pim4BsrInit();
    pim4CmdInit();
}

void pim4Enable() { pim4Enabled_g = 1; }
void pim4Disable() { pim4Enabled_g = 0; }

pim4InterfaceT *pim4InterfaceAdd(uint32_t ifIndex, uint32_t logIntNumber, uint32_t dlci, uint32_t mode)
{
    if (pim4InterfaceCount_g >= PIM4_INTERFACE_MAX || ifIndex == 0 || ipLogIntGet(ifIndex, logIntNumber) == nullptr ||
        pim4InterfaceFind(ifIndex, logIntNumber, dlci) != nullptr)
        return nullptr;
    auto *pimInt = new (std::nothrow) pim4InterfaceT{};
    if (pimInt == nullptr)
        return nullptr;
    pimInt->ifIndex = ifIndex;
    pimInt->logIntNumber = logIntNumber;
    pimInt->dlci = dlci;
    pimInt->address = ipLogIntGetAddress(ifIndex, logIntNumber);
    pimInt->mode = mode;
    pimInt->drPriority = PIM4_DEFAULT_DR_PRIORITY;
    pimInt->iAmDr = 1;
    pimInt->helloCountdown = PIM4_DEFAULT_HELLO_INTERVAL;
    pimInt->helloInterval = PIM4_DEFAULT_HELLO_INTERVAL;
    pimInt->helloHoldtime = PIM4_DEFAULT_HELLO_INTERVAL * 7 / 2;
    utlTimerInit(&pimInt->helloTimer, 0, noTimer_f, 0);
    pim4InterfaceT **at = &pim4InterfaceList_g;
    while (*at != nullptr && before_f(*at, ifIndex, logIntNumber, dlci))
        at = &(*at)->next;
    pimInt->next = *at;
    *at = pimInt;
    ++pim4InterfaceCount_g;
    return pimInt;
}

void pim4InterfaceDelete(pim4InterfaceT *pimInt)
{
    for (pim4InterfaceT **at = &pim4InterfaceList_g; *at != nullptr; at = &(*at)->next) {
        if (*at == pimInt) {
            *at = pimInt->next;
            --pim4InterfaceCount_g;
            utlTimerStop(&pimInt->helloTimer);
            delete pimInt;
            return;
        }
    }
}

pim4InterfaceT *pim4InterfaceModeChange(pim4InterfaceT *pimInt, uint32_t mode)
{
    const pim4InterfaceT kept = *pimInt;
    pim4InterfaceDelete(pimInt);
    return pim4InterfaceAdd(kept.ifIndex, kept.logIntNumber, kept.dlci, mode);
}

void pim4DRElect(pim4InterfaceT *pimInt)
{
    pimInt->dr = nullptr;
    pimInt->iAmDr = 1;
}

uint32_t pim4IntNameFormat(char *buffer, uint32_t ifIndex, uint32_t logIntNumber, uint32_t dlci)
{
    const uint32_t ifId = ipIntGetIfId(ifIndex);
    if (ipIfIdType(ifId) == IP_IF_TYPE_FR)
        return utlSprint(buffer, "%j(dlc=%u)", ifId, logIntNumber, 0, dlci);
    return utlSprint(buffer, "%j", ifId, logIntNumber, 0);
}

void pim4BsrInit()
{
    pim4BsrT &bsr = pim4Bsr_g;
    bsr.state = PIM4_BSR_NO_INFO;
    bsr.bsrHashMaskLen = PIM4_DEFAULT_HASH_MASK_LEN;
    bsr.candBsrPreference = PIM4_DEFAULT_BSR_PREFERENCE;
    bsr.candBsrHashMaskLen = PIM4_DEFAULT_HASH_MASK_LEN;
    bsr.candRPPriority = PIM4_DEFAULT_C_RP_PRIORITY;
    utlQueueInitNoLock(&bsr.staticRPList);
    utlQueueInitNoLock(&bsr.candRPGroupList);
    utlQueueInitNoLock(&bsr.rpSetGroupList);
    utlQueueInitNoLock(&bsr.newSetGroupList);
    utlTimerInit(&bsr.bootstrapTimer, 1, noTimer_f, 0);
    utlTimerInit(&bsr.candRPAdvTimer, 1, noTimer_f, 0);
    utlTimerInit(&bsr.scopeZoneTimer, 1, noTimer_f, 0);
}

void pim4EnableC_BSR(uint32_t preference)
{
    pim4Bsr_g.candBsrEnabled = 1;
    pim4Bsr_g.candBsrPreference = preference;
}

void pim4DisableC_BSR() { pim4Bsr_g.candBsrEnabled = 0; }

uint32_t pim4AnyInterfaceAddressGet()
{
    for (ipLogIntT *logInt = ipLogIntFirst(); logInt != nullptr; logInt = logInt->next)
        if (logInt->address != 0 && ipLogIntIsUp(logInt->ipInt->index, logInt->number) != 0)
            return logInt->address;
    return 0;
}

void pim4RPSetUpdate(pim4BsrT *, uint32_t, uint32_t) {}
void pim4StateBSR(pim4BsrT *, uint32_t, const uint8_t *, uint32_t, pim4InterfaceT *) {}
uint32_t pim4RPHash(uint32_t, uint32_t) { return 0; }

pim4StaticRPT *pim4StaticRPListFind(uint32_t address)
{
    for (auto *rp = first_f<pim4StaticRPT>(&pim4Bsr_g.staticRPList); rp != nullptr;
         rp = rp->links.next != &pim4Bsr_g.staticRPList ? reinterpret_cast<pim4StaticRPT *>(rp->links.next) : nullptr)
        if (rp->rpAddress == address)
            return rp;
    return nullptr;
}

pim4StaticRPT *pim4StaticRPListAdd(uint32_t address)
{
    auto *rp = new (std::nothrow) pim4StaticRPT{};
    if (rp == nullptr)
        return nullptr;
    rp->rpAddress = address;
    rp->bsr = &pim4Bsr_g;
    utlQueueInitNoLock(&rp->groupList);
    sortedInsert_f(&pim4Bsr_g.staticRPList, rp, [address](pim4StaticRPT *at) { return at->rpAddress > address; });
    ++pim4Bsr_g.staticRPCount;
    return rp;
}

void pim4StaticRPListDelete(pim4StaticRPT *rp)
{
    utlQueueRemove(&rp->links);
    --pim4Bsr_g.staticRPCount;
    delete rp;
}

pim4StaticRPGroupT *pim4StaticRPGroupListFind(uint32_t group, uint32_t mask, uint32_t)
{
    utlQueueT *rps = &pim4Bsr_g.staticRPList;
    for (utlQueueT *r = rps->next; r != rps; r = r->next) {
        auto *rp = reinterpret_cast<pim4StaticRPT *>(r);
        for (utlQueueT *g = rp->groupList.next; g != &rp->groupList; g = g->next) {
            auto *prefix = reinterpret_cast<pim4StaticRPGroupT *>(g);
            if (prefix->group == group && prefix->mask == mask)
                return prefix;
        }
    }
    return nullptr;
}

pim4StaticRPGroupT *pim4StaticRPGroupAdd(pim4StaticRPT *rp, uint32_t group, uint32_t mask)
{
    auto *prefix = new (std::nothrow) pim4StaticRPGroupT{};
    if (prefix == nullptr)
        return nullptr;
    prefix->group = group;
    prefix->mask = mask;
    prefix->owner = rp;
    sortedInsert_f(&rp->groupList, prefix, [group, mask](pim4StaticRPGroupT *at) {
        return at->group > group || (at->group == group && at->mask > mask);
    });
    ++rp->groupCount;
    return prefix;
}

void pim4StaticRPGroupDelete(pim4StaticRPT *rp, pim4StaticRPGroupT *prefix)
{
    utlQueueRemove(&prefix->links);
    --rp->groupCount;
    delete prefix;
}

pim4CRPGroupT *pim4ConfigC_RPGroupListFind(uint32_t group, uint32_t mask)
{
    utlQueueT *head = &pim4Bsr_g.candRPGroupList;
    for (utlQueueT *g = head->next; g != head; g = g->next) {
        auto *prefix = reinterpret_cast<pim4CRPGroupT *>(g);
        if (prefix->group == group && prefix->mask == mask)
            return prefix;
    }
    return nullptr;
}

pim4CRPGroupT *pim4ConfigC_RPGroupListAdd(uint32_t group, uint32_t mask)
{
    auto *prefix = new (std::nothrow) pim4CRPGroupT{};
    if (prefix == nullptr)
        return nullptr;
    prefix->group = group;
    prefix->mask = mask;
    prefix->owner = &pim4Bsr_g;
    sortedInsert_f(&pim4Bsr_g.candRPGroupList, prefix, [group, mask](pim4CRPGroupT *at) {
        return at->group > group || (at->group == group && at->mask > mask);
    });
    ++pim4Bsr_g.candRPGroupCount;
    return prefix;
}

void pim4ConfigC_RPGroupListDelete(pim4CRPGroupT *prefix)
{
    utlQueueRemove(&prefix->links);
    --pim4Bsr_g.candRPGroupCount;
    delete prefix;
}
