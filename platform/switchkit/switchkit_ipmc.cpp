// IPv4 multicast routes: stored, with their downstream interfaces, and
// virtual router 0's (source, group) routes published to the data path.
#include "switchkit_ipmc.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "switchkit_ipv4.h"
#include "switchkit_log.h"
#include "switchkit_mcrouteint.h"
#include "switchkit_settings.h"

namespace {

struct mcRouteT {
    kitMcRouteEntryT entry;
    std::vector<kitMcDownstreamIfT> downstream;
};

using mcKeyT = std::array<uint32_t, 5>;

std::mutex mcLock_f;
std::map<mcKeyT, mcRouteT> routes_f;

constexpr uint32_t OUTLIF_TYPE_VIDX = 5;

bool KeyValid(uint32_t groupLength, uint32_t sourceLength)
{
    return groupLength <= 32 && sourceLength <= 32;
}

// The data path routes virtual router 0's host routes: each downstream
// interface by its out-lif's VID and VIDX (one naming no VIDX group is left
// out).
void RoutePublish(const mcKeyT &key, const mcRouteT *route)
{
    if (key[0] != 0 || key[2] != 32 || key[4] != 32)
        return;
    if (route == nullptr) {
        skMcRouteRemove(key[1], key[3]);
        return;
    }
    skMcRouteT published{};
    published.group = key[1];
    published.source = key[3];
    published.rpfCheck = route->entry.words[SWITCHKIT_MC_WORD_RPF_CHECK] != 0;
    published.rpfVid = uint16_t(route->entry.words[SWITCHKIT_MC_WORD_RPF_VLAN] & 0xFFF);
    for (const kitMcDownstreamIfT &d : route->downstream) {
        kitOutLifDescT lif{};
        if (published.count == SK_MC_DOWNSTREAM || linkLayerOutLifInfoGet(d.outLif, &lif) != GT_OK ||
            lif.type != OUTLIF_TYPE_VIDX)
            continue;
        published.downstream[published.count++] = {lif.vid, lif.vidx, d.ttlThreshold, d.excludeSourceVlan != 0};
    }
    skMcRoutePublish(published);
}

}  // namespace

GT_STATUS ipv4SetMcRpfCheckMode(uint32_t mode)
{
    return kitDevSettingCall("ipv4SetMcRpfCheckMode", {}, {mode}, mode <= 1);
}

GT_STATUS ipv4McRouteAdd(uint32_t vrId, uint32_t group, uint32_t groupLength, uint32_t source,
                         uint32_t sourceLength, const kitMcRouteEntryT &entry)
{
    switchKitCallScope call("ipv4McRouteAdd", {vrId, group, groupLength, source, sourceLength},
                            SwitchKitRecordBytes(entry));
    if (call.faulted())
        return call.faultStatus();
    if (!KeyValid(groupLength, sourceLength))
        return call.answer(GT_BAD_PARAM);
    std::lock_guard guard(mcLock_f);
    mcKeyT key = {vrId, group, groupLength, source, sourceLength};
    mcRouteT &route = routes_f[key];
    route.entry = entry;
    RoutePublish(key, &route);
    return call.answer(GT_OK);
}

GT_STATUS ipv4McRouteDelete(uint32_t vrId, uint32_t group, uint32_t groupLength, uint32_t source,
                            uint32_t sourceLength)
{
    switchKitCallScope call("ipv4McRouteDelete", {vrId, group, groupLength, source, sourceLength});
    if (call.faulted())
        return call.faultStatus();
    std::lock_guard guard(mcLock_f);
    mcKeyT key = {vrId, group, groupLength, source, sourceLength};
    if (routes_f.erase(key) == 0)
        return call.answer(GT_NOT_FOUND);
    RoutePublish(key, nullptr);
    return call.answer(GT_OK);
}

GT_STATUS ipv4GetMcRoute(uint32_t vrId, uint32_t group, uint32_t groupLength, uint32_t source,
                         uint32_t sourceLength, kitMcRouteEntryT *entry)
{
    std::lock_guard guard(mcLock_f);
    auto found = routes_f.find({vrId, group, groupLength, source, sourceLength});
    if (found == routes_f.end())
        return GT_NOT_FOUND;
    if (entry != nullptr)
        *entry = found->second.entry;
    return GT_OK;
}

GT_STATUS ipv4AddDelMcDownStreamIf(uint32_t vrId, uint32_t group, uint32_t groupLength, uint32_t source,
                                   uint32_t sourceLength, const kitMcDownstreamIfT &downstream, uint32_t add)
{
    switchKitCallScope call("ipv4AddDelMcDownStreamIf",
                            {vrId, group, groupLength, source, sourceLength, downstream.outLif, downstream.ttlThreshold,
                             downstream.excludeSourceVlan, downstream.mtu, add});
    if (call.faulted())
        return call.faultStatus();
    std::lock_guard guard(mcLock_f);
    auto route = routes_f.find({vrId, group, groupLength, source, sourceLength});
    if (route == routes_f.end())
        return call.answer(GT_NOT_FOUND);
    std::vector<kitMcDownstreamIfT> &list = route->second.downstream;
    auto same = std::find_if(list.begin(), list.end(),
                             [&](const kitMcDownstreamIfT &d) { return d.outLif == downstream.outLif; });
    if (add != 0) {
        if (same != list.end())
            return call.answer(GT_ALREADY_EXIST);
        list.push_back(downstream);
        RoutePublish(route->first, &route->second);
        return call.answer(GT_OK);
    }
    if (same == list.end())
        return call.answer(GT_NOT_FOUND);
    list.erase(same);
    RoutePublish(route->first, &route->second);
    return call.answer(GT_OK);
}

GT_STATUS ipv4GetMcRouteNum(uint32_t vrId, uint32_t *count)
{
    if (count == nullptr)
        return GT_BAD_PARAM;
    std::lock_guard guard(mcLock_f);
    *count = static_cast<uint32_t>(
        std::count_if(routes_f.begin(), routes_f.end(), [vrId](const auto &r) { return r.first[0] == vrId; }));
    return GT_OK;
}

GT_STATUS ipv4GetMcRouteDsNum(uint32_t vrId, uint32_t group, uint32_t groupLength, uint32_t source,
                              uint32_t sourceLength, uint32_t *count)
{
    if (count == nullptr)
        return GT_BAD_PARAM;
    std::lock_guard guard(mcLock_f);
    auto route = routes_f.find({vrId, group, groupLength, source, sourceLength});
    if (route == routes_f.end())
        return GT_NOT_FOUND;
    *count = static_cast<uint32_t>(route->second.downstream.size());
    return GT_OK;
}

GT_STATUS ipv4GetMcRouteDs(uint32_t vrId, uint32_t group, uint32_t groupLength, uint32_t source,
                           uint32_t sourceLength, uint32_t ordinal, kitMcDownstreamIfT *downstream)
{
    if (downstream == nullptr)
        return GT_BAD_PARAM;
    std::lock_guard guard(mcLock_f);
    auto route = routes_f.find({vrId, group, groupLength, source, sourceLength});
    if (route == routes_f.end())
        return GT_NOT_FOUND;
    if (ordinal >= route->second.downstream.size())
        return GT_NO_MORE;
    *downstream = route->second.downstream[ordinal];
    return GT_OK;
}

GT_STATUS ipv4GetMcRouteNext(uint32_t vrId, uint32_t *group, uint32_t *source)
{
    if (group == nullptr || source == nullptr)
        return GT_BAD_PARAM;
    std::lock_guard guard(mcLock_f);
    bool start = *group == 0 && *source == 0;
    for (const auto &[key, route] : routes_f) {
        if (key[0] != vrId)
            continue;
        if (start || key[1] > *group || (key[1] == *group && key[3] > *source)) {
            *group = key[1];
            *source = key[3];
            return GT_OK;
        }
    }
    return GT_NO_MORE;
}

void SwitchKitMcRoutesClear()
{
    std::lock_guard guard(mcLock_f);
    routes_f.clear();
    skMcRoutesClear();
}
