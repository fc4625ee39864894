// Switch-wide learning, the ports' learn limits, relearning, intrusion
// actions and lists, and the port reset.
#include "layer2.h"
#include "swiint.h"
#include "swiportlink.h"
#include "swiportop.h"
#include "swiprim.h"
#include "swistatic.h"
#include "swistaticlist.h"
#include "switrunk.h"
#include "utlprint.h"

namespace {

constexpr uint32_t LEARN_NORMAL = 0;
constexpr uint32_t LEARN_LOCKED = 4;
constexpr uint32_t MSG_SECURITY_INOPERATIVE = 313;
constexpr uint32_t ENABLE_SILENTLY = 0;
constexpr uint32_t INTRUSIONS_PER_LINE = 3;

bool actionLocks_f(uint32_t action)
{
    return action >= 1 && action <= 3;
}

void learnMode_f(switchPortT *record, uint32_t mode)
{
    switchInstanceT *instance = record->switchInstPt;
    if (instance != nullptr && instance->rtn.portSetLearnMode != nullptr)
        instance->rtn.portSetLearnMode(instance, record, mode);
}

void clearLearned_f(switchPortT *record)
{
    switchInstanceT *instance = record->switchInstPt;
    if (instance != nullptr && instance->rtn.portClearLearnedAddresses != nullptr)
        instance->rtn.portClearLearnedAddresses(instance, record);
}

// What the learn-limit and relearn changes share: every learnt entry goes
// and the port learns normally again.
void clearLearnedState_f(switchPortT *record)
{
    record->lockedByCommand = 0;
    record->learnLocked = 0;
    switchPortLearnedEntriesRemove(record);
    clearLearned_f(record);
    switchPortIntrusionListClear(record);
    learnMode_f(record, LEARN_NORMAL);
    record->security[0] = 0;
}

void securityEnable_f(switchPortT *record)
{
    if (record->securityDisabled == 0)
        return;
    record->securityDisabled = 0;
    switchPortOperEnable(record->absPort, ENABLE_SILENTLY);
}

}  // namespace

void switchMacLearningSet(uint32_t enable, uint32_t handle)
{
    for (uint32_t index = 0; index < SWITCH_INST_MAX; ++index) {
        switchInstanceT *instance = switchInstActiveGet(index);
        if (instance != nullptr && instance->rtn.macLearningSet != nullptr)
            instance->rtn.macLearningSet(instance, enable);
    }
    if (enable != 0)
        return;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_ALL, &cursor, &port) != 0) {
        const switchPortT *record = switchPortGet(port);
        if (record != nullptr && record->learnLimit != 0) {
            switchMsg(handle, UTL_MSG_SEVERITY_INFO, MSG_SECURITY_INOPERATIVE);
            return;
        }
    }
}

void switchPortLearnLock(absPortNumT port)
{
    switchPortT *record = switchPortGet(port);
    if (record == nullptr)
        return;
    record->learnLocked = 1;
    if (record->learnedCount != 0)
        record->learnLimit = record->learnedCount;
    if (actionLocks_f(record->intrusionAction))
        learnMode_f(record, LEARN_LOCKED);
}

void switchPortSetIntrusionAction(absPortNumT port, uint32_t action)
{
    switchPortT *record = switchPortGet(port);
    if (record == nullptr)
        return;
    record->intrusionAction = action;
    if (record->learnLimit <= record->learnedCount && actionLocks_f(action))
        learnMode_f(record, LEARN_LOCKED);
}

void switchPortSetLearnLimit(absPortNumT port, uint32_t limit)
{
    switchPortT *record = switchPortGet(port);
    if (record == nullptr)
        return;
    const uint32_t old = record->learnLimit;
    record->learnLimit = limit;
    if (limit == old)
        return;
    if (old == 0) {
        clearLearned_f(record);
        switchPortIntrusionListClear(record);
        learnMode_f(record, LEARN_NORMAL);
        return;
    }
    if (limit == 0) {
        clearLearnedState_f(record);
        securityEnable_f(record);
        return;
    }
    if (limit < old) {
        if (limit < record->learnedCount) {
            for (switchStaticAddrT *entry = record->staticList; entry != nullptr; entry = entry->next)
                if (entry->counted != 0)
                    entry->passThrough[1] = 0;
            clearLearnedState_f(record);
        } else if (limit == record->learnedCount) {
            switchPortLearnLock(port);
        }
        return;
    }
    record->lockedByCommand = 0;
    record->learnLocked = 0;
    learnMode_f(record, LEARN_NORMAL);
    record->security[0] = 0;
    securityEnable_f(record);
}

void switchPortSetRelearn(absPortNumT port, uint32_t relearn)
{
    switchPortT *record = switchPortGet(port);
    if (record == nullptr)
        return;
    if (relearn != record->relearn && relearn != 0 && record->learnLimit != 0)
        clearLearnedState_f(record);
    record->relearn = relearn;
}

void switchPortLearnedEntriesRemove(switchPortT *record)
{
    if (record == nullptr)
        return;
    bool removed = false;
    switchStaticAddrT *entry = record->staticList;
    while (entry != nullptr) {
        switchStaticAddrT *next = entry->next;
        if (entry->counted != 0 && (entry->passThrough[1] == 0 || record->learnLimit == 0)) {
            // A learnt station is a forwarding entry of every instance.
            switchMacDelete(entry->mac, entry->vid & 0xFFF);
            switchPortStaticListUnlink(record, entry);
            if (record->learnedCount != 0)
                --record->learnedCount;
            switchPortCountedNodeRemove(record, entry->mac, static_cast<uint16_t>(entry->vid));
            switchStaticEntryGive(entry);
            removed = true;
        }
        entry = next;
    }
    if (removed)
        switchPortStaticListRenumber(record);
}

void switchPortIntrusionShow(uint32_t handle, absPortNumT port)
{
    const auto h = static_cast<utlPrintHandleT>(handle);
    const switchPortT *record = switchPortGet(port);
    if (record == nullptr)
        return;
    const uint32_t display = switchPortGetDisplayNum(port);
    if (record->intrusionCount == 0) {
        utlPrint(h, "Port %P -    no intrusions detected\r\n", display);
        return;
    }
    utlPrint(h, "Port %P -    %u intrusion(s) detected", display, record->intrusionCount);
    uint32_t shown = 0;
    for (void *head : record->addressHash) {
        for (auto *node = static_cast<const switchPortHashNodeT *>(head); node != nullptr; node = node->next) {
            if (node->kind != SWITCH_NODE_INTRUSION)
                continue;
            if (shown++ % INTRUSIONS_PER_LINE == 0)
                utlPrint(h, "\r\n    ");
            utlPrint(h, "%E  ", node->mac);
        }
    }
    utlPrint(h, "\r\n");
}

int32_t switchPortStaticMacReAdd(absPortNumT port, uint32_t mode)
{
    switchPortT *record = switchPortGet(port);
    if (record == nullptr || record->switchInstPt == nullptr)
        return SWITCH_OK;
    switchInstanceT *instance = record->switchInstPt;
    if (instance->rtn.macAdd == nullptr)
        return SWITCH_OK;
    for (const switchStaticAddrT *entry = record->staticList; entry != nullptr; entry = entry->next) {
        if (mode == 1 && entry->passThrough[0] == 1)
            continue;
        const int32_t result = instance->rtn.macAdd(instance, entry->mac, entry->vid & 0xFFF, port,
                                                    entry->passThrough[0],
                                                    entry->kind == SWITCH_STATIC_DISCARD ? 1 : 0, 0);
        if (result < 0)
            return result;
    }
    return SWITCH_OK;
}

void switchPortReset(absPortNumT port, uint32_t kind)
{
    switchPortT *record = switchPortGet(port);
    if (record == nullptr || record->switchInstPt == nullptr)
        return;
    switchInstanceT *instance = record->switchInstPt;
    // The member's counters start again from 0: its trunk keeps what it counted.
    switchTrunkMemberStatsRebase(port);
    if (instance->rtn.portReset != nullptr)
        instance->rtn.portReset(instance, record, kind);
    if (kind % 2 == 0)
        return;
    if (record->relearn != 0)
        clearLearnedState_f(record);
    else
        clearLearned_f(record);
}
