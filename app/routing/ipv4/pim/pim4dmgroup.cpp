// PIM dense mode's group records: one per group seen, holding one record
// per dense-mode PIM interface (with the IGMP membership of the group there)
// and the group's (S,G) records.
#include "ipgigmp.h"
#include "pim4dm.h"
#include "pim4int.h"

namespace {

// The sparse-mode fields of the shared layout that dense mode never reads.
constexpr uint32_t STATE_NOT_READ_f = 3;

uint32_t igmpMember_f(uint32_t group, const pim4InterfaceT *pimInt)
{
    return igmpGroupIsMember(group, pimInt->ifIndex, pimInt->logIntNumber, IGMP_PORT_ANY);
}

void groupFree_f(pim4dmStarGT *group)
{
    while (auto *record = reinterpret_cast<pim4dmStarGIntT *>(utlListRemoveFirst(group->interfaces)))
        utlFreeListPut(&pim4Dm_g.starGIntFree, record);
    utlListDestroy(group->interfaces);
    utlListDestroy(group->sgList);
    utlFreeListPut(&pim4Dm_g.starGFree, group);
}

}  // namespace

pim4dmStarGIntT *pim4dmStarGIntFind(pim4dmStarGT *group, const pim4InterfaceT *pimInt)
{
    if (group == nullptr || pimInt == nullptr)
        return nullptr;
    return reinterpret_cast<pim4dmStarGIntT *>(
        utlListSortedFind(group->interfaces, reinterpret_cast<uintptr_t>(&pimInt)));
}

pim4dmStarGIntT *pim4dmStarGIntAdd(pim4dmStarGT *group, pim4InterfaceT *pimInt)
{
    if (pim4dmStarGIntT *old = pim4dmStarGIntFind(group, pimInt); old != nullptr)
        return old;
    auto *record = static_cast<pim4dmStarGIntT *>(utlFreeListGetZeroed(&pim4Dm_g.starGIntFree));
    if (record == nullptr)
        return nullptr;
    record->pimInterface = pimInt;
    record->group = group;
    record->firstEvaluation = 1;
    record->igmpMember = igmpMember_f(group->group, pimInt);
    record->localMembers = record->igmpMember != 0 ? 1 : 0;
    if (record->localMembers)
        group->localMembers = 1;
    utlListAdd(group->interfaces, reinterpret_cast<uintptr_t>(record));
    return record;
}

pim4dmStarGT *pim4dmStarGListFind(uint32_t group, uint32_t mask, uint32_t matchType)
{
    pim4dmStarGT *found = nullptr;
    if (matchType == 2) {
        const uint32_t key[2] = {group, mask};
        found = reinterpret_cast<pim4dmStarGT *>(
            utlListSortedFind(pim4Dm_g.starGList, reinterpret_cast<uintptr_t>(key)));
        if (found != nullptr)
            pim4Trace(PIM4_DEBUG_DEVELOP, "\r\npim4: info: pim4dmStarGListFind: exact match found\r\n");
    } else if (matchType == 1) {
        utlListIterT it{};
        utlListIterInit(&it, pim4Dm_g.starGList);
        while (pim4dmStarGT *record = pim4ListNext<pim4dmStarGT>(&it)) {
            if (record->mask > mask || (group & record->mask) != (record->group & record->mask))
                continue;
            if (found == nullptr || record->mask > found->mask) {
                pim4Trace(PIM4_DEBUG_DEVELOP, "\r\npim4: info: pim4dmStarGListFind: longest match candidate found\r\n");
                found = record;
            }
        }
    } else {
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\npim4: ERROR: pim4dmStarGListFind: match type error\r\n");
        return nullptr;
    }
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\npim4: info: pim4dmStarGListFind: %s\r\n",
              found != nullptr ? "item found" : "item not found");
    return found;
}

pim4dmStarGT *pim4dmStarGListAdd(uint32_t group, uint32_t mask)
{
    if (pim4dmStarGT *old = pim4dmStarGListFind(group, mask, 2); old != nullptr)
        return old;
    auto *record = static_cast<pim4dmStarGT *>(utlFreeListGetZeroed(&pim4Dm_g.starGFree));
    if (record == nullptr)
        return nullptr;
    record->group = group;
    record->mask = mask;
    record->expiry = 3 * pim4Global_g.keepAliveTime;
    record->state = STATE_NOT_READ_f;
    record->noOtherJoined = 1;
    record->firstEvaluation = 1;
    record->interfaces = utlListCreate(UTL_LIST_SORTED, nullptr, pim4IntRecordOrder);
    record->sgList = utlListCreate(UTL_LIST_SORTED, nullptr, pim4dmSGBySourceOrder);
    for (pim4InterfaceT *pimInt = pim4InterfaceList_g; pimInt != nullptr; pimInt = pimInt->next) {
        if (pimInt->mode == PIM4_MODE_DENSE && pim4dmStarGIntAdd(record, pimInt) == nullptr) {
            groupFree_f(record);
            return nullptr;
        }
    }
    utlListAdd(pim4Dm_g.starGList, reinterpret_cast<uintptr_t>(record));
    ++pim4Dm_g.starGCount;
    return record;
}

void pim4dmStarGListDelete(pim4dmStarGT *group)
{
    // The (S,G) records point at the group's interface records: they go first.
    while (auto *sg = reinterpret_cast<pim4dmSGT *>(utlListGetFirst(group->sgList)))
        pim4dmSGListDelete(sg);
    utlListFindRemove(pim4Dm_g.starGList, reinterpret_cast<uintptr_t>(group));
    --pim4Dm_g.starGCount;
    groupFree_f(group);
}
