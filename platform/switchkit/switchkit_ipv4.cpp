// The virtual router, input LIFs, next hops and prefix bindings.
#include "switchkit_ipv4.h"

#include "switchkit_int.h"
#include "switchkit_log.h"

namespace {

constexpr uint32_t LIF_VR_NONE = 0xFFFFFFFF;

uint32_t PrefixMask(uint32_t prefixLength)
{
    return prefixLength == 0 ? 0 : 0xFFFFFFFFu << (32 - prefixLength);
}

GT_STATUS LifSetting(switchKitCallScope &call, uint16_t lifId, uint32_t kitDevLifT::*field, uint32_t value)
{
    if (call.faulted())
        return call.faultStatus();
    auto found = kitDevModel().lifs.find(lifId);
    if (found == kitDevModel().lifs.end())
        return call.answer(GT_NOT_FOUND);
    found->second.*field = value;
    return call.answer(GT_OK);
}

}  // namespace

GT_STATUS ipv4EnableVr(uint32_t vrId, uint32_t enable)
{
    switchKitCallScope call("ipv4EnableVr", {vrId, enable});
    if (call.faulted())
        return call.faultStatus();
    kitDevModel().vrEnabled[vrId] = enable;
    return call.answer(GT_OK);
}

bool SwitchKitVrEnabled(uint32_t vrId)
{
    auto found = kitDevModel().vrEnabled.find(vrId);
    return found != kitDevModel().vrEnabled.end() && found->second != 0;
}

GT_STATUS inlifPortConfig(const kitInLifConfigT &config, uint32_t first, uint32_t second)
{
    switchKitCallScope call("inlifPortConfig", {first, second}, SwitchKitRecordBytes(config));
    return call.faulted() ? call.faultStatus() : call.answer(GT_OK);
}

GT_STATUS linkLayerLifCreate(uint16_t lifId, const kitInLifConfigT &config)
{
    switchKitCallScope call("linkLayerLifCreate", {lifId}, SwitchKitRecordBytes(config));
    if (call.faulted())
        return call.faultStatus();
    kitDevModel().lifs[lifId] = {config, LIF_VR_NONE, 0, 0, 0};
    return call.answer(GT_OK);
}

GT_STATUS ipv4BindIfToVrid(uint16_t lifId, uint32_t vrId)
{
    switchKitCallScope call("ipv4BindIfToVrid", {lifId, vrId});
    return LifSetting(call, lifId, &kitDevLifT::vrId, vrId);
}

GT_STATUS inlifBridgeEnable(uint16_t lifId, uint32_t enable)
{
    switchKitCallScope call("inlifBridgeEnable", {lifId, enable});
    return LifSetting(call, lifId, &kitDevLifT::bridge, enable);
}

GT_STATUS inlifIpv4McEnable(uint16_t lifId, uint32_t enable)
{
    switchKitCallScope call("inlifIpv4McEnable", {lifId, enable});
    return LifSetting(call, lifId, &kitDevLifT::ipv4Mc, enable);
}

GT_STATUS inlifPortSet(uint16_t lifId, uint32_t port)
{
    switchKitCallScope call("inlifPortSet", {lifId, port});
    return LifSetting(call, lifId, &kitDevLifT::port, port);
}

bool SwitchKitLifExists(uint16_t lifId)
{
    return kitDevModel().lifs.contains(lifId);
}

uint32_t SwitchKitLifVrGet(uint16_t lifId)
{
    auto found = kitDevModel().lifs.find(lifId);
    return found != kitDevModel().lifs.end() ? found->second.vrId : LIF_VR_NONE;
}

GT_STATUS ipv4NextHopCreate(const kitNextHopEntryT &entry, uint32_t first, uint32_t second, uint32_t third,
                            uint32_t *nextHopId)
{
    switchKitCallScope call("ipv4NextHopCreate", {first, second, third}, SwitchKitRecordBytes(entry));
    if (call.faulted())
        return call.faultStatus();
    if (nextHopId == nullptr)
        return call.answer(GT_BAD_PARAM);
    std::map<uint32_t, kitNextHopEntryT> &hops = kitDevModel().nextHops;
    uint32_t capacity = kitDevModel().sysLogical.nextHops;
    uint32_t id = 1;
    for (const auto &[taken, unused] : hops) {
        if (taken != id)
            break;
        ++id;
    }
    if (id > capacity)
        return call.answer(GT_OUT_OF_CPU_MEM);
    hops[id] = entry;
    *nextHopId = id;
    return call.answer(GT_OK);
}

GT_STATUS ipv4NextHopDelete(uint32_t nextHopId)
{
    switchKitCallScope call("ipv4NextHopDelete", {nextHopId});
    if (call.faulted())
        return call.faultStatus();
    return call.answer(kitDevModel().nextHops.erase(nextHopId) != 0 ? GT_OK : GT_NOT_FOUND);
}

bool SwitchKitNextHopGet(uint32_t nextHopId, kitNextHopEntryT *entry)
{
    auto found = kitDevModel().nextHops.find(nextHopId);
    if (found == kitDevModel().nextHops.end())
        return false;
    if (entry != nullptr)
        *entry = found->second;
    return true;
}

GT_STATUS ipv4PrefixBind(uint32_t vrId, uint32_t address, uint32_t prefixLength, uint32_t nextHopId,
                         uint32_t override)
{
    switchKitCallScope call("ipv4PrefixBind", {vrId, address, prefixLength, nextHopId, override});
    if (call.faulted())
        return call.faultStatus();
    if (prefixLength > 32)
        return call.answer(GT_BAD_PARAM);
    if (!kitDevModel().nextHops.contains(nextHopId))
        return call.answer(GT_NOT_FOUND);
    std::array<uint32_t, 3> key = {vrId, address & PrefixMask(prefixLength), prefixLength};
    auto &prefixes = kitDevModel().prefixes;
    auto found = prefixes.find(key);
    if (found != prefixes.end() && override == 0)
        return call.answer(GT_ALREADY_EXIST);
    if (found == prefixes.end() && prefixes.size() >= kitDevModel().sysLogical.prefixes)
        return call.answer(GT_OUT_OF_CPU_MEM);
    prefixes[key] = nextHopId;
    return call.answer(GT_OK);
}

uint32_t SwitchKitPrefixNextHopGet(uint32_t vrId, uint32_t address, uint32_t prefixLength)
{
    if (prefixLength > 32)
        return 0;
    auto found = kitDevModel().prefixes.find({vrId, address & PrefixMask(prefixLength), prefixLength});
    return found != kitDevModel().prefixes.end() ? found->second : 0;
}

GT_STATUS ipv4NhCounterSetSelect(uint32_t cpuSet, uint32_t interfaceSet)
{
    switchKitCallScope call("ipv4NhCounterSetSelect", {cpuSet, interfaceSet});
    if (call.faulted())
        return call.faultStatus();
    kitDevModel().nhCounterSets = {cpuSet, interfaceSet};
    return call.answer(GT_OK);
}

GT_STATUS coreIpv4SearchIpUcEntry(uint32_t vrId, uint32_t address, uint32_t prefixLength, uint32_t *nextHopId)
{
    if (nextHopId == nullptr || prefixLength > 32)
        return GT_BAD_PARAM;
    auto found = kitDevModel().prefixes.find({vrId, address & PrefixMask(prefixLength), prefixLength});
    if (found == kitDevModel().prefixes.end())
        return GT_NOT_FOUND;
    *nextHopId = found->second;
    return GT_OK;
}

GT_STATUS ipv4DelUcPrefix(uint32_t vrId, uint32_t address, uint32_t prefixLength)
{
    switchKitCallScope call("ipv4DelUcPrefix", {vrId, address, prefixLength});
    if (call.faulted())
        return call.faultStatus();
    if (prefixLength > 32)
        return call.answer(GT_BAD_PARAM);
    size_t erased = kitDevModel().prefixes.erase({vrId, address & PrefixMask(prefixLength), prefixLength});
    return call.answer(erased != 0 ? GT_OK : GT_NO_MORE);
}

GT_STATUS linkLayerLifCreate(uint32_t outLifIndex, const kitOutLifDescT &description)
{
    switchKitCallScope call("linkLayerLifCreate", {outLifIndex, description.vid, description.type, description.vidx});
    if (call.faulted())
        return call.faultStatus();
    if (!kitDevModel().outLifs.emplace(outLifIndex, description).second)
        return call.answer(GT_ALREADY_EXIST);
    return call.answer(GT_OK);
}

GT_STATUS linkLayerOutLifDelete(uint32_t outLifIndex)
{
    switchKitCallScope call("linkLayerOutLifDelete", {outLifIndex});
    if (call.faulted())
        return call.faultStatus();
    return call.answer(kitDevModel().outLifs.erase(outLifIndex) != 0 ? GT_OK : GT_NOT_FOUND);
}

GT_STATUS linkLayerOutLifInfoGet(uint32_t outLifIndex, kitOutLifDescT *description)
{
    if (description == nullptr)
        return GT_BAD_PARAM;
    auto found = kitDevModel().outLifs.find(outLifIndex);
    if (found == kitDevModel().outLifs.end())
        return GT_NOT_FOUND;
    *description = found->second;
    return GT_OK;
}

GT_STATUS linkLayerOutLifNextGet(uint32_t *cursor, kitOutLifDescT *description)
{
    if (cursor == nullptr || description == nullptr)
        return GT_BAD_PARAM;
    auto next = *cursor == 0 ? kitDevModel().outLifs.begin() : kitDevModel().outLifs.upper_bound(*cursor);
    if (next == kitDevModel().outLifs.end())
        return GT_NO_MORE;
    *cursor = next->first;
    *description = next->second;
    return GT_OK;
}

GT_STATUS ipv4IfCreate(uint32_t vrId, const uint32_t *address, uint32_t prefixLength)
{
    switchKitCallScope call("ipv4IfCreate", {vrId, address != nullptr ? *address : 0, prefixLength});
    if (call.faulted())
        return call.faultStatus();
    if (address == nullptr || prefixLength > 32)
        return call.answer(GT_BAD_PARAM);
    if (!kitDevModel().ipInterfaces.emplace(std::pair{vrId, *address}, prefixLength).second)
        return call.answer(GT_ALREADY_EXIST);
    return call.answer(GT_OK);
}

GT_STATUS ipv4IfDelete(uint32_t vrId, const uint32_t *address)
{
    switchKitCallScope call("ipv4IfDelete", {vrId, address != nullptr ? *address : 0});
    if (call.faulted())
        return call.faultStatus();
    if (address == nullptr)
        return call.answer(GT_BAD_PARAM);
    return call.answer(kitDevModel().ipInterfaces.erase({vrId, *address}) != 0 ? GT_OK : GT_NOT_FOUND);
}

bool SwitchKitIpIfGet(uint32_t vrId, uint32_t address, uint32_t *prefixLength)
{
    auto found = kitDevModel().ipInterfaces.find({vrId, address});
    if (found == kitDevModel().ipInterfaces.end())
        return false;
    if (prefixLength != nullptr)
        *prefixLength = found->second;
    return true;
}
