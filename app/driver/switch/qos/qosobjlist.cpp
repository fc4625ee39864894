// The QoS object lists: one list of records per kind, found by key and
// walked from the newest record (or the oldest), and the lists of keys and
// numbers inside the records.
#include "qosobjint.h"

utlListT qosPolicyList_f = nullptr;
utlListT qosTrafficClassList_f = nullptr;
utlListT qosFlowGroupList_f = nullptr;
utlListT qosRedCurveList_f = nullptr;
utlListT qosPortGroupList_f = nullptr;
utlListT qosPortLinkList_f = nullptr;

utlFreeListT qosPolicyRecords_f{};
utlFreeListT qosTrafficClassRecords_f{};
utlFreeListT qosFlowGroupRecords_f{};
utlFreeListT qosRedCurveRecords_f{};
utlFreeListT qosPortGroupRecords_f{};
utlFreeListT qosPortLinkRecords_f{};

namespace {

constexpr uint32_t NO_MATCH = 4;

uint32_t matchOf_f(uint32_t key, uint32_t field)
{
    return key == field ? UTL_LIST_MATCH : NO_MATCH;
}
uint32_t policyMatch_f(uintptr_t key, uintptr_t item)
{
    return matchOf_f(static_cast<uint32_t>(key), reinterpret_cast<const qosPolicyT *>(item)->p.number);
}
uint32_t trafficClassMatch_f(uintptr_t key, uintptr_t item)
{
    return matchOf_f(static_cast<uint32_t>(key), reinterpret_cast<const qosTrafficClassT *>(item)->p.number);
}
uint32_t flowGroupMatch_f(uintptr_t key, uintptr_t item)
{
    return matchOf_f(static_cast<uint32_t>(key), reinterpret_cast<const qosFlowGroupT *>(item)->p.number);
}
uint32_t redCurveMatch_f(uintptr_t key, uintptr_t item)
{
    return matchOf_f(static_cast<uint32_t>(key), reinterpret_cast<const qosRedCurveT *>(item)->p.number);
}
uint32_t portGroupMatch_f(uintptr_t key, uintptr_t item)
{
    return matchOf_f(static_cast<uint32_t>(key), reinterpret_cast<const qosPortGroupT *>(item)->number);
}
uint32_t portLinkMatch_f(uintptr_t key, uintptr_t item)
{
    return matchOf_f(static_cast<uint32_t>(key), reinterpret_cast<const qosPortLinkT *>(item)->port);
}

template <typename recordT>
recordT *find_f(utlListT list, uint32_t key)
{
    return list == nullptr ? nullptr : reinterpret_cast<recordT *>(utlListFindMatch(list, key));
}
template <typename recordT>
recordT *last_f(utlListT list)
{
    return list == nullptr ? nullptr : reinterpret_cast<recordT *>(utlListGetLast(list));
}
template <typename recordT>
recordT *first_f(utlListT list)
{
    return list == nullptr ? nullptr : reinterpret_cast<recordT *>(utlListGetFirst(list));
}
// The record before (or after) the given one; null at the end or when the
// record is not on the list.
template <typename recordT>
recordT *prev_f(utlListT list, const recordT *record)
{
    if (list == nullptr || record == nullptr ||
        utlListFindByFunc(list, reinterpret_cast<uintptr_t>(record), utlListMatchDefault) == 0)
        return nullptr;
    return reinterpret_cast<recordT *>(utlListGetPrev(list));
}
template <typename recordT>
recordT *next_f(utlListT list, const recordT *record)
{
    if (list == nullptr || record == nullptr ||
        utlListFindByFunc(list, reinterpret_cast<uintptr_t>(record), utlListMatchDefault) == 0)
        return nullptr;
    return reinterpret_cast<recordT *>(utlListGetNext(list));
}

// The item before the cursor's item in an item list; 0 at the end or when
// the cursor's item is gone.
uint32_t itemPrev_f(utlListT list, uint32_t *cursor)
{
    if (list == nullptr || cursor == nullptr || utlListFindMatch(list, *cursor) == 0)
        return 0;
    const auto item = static_cast<uint32_t>(utlListGetPrev(list));
    if (item != 0)
        *cursor = item;
    return item;
}
uint32_t itemLast_f(utlListT list, uint32_t *cursor)
{
    const uint32_t item = qosListLast(list);
    if (item != 0 && cursor != nullptr)
        *cursor = item;
    return item;
}

}  // namespace

uint32_t qosListsCreate()
{
    if (qosPolicyList_f != nullptr)
        return 1;
    qosPolicyList_f = utlListCreate(UTL_LIST_FRONT, policyMatch_f, nullptr);
    qosTrafficClassList_f = utlListCreate(UTL_LIST_FRONT, trafficClassMatch_f, nullptr);
    qosFlowGroupList_f = utlListCreate(UTL_LIST_FRONT, flowGroupMatch_f, nullptr);
    qosRedCurveList_f = utlListCreate(UTL_LIST_FRONT, redCurveMatch_f, nullptr);
    qosPortGroupList_f = utlListCreate(UTL_LIST_FRONT, portGroupMatch_f, nullptr);
    qosPortLinkList_f = utlListCreate(UTL_LIST_FRONT, portLinkMatch_f, nullptr);
    utlFreeListCreate(&qosPolicyRecords_f, sizeof(qosPolicyT));
    utlFreeListCreate(&qosTrafficClassRecords_f, sizeof(qosTrafficClassT));
    utlFreeListCreate(&qosFlowGroupRecords_f, sizeof(qosFlowGroupT));
    utlFreeListCreate(&qosRedCurveRecords_f, sizeof(qosRedCurveT));
    utlFreeListCreate(&qosPortGroupRecords_f, sizeof(qosPortGroupT));
    utlFreeListCreate(&qosPortLinkRecords_f, sizeof(qosPortLinkT));
    return 1;
}

qosPolicyT *qosPolicyFind(uint32_t key)
{
    return find_f<qosPolicyT>(qosPolicyList_f, key);
}
qosTrafficClassT *qosTrafficClassFind(uint32_t key)
{
    return find_f<qosTrafficClassT>(qosTrafficClassList_f, key);
}
qosFlowGroupT *qosFlowGroupFind(uint32_t key)
{
    return find_f<qosFlowGroupT>(qosFlowGroupList_f, key);
}
qosRedCurveT *qosRedCurveFind(uint32_t key)
{
    return find_f<qosRedCurveT>(qosRedCurveList_f, key);
}
qosPortLinkT *qosPortLinkFind(uint32_t portKey)
{
    return find_f<qosPortLinkT>(qosPortLinkList_f, portKey);
}
qosPortGroupT *qosPortGroupListFind(uint32_t key)
{
    return find_f<qosPortGroupT>(qosPortGroupList_f, key);
}

qosPolicyT *qosPolicyGetLast()
{
    return last_f<qosPolicyT>(qosPolicyList_f);
}
qosPolicyT *qosPolicyGetPrev(const qosPolicyT *policy)
{
    return prev_f(qosPolicyList_f, policy);
}
qosTrafficClassT *qosTrafficClassGetLast()
{
    return last_f<qosTrafficClassT>(qosTrafficClassList_f);
}
qosTrafficClassT *qosTrafficClassGetPrev(const qosTrafficClassT *trafficClass)
{
    return prev_f(qosTrafficClassList_f, trafficClass);
}
qosFlowGroupT *qosFlowGroupGetLast()
{
    return last_f<qosFlowGroupT>(qosFlowGroupList_f);
}
qosFlowGroupT *qosFlowGroupGetPrev(const qosFlowGroupT *flowGroup)
{
    return prev_f(qosFlowGroupList_f, flowGroup);
}
qosRedCurveT *qosRedCurveGetLast()
{
    return last_f<qosRedCurveT>(qosRedCurveList_f);
}
qosRedCurveT *qosRedCurveGetPrev(const qosRedCurveT *curve)
{
    return prev_f(qosRedCurveList_f, curve);
}
qosPortGroupT *qosPortGroupGetLast()
{
    return last_f<qosPortGroupT>(qosPortGroupList_f);
}
qosPortGroupT *qosPortGroupGetPrev(const qosPortGroupT *group)
{
    return prev_f(qosPortGroupList_f, group);
}

qosPolicyT *qosPolicyGetFirst()
{
    return first_f<qosPolicyT>(qosPolicyList_f);
}
qosPolicyT *qosPolicyGetNext(const qosPolicyT *policy)
{
    return next_f(qosPolicyList_f, policy);
}
qosTrafficClassT *qosTrafficClassGetFirst()
{
    return first_f<qosTrafficClassT>(qosTrafficClassList_f);
}
qosTrafficClassT *qosTrafficClassGetNext(const qosTrafficClassT *trafficClass)
{
    return next_f(qosTrafficClassList_f, trafficClass);
}
qosFlowGroupT *qosFlowGroupGetFirst()
{
    return first_f<qosFlowGroupT>(qosFlowGroupList_f);
}
qosFlowGroupT *qosFlowGroupGetNext(const qosFlowGroupT *flowGroup)
{
    return next_f(qosFlowGroupList_f, flowGroup);
}
qosRedCurveT *qosRedCurveGetFirst()
{
    return first_f<qosRedCurveT>(qosRedCurveList_f);
}
qosRedCurveT *qosRedCurveGetNext(const qosRedCurveT *curve)
{
    return next_f(qosRedCurveList_f, curve);
}
qosPortGroupT *qosPortGroupFirst()
{
    return first_f<qosPortGroupT>(qosPortGroupList_f);
}
qosPortGroupT *qosPortGroupNext(const qosPortGroupT *group)
{
    return next_f(qosPortGroupList_f, group);
}
qosPortLinkT *qosPortLinkGetFirst()
{
    return first_f<qosPortLinkT>(qosPortLinkList_f);
}
qosPortLinkT *qosPortLinkGetNext(const qosPortLinkT *link)
{
    return next_f(qosPortLinkList_f, link);
}

// A key whose record is gone is passed over.
qosFlowGroupT *qosTrafficClassFlowGroupGetLast(const qosTrafficClassT *trafficClass, uint32_t *cursor)
{
    if (trafficClass == nullptr || cursor == nullptr)
        return nullptr;
    uint32_t key = itemLast_f(trafficClass->flowGroups, cursor);
    while (key != 0) {
        if (qosFlowGroupT *flowGroup = qosFlowGroupFind(key); flowGroup != nullptr)
            return flowGroup;
        key = itemPrev_f(trafficClass->flowGroups, cursor);
    }
    return nullptr;
}
qosFlowGroupT *qosTrafficClassFlowGroupGetPrev(const qosTrafficClassT *trafficClass, uint32_t *cursor)
{
    if (trafficClass == nullptr || cursor == nullptr)
        return nullptr;
    for (uint32_t key = itemPrev_f(trafficClass->flowGroups, cursor); key != 0;
         key = itemPrev_f(trafficClass->flowGroups, cursor)) {
        if (qosFlowGroupT *flowGroup = qosFlowGroupFind(key); flowGroup != nullptr)
            return flowGroup;
    }
    return nullptr;
}

uint32_t qosFlowGroupClassifierGetLast(const qosFlowGroupT *flowGroup, uint32_t *cursor)
{
    return flowGroup == nullptr ? 0 : itemLast_f(flowGroup->classifiers, cursor);
}
uint32_t qosFlowGroupClassifierGetPrev(const qosFlowGroupT *flowGroup, uint32_t *cursor)
{
    return flowGroup == nullptr ? 0 : itemPrev_f(flowGroup->classifiers, cursor);
}

uint32_t qosPolicyPortGetLast(const qosPolicyT *policy, uint32_t *cursor)
{
    const uint32_t key = policy == nullptr ? 0 : itemLast_f(policy->ports, cursor);
    return key == 0 ? QOS_ALL : qosNumber(key);
}
uint32_t qosPolicyPortGetPrev(const qosPolicyT *policy, uint32_t *cursor)
{
    const uint32_t key = policy == nullptr ? 0 : itemPrev_f(policy->ports, cursor);
    return key == 0 ? QOS_ALL : qosNumber(key);
}

utlListT qosItemListCreate()
{
    return utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
}

uint32_t qosRecordUnlist(utlListT list, const void *record)
{
    if (list == nullptr || record == nullptr ||
        utlListFindByFunc(list, reinterpret_cast<uintptr_t>(record), utlListMatchDefault) == 0)
        return 0;
    return utlListRemoveCurrent(list) != 0 ? 1 : 0;
}

uint32_t qosListLast(utlListT list)
{
    return list == nullptr ? 0 : static_cast<uint32_t>(utlListGetLast(list));
}

uint32_t qosListRemove(utlListT list, uint32_t item)
{
    return list != nullptr && item != 0 && utlListFindRemove(list, item) != 0 ? 1 : 0;
}

utlListT qosListCopy(utlListT list)
{
    if (list == nullptr)
        return nullptr;
    utlListT copy = qosItemListCreate();
    if (copy == nullptr)
        return nullptr;
    utlListIterT iterator{};
    utlListIterInit(&iterator, list);
    for (uintptr_t item = utlListIterNext(&iterator); item != 0; item = utlListIterNext(&iterator))
        utlListAddTail(copy, item);
    return copy;
}

void qosListDrain(utlListT list)
{
    if (list == nullptr)
        return;
    while (utlListRemoveFirst(list) != 0) {
    }
    utlListDestroy(list);
}

uint32_t qosListHas(utlListT list, uint32_t item)
{
    return list != nullptr && item != 0 && utlListFindMatch(list, item) != 0 ? 1 : 0;
}

uint32_t qosListPositionFromLast(utlListT list, uint32_t item)
{
    if (list == nullptr || item == 0)
        return QOS_NOT_SET;
    uint32_t position = 0;
    for (auto at = static_cast<uint32_t>(utlListGetLast(list)); at != 0;
         at = static_cast<uint32_t>(utlListGetPrev(list)), ++position) {
        if (at == item)
            return position;
    }
    return QOS_NOT_SET;
}
