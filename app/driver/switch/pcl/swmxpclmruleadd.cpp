// Rule add: each request of a chain becomes a copy at every bind point
// that must hold it (the global PCL and every PCL bound directly, or the
// one bind point a QoS rule is attached to), in a chain of rule records
// per PCL; missing PCLs are created and their member ports bound in a
// working copy of the binding map. The profiles' room is checked, the
// allocator places the chains in the kit, and only then are the records
// entered into the database and the map stored. A failure before the
// placement removes the PCL records this call created.
#include <cstring>

#include "cmd.h"
#include "swi.h"
#include "swmxint.h"
#include "swmxmain.h"
#include "swmxpcl.h"
#include "swmxpclmgrint.h"
#include "swmxpclmaddundo.h"
#include "swmxpclmalloc.h"
#include "swmxpclmint.h"
#include "swmxqosint.h"
#include "switrace.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t MSG_RULE_SPACES = 421;

struct addCallT {
    swmxDynT *dyn;
    uint32_t mgmtInst;
    uint32_t userId;
    uint8_t profileIndex;
    uint8_t markFirstCopy;
    swmxPclBindMapEntryT map[SWMX_PCL_BIND_INDEXES];
    bool mapChanged;
    utlListT chainList;
};

uint32_t switchInstanceOf_f(const swmxDynT *dyn)
{
    return dyn->switchInstPt != nullptr ? dyn->switchInstPt->index : 0;
}

// The bind index a request is attached to; 0 for every rule but a QoS
// classifier rule attached to a port, port group or trunk.
int32_t bindIndexOf_f(const swmxPclUserRuleT &request, uint32_t *bindIndex)
{
    *bindIndex = SWMX_PCL_BIND_GLOBAL;
    if (request.ruleType != SWMX_PCL_RULE_QOS_CLASSIFIER)
        return SWMX_PCL_OK;
    const auto *attach = static_cast<const swmxPclQosAttachT *>(request.rule);
    if (attach == nullptr) {
        switchTraceError("swmxPclRuleAdd: (%u)\r\n    Invalid attachType %u for QOS rule.\r\n", __LINE__, 0xFFFFFFFFU);
        return SWMX_PCL_MISSING;
    }
    const uint32_t intf = attach->attachIntf;
    switch (attach->attachType) {
    case SWMX_PCL_ATTACH_PORT:
        if (intf >= SWMX_PCL_BIND_INDEXES - SWMX_PCL_BIND_PORT_FIRST) {
            switchTraceError("swmxPclRuleAdd: (%u)\r\n    attachIntf %u is an invalid port\r\n", __LINE__, intf);
            return SWMX_PCL_BAD_ARGUMENT;
        }
        *bindIndex = intf + SWMX_PCL_BIND_PORT_FIRST;
        break;
    case SWMX_PCL_ATTACH_PORT_GROUP:
        if (intf < 1 || intf > SWMX_PCL_BIND_PORT_FIRST - SWMX_PCL_BIND_GROUP_FIRST || !swmxPclPortGroupExists(intf)) {
            switchTraceError("swmxPclRuleAdd: (%u)\r\n    attachIntf %u is an invalid port group ID\r\n", __LINE__, intf);
            return SWMX_PCL_BAD_ARGUMENT;
        }
        *bindIndex = intf + SWMX_PCL_BIND_GROUP_FIRST - 1;
        break;
    case SWMX_PCL_ATTACH_TRUNK:
        if (intf >= SWMX_PCL_BIND_GROUP_FIRST || !swmxPclTrunkExists(intf)) {
            switchTraceError("swmxPclRuleAdd: (%u)\r\n    attachIntf %u is an invalid trunkId\r\n", __LINE__, intf);
            return SWMX_PCL_BAD_ARGUMENT;
        }
        *bindIndex = intf;
        break;
    case SWMX_PCL_ATTACH_GLOBAL:
        break;
    default:
        switchTraceError("swmxPclRuleAdd: (%u)\r\n    Invalid attachType %u for QOS rule.\r\n", __LINE__,
                         attach->attachType);
        return SWMX_PCL_MISSING;
    }
    swmxPclEntryTrace("swmxPclRuleAdd: (%u)\r\n    Rule is QOS_CLASSIFIER, userRuleBindAssociation %u, attachIntf %u\r\n",
            __LINE__, *bindIndex, intf);
    return SWMX_PCL_OK;
}

// Whether a bind point takes a copy of a rule attached to bindIndex.
bool takesCopy_f(const addCallT &call, uint32_t bindIndex, uint32_t bindPoint)
{
    if (bindIndex != SWMX_PCL_BIND_GLOBAL)
        return bindPoint == bindIndex;
    if (bindPoint == SWMX_PCL_BIND_GLOBAL)
        return true;
    const swmxPclBindMapEntryT &entry = call.map[bindPoint];
    return swmxPclMgmtDb_g->instances[call.mgmtInst].bindIndexValid[bindPoint] != 0 && entry.attached == 0 &&
           swmxPclBindMapPclIndex(entry) != SWMX_PCL_NO_PCL;
}

// The map entry that holds a bind point's PCL: its own, or that of the
// aggregate it is bound through.
swmxPclBindMapEntryT &pclEntryOf_f(addCallT &call, uint32_t bindPoint)
{
    swmxPclBindMapEntryT &entry = call.map[bindPoint];
    if (entry.attached != 0 && entry.binding < SWMX_PCL_BIND_INDEXES)
        return call.map[entry.binding];
    return entry;
}

// Marks the aggregate's member ports on the device as bound through it.
int32_t membersBind_f(addCallT &call, uint32_t bindPoint)
{
    swmxPclMgmtDb_g->instances[call.mgmtInst].bindIndexValid[bindPoint] = 1;
    switchPortMapT members{};
    if (bindPoint < SWMX_PCL_BIND_GROUP_FIRST) {
        if (swmxTrunkGetPortMembersOnDevice(call.dyn, &members, bindPoint) < 0) {
            switchTraceError("swmxPclRuleAdd: (%u)\r\n", __LINE__);
            return SWMX_PCL_MISSING;
        }
    } else {
        const uint32_t group = bindPoint - SWMX_PCL_BIND_GROUP_FIRST + 1;
        if (swmxQosPortGroupMembersOnDevice(call.dyn, group, &members) < 0) {
            switchTraceError("swmxPclRuleAdd: (%u)\r\n  Failed to get members for group %u", __LINE__, group);
            return SWMX_PCL_MISSING;
        }
    }
    const uint32_t instance = switchInstanceOf_f(call.dyn);
    for (uint32_t port = 0; port < SWMX_PCL_BIND_INDEXES - SWMX_PCL_BIND_PORT_FIRST; ++port) {
        const absPortNumT number = switchInstGetPortNum(instance, port);
        if (number == SWITCH_PORT_NONE || switchPortMapIsMember(&members, number) == 0)
            continue;
        swmxPclBindMapEntryT &entry = call.map[port + SWMX_PCL_BIND_PORT_FIRST];
        if (entry.attached != 0)
            continue;
        if (swmxPclBindMapPclIndex(entry) != SWMX_PCL_NO_PCL) {
            switchTraceError("swmxPclRuleAdd: (%u)\r\n    bindPoint %u should not be directly bound\r\n", __LINE__,
                             port + SWMX_PCL_BIND_PORT_FIRST);
            return SWMX_PCL_MISSING;
        }
        entry = swmxPclBindMapEntryT{1, bindPoint};
    }
    return SWMX_PCL_OK;
}

// A new PCL record for a bind point, written into the working map.
int32_t pclCreate_f(addCallT &call, uint32_t bindPoint, uint16_t *pclIndex)
{
    if (swmxPclMgmtDbPclRecordCreate(call.mgmtInst, pclIndex) != SWMX_PCL_OK) {
        switchTraceError("swmxPclRuleAdd: (%u)\r\n    swmxPclMgmtDbPclRecordCreate failed, mgmtInst %u\r\n", __LINE__,
                         call.mgmtInst);
        return SWMX_PCL_MISSING;
    }
    if (swmxPclMgmtDbPclRecordSetMgmtProfileIndex(call.mgmtInst, *pclIndex, call.profileIndex) != SWMX_PCL_OK) {
        switchTraceError("swmxPclRuleAdd: (%u)\r\n", __LINE__);
        return SWMX_PCL_MISSING;
    }
    pclEntryOf_f(call, bindPoint) = swmxPclBindMapEntryT{0, *pclIndex};
    call.mapChanged = true;
    if (bindPoint >= SWMX_PCL_BIND_TRUNK_FIRST && bindPoint < SWMX_PCL_BIND_PORT_FIRST) {
        if (const int32_t result = membersBind_f(call, bindPoint); result < 0)
            return result;
    }
    uint32_t pssProfileId = SWMX_PCL_NO_ID;
    if (swmxPclMgmtDbInstRecordGetPssProfileId(call.mgmtInst, call.profileIndex, &pssProfileId) < 0 ||
        swmxPclMgmtDbPclRecordSetPssProfileId(call.mgmtInst, *pclIndex, pssProfileId) < 0) {
        switchTraceError("swmxPclRuleAdd: (%u)\r\n", __LINE__);
        return SWMX_PCL_MISSING;
    }
    return SWMX_PCL_OK;
}

// The match of a record from its request: converted and split over its
// port ranges. *record may become a chain.
int32_t matchFill_f(const addCallT &call, const swmxPclUserRuleT &request, uint32_t bindPoint, pclRuleInfoT **record)
{
    const classRuleT *classifier = nullptr;
    bool convert = true;
    switch (request.ruleType) {
    case SWMX_PCL_RULE_MATCH_INFO:
        if (request.rule == nullptr)
            return SWMX_PCL_BAD_ARGUMENT;
        std::memcpy((*record)->matchInfo, request.rule, sizeof((*record)->matchInfo));
        return swmxPclMatchInfoPktTypeGet((*record)->matchInfo, &(*record)->packetType);
    case SWMX_PCL_RULE_CLASSIFIER:
        classifier = static_cast<const classRuleT *>(request.rule);
        break;
    case SWMX_PCL_RULE_QOS_CLASSIFIER: {
        const auto *attach = static_cast<const swmxPclQosAttachT *>(request.rule);
        classifier = &attach->classifier;
        convert = attach->matchAll == 0;
        break;
    }
    default:
        // No caller passes such a request: refused before anything is placed.
        switchTraceError("swmxPclRuleAdd failed: (%u) Unable to determine MatchInfo Type.\r\n", __LINE__);
        return SWMX_PCL_BAD_ARGUMENT;
    }
    if (convert) {
        if (swmxPclCheckClassifrConvert2MatchInfo(classifier, (*record)->matchInfo, &(*record)->packetType,
                                                  call.mgmtInst, bindPoint) < 0)
            return SWMX_PCL_BAD_ARGUMENT;
    } else {
        (*record)->packetType = SWMX_PCL_PACKET_DEFAULT;
    }
    uint32_t count = 1;
    const int32_t result = swmxPclExpandPortRanges(classifier, record, &count);
    if (result < 0)
        return SWMX_PCL_BAD_ARGUMENT;
    if (result == SWMX_PCL_OK) {
        utlMsgPrint(static_cast<utlPrintHandleT>(cmdCurrentTtyGet()),
                    utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, SWITCH_MODULE_ID, MSG_RULE_SPACES), count,
                    switchInstanceOf_f(call.dyn));
        (*record)->numPclRules = count;
    }
    return SWMX_PCL_OK;
}

pclRuleInfoT *chainTail_f(pclRuleInfoT *record)
{
    while (record->next != nullptr)
        record = record->next;
    return record;
}

pclRuleInfoT *chainFind_f(utlListT chainList, uint16_t pclIndex)
{
    pclRuleInfoT key{};
    key.mgmtPclIndex = pclIndex;
    return reinterpret_cast<pclRuleInfoT *>(utlListSortedFind(chainList, reinterpret_cast<uintptr_t>(&key)));
}

// (userId, userIndex) of a before b.
bool keyLess_f(const pclRuleInfoT &a, const pclRuleInfoT &b)
{
    return a.userId != b.userId ? a.userId < b.userId : a.userIndex < b.userIndex;
}

// Puts the chain's new head in the list in place of the old one.
void chainHeadReplace_f(utlListT chainList, pclRuleInfoT *oldHead, pclRuleInfoT *newHead)
{
    utlListSortedRemove(chainList, reinterpret_cast<uintptr_t>(oldHead));
    utlListSortedAdd(chainList, reinterpret_cast<uintptr_t>(newHead));
}

// Copies of the global rules that apply at a new PCL's bind point, merged
// into its chain by (userId, userIndex).
int32_t globalRulesMerge_f(addCallT &call, uint32_t bindPoint, uint16_t pclIndex)
{
    pclRuleInfoT *copies = nullptr;
    if (swmxPclMgmtDbGetGlobalRecordChainForBindIndex(call.mgmtInst, bindPoint, &copies) < 0) {
        switchTraceError("swmxPclRuleAdd: (%u)\r\n    swmxPclMgmtDbGetGlobalRecordChainForBindIndex failed, mgmtInst "
                         "%u, bindPoint %u\r\n",
                         __LINE__, call.mgmtInst, bindPoint);
        return SWMX_PCL_MISSING;
    }
    pclRuleInfoT *head = chainFind_f(call.chainList, pclIndex);
    if (head == nullptr) {
        swmxPclRuleInfoChainFree(copies);
        switchTraceError("swmxPclRuleAdd: (%u)\r\n  mgmtPclId %u not found on pclChainList.\r\n", __LINE__, pclIndex);
        return SWMX_PCL_MISSING;
    }
    while (copies != nullptr) {
        pclRuleInfoT *copy = copies;
        copies = copies->next;
        copy->mgmtPclIndex = pclIndex;
        copy->bindIndexChildRule = bindPoint;
        if (keyLess_f(*copy, *head)) {
            copy->next = head;
            chainHeadReplace_f(call.chainList, head, copy);
            head = copy;
            continue;
        }
        pclRuleInfoT *before = head;
        while (before->next != nullptr && keyLess_f(*before->next, *copy))
            before = before->next;
        copy->next = before->next;
        before->next = copy;
    }
    return SWMX_PCL_OK;
}

// The first copy of the rule in list order gets newUserRule.
void firstCopyMark_f(const addCallT &call, uint32_t userIndex)
{
    pclRuleInfoT rule{};
    rule.userId = call.userId;
    rule.userIndex = userIndex;
    for (auto *head = reinterpret_cast<pclRuleInfoT *>(utlListGetFirst(call.chainList)); head != nullptr;
         head = reinterpret_cast<pclRuleInfoT *>(utlListGetNext(call.chainList))) {
        for (pclRuleInfoT *record = head; record != nullptr && !keyLess_f(rule, *record); record = record->next) {
            if (record->userId == call.userId && record->userIndex == userIndex) {
                record->newUserRule = 1;
                return;
            }
        }
    }
}

// One copy of a request at a bind point.
int32_t copyAdd_f(addCallT &call, const swmxPclUserRuleT &request, uint32_t userIndex, uint32_t bindIndex,
                  uint32_t bindPoint)
{
    swmxPclEntryTrace("swmxPclRuleAdd: (%u)\r\n    On bindPoint %u, \r\n", __LINE__, bindPoint);
    uint16_t pclIndex = swmxPclBindMapPclIndex(pclEntryOf_f(call, bindPoint));
    swmxPclEntryTrace("swmxPclRuleAdd:  userRuleBindAssociation %u, mgmtPclId %u\r\n", bindIndex, pclIndex);
    bool newAttachedPcl = false;
    if (pclIndex == SWMX_PCL_NO_PCL) {
        if (const int32_t result = pclCreate_f(call, bindPoint, &pclIndex); result < 0)
            return result;
        newAttachedPcl = bindIndex != SWMX_PCL_BIND_GLOBAL;
    }
    pclRuleInfoT *record = swmxPclRuleInfoCreate();
    if (record == nullptr)
        return SWMX_PCL_UNSUPPORTED;
    record->userId = call.userId;
    record->userIndex = userIndex;
    record->mgmtProfileIndex = call.profileIndex;
    record->mgmtPclIndex = pclIndex;
    record->bindIndexParentRule = bindIndex;
    record->bindIndexChildRule = bindPoint;
    record->actions = request.action;
    record->numPclRules = 1;
    if (const int32_t result = matchFill_f(call, request, bindPoint, &record); result < 0) {
        swmxPclRuleInfoChainFree(record);
        return result;
    }
    if (pclRuleInfoT *head = chainFind_f(call.chainList, pclIndex); head != nullptr)
        chainTail_f(head)->next = record;
    else
        utlListSortedAdd(call.chainList, reinterpret_cast<uintptr_t>(record));
    if (newAttachedPcl)
        return globalRulesMerge_f(call, bindPoint, pclIndex);
    return SWMX_PCL_OK;
}

int32_t requestAdd_f(addCallT &call, const swmxPclUserRuleT &request, uint32_t userIndex)
{
    uint32_t bindIndex = SWMX_PCL_BIND_GLOBAL;
    if (const int32_t result = bindIndexOf_f(request, &bindIndex); result < 0)
        return result;
    if (swmxPclRuleCheckActions(&request.action) < 0) {
        switchTraceError("swmxPclRuleAdd: (%u)\r\n    swmxPclRuleCheckActions failed, mgmtInst %u\r\n", __LINE__,
                         call.mgmtInst);
        return SWMX_PCL_BAD_ARGUMENT;
    }
    for (uint32_t bindPoint = 0; bindPoint < SWMX_PCL_BIND_INDEXES; ++bindPoint) {
        if (!takesCopy_f(call, bindIndex, bindPoint))
            continue;
        if (const int32_t result = copyAdd_f(call, request, userIndex, bindIndex, bindPoint); result < 0)
            return result;
    }
    if (call.markFirstCopy != 0)
        firstCopyMark_f(call, userIndex);
    return SWMX_PCL_OK;
}

// Each chain's new records take consecutive rule indexes from the first
// the database gives; the global copies keep theirs.
int32_t ruleIndexesSet_f(const addCallT &call)
{
    for (auto *head = reinterpret_cast<pclRuleInfoT *>(utlListGetFirst(call.chainList)); head != nullptr;
         head = reinterpret_cast<pclRuleInfoT *>(utlListGetNext(call.chainList))) {
        const pclRuleInfoT *previous = nullptr;
        for (pclRuleInfoT *record = head; record != nullptr; record = record->next) {
            if (record->mgmtPclRuleIndex != SWMX_PCL_NO_RULE)
                continue;
            if (previous == nullptr) {
                if (swmxPclMgmtDbFindMgmtRuleIndexForNewRule(call.mgmtInst, record) < 0) {
                    switchTraceError("swmxPclRuleAdd: (%u)\r\n  swmxPclMgmtDbFindMgmtRuleIndexForNewRule failed, userId "
                                     "%u, userIndex %u\r\n",
                                     __LINE__, record->userId, record->userIndex);
                    return SWMX_PCL_MISSING;
                }
            } else {
                record->mgmtPclRuleIndex = static_cast<uint16_t>(previous->mgmtPclRuleIndex + 1);
            }
            previous = record;
        }
    }
    return SWMX_PCL_OK;
}

int32_t placeAndRecord_f(addCallT &call)
{
    if (const int32_t result = ruleIndexesSet_f(call); result < 0)
        return result;
    if (const int32_t result = swmxPclProfileRoomCheck(call.mgmtInst, call.chainList); result < 0)
        return result;
    if (swmxPclMgmtDbCheckSpaceForRuleChainList(call.mgmtInst, call.chainList) < 0)
        return SWMX_PCL_NO_ROOM;
    if (swmxPclAllocatorRuleBlockAdd(call.mgmtInst, call.dyn->devNum & 0xFF, call.chainList, call.map) < 0) {
        swmxPclEntryTrace("swmxPclRuleAdd: (%u) swmxPclAllocatorRuleBlockAdd failed\r\n", __LINE__);
        return SWMX_PCL_UNSUPPORTED;
    }
    return SWMX_PCL_OK;
}

int32_t recordsCreate_f(const addCallT &call)
{
    for (auto *head = reinterpret_cast<pclRuleInfoT *>(utlListGetFirst(call.chainList)); head != nullptr;
         head = reinterpret_cast<pclRuleInfoT *>(utlListGetNext(call.chainList))) {
        for (pclRuleInfoT *record = head; record != nullptr; record = record->next) {
            if (swmxPclMgmtDbRuleRecordCreate(call.mgmtInst, record) < 0) {
                switchTraceError("swmxPclRuleAdd: (%u) swmxPclMgmtDbRuleRecordCreate failed\r\n", __LINE__);
                return SWMX_PCL_MISSING;
            }
        }
    }
    return SWMX_PCL_OK;
}

int32_t argumentsCheck_f(const swmxDynT *dyn, uint32_t userId, uint32_t userIndex)
{
    if (userId >= SWMX_PCL_USERS) {
        switchTraceError("swmxPclRuleAdd: (%u)\r\n    userId %u not valid\r\n", __LINE__, userId);
        return SWMX_PCL_MISSING;
    }
    if (userIndex != 0 && swmxPclMgmtDbUser2MgmtRecordCheckExists(userId, userIndex - 1) != SWMX_PCL_OK) {
        switchTraceError("swmxPclRuleAdd: (%u)\r\n    userIndex %u not valid\r\n", __LINE__, userIndex);
        return SWMX_PCL_MISSING;
    }
    if (!swmxPclDeviceHasInstance(dyn)) {
        switchTraceError("swmxPclRuleAdd: (%u)\r\n    pclMgmtInst not valid for devNum %u\r\n", __LINE__,
                         dyn != nullptr ? dyn->devNum : 0U);
        return SWMX_PCL_MISSING;
    }
    return SWMX_PCL_OK;
}

}  // namespace

int32_t swmxPclRuleAdd(swmxDynT *mxDynPt, uint32_t userId, uint32_t userIndex, const swmxPclUserRuleT *ruleChain,
                       uint8_t markFirstCopy)
{
    if (const int32_t result = argumentsCheck_f(mxDynPt, userId, userIndex); result < 0)
        return result;
    addCallT call{};
    call.dyn = mxDynPt;
    call.mgmtInst = mxDynPt->pclMgmtInst;
    call.userId = userId;
    call.markFirstCopy = markFirstCopy;
    if (swmxPclMgmtDbInstRecordGetPclBindingMap(call.mgmtInst, call.map) != SWMX_PCL_OK) {
        switchTraceError("swmxPclRuleAdd: (%u)\r\nswmxPclMgmtDbInstRecordGetPclBindingMap failed, mgmtInst %u\r\n",
                         __LINE__, call.mgmtInst);
        return SWMX_PCL_MISSING;
    }
    call.chainList = swmxPclChainListCreate();
    if (call.chainList == nullptr)
        return SWMX_PCL_UNSUPPORTED;
    int32_t result = SWMX_PCL_OK;
    if (swmxPclMgmtDbInstGetProfileMgmtId(call.mgmtInst, &call.profileIndex) != SWMX_PCL_OK) {
        switchTraceError("swmxPclRuleAdd: (%u)\r\nswmxPclMgmtDbInstGetProfileMgmtId failed, mgmtInst %u\r\n", __LINE__,
                         call.mgmtInst);
        result = SWMX_PCL_MISSING;
    }
    uint32_t index = userIndex;
    for (const swmxPclUserRuleT *request = ruleChain; result >= 0 && request != nullptr; request = request->next)
        result = requestAdd_f(call, *request, index++);
    if (result >= 0)
        result = placeAndRecord_f(call);
    if (result < 0) {
        swmxPclChainListDestroy(&call.chainList);
        swmxPclMgmtDeleteNewPclRecords(call.mgmtInst, call.map);
        return result;
    }
    result = recordsCreate_f(call);
    swmxPclChainListDestroy(&call.chainList);
    if (result < 0)
        return result;
    if (call.mapChanged && swmxPclMgmtDbInstRecordSetPclBindingMap(call.mgmtInst, call.map) != SWMX_PCL_OK) {
        switchTraceError("swmxPclRuleAdd: (%u) swmxPclMgmtDbInstRecordSetPclBindingMap failed\r\n", __LINE__);
        return SWMX_PCL_MISSING;
    }
    return SWMX_PCL_OK;
}

void swmxPclMgmtDeleteNewPclRecords(uint32_t mgmtInst, const swmxPclBindMapEntryT *newMap)
{
    swmxPclBindMapEntryT stored[SWMX_PCL_BIND_INDEXES];
    if (swmxPclMgmtDbInstRecordGetPclBindingMap(mgmtInst, stored) != SWMX_PCL_OK) {
        switchTraceError("swmxPclMgmtDeleteNewPclRecords: (%u) swmxPclMgmtDbInstRecordGetPclBindingMap failed, mgmtInst "
                         "%u\r\n",
                         __LINE__, mgmtInst);
        return;
    }
    for (uint32_t bindIndex = 0; bindIndex < SWMX_PCL_BIND_INDEXES; ++bindIndex) {
        const bool storedDirect =
            stored[bindIndex].attached == 0 && swmxPclBindMapPclIndex(stored[bindIndex]) != SWMX_PCL_NO_PCL;
        const uint16_t pclIndex = swmxPclBindMapPclIndex(newMap[bindIndex]);
        if (storedDirect || newMap[bindIndex].attached != 0 || pclIndex == SWMX_PCL_NO_PCL)
            continue;
        if (swmxPclNewPclUnload(mgmtInst, stored, newMap, pclIndex) != SWMX_PCL_OK ||
            swmxPclMgmtDbPclRecordDestroy(mgmtInst, pclIndex) != SWMX_PCL_OK)
            switchTraceError("swmxPclMgmtDeleteNewPclRecords: (%u) swmxPclMgmtDbPclRecordDestroy failed, bindPoint %u, "
                             "pclIndex %u\r\n",
                             __LINE__, bindIndex, pclIndex);
    }
}
