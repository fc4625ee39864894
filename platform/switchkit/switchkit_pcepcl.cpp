// PCLs of the policy engine: a run of PCEs of a device's search memory on
// one profile, made by first fit and given back whole.
#include <algorithm>

#include "switchkit_log.h"
#include "switchkit_pcestate.h"

GT_STATUS gtPclCreatePcl(uint8_t device, uint32_t profileId, uint32_t size, uint32_t *pclId)
{
    switchKitCallScope call("gtPclCreatePcl", {device, profileId, size});
    if (call.faulted())
        return call.faultStatus();
    const kitPclMemoryConfigT *memory = skPceMemoryOf(device);
    if (memory == nullptr || pclId == nullptr || size == 0 || size % memory->blockSize != 0)
        return call.answer(GT_BAD_PARAM);
    skPceStateT &state = skPceState();
    std::lock_guard guard(state.lock);
    if (!state.profiles.contains(profileId))
        return call.answer(GT_NOT_FOUND);
    if (skPcePclsByPlace(state, device).size() >= memory->maxPcls)
        return call.answer(GT_NO_RESOURCE);
    const uint32_t place = skPceFreeRunFind(state, device, size);
    const uint32_t maxPcls = skPceMaxPcls();
    uint32_t id = 0;
    while (id < maxPcls && state.pcls.contains(id))
        id++;
    if (place == SK_PCE_NONE || id == maxPcls)
        return call.answer(GT_NO_RESOURCE);
    skPcePclStateT &pcl = state.pcls[id];
    pcl.device = device;
    pcl.profileId = profileId;
    pcl.size = size;
    pcl.firstPce = place;
    pcl.pces.assign(size, std::nullopt);
    *pclId = id;
    call.argsSet({device, profileId, size, id});
    skPcePublishDevice(state, device);
    return call.answer(GT_OK);
}

GT_STATUS gtPclRemovePcl(uint32_t pclId)
{
    switchKitCallScope call("gtPclRemovePcl", {pclId});
    if (call.faulted())
        return call.faultStatus();
    return skPceOnPcl(call, pclId, [&](skPceStateT &state, skPcePclStateT &pcl) {
        if (!pcl.lifs.empty())
            return GT_BAD_STATE;
        const uint8_t device = pcl.device;
        state.pcls.erase(pclId);
        skPcePublishDevice(state, device);
        return GT_OK;
    });
}

// defaultPcl is 1 for a PCL that holds a valid PCE of the default type.
GT_STATUS gtPclGetPclInfo(uint32_t pclId, uint32_t *profileId, uint32_t *size, uint32_t *device, uint32_t *defaultPcl,
                          uint32_t *firstPce)
{
    switchKitCallScope call("gtPclGetPclInfo", {pclId});
    if (call.faulted())
        return call.faultStatus();
    if (profileId == nullptr || size == nullptr || device == nullptr || defaultPcl == nullptr || firstPce == nullptr)
        return call.answer(GT_BAD_PARAM);
    skPceStateT &state = skPceState();
    std::lock_guard guard(state.lock);
    auto found = state.pcls.find(pclId);
    if (found == state.pcls.end())
        return call.answer(GT_NO_MORE);
    const skPcePclStateT &pcl = found->second;
    *profileId = pcl.profileId;
    *size = pcl.size;
    *device = pcl.device;
    *defaultPcl = std::any_of(pcl.pces.begin(), pcl.pces.end(),
                              [](const auto &pce) { return pce.has_value() && pce->pktType == KIT_PCE_PKT_DEFAULT; })
                      ? 1
                      : 0;
    *firstPce = pcl.firstPce;
    return call.answer(GT_OK);
}
