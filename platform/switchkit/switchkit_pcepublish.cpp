// The view of a device that the engine's control side hands its data path
// after every change: the device's PCLs with their valid PCEs and their
// profiles' default actions, the PCL of each port, and every action with
// its bindings resolved.
#include "switchkit_pceint.h"
#include "switchkit_pcestate.h"

namespace {

constexpr uint32_t PROFILE_TYPES = 4;

skPceActionT resolved(const skPceActionStateT &action)
{
    const kitActionRequestT &r = action.request;
    skPceActionT out;
    out.command = r.drop != 0 ? SK_PCE_DROP : r.trapToCpu != 0 ? SK_PCE_TRAP : SK_PCE_FORWARD;
    out.copyToAnalyzer = r.mirrorToAnalyzer != 0;
    out.copyToCpu = r.mirrorToCpu != 0;
    out.markCmd = r.markCmd;
    // The mark flags say which of the action's values the frame takes.
    out.markUserPriority = r.markUserPriority != 0;
    out.markTrafficClass = r.markTrafficClass != 0;
    out.markDscp = r.markDscp != 0;
    out.markDropPrecedence = r.markDropPrecedence != 0;
    out.userPriority = r.userPriority;
    out.trafficClass = r.trafficClass;
    out.dscp = r.dscp;
    out.dropPrecedence = r.dropPrecedence;
    out.redirect = action.redirectCmd == 2;
    out.outLif = action.outLifIndex;
    out.conditioned = action.trafficCondBound != 0;
    out.trafficCondDevice = action.trafficCondDevice;
    out.trafficCondId = action.trafficCondId;
    return out;
}

uint32_t actionOrNone(uint32_t actionId)
{
    return actionId == SK_PCE_NONE ? SK_PCE_NO_ACTION : actionId;
}

skPcePclT pclView(const skPceStateT &state, uint32_t id, const skPcePclStateT &pcl)
{
    skPcePclT view{id, {}, {}};
    for (uint32_t index = 0; index < pcl.size; index++) {
        const auto &pce = pcl.pces[index];
        if (pce.has_value())
            view.entries.push_back({index, pce->pktType, pce->pktTypeSet, pce->fields, pce->actionId});
    }
    const skPceProfileT &profile = state.profiles.at(pcl.profileId);
    for (uint32_t type = 0; type < PROFILE_TYPES; type++)
        view.defaultActionByType[type] = actionOrNone(profile.defaultAction[type]);
    return view;
}

}  // namespace

void skPcePublishDevice(const skPceStateT &state, uint8_t device)
{
    skPceDeviceViewT view;
    view.device = device;
    view.portPcl.fill(SK_PCE_NO_PCL);
    std::map<uint32_t, uint32_t> placeOf;  // PCL id -> index in view.pcls
    for (const auto &[id, pcl] : state.pcls) {
        if (pcl.device != device)
            continue;
        placeOf[id] = uint32_t(view.pcls.size());
        view.pcls.push_back(pclView(state, id, pcl));
    }
    for (const auto &[lif, id] : state.lifPcl) {
        uint8_t lifDevice = 0;
        uint8_t port = 0;
        if (skPceLifDevice(lif, &lifDevice, &port) && lifDevice == device && port < view.portPcl.size())
            view.portPcl[port] = placeOf.at(id);
    }
    view.defaultActionId = actionOrNone(state.defaultActionId);
    view.actions.assign(KIT_MAX_ACTIONS, skPceActionT{});
    view.actionExists.assign(KIT_MAX_ACTIONS, false);
    for (const auto &[id, action] : state.actions) {
        view.actions[id] = resolved(action);
        view.actionExists[id] = true;
    }
    skPcePublish(view);
}

void skPcePublishAll(const skPceStateT &state)
{
    for (uint8_t device = 0; device < SK_PCE_DEVICES; device++)
        if (skPceMemoryOf(device) != nullptr)
            skPcePublishDevice(state, device);
}
