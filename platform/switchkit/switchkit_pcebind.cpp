// Binding of a port's logical interface: into a profile first, then to one
// PCL of that profile on the port's device; undone the other way round.
#include "switchkit_log.h"
#include "switchkit_pcestate.h"

GT_STATUS gtPclBindInterface2Profile(uint32_t profileId, uint16_t logicalIf, uint32_t reserved)
{
    switchKitCallScope call("gtPclBindInterface2Profile", {profileId, logicalIf, reserved});
    if (call.faulted())
        return call.faultStatus();
    uint8_t device = 0;
    uint8_t port = 0;
    if (!skPceLifDevice(logicalIf, &device, &port))
        return call.answer(GT_BAD_PARAM);
    skPceStateT &state = skPceState();
    std::lock_guard guard(state.lock);
    auto found = state.profiles.find(profileId);
    if (found == state.profiles.end())
        return call.answer(GT_NOT_FOUND);
    found->second.lifs.insert(logicalIf);
    return call.answer(GT_OK);
}

// Refused while the interface is bound to a PCL of the profile.
GT_STATUS gtPclUnBindInterface2Profile(uint32_t profileId, uint16_t logicalIf, uint32_t reserved)
{
    switchKitCallScope call("gtPclUnBindInterface2Profile", {profileId, logicalIf, reserved});
    if (call.faulted())
        return call.faultStatus();
    skPceStateT &state = skPceState();
    std::lock_guard guard(state.lock);
    auto found = state.profiles.find(profileId);
    if (found == state.profiles.end() || !found->second.lifs.contains(logicalIf))
        return call.answer(GT_NOT_FOUND);
    auto bound = state.lifPcl.find(logicalIf);
    if (bound != state.lifPcl.end() && state.pcls.at(bound->second).profileId == profileId)
        return call.answer(GT_BAD_STATE);
    found->second.lifs.erase(logicalIf);
    return call.answer(GT_OK);
}

// Refused when the interface is not in the PCL's profile, lies on another
// device or is bound to another PCL; binding it again to its PCL is no change.
GT_STATUS gtPclBind2LogicalIf(uint32_t pclId, uint16_t logicalIf, uint32_t reserved1, uint32_t reserved2)
{
    switchKitCallScope call("gtPclBind2LogicalIf", {pclId, logicalIf, reserved1, reserved2});
    if (call.faulted())
        return call.faultStatus();
    uint8_t device = 0;
    uint8_t port = 0;
    if (!skPceLifDevice(logicalIf, &device, &port))
        return call.answer(GT_BAD_PARAM);
    skPceStateT &state = skPceState();
    std::lock_guard guard(state.lock);
    auto found = state.pcls.find(pclId);
    if (found == state.pcls.end())
        return call.answer(GT_NOT_FOUND);
    skPcePclStateT &pcl = found->second;
    auto bound = state.lifPcl.find(logicalIf);
    if (pcl.device != device || !state.profiles.at(pcl.profileId).lifs.contains(logicalIf) ||
        (bound != state.lifPcl.end() && bound->second != pclId))
        return call.answer(GT_BAD_STATE);
    state.lifPcl[logicalIf] = pclId;
    pcl.lifs.insert(logicalIf);
    skPcePublishDevice(state, device);
    return call.answer(GT_OK);
}

GT_STATUS gtPclUnBind2LogicalIf(uint32_t pclId, uint16_t logicalIf, uint32_t reserved1, uint32_t reserved2)
{
    switchKitCallScope call("gtPclUnBind2LogicalIf", {pclId, logicalIf, reserved1, reserved2});
    if (call.faulted())
        return call.faultStatus();
    skPceStateT &state = skPceState();
    std::lock_guard guard(state.lock);
    auto bound = state.lifPcl.find(logicalIf);
    if (bound == state.lifPcl.end() || bound->second != pclId)
        return call.answer(GT_NOT_FOUND);
    skPcePclStateT &pcl = state.pcls.at(pclId);
    pcl.lifs.erase(logicalIf);
    state.lifPcl.erase(bound);
    skPcePublishDevice(state, pcl.device);
    return call.answer(GT_OK);
}

GT_STATUS gtPclGetLogicalIfBinding(uint16_t logicalIf, uint32_t *profileId, uint32_t *pclId)
{
    switchKitCallScope call("gtPclGetLogicalIfBinding", {logicalIf});
    if (call.faulted())
        return call.faultStatus();
    if (profileId == nullptr || pclId == nullptr)
        return call.answer(GT_BAD_PARAM);
    skPceStateT &state = skPceState();
    std::lock_guard guard(state.lock);
    *profileId = SK_PCE_NONE;
    *pclId = SK_PCE_NONE;
    auto bound = state.lifPcl.find(logicalIf);
    if (bound != state.lifPcl.end()) {
        *pclId = bound->second;
        *profileId = state.pcls.at(bound->second).profileId;
        return call.answer(GT_OK);
    }
    for (const auto &[id, profile] : state.profiles)
        if (profile.lifs.contains(logicalIf)) {
            *profileId = id;
            break;
        }
    return call.answer(GT_OK);
}
