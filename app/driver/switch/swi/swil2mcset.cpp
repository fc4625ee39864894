// The switch-wide chip settings: snooping status, the ring-protection
// control VLAN and the rate limits, each pushed into every instance in
// index order until the first failure; the chip layer's operations by
// default.
#include "swil2mc.h"
#include "swiprim.h"
#include "swiprimwalk.h"
#include "swmxip4hw.h"
#include "swmxtrap.h"

switchL2McChipOpsT switchL2McChipOps_g{swmxIgmpSnoopingStatusSet, swmxMLDSnoopingStatusSet, swmxZoltControlVlanEnable,
                                         swmxZoltControlVlanDisable};

namespace {

constexpr uint32_t NO_CHANGE = 0xFFFFFFFF;
constexpr uint32_t ZOLT_MASTER = 1;

// 1, or 0 at the first instance whose operation failed; nothing to call is success.
template <typename CallT>
uint32_t eachUntilFailure_f(CallT call)
{
    for (uint32_t index = 0; index < SWITCH_INST_MAX; ++index) {
        if (switchInstanceT *instance = switchWalkInstance(index); instance != nullptr && call(instance) < 0)
            return 0;
    }
    return 1;
}

uint32_t snooping_f(int32_t (*status)(switchInstanceT *, uint32_t), uint32_t on)
{
    if (status == nullptr)
        return 1;
    return eachUntilFailure_f([&](switchInstanceT *instance) { return status(instance, on); });
}

// Slot 149 of instances 0 to 3 in turn; the first non-zero answer.
template <typename CallT>
int32_t rateLimits_f(CallT call)
{
    for (uint32_t index = 0; index < SWITCH_INST_MAX; ++index) {
        switchInstanceT *instance = switchWalkInstance(index);
        if (instance == nullptr || instance->rtn.bcscRateLimitsSetAll == nullptr)
            continue;
        if (const int32_t result = call(instance); result != 0)
            return result;
    }
    return SWITCH_OK;
}

}  // namespace

uint32_t switchIgmpTrapState_g = 0;

uint32_t switchIgmpTrapOn()
{
    if (switchIgmpSnoopingEnableAll() == 0)
        return 0;
    switchIgmpTrapState_g = 1;
    return 1;
}

uint32_t switchIgmpTrapOff()
{
    if (switchIgmpSnoopingDisableAll() == 0)
        return 0;
    switchIgmpTrapState_g = 0;
    return 1;
}

uint32_t switchIgmpSnoopingEnableAll()
{
    return snooping_f(switchL2McChipOps_g.igmpSnoopingStatusSet, 1);
}

uint32_t switchIgmpSnoopingDisableAll()
{
    return snooping_f(switchL2McChipOps_g.igmpSnoopingStatusSet, 0);
}

uint32_t switchMldSnoopingEnableAll()
{
    return snooping_f(switchL2McChipOps_g.mldSnoopingStatusSet, 1);
}

uint32_t switchMldSnoopingDisableAll()
{
    return snooping_f(switchL2McChipOps_g.mldSnoopingStatusSet, 0);
}

uint32_t switchZoltControlVlanEnableAll(uint32_t mode, uint32_t vid, uint32_t handle)
{
    auto enable = switchL2McChipOps_g.zoltControlVlanEnable;
    if (enable == nullptr)
        return 1;
    for (uint32_t index = 0; index < SWITCH_INST_MAX; ++index) {
        switchInstanceT *instance = switchWalkInstance(index);
        if (instance == nullptr)
            continue;
        const int32_t result = enable(instance, mode == ZOLT_MASTER ? 1 : 0, vid);
        if (result >= 0)
            continue;
        const uint32_t number = result == -299 ? SWITCH_MSG_PCL_FULL : SWITCH_MSG_INTERNAL;
        utlMsgPrint(static_cast<utlPrintHandleT>(handle),
                    utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, SWITCH_MODULE_ID, number));
        return 0;
    }
    return 1;
}

uint32_t switchZoltControlVlanDisableAll(uint32_t vid, uint32_t handle)
{
    auto disable = switchL2McChipOps_g.zoltControlVlanDisable;
    if (disable == nullptr)
        return 1;
    for (uint32_t index = 0; index < SWITCH_INST_MAX; ++index) {
        switchInstanceT *instance = switchWalkInstance(index);
        if (instance == nullptr || disable(instance, vid) >= 0)
            continue;
        utlMsgPrint(static_cast<utlPrintHandleT>(handle),
                    utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, SWITCH_MODULE_ID, SWITCH_MSG_INTERNAL));
        return 0;
    }
    return 1;
}

int32_t switchRateLimitSetAll(uint32_t limit)
{
    return rateLimits_f([&](switchInstanceT *instance) {
        return instance->rtn.bcscRateLimitsSetAll(instance, nullptr, NO_CHANGE, limit, NO_CHANGE, 0);
    });
}

int32_t switchRateLimitSetAll2(uint32_t limit)
{
    return rateLimits_f([&](switchInstanceT *instance) {
        return instance->rtn.bcscRateLimitsSetAll(instance, nullptr, NO_CHANGE, NO_CHANGE, limit, 0);
    });
}

int32_t switchPortMapRateLimitSet(const switchPortMapT *map, uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return rateLimits_f([&](switchInstanceT *instance) {
        const uint32_t *pair = &map->word[2 * instance->index];
        if (pair[0] == 0 && pair[1] == 0)
            return SWITCH_OK;
        return instance->rtn.bcscRateLimitsSetAll(instance, pair, a, b, c, d);
    });
}
