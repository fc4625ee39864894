// Actions of the policy engine: what a matching PCE does with a frame,
// with its outLif and traffic-conditioner bindings, and the default PCE
// action of the ports bound to no PCL.
#include "switchkit_int.h"
#include "switchkit_log.h"
#include "switchkit_pcestate.h"
#include "switchkit_tcmstate.h"

namespace {

constexpr uint32_t MAX_DSCP = 63;
constexpr uint32_t MAX_PRIORITY = 7;
constexpr uint32_t MAX_DROP_PRECEDENCE = 2;

bool flag(uint32_t word)
{
    return word <= 1;
}

bool requestValid(const kitActionRequestT &r)
{
    return flag(r.drop) && flag(r.trapToCpu) && !(r.drop != 0 && r.trapToCpu != 0) && flag(r.mirrorToCpu) &&
           flag(r.mirrorToAnalyzer) && r.markCmd <= KIT_ACTION_MARK_FRAME_DSCP && flag(r.markDscp) && r.dscp <= MAX_DSCP &&
           flag(r.markUserPriority) && r.userPriority <= MAX_PRIORITY && flag(r.markTrafficClass) &&
           r.trafficClass <= MAX_PRIORITY && flag(r.markDropPrecedence) && r.dropPrecedence <= MAX_DROP_PRECEDENCE &&
           flag(r.setAuxIndex);
}

// The request as the kit keeps it: the caller's words, the kit's own
// words 0 but the first, which holds the action's id.
kitActionRequestT kept(const kitActionRequestT &request, uint32_t actionId)
{
    kitActionRequestT words = request;
    words.kitWord4 = actionId;
    words.kitWords14 = {};
    words.kitWords20 = {};
    return words;
}

kitActionInfoT infoOf(const skPceActionStateT &action)
{
    kitActionInfoT info{};
    info.request = action.request;
    info.trafficCondBound = action.trafficCondBound;
    info.trafficCondId = action.trafficCondId;
    info.redirectCmd = action.redirectCmd;
    info.outLifIndex = action.outLifIndex;
    return info;
}

bool actionUsed(const skPceStateT &state, uint32_t actionId)
{
    if (state.defaultActionId == actionId)
        return true;
    for (const auto &[id, profile] : state.profiles)
        for (uint32_t used : profile.defaultAction)
            if (used == actionId)
                return true;
    for (const auto &[id, pcl] : state.pcls)
        for (const auto &pce : pcl.pces)
            if (pce.has_value() && pce->actionId == actionId)
                return true;
    return false;
}

GT_STATUS walkAnswer(switchKitCallScope &call, const skPceStateT &state,
                     std::map<uint32_t, skPceActionStateT>::const_iterator at, uint32_t *actionId,
                     kitActionInfoT *info)
{
    if (at == state.actions.end())
        return call.answer(GT_NO_MORE);
    *actionId = at->first;
    *info = infoOf(at->second);
    return call.answer(GT_OK);
}

// Runs a call's `body` (state, action) on its action under the engine's
// lock and answers its status, publishing every device after a change;
// GT_NOT_FOUND when the kit has no such action.
template <typename F>
GT_STATUS onAction(switchKitCallScope &call, uint32_t actionId, F body)
{
    skPceStateT &state = skPceState();
    std::lock_guard guard(state.lock);
    auto found = state.actions.find(actionId);
    if (found == state.actions.end())
        return call.answer(GT_NOT_FOUND);
    const GT_STATUS status = body(state, found->second);
    if (status == GT_OK)
        skPcePublishAll(state);
    return call.answer(status);
}

}  // namespace

GT_STATUS gtActionCreateAction(const kitActionRequestT *request, uint32_t *actionId)
{
    switchKitCallScope call("gtActionCreateAction", {},
                            SwitchKitBytesAt(request, sizeof(kitActionRequestT)));
    if (call.faulted())
        return call.faultStatus();
    if (request == nullptr || actionId == nullptr || !requestValid(*request))
        return call.answer(GT_BAD_PARAM);
    skPceStateT &state = skPceState();
    std::lock_guard guard(state.lock);
    uint32_t id = 0;
    while (id < KIT_MAX_ACTIONS && state.actions.contains(id))
        id++;
    if (id == KIT_MAX_ACTIONS)
        return call.answer(GT_NO_RESOURCE);
    state.actions[id] = skPceActionStateT{kept(*request, id), 0, 0, 0, 0, 0};
    *actionId = id;
    call.argsSet({id});
    skPcePublishAll(state);
    return call.answer(GT_OK);
}

GT_STATUS gtActionUpdateAction(uint32_t actionId, const kitActionRequestT *request)
{
    switchKitCallScope call("gtActionUpdateAction", {actionId},
                            SwitchKitBytesAt(request, sizeof(kitActionRequestT)));
    if (call.faulted())
        return call.faultStatus();
    if (request == nullptr || !requestValid(*request))
        return call.answer(GT_BAD_PARAM);
    return onAction(call, actionId, [&](skPceStateT &, skPceActionStateT &action) {
        action.request = kept(*request, actionId);
        return GT_OK;
    });
}

// The action goes with its bindings.
GT_STATUS gtActionRemoveAction(uint32_t actionId)
{
    switchKitCallScope call("gtActionRemoveAction", {actionId});
    if (call.faulted())
        return call.faultStatus();
    return onAction(call, actionId, [&](skPceStateT &state, skPceActionStateT &) {
        if (actionUsed(state, actionId))
            return GT_BAD_STATE;
        state.actions.erase(actionId);
        return GT_OK;
    });
}

GT_STATUS gtActionGetAction(uint32_t actionId, kitActionInfoT *info)
{
    switchKitCallScope call("gtActionGetAction", {actionId});
    if (call.faulted())
        return call.faultStatus();
    if (info == nullptr)
        return call.answer(GT_BAD_PARAM);
    skPceStateT &state = skPceState();
    std::lock_guard guard(state.lock);
    auto found = state.actions.find(actionId);
    if (found == state.actions.end())
        return call.answer(GT_NOT_FOUND);
    *info = infoOf(found->second);
    return call.answer(GT_OK);
}

GT_STATUS gtActionGetFirst(uint32_t *actionId, kitActionInfoT *info)
{
    switchKitCallScope call("gtActionGetFirst", {});
    if (call.faulted())
        return call.faultStatus();
    if (actionId == nullptr || info == nullptr)
        return call.answer(GT_BAD_PARAM);
    skPceStateT &state = skPceState();
    std::lock_guard guard(state.lock);
    return walkAnswer(call, state, state.actions.cbegin(), actionId, info);
}

GT_STATUS gtActionGetNext(uint32_t *actionId, kitActionInfoT *info)
{
    switchKitCallScope call("gtActionGetNext", {actionId != nullptr ? *actionId : 0});
    if (call.faulted())
        return call.faultStatus();
    if (actionId == nullptr || info == nullptr)
        return call.answer(GT_BAD_PARAM);
    skPceStateT &state = skPceState();
    std::lock_guard guard(state.lock);
    return walkAnswer(call, state, state.actions.upper_bound(*actionId), actionId, info);
}

// Binding again replaces the outLif; unbinding names the one bound.
GT_STATUS gtActionBindOutlif(uint32_t actionId, uint32_t outLifIndex, uint32_t bind)
{
    switchKitCallScope call("gtActionBindOutlif", {actionId, outLifIndex, bind});
    if (call.faulted())
        return call.faultStatus();
    if (bind > 1)
        return call.answer(GT_BAD_PARAM);
    return onAction(call, actionId, [&](skPceStateT &, skPceActionStateT &action) {
        if (bind == 1) {
            if (!kitDevModel().outLifs.contains(outLifIndex))
                return GT_NOT_FOUND;
            action.redirectCmd = 2;
            action.outLifIndex = outLifIndex;
        } else {
            if (action.redirectCmd != 2 || action.outLifIndex != outLifIndex)
                return GT_NOT_FOUND;
            action.redirectCmd = 0;
            action.outLifIndex = 0;
        }
        return GT_OK;
    });
}

GT_STATUS gtcmBindTrafficCondToAction(uint32_t actionId, uint8_t device, uint32_t trafficCondId, uint32_t bind)
{
    switchKitCallScope call("gtcmBindTrafficCondToAction", {actionId, device, trafficCondId, bind});
    if (call.faulted())
        return call.faultStatus();
    if (bind > 1)
        return call.answer(GT_BAD_PARAM);
    return onAction(call, actionId, [&](skPceStateT &, skPceActionStateT &action) {
        if (bind == 1) {
            if (!skTcExists(device, trafficCondId))
                return GT_NOT_FOUND;
            action.trafficCondBound = 1;
            action.trafficCondDevice = device;
            action.trafficCondId = trafficCondId;
        } else {
            if (action.trafficCondBound == 0 || action.trafficCondDevice != device ||
                action.trafficCondId != trafficCondId)
                return GT_NOT_FOUND;
            action.trafficCondBound = 0;
            action.trafficCondDevice = 0;
            action.trafficCondId = 0;
        }
        return GT_OK;
    });
}

GT_STATUS gtPclDefaultPceActionSet(uint32_t actionId)
{
    switchKitCallScope call("gtPclDefaultPceActionSet", {actionId});
    if (call.faulted())
        return call.faultStatus();
    skPceStateT &state = skPceState();
    std::lock_guard guard(state.lock);
    if (!state.actions.contains(actionId))
        return call.answer(GT_BAD_PARAM);
    state.defaultActionId = actionId;
    skPcePublishAll(state);
    return call.answer(GT_OK);
}
