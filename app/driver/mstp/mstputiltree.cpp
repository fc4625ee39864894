// What the per-tree machines share: the walk over the MSTIs and the run of
// one machine of a tree port.
#include "mstpmachint.h"
#include "mstptreeint.h"

namespace {

constexpr uint32_t STEP_LIMIT = 64;

}  // namespace

uint32_t mstpMstiIdsGet(uint32_t *ids)
{
    uint32_t count = 0;
    if (mstpBridge_g.mstiList == nullptr)
        return 0;
    utlListIterT it{};
    for (utlListIterInit(&it, mstpBridge_g.mstiList); utlListIterValid(&it) && count < MSTP_MSTI_MAX;) {
        const auto *msti = reinterpret_cast<const mstpTreeT *>(utlListIterGet(&it));
        ids[count++] = msti->mstiId;
    }
    return count;
}

uint32_t mstpTreeMachineStep(uint32_t treeId, absPortNumT port, uint32_t firstState, mstpTreeEnterFnT enter,
                             mstpTreeTransitionFnT transition)
{
    if (mstpTreePortCtxGet(treeId, port).tree == nullptr)
        return 0;
    if (mstpBeginGet() != 0)
        return enter(treeId, port, firstState);
    uint32_t bits = 0;
    for (uint32_t step = 0; step < STEP_LIMIT; ++step) {
        const uint32_t next = transition(treeId, port);
        if (mstpStateIndex(next) == 0)
            break;
        bits |= enter(treeId, port, next);
    }
    return bits;
}
