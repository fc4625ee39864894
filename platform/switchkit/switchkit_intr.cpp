// Interrupt trees, the scan, the pending lists and the default handlers.
#include "switchkit_intr.h"

#include <atomic>

#include "switchkit_int.h"
#include "switchkit_log.h"

namespace {

// Priority levels: receive errors first, then address updates, receive
// queues (each taken for a quota of handler calls), then the rest.
constexpr uint8_t LEVEL_RX_ERROR = 0;
constexpr uint8_t LEVEL_AU = 1;
constexpr uint8_t LEVEL_RX = 2;
constexpr uint8_t LEVEL_OTHER = 3;
constexpr std::array<uint8_t, 4> levelQuota_f = {0, 0, 16, 0};

constexpr uint32_t LINK_CAUSE_TWIST_D12 = 0x8B;
constexpr uint32_t LINK_CAUSE_TIGER12 = 0xAB;
constexpr uint32_t LINK_CAUSE_10G = 0xBB;

void NodeFill(kitIntNodeT &node, uint8_t device, uint8_t family, uint32_t cause, const switchKitFamilyT *row)
{
    node = {};
    node.device = device;
    node.family = family;
    node.cause = cause;
    node.handler = coreIntEventHandler;
    node.postHandler = coreIntPostHandler;
    node.level = LEVEL_OTHER;
    if (row == nullptr)
        return;
    if (cause == row->auCause) {
        node.handler = coreIntAuHandler;
        node.level = LEVEL_AU;
    } else if (cause >= row->rxCause && cause < row->rxCause + SWITCHKIT_CPU_QUEUES) {
        node.handler = coreIntRxHandler;
        node.queue = static_cast<uint8_t>(cause - row->rxCause);
        node.level = LEVEL_RX;
    } else if (cause >= row->rxErrorCause && cause < row->rxErrorCause + SWITCHKIT_CPU_QUEUES) {
        node.queue = static_cast<uint8_t>(cause - row->rxErrorCause);
        node.level = LEVEL_RX_ERROR;
    } else if (cause >= row->txCause && cause < row->txCause + SWITCHKIT_CPU_QUEUES) {
        node.handler = coreIntTxHandler;
        node.queue = static_cast<uint8_t>(cause - row->txCause);
    }
}

GT_STATUS FaEventHandler(kitIntNodeT *node)
{
    swmxIntEventT event{0, node->cause};
    if (SwitchKitHost().faEventHook != nullptr)
        SwitchKitHost().faEventHook(node->device, &event);
    return GT_OK;
}

// The host's interrupt lock around the pending lists (the lock is
// recursive: callers that already hold it may call in).
class hostIntLockT {
  public:
    hostIntLockT()
    {
        if (SwitchKitHost().intLockUnlock != nullptr)
            SwitchKitHost().intLockUnlock(0, &key_);
    }
    hostIntLockT(const hostIntLockT &) = delete;
    hostIntLockT &operator=(const hostIntLockT &) = delete;
    ~hostIntLockT()
    {
        if (SwitchKitHost().intLockUnlock != nullptr)
            SwitchKitHost().intLockUnlock(1, &key_);
    }

  private:
    uint32_t key_ = 0;
};

void LineRaise(uint8_t device)
{
    if (SwitchKitHost().lineRaise != nullptr)
        SwitchKitHost().lineRaise(device);
}

uint32_t IntScan(uint8_t device, uint8_t schedulerId)
{
    kitDevStateT *state = kitDevState(device);
    if (state == nullptr || schedulerId != SWITCHKIT_SCHED_PP)
        return 0;
    std::array<kitIntNodeT *, 32> marked{};
    uint32_t count = 0;
    bool any = false;
    {
        std::lock_guard guard(state->intLock);
        for (uint32_t cause = 0; cause < state->nodes.size(); ++cause) {
            if (state->causeSet[cause] == 0 || state->causeMasked[cause] != 0)
                continue;
            state->causeSet[cause] = 0;
            state->causeMasked[cause] = 1;
            kitIntNodeT &node = state->nodes[cause];
            if (!node.pending)
                node.state = 0;
            node.pending = true;
            any = true;
            if (node.secondCallback != nullptr && count < marked.size())
                marked[count++] = &node;
        }
    }
    for (uint32_t i = 0; i < count; ++i)
        marked[i]->secondCallback(device, marked[i]->cause);
    return any ? 1 : 0;
}

}  // namespace

GT_STATUS coreIntTreeInit(uint8_t device, uint16_t pciDeviceId)
{
    switchKitCallScope call("coreIntTreeInit", {device, pciDeviceId});
    if (call.faulted())
        return call.faultStatus();
    kitDevStateT *state = kitDevState(device);
    if (state == nullptr)
        return call.answer(GT_BAD_PARAM);
    return call.answer(kitDevIntTreeBuild(device, pciDeviceId));
}

GT_STATUS kitDevIntTreeBuild(uint8_t device, uint16_t pciDeviceId)
{
    kitDevStateT *state = kitDevState(device);
    if (state == nullptr)
        return GT_BAD_PARAM;
    const switchKitFamilyT *row = SwitchKitFamilyFind(pciDeviceId);
    if (row == nullptr)
        return GT_FAIL;
    std::lock_guard guard(state->intLock);
    state->nodes.assign(row->causeCount, kitIntNodeT{});
    state->causeSet.assign(row->causeCount, 0);
    state->causeMasked.assign(row->causeCount, 0);
    for (uint32_t cause = 0; cause < row->causeCount; ++cause)
        NodeFill(state->nodes[cause], device, row->intFamily, cause, row);
    return GT_OK;
}

GT_STATUS coreIntNodesGet(uint8_t device, kitIntNodeT **nodes, uint32_t *count)
{
    kitDevStateT *state = kitDevState(device);
    if (state == nullptr || nodes == nullptr || count == nullptr || state->nodes.empty())
        return GT_BAD_PARAM;
    *nodes = state->nodes.data();
    *count = static_cast<uint32_t>(state->nodes.size());
    return GT_OK;
}

kitIntNodeT *coreIntNodeGet(uint8_t device, uint32_t cause)
{
    kitDevStateT *state = kitDevState(device);
    if (state == nullptr || cause >= state->nodes.size())
        return nullptr;
    return &state->nodes[cause];
}

GT_STATUS coreFaIntNodesInit(uint8_t faDevice, uint32_t kind)
{
    switchKitCallScope call("coreFaIntNodesInit", {faDevice, kind});
    if (call.faulted())
        return call.faultStatus();
    if (kind > 3)
        return call.answer(GT_FAIL);
    if (faDevice >= SWITCHKIT_DEVICE_SLOTS)
        return call.answer(GT_BAD_PARAM);
    kitDevStateT &state = kitDevStateSlot(faDevice);
    std::lock_guard guard(state.intLock);
    state.faNodes.assign(SWITCHKIT_FA_NODES, kitIntNodeT{});
    for (uint32_t cause = 0; cause < SWITCHKIT_FA_NODES; ++cause) {
        NodeFill(state.faNodes[cause], faDevice, 0, cause, nullptr);
        state.faNodes[cause].handler = FaEventHandler;
    }
    return call.answer(GT_OK);
}

GT_STATUS coreFaIntNodesGet(uint8_t faDevice, kitIntNodeT **nodes, uint32_t *count)
{
    if (faDevice >= SWITCHKIT_DEVICE_SLOTS || nodes == nullptr || count == nullptr)
        return GT_BAD_PARAM;
    kitDevStateT &state = kitDevStateSlot(faDevice);
    if (state.faNodes.empty())
        return GT_BAD_PARAM;
    *nodes = state.faNodes.data();
    *count = static_cast<uint32_t>(state.faNodes.size());
    return GT_OK;
}

GT_STATUS coreIntRoutineSet(uint8_t device, void (*routine)(uintptr_t), uintptr_t parameter)
{
    switchKitCallScope call("coreIntRoutineSet", {device});
    if (call.faulted())
        return call.faultStatus();
    if (device >= SWITCHKIT_DEVICE_SLOTS)
        return call.answer(GT_BAD_PARAM);
    kitDevStateT &state = kitDevStateSlot(device);
    state.intRoutine = routine;
    state.intParameter = parameter;
    return call.answer(GT_OK);
}

GT_STATUS coreIntConnect(uint8_t device)
{
    switchKitCallScope call("coreIntConnect", {device});
    if (call.faulted())
        return call.faultStatus();
    if (device >= SWITCHKIT_DEVICE_SLOTS || kitDevStateSlot(device).intRoutine == nullptr)
        return call.answer(GT_BAD_PARAM);
    const switchKitHostT &host = SwitchKitHost();
    if (host.intConnect == nullptr || host.intEnable == nullptr)
        return call.answer(GT_NOT_INITIALIZED);
    kitDevStateT &state = kitDevStateSlot(device);
    GT_STATUS status = host.intConnect(device, state.intRoutine, state.intParameter);
    if (status == GT_OK)
        status = host.intEnable(device);
    return call.answer(status);
}

kitIntScanRoutineT coreIntScanRoutineGet()
{
    return IntScan;
}

GT_STATUS coreIntPendingTake(uint8_t schedulerId, kitIntNodeT **node, uint8_t *quota, uint8_t *level)
{
    if (node == nullptr || quota == nullptr || level == nullptr)
        return GT_BAD_PARAM;
    if (schedulerId != SWITCHKIT_SCHED_PP)
        return GT_NO_MORE;
    hostIntLockT hostLock;
    kitIntNodeT *best = nullptr;
    kitDevStateT *bestState = nullptr;
    for (uint8_t d = 0; d < SWITCHKIT_DEVICE_SLOTS; ++d) {
        kitDevStateT *state = kitDevState(d);
        if (state == nullptr)
            continue;
        std::lock_guard guard(state->intLock);
        for (kitIntNodeT &candidate : state->nodes)
            if (candidate.pending && candidate.state != SWITCHKIT_NODE_SKIP &&
                (best == nullptr || candidate.level < best->level)) {
                best = &candidate;
                bestState = state;
            }
    }
    if (best == nullptr)
        return GT_NO_MORE;
    std::lock_guard guard(bestState->intLock);
    best->inHand = true;
    best->remainingQuota = levelQuota_f[best->level];
    std::atomic_ref<uint32_t>(best->again).store(0);
    *node = best;
    *quota = levelQuota_f[best->level];
    *level = best->level;
    return GT_OK;
}

GT_STATUS coreIntNodeRemove(kitIntNodeT *node)
{
    if (node == nullptr)
        return GT_BAD_PARAM;
    kitDevStateT *state = kitDevState(node->device);
    if (state == nullptr)
        return GT_BAD_PARAM;
    hostIntLockT hostLock;
    std::lock_guard guard(state->intLock);
    node->pending = false;
    node->inHand = false;
    node->state = SWITCHKIT_NODE_REMOVED;
    return GT_OK;
}

void coreIntPostHandler(kitIntNodeT *node)
{
    kitDevStateT *state = node != nullptr ? kitDevState(node->device) : nullptr;
    if (state == nullptr || node->cause >= state->causeMasked.size())
        return;
    bool raise;
    {
        std::lock_guard guard(state->intLock);
        state->causeMasked[node->cause] = 0;
        raise = state->causeSet[node->cause] != 0;
    }
    if (raise)
        LineRaise(node->device);
}

GT_STATUS coreIntCauseMaskSet(uint8_t device, uint32_t cause, bool masked)
{
    kitDevStateT *state = kitDevState(device);
    if (state == nullptr || cause >= state->causeMasked.size())
        return GT_BAD_PARAM;
    bool raise;
    {
        std::lock_guard guard(state->intLock);
        state->causeMasked[cause] = masked ? 1 : 0;
        raise = !masked && state->causeSet[cause] != 0;
    }
    if (raise)
        LineRaise(device);
    return GT_OK;
}

bool SwitchKitCauseIsSet(uint8_t device, uint32_t cause)
{
    kitDevStateT *state = kitDevState(device);
    if (state == nullptr)
        return false;
    std::lock_guard guard(state->intLock);
    return cause < state->causeSet.size() && state->causeSet[cause] != 0;
}

void SwitchKitCauseRaise(uint8_t device, uint32_t cause)
{
    kitDevStateT *state = kitDevState(device);
    if (state == nullptr)
        return;
    bool raise;
    {
        std::lock_guard guard(state->intLock);
        if (cause >= state->causeSet.size())
            return;
        state->causeSet[cause] = 1;
        kitIntNodeT &node = state->nodes[cause];
        if (node.inHand)
            std::atomic_ref<uint32_t>(node.again).store(1);
        raise = state->causeMasked[cause] == 0;
    }
    if (raise)
        LineRaise(device);
}

GT_STATUS coreIntEventHandler(kitIntNodeT *node)
{
    if (node == nullptr)
        return GT_BAD_PARAM;
    swmxIntEventT event{node->family, node->cause};
    if (SwitchKitHost().ppEventHook != nullptr)
        SwitchKitHost().ppEventHook(node->device, &event);
    return GT_OK;
}

bool SwitchKitLinkCauseGet(uint8_t device, uint8_t port, uint32_t *cause)
{
    const switchKitDeviceT *record = SwitchKitDeviceGet(device);
    if (record == nullptr || cause == nullptr || port >= record->portCount)
        return false;
    switch (record->intFamily) {
    case 0x02:
        *cause = LINK_CAUSE_TWIST_D12 + port;
        return true;
    case 0x0E:
        *cause = LINK_CAUSE_TIGER12 + port;
        return true;
    case 0x10:
        *cause = LINK_CAUSE_10G;
        return true;
    default:
        return false;
    }
}
