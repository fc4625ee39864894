// The virtual router, input LIFs, next hops and prefix bindings: kept as
// the kit's records and published to the data path's tables.
#include "switchkit_ipv4.h"

#include <cstring>
#include <iterator>
#include <set>

#include "switchkit_int.h"
#include "switchkit_log.h"
#include "switchkit_mcrouteint.h"
#include "switchkit_routeint.h"

namespace {

constexpr uint32_t LIF_VR_NONE = 0xFFFFFFFF;
// The virtual router the data path routes by.
constexpr uint32_t ROUTED_VR = 0;
// An input LIF id: bits 14-8 the device, 7-0 the port.
constexpr uint32_t LIF_DEVICE_SHIFT = 8;

using prefixKeyT = std::array<uint32_t, 3>;  // virtual router, address, length

skRouteEntryT RouteEntryOf(const kitNextHopEntryT &record)
{
    const std::array<uint32_t, 16> &w = record.words;
    skRouteEntryT e{};
    e.command = w[SWITCHKIT_ROUTE_WORD_CMD];
    e.outLif = w[SWITCHKIT_ROUTE_WORD_OUTLIF];
    e.mtu = w[SWITCHKIT_ROUTE_WORD_MTU];
    std::memcpy(e.mac.data(), reinterpret_cast<const uint8_t *>(w.data()) + SWITCHKIT_ROUTE_MAC_BYTE, 6);
    e.ttlDecrement = w[SWITCHKIT_ROUTE_WORD_TTL] != 0;
    e.counterSet = w[SWITCHKIT_ROUTE_WORD_COUNTER_SET];
    return e;
}

void NextHopPublish(uint32_t id, const kitDevNextHopT *hop)
{
    skNextHopViewT view{};
    if (hop != nullptr) {
        view.count = hop->count;
        for (uint32_t i = 0; i < hop->count; i++)
            view.entries[i] = RouteEntryOf(hop->entries[i]);
    }
    skNextHopPublish(id, view);
}

// The out-lifs' use counts follow the route entries of the next hops.
void OutLifUse(const kitDevNextHopT &hop, int delta)
{
    std::map<uint32_t, uint32_t> &uses = kitDevModel().outLifUses;
    for (uint32_t i = 0; i < hop.count; i++) {
        uint32_t &use = uses[hop.entries[i].words[SWITCHKIT_ROUTE_WORD_OUTLIF]];
        use = uint32_t(int(use) + delta);
    }
}

uint32_t PrefixMask(uint32_t prefixLength)
{
    return prefixLength == 0 ? 0 : 0xFFFFFFFFu << (32 - prefixLength);
}

// A prefix (re)bound to a next hop, with the next hops' prefix sets.
void PrefixNextHopSet(const prefixKeyT &key, uint32_t nextHopId)
{
    kitDevModelT &model = kitDevModel();
    auto [found, made] = model.prefixes.try_emplace(key, nextHopId);
    if (!made) {
        auto old = model.nextHopPrefixes.find(found->second);
        if (old != model.nextHopPrefixes.end() && old->second.erase(key) != 0 && old->second.empty())
            model.nextHopPrefixes.erase(old);
        found->second = nextHopId;
    }
    model.nextHopPrefixes[nextHopId].insert(key);
}

// 1 when the prefix was bound, 0 otherwise.
size_t PrefixErase(const prefixKeyT &key)
{
    kitDevModelT &model = kitDevModel();
    auto found = model.prefixes.find(key);
    if (found == model.prefixes.end())
        return 0;
    auto bound = model.nextHopPrefixes.find(found->second);
    if (bound != model.nextHopPrefixes.end() && bound->second.erase(key) != 0 && bound->second.empty())
        model.nextHopPrefixes.erase(bound);
    model.prefixes.erase(found);
    return 1;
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
    if (vrId == ROUTED_VR)
        skRouterEnable(enable != 0);
    return call.answer(GT_OK);
}

GT_STATUS ipv4VrGet(uint32_t vrId, uint32_t *enabled)
{
    if (enabled == nullptr)
        return GT_BAD_PARAM;
    auto found = kitDevModel().vrEnabled.find(vrId);
    if (found == kitDevModel().vrEnabled.end())
        return GT_NOT_FOUND;
    *enabled = found->second != 0 ? 1 : 0;
    return GT_OK;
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
    GT_STATUS status = LifSetting(call, lifId, &kitDevLifT::vrId, vrId);
    // The port of the LIF routes IPv4 by the virtual router the data path has.
    if (status == GT_OK)
        skPortRoutingSet(uint8_t((lifId >> LIF_DEVICE_SHIFT) & 0x7F), uint8_t(lifId), vrId == ROUTED_VR);
    return status;
}

GT_STATUS inlifBridgeEnable(uint16_t lifId, uint32_t enable)
{
    switchKitCallScope call("inlifBridgeEnable", {lifId, enable});
    return LifSetting(call, lifId, &kitDevLifT::bridge, enable);
}

GT_STATUS inlifIpv4McEnable(uint16_t lifId, uint32_t enable)
{
    switchKitCallScope call("inlifIpv4McEnable", {lifId, enable});
    GT_STATUS status = LifSetting(call, lifId, &kitDevLifT::ipv4Mc, enable);
    // The LIF's port routes IPv4 multicast by the (source, group) routes.
    if (status == GT_OK)
        skMcRoutingPortSet(uint8_t((lifId >> LIF_DEVICE_SHIFT) & 0x7F), uint8_t(lifId), enable != 0);
    return status;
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

GT_STATUS ipv4NextHopCreate(std::span<const kitNextHopEntryT> list, uint32_t kind, uint32_t reserved,
                            uint32_t *nextHopId)
{
    uint32_t count = uint32_t(list.size());
    switchKitCallScope call("ipv4NextHopCreate", {count, kind, reserved},
                            SwitchKitBytesAt(list.data(), count <= SWITCHKIT_ECMP_ENTRIES
                                                              ? count * sizeof(kitNextHopEntryT)
                                                              : 0));
    if (call.faulted())
        return call.faultStatus();
    bool kindFits = count == 1 ? kind == SWITCHKIT_NEXT_HOP_REGULAR : kind == SWITCHKIT_NEXT_HOP_ECMP;
    if (nextHopId == nullptr || count == 0 || count > SWITCHKIT_ECMP_ENTRIES || !kindFits)
        return call.answer(GT_BAD_PARAM);
    std::map<uint32_t, kitDevNextHopT> &hops = kitDevModel().nextHops;
    uint32_t capacity = std::min(kitDevModel().sysLogical.nextHops, SK_NEXT_HOP_SLOTS - 1);
    // The lowest free id: past the end when ids 1..n are all taken (no walk).
    uint32_t id = 1;
    if (!hops.empty() && hops.rbegin()->first == hops.size()) {
        id = uint32_t(hops.size()) + 1;
    } else {
        for (const auto &[taken, unused] : hops) {
            if (taken != id)
                break;
            ++id;
        }
    }
    if (id > capacity)
        return call.answer(GT_OUT_OF_CPU_MEM);
    kitDevNextHopT &hop = hops[id];
    hop = {kind, count, {}};
    std::copy(list.begin(), list.end(), hop.entries.begin());
    OutLifUse(hop, 1);
    NextHopPublish(id, &hop);
    *nextHopId = id;
    return call.answer(GT_OK);
}

GT_STATUS ipv4NextHopCreate(const kitNextHopEntryT &entry, uint32_t count, uint32_t kind, uint32_t reserved,
                            uint32_t *nextHopId)
{
    // The entries follow the first one as in the caller's list.
    return ipv4NextHopCreate(std::span<const kitNextHopEntryT>(&entry, std::min(count, SWITCHKIT_ECMP_ENTRIES + 1)),
                             kind, reserved, nextHopId);
}

GT_STATUS ipv4NextHopDelete(uint32_t nextHopId)
{
    switchKitCallScope call("ipv4NextHopDelete", {nextHopId});
    if (call.faulted())
        return call.faultStatus();
    auto found = kitDevModel().nextHops.find(nextHopId);
    if (found == kitDevModel().nextHops.end())
        return call.answer(GT_NOT_FOUND);
    // Prefixes still bound to it go to the CPU, never to whatever next hop
    // takes its id later.
    auto bound = kitDevModel().nextHopPrefixes.find(nextHopId);
    if (bound != kitDevModel().nextHopPrefixes.end()) {
        const std::set<prefixKeyT> keys = std::move(bound->second);
        kitDevModel().nextHopPrefixes.erase(bound);
        for (const prefixKeyT &key : keys) {
            PrefixNextHopSet(key, SK_NEXT_HOP_TRAP);
            if (key[0] == ROUTED_VR)
                skPrefixWrite(key[1], key[2], SK_NEXT_HOP_TRAP);
        }
    }
    OutLifUse(found->second, -1);
    kitDevModel().nextHops.erase(found);
    NextHopPublish(nextHopId, nullptr);
    return call.answer(GT_OK);
}

GT_STATUS ipv4NextHopUpdate(uint32_t nextHopId, std::span<const kitNextHopEntryT> list)
{
    uint32_t count = uint32_t(list.size());
    switchKitCallScope call("ipv4NextHopUpdate", {nextHopId, count},
                            SwitchKitBytesAt(list.data(), count <= SWITCHKIT_ECMP_ENTRIES
                                                              ? count * sizeof(kitNextHopEntryT)
                                                              : 0));
    if (call.faulted())
        return call.faultStatus();
    auto found = kitDevModel().nextHops.find(nextHopId);
    if (found == kitDevModel().nextHops.end())
        return call.answer(GT_NOT_FOUND);
    kitDevNextHopT &hop = found->second;
    if (count != hop.count)
        return call.answer(GT_BAD_PARAM);
    OutLifUse(hop, -1);
    std::copy(list.begin(), list.end(), hop.entries.begin());
    OutLifUse(hop, 1);
    NextHopPublish(nextHopId, &hop);
    return call.answer(GT_OK);
}

bool SwitchKitNextHopGet(uint32_t nextHopId, kitNextHopEntryT *entry)
{
    auto found = kitDevModel().nextHops.find(nextHopId);
    if (found == kitDevModel().nextHops.end())
        return false;
    if (entry != nullptr)
        *entry = found->second.entries[0];
    return true;
}

GT_STATUS ipGetUcNextHop(uint32_t *nextHopId, uint32_t mode, kitNextHopEntryT *list, uint32_t *count,
                         uint32_t *kind)
{
    if (nextHopId == nullptr || count == nullptr || kind == nullptr || (list == nullptr && *count != 0) || mode > 2)
        return GT_BAD_PARAM;
    std::map<uint32_t, kitDevNextHopT> &hops = kitDevModel().nextHops;
    auto found = mode == 0 ? hops.begin() : mode == 1 ? hops.upper_bound(*nextHopId) : hops.find(*nextHopId);
    if (found == hops.end())
        return GT_NO_MORE;
    if (found->second.count > *count)
        return GT_NO_SPACE;
    std::copy(found->second.entries.begin(), found->second.entries.begin() + found->second.count, list);
    *nextHopId = found->first;
    *count = found->second.count;
    *kind = found->second.kind;
    return GT_OK;
}

GT_STATUS ipv4NextHopPrefixGet(uint32_t nextHopId, uint32_t ordinal, uint32_t *address, uint32_t *prefixLength)
{
    if (address == nullptr || prefixLength == nullptr)
        return GT_BAD_PARAM;
    if (!kitDevModel().nextHops.contains(nextHopId))
        return GT_NO_MORE;
    const auto bound = kitDevModel().nextHopPrefixes.find(nextHopId);
    if (bound == kitDevModel().nextHopPrefixes.end() || ordinal >= bound->second.size())
        return GT_NO_MORE;
    const prefixKeyT &key = *std::next(bound->second.begin(), ordinal);
    *address = key[1];
    *prefixLength = key[2];
    return GT_OK;
}

GT_STATUS ipv4NextHopHitGet(uint32_t vrId, uint32_t nextHopId, uint32_t *hit)
{
    if (hit == nullptr || vrId != ROUTED_VR)
        return GT_BAD_PARAM;
    if (!kitDevModel().nextHops.contains(nextHopId))
        return GT_NOT_FOUND;
    *hit = skNextHopHitTake(nextHopId) ? 1 : 0;
    return GT_OK;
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
    if (vrId == ROUTED_VR && !skPrefixWrite(key[1], prefixLength, uint16_t(nextHopId)))
        return call.answer(GT_OUT_OF_CPU_MEM);
    PrefixNextHopSet(key, nextHopId);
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
    const size_t erased = PrefixErase({vrId, address & PrefixMask(prefixLength), prefixLength});
    if (erased != 0 && vrId == ROUTED_VR)
        skPrefixRemove(address, prefixLength);
    return call.answer(erased != 0 ? GT_OK : GT_NO_MORE);
}

GT_STATUS ipv4UcPrefixFirstGet(uint32_t vrId, uint32_t *address, uint32_t *prefixLength, uint32_t *nextHopId)
{
    if (address == nullptr || prefixLength == nullptr || nextHopId == nullptr)
        return GT_BAD_PARAM;
    auto found = kitDevModel().prefixes.lower_bound(prefixKeyT{vrId, 0, 0});
    if (found == kitDevModel().prefixes.end() || found->first[0] != vrId)
        return GT_NO_MORE;
    *address = found->first[1];
    *prefixLength = found->first[2];
    *nextHopId = found->second;
    return GT_OK;
}

GT_STATUS ipv4UcPrefixNextGet(uint32_t vrId, uint32_t *address, uint32_t *prefixLength, uint32_t *nextHopId)
{
    if (address == nullptr || prefixLength == nullptr || nextHopId == nullptr)
        return GT_BAD_PARAM;
    auto found = kitDevModel().prefixes.upper_bound(prefixKeyT{vrId, *address, *prefixLength});
    if (found == kitDevModel().prefixes.end() || found->first[0] != vrId)
        return GT_NO_MORE;
    *address = found->first[1];
    *prefixLength = found->first[2];
    *nextHopId = found->second;
    return GT_OK;
}

GT_STATUS linkLayerLifCreate(uint32_t outLifIndex, const kitOutLifDescT &description)
{
    switchKitCallScope call("linkLayerLifCreate",
                            {outLifIndex, description.vid, description.type, description.vidx, description.target});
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

GT_STATUS linkLayerOutLifSearch(uint32_t outLifIndex)
{
    return kitDevModel().outLifs.contains(outLifIndex) ? GT_OK : GT_NO_MORE;
}

GT_STATUS linkLayerOutLifLookup(uint32_t outLifIndex, kitOutLifDescT *description, uint32_t *useCount)
{
    if (description == nullptr || useCount == nullptr)
        return GT_BAD_PARAM;
    auto found = kitDevModel().outLifs.find(outLifIndex);
    if (found == kitDevModel().outLifs.end())
        return GT_NOT_FOUND;
    *description = found->second;
    auto uses = kitDevModel().outLifUses.find(outLifIndex);
    *useCount = uses != kitDevModel().outLifUses.end() ? uses->second : 0;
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
    if (vrId == ROUTED_VR)
        skRouterAddressSet(*address, true);
    return call.answer(GT_OK);
}

GT_STATUS ipv4IfDelete(uint32_t vrId, const uint32_t *address)
{
    switchKitCallScope call("ipv4IfDelete", {vrId, address != nullptr ? *address : 0});
    if (call.faulted())
        return call.faultStatus();
    if (address == nullptr)
        return call.answer(GT_BAD_PARAM);
    if (kitDevModel().ipInterfaces.erase({vrId, *address}) == 0)
        return call.answer(GT_NOT_FOUND);
    if (vrId == ROUTED_VR)
        skRouterAddressSet(*address, false);
    return call.answer(GT_OK);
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
