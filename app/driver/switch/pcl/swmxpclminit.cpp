// The allocator's start-up: a default action for every management
// instance, the last one made the kit's default PCE action, then the
// user-defined fields of the match-field codes loaded into the kit.
#include "swmxpclminit.h"

#include "swmxint.h"

namespace {

// The kit's answer of a default PCE action it already holds.
constexpr GT_STATUS DEFAULT_ACTION_ALREADY_SET = 0x11;

void defaultActionIdStore_f(uint32_t mgmtInst, uint32_t actionId)
{
    if (swmxPclMgmtDb_g != nullptr && mgmtInst < SWMX_PCL_MAX_MGMT_INST)
        swmxPclMgmtDb_g->instances[mgmtInst].pssProfileDefaultActionId = actionId;
}

}  // namespace

int32_t swmxPclAllocatorInit(uint32_t numMgmtInst)
{
    int32_t result = swmxPclAllocatorCreateDefaultActions(numMgmtInst);
    if (result < 0) {
        switchTraceError("swmxPclAllocatorInit: (%u) swmxPclAllocatorCreateDefaultActions failed\r\n", __LINE__);
        return result;
    }
    result = swmxPclAllocatorInitUserDefinedFields();
    if (result < 0) {
        switchTraceError("swmxPclAllocatorInit: (%u) swmxPclAllocatorInitUserDefinedFields failed\r\n", __LINE__);
        return result;
    }
    return SWMX_PCL_OK;
}

int32_t swmxPclAllocatorCreateDefaultActions(uint32_t numMgmtInst)
{
    swmxPclActionT action{};
    swmxPclActionSetDefault(&action);
    uint32_t lastId = SWMX_PCL_NO_ID;
    for (uint32_t mgmtInst = 0; mgmtInst < numMgmtInst; ++mgmtInst) {
        for (uint32_t device = 0; device < SWMX_MAX_DEVICES; ++device) {
            const swmxDynT *dyn = swmxDevTable[device];
            if (dyn == nullptr || dyn->pclMgmtInst != mgmtInst)
                continue;
            uint32_t actionId = SWMX_PCL_NO_ID;
            if (swmxPclAllocatorCreatePceAction(device, &action, &actionId) != SWMX_PCL_OK) {
                switchTraceError(
                    "swmxPclAllocatorCreateDefaultActions: (%u) swmxPclAllocatorCreatePceAction failed for mgmtInst %u.\r\n",
                    __LINE__, mgmtInst);
                return SWMX_PCL_UNSUPPORTED;
            }
            defaultActionIdStore_f(mgmtInst, actionId);
            lastId = actionId;
        }
    }
    if (lastId == SWMX_PCL_NO_ID)
        return SWMX_PCL_OK;
    const GT_STATUS status = gtPclDefaultPceActionSet(lastId);
    if (status != GT_OK && status != DEFAULT_ACTION_ALREADY_SET) {
        switchTraceError("swmxPclAllocatorCreateDefaultActions: (%u) gtPclDefaultPceActionSet failed for action ID %u.\r\n",
                         __LINE__, lastId);
        return SWMX_PCL_UNSUPPORTED;
    }
    swmxPclAllocTrace("swmxPclPssAction - Configured default action ID %u\r\n", lastId);
    return SWMX_PCL_OK;
}

int32_t swmxPclAllocatorInitUserDefinedFields()
{
    for (uint32_t row = 0; row < SWMX_PCL_UDF_ROWS; ++row) {
        const GT_STATUS status = gtPclSetUserDefinedField(KIT_PCL_UDF_FIRST + row, swmxPclUserDefField(row));
        if (status != GT_OK) {
            switchTraceError("swmxPclAllocatorInitUserDefinedFields (%u): failed to load user def field %u to PSS, rc %u\r\n",
                             __LINE__, row, status);
            return SWMX_PCL_UNSUPPORTED;
        }
    }
    return SWMX_PCL_OK;
}
