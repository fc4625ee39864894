// The trees of the configuration model: MSTI creation and destruction, the
// bridge priority of a tree, the trees' STP indexes and their topology
// change records.
#include <cstring>

#include "garp.h"
#include "mstpint.h"
#include "mstpsvcint.h"
#include "stp.h"
#include "swiprim.h"
#include "sys.h"

namespace {

constexpr uint16_t PRIORITY_MASK = 0xF000;
constexpr uint32_t UPTIME_TICKS_PER_SECOND = 100;

// Gives the MSTI's port records back (their debug timers stopped) and the record itself.
void mstiRecordsRelease_f(mstpTreeT *msti)
{
    for (mstpTreePortT *&treePort : msti->ports) {
        if (treePort == nullptr)
            continue;
        utlTimerStop(&treePort->vars.debug.timer);
        std::memset(treePort, 0, sizeof(*treePort));
        utlFreeListPut(&mstpBridge_g.mstiPortFree, treePort);
        treePort = nullptr;
    }
    std::memset(msti, 0, sizeof(*msti));
    utlFreeListPut(&mstpBridge_g.mstiFree, msti);
}

void priorityPut_f(mstpBridgeIdT *id, uint16_t priority)
{
    mstpPut16(id->priority, priority);
}

}  // namespace

uint32_t mstpMstiCreate(uint32_t mstiId, uint16_t priority)
{
    if (mstiId == MSTP_CIST_ID || mstiId > MSTP_TREE_ID_MAX)
        return MSTP_CREATE_BAD_ID;
    if (mstpMstiExists(mstiId) != 0)
        return MSTP_CREATE_EXISTS;
    // The count first: a 65th MSTI never touches the STP index table.
    if (mstpMstiCount() >= MSTP_MSTI_MAX)
        return MSTP_CREATE_LIMIT;
    if (stpIndexAllUsed() != 0)
        return MSTP_CREATE_NO_INDEX;
    auto *msti = static_cast<mstpTreeT *>(utlFreeListGetZeroed(&mstpBridge_g.mstiFree));
    msti->mstiId = mstiId;
    msti->stpIndex = stpIndexAllocate();
    utlListAdd(mstpBridge_g.mstiList, reinterpret_cast<uintptr_t>(msti));
    mstpMstiInit(msti);
    switchPortMapT all{};
    for (mstpPortT *record : mstpBridge_g.ports) {
        if (record == nullptr)
            continue;
        auto *treePort = static_cast<mstpTreePortT *>(utlFreeListGetZeroed(&mstpBridge_g.mstiPortFree));
        mstpMstiPortInit(msti, treePort, record->port);
        msti->ports[record->port] = treePort;
        switchPortMapAddPort(&all, record->port);
    }
    mstpTreeBridgePrioritySet(mstiId, priority);
    switchStpCreate(msti->stpIndex);
    char name[MSTP_TREE_NAME_SIZE];
    mstpTreeNameGet(mstiId, name);
    garpRegisterStp(name);
    garpGvrStpMovePorts(nullptr, name, nullptr, &all);
    if (mstpBridge_g.enabled != 0)
        mstpStopRestart();
    return MSTP_CREATE_OK;
}

uint32_t mstpMstiDestroy(uint32_t mstiId)
{
    mstpTreeT *msti = mstpMstiFind(mstiId);
    if (msti == nullptr)
        return 0;
    // The kit group and the GVRP application go before the VID check:
    // callers make sure that no VID maps to the MSTI.
    switchStpDestroy(msti->stpIndex);
    char name[MSTP_TREE_NAME_SIZE];
    mstpTreeNameGet(mstiId, name);
    garpGvrStpDestroy(name);
    if (mstpVlanMapMstiUnused(mstiId) == 0)
        return 0;
    utlListFindRemove(mstpBridge_g.mstiList, mstiId);
    stpIndexFree(msti->stpIndex);
    mstiRecordsRelease_f(msti);
    if (mstpBridge_g.enabled != 0)
        mstpStopRestart();
    return 1;
}

uint32_t mstpTreeBridgePrioritySet(uint32_t tree, uint16_t priority)
{
    mstpTreeT *record = mstpTreeGet(tree);
    if (record == nullptr)
        return 0;
    const auto rounded = static_cast<uint16_t>(priority & PRIORITY_MASK);
    priorityPut_f(&record->bridgeId, rounded);
    if (tree == MSTP_CIST_ID)
        priorityPut_f(&record->bridgePriority.rootId, rounded);
    priorityPut_f(&record->bridgePriority.regionalRootId, rounded);
    priorityPut_f(&record->bridgePriority.designatedBridgeId, rounded);
    // No role selection runs while MSTP is disabled: the bridge stays its
    // own root, with its new priority.
    if (mstpBridge_g.enabled == 0)
        record->rootPriority = record->bridgePriority;
    return 1;
}

uint32_t mstpTreeStpIndexGet(uint32_t tree)
{
    const mstpTreeT *record = mstpTreeGet(tree);
    return record != nullptr ? record->stpIndex : STP_INDEX_NONE;
}

uint32_t mstpStpIndexTreeGet(uint32_t stpIndex, uint32_t *tree)
{
    if (stpIndex == mstpBridge_g.cist.stpIndex) {
        *tree = MSTP_CIST_ID;
        return 1;
    }
    for (const mstpTreeT *msti = mstpMstiNext(nullptr); msti != nullptr; msti = mstpMstiNext(msti)) {
        if (msti->stpIndex == stpIndex) {
            *tree = msti->mstiId;
            return 1;
        }
    }
    return 0;
}

mstpTopologyChangeT *mstpTreeTopologyChangeGet(uint32_t tree)
{
    mstpTreeT *record = mstpTreeGet(tree);
    return record != nullptr ? &record->topologyChange : nullptr;
}

uint32_t mstpTreeTopologyChangeSet(uint32_t tree)
{
    mstpTopologyChangeT *change = mstpTreeTopologyChangeGet(tree);
    if (change == nullptr)
        return 0;
    change->current = 1;
    ++change->count;
    change->lastChange = sysUptimeTicksGet() / UPTIME_TICKS_PER_SECOND;
    return 1;
}

uint32_t mstpTreeTopologyChangeFlagClear(uint32_t tree)
{
    mstpTopologyChangeT *change = mstpTreeTopologyChangeGet(tree);
    if (change == nullptr)
        return 0;
    change->current = 0;
    return 1;
}

uint32_t mstpTreeTopologyChangeClear(uint32_t tree)
{
    mstpTopologyChangeT *change = mstpTreeTopologyChangeGet(tree);
    if (change == nullptr)
        return 0;
    *change = mstpTopologyChangeT{};
    return 1;
}
