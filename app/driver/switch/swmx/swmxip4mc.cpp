// IPv4 multicast (source, group) routes of virtual router 0 in the kit,
// with RPF by the route's VLAN, and their downstream VLANs: each one an
// out-lif naming the VLAN and a VIDX of its member ports, attached to the
// route and remembered in the instance's downstream list so that later
// port-map changes and the route's delete find and release it. A record
// is freed only after it left the list; a route's delete releases every
// downstream record, whatever one release answers.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "swmxip4hw.h"
#include "swmxl2mc.h"
#include "switchkit_ipmc.h"
#include "switchkit_mcgroup.h"
#include "switchkit_vlan.h"
#include "switrunk.h"

namespace {

constexpr uint32_t HOST_LENGTH = 32;
constexpr uint32_t OUTLIF_BASE = 0x40000000;
constexpr uint32_t OUTLIF_ID_BITS = 0xFFFF;
constexpr uint32_t OUTLIF_TYPE_VIDX = 5;
constexpr uint32_t DOWNSTREAM_MTU = 0x600;
constexpr uint32_t VID_BITS = 0xFFFF;
constexpr uint32_t MAX_EGRESS = SWITCH_INST_MAX * SWITCH_DEV_PORT_MAX;


// Whether the route has the out-lif as a downstream interface already.
bool attached_f(uint32_t source, uint32_t group, uint32_t outLif)
{
    kitMcDownstreamIfT found{};
    for (uint32_t n = 0; ipv4GetMcRouteDs(0, group, HOST_LENGTH, source, HOST_LENGTH, n, &found) == GT_OK; ++n) {
        if (found.outLif == outLif)
            return true;
    }
    return false;
}

// The kit port words of the instance's own ports in a member map, each
// trunk that has a member in it whole; false when there are more than the
// list holds. Every instance attaches its own ports to the route, so each
// port gets one copy.
bool egressList_f(const swmxDynT *dyn, const switchPortMapT &map, std::array<uint32_t, MAX_EGRESS> *ports,
                  uint32_t *count)
{
    switchPortMapT copy = map;
    swmxMcTrunksExpand(&copy);
    *count = 0;
    absPortNumT cursor = 0x0FFFFFFF;
    while (switchPortMapGetNextPort(&copy, &cursor) == 0) {
        const switchPortT *port = switchPortGet(cursor);
        const swmxDynT *owner = port != nullptr ? swmxDynGet(port->switchInstPt) : nullptr;
        if (owner == nullptr || owner != dyn)
            continue;
        if (*count == ports->size())
            return false;
        (*ports)[(*count)++] = swmxPortWord(owner, port->portOnDevice);
    }
    // Device by device, each in its port order.
    std::sort(ports->begin(), ports->begin() + *count);
    return true;
}

// Takes a record out of the list and frees it; false when the list keeps it
// (it is then not freed).
bool recordUnlink_f(swmxDynT *dyn, swmxIp4McDsEntryT *record)
{
    if (slDelete(dyn->ip4McGroupList, record) == nullptr)
        return false;
    std::free(record);
    return true;
}

// The out-lif's resources of a record gone from the list: the out-lif, its
// id and its VIDX, each tried. False when one of them failed.
bool resourcesRelease_f(swmxDynT *dyn, uint32_t outLif, uint16_t vidx)
{
    bool ok = linkLayerOutLifDelete(outLif) == GT_OK;
    ok = idGenFree(dyn->ip4McIdGen, outLif & OUTLIF_ID_BITS) == GT_OK && ok;
    return gmcDelVidx(vidx) == GT_OK && ok;
}

}  // namespace

bool swmxIp4McVlanExists(uint32_t vid)
{
    uint32_t exists = 0;
    return gvlnVlanExists(static_cast<uint16_t>(vid & VID_BITS), &exists) == GT_OK && exists != 0;
}

uint32_t swmxIp4McOutLifIndex(uint32_t instance, uint32_t id)
{
    return OUTLIF_BASE | (instance & 0xFF) << 16 | (id & OUTLIF_ID_BITS);
}

bool swmxIp4McRouteExists(uint32_t source, uint32_t group)
{
    kitMcRouteEntryT entry{};
    return ipv4GetMcRoute(0, group, HOST_LENGTH, source, HOST_LENGTH, &entry) == GT_OK;
}

swmxIp4McDsEntryT *swmxIp4McDsFind(swmxDynT *dyn, uint32_t source, uint32_t group, uint32_t vid, uint32_t instance)
{
    const swmxIp4McDsEntryT key{source, group, vid, instance, SWMX_MC_NO_OUTLIF};
    return static_cast<swmxIp4McDsEntryT *>(slFind(dyn->ip4McGroupList, &key));
}

GT_STATUS swmxIp4McDsAttach(uint32_t source, uint32_t group, uint32_t outLif, uint32_t add)
{
    const kitMcDownstreamIfT downstream{outLif, 1, 0, DOWNSTREAM_MTU, 0};
    return ipv4AddDelMcDownStreamIf(0, group, HOST_LENGTH, source, HOST_LENGTH, downstream, add);
}

int32_t swmxIp4McDsCreate(swmxDynT *dyn, uint32_t instance, uint32_t source, uint32_t group, uint32_t vid,
                          const uint32_t *ports, uint32_t count, uint32_t cpuMember, swmxIp4McDsEntryT **created)
{
    uint16_t vidx = 0;
    if (gmcSetVidxEgress(ports, count, cpuMember, &vidx) != GT_OK)
        return SWMX_ERR_NO_MEMORY;
    uint32_t id = 0;
    if (idGenAlloc(dyn->ip4McIdGen, &id) != GT_OK) {
        gmcDelVidx(vidx);
        return SWMX_ERR_NO_MEMORY;
    }
    const uint32_t outLif = swmxIp4McOutLifIndex(instance, id);
    kitOutLifDescT description{};
    description.vid = static_cast<uint16_t>(vid & VID_BITS);
    description.type = OUTLIF_TYPE_VIDX;
    description.vidx = vidx;
    if (linkLayerLifCreate(outLif, description) != GT_OK) {
        idGenFree(dyn->ip4McIdGen, id);
        gmcDelVidx(vidx);
        return SWMX_ERR_NO_MEMORY;
    }
    auto *record = static_cast<swmxIp4McDsEntryT *>(std::malloc(sizeof(swmxIp4McDsEntryT)));
    if (record != nullptr)
        *record = swmxIp4McDsEntryT{source, group, vid, instance, outLif};
    if (record == nullptr || slAdd(dyn->ip4McGroupList, record, nullptr) != GT_OK) {
        std::free(record);
        resourcesRelease_f(dyn, outLif, vidx);
        return SWMX_ERR_NO_MEMORY;
    }
    *created = record;
    return SWITCH_OK;
}

int32_t swmxIp4McDsRelease(swmxDynT *dyn, swmxIp4McDsEntryT *record)
{
    if (record->outLifIndex == SWMX_MC_NO_OUTLIF)
        return recordUnlink_f(dyn, record) ? SWITCH_OK : SWMX_ERR_NO_MEMORY;
    const uint32_t outLif = record->outLifIndex;
    kitOutLifDescT info{};
    if (linkLayerOutLifInfoGet(outLif, &info) != GT_OK) {
        if (!recordUnlink_f(dyn, record))
            return SWMX_ERR_NO_MEMORY;
        idGenFree(dyn->ip4McIdGen, outLif & OUTLIF_ID_BITS);
        return SWMX_ERR_NO_MEMORY;
    }
    if (!recordUnlink_f(dyn, record))
        return SWMX_ERR_NO_MEMORY;
    return resourcesRelease_f(dyn, outLif, info.vidx) ? SWITCH_OK : SWMX_ERR_NO_MEMORY;
}

int32_t swmxIp4MulticastAdd(switchInstanceT *instance, uint32_t source, uint32_t group, uint32_t vid,
                            absPortNumT port, uint32_t)
{
    switchTraceLine(SWMX_IP4_SOURCE, "\r\n      %r swmxIp4MulticastAdd [%u] - vid %u, Src %I, Grp %I", '.', 3,
                    instance != nullptr ? uint32_t{instance->index} : 0U, vid, source, 0U, group, 0U);
    if (instance == nullptr)
        return SWMX_ERR_NO_INSTANCE;
    const swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr)
        return SWMX_ERR_NO_MEMORY;
    if (dyn->devInitialised == 0)
        return SWMX_NOT_INITIALISED;
    if (!swmxIp4McVlanExists(vid) || ((port >> 8) & 0xF) != 0 || switchPortGet(port) == nullptr)
        return SWMX_ERR_NO_MEMORY;
    kitMcRouteEntryT entry{};
    entry.words[0] = 1;
    entry.words[1] = 4;
    // RPF by VLAN: the route's packets must arrive on its VLAN.
    entry.words[SWITCHKIT_MC_WORD_RPF_CHECK] = 1;
    entry.words[SWITCHKIT_MC_WORD_RPF_VLAN] = vid & VID_BITS;
    entry.words[8] = 1;
    entry.words[9] = 2;
    entry.words[10] = vid;
    return ipv4McRouteAdd(0, group, HOST_LENGTH, source, HOST_LENGTH, entry) == GT_OK ? SWITCH_OK
                                                                                   : SWMX_ERR_NO_MEMORY;
}

int32_t swmxIp4MulticastDelete(switchInstanceT *instance, uint32_t source, uint32_t group, uint32_t vid)
{
    switchTraceLine(SWMX_IP4_SOURCE, "\r\n      %r swmxIp4MulticastDelete [%u] - vid %u, Src %I, Grp %I", '.', 3,
                    instance != nullptr ? uint32_t{instance->index} : 0U, vid, source, 0U, group, 0U);
    if (instance == nullptr)
        return SWMX_ERR_NO_INSTANCE;
    swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr)
        return SWMX_ERR_NO_MEMORY;
    if (dyn->devInitialised == 0)
        return SWMX_NOT_INITIALISED;
    if (ipv4McRouteDelete(0, group, HOST_LENGTH, source, HOST_LENGTH) != GT_OK)
        return SWMX_ERR_NO_MEMORY;
    // Every downstream record goes, also after one that cannot be
    // released: the route is gone and nothing would find them again.
    int32_t result = SWITCH_OK;
    for (uint32_t v = 1; v <= dyn->maxVid; ++v) {
        if (!swmxIp4McVlanExists(v))
            continue;
        swmxIp4McDsEntryT *record = swmxIp4McDsFind(dyn, source, group, v, instance->index);
        if (record != nullptr && swmxIp4McDsRelease(dyn, record) != SWITCH_OK)
            result = SWMX_ERR_NO_MEMORY;
    }
    return result;
}

int32_t swmxIp4MulticastUpdatePortMap(switchInstanceT *instance, uint32_t source, uint32_t group, uint32_t vid,
                                      const switchPortMapT *, const switchPortMapT *map, uint32_t dsVid)
{
    switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4MulticastUpdatePortMap [%u] - vid %u",
                    instance != nullptr ? uint32_t{instance->index} : 0U, vid);
    switchTraceLine(SWMX_IP4_SOURCE, "\r\n      %r swmxIp4MulticastUpdatePortMap - src %I grp %I, dsvid %u", '.', 3,
                    source, 0U, group, 0U, dsVid);
    if (instance == nullptr)
        return SWMX_ERR_NO_INSTANCE;
    // The route's own VLAN is never one of its downstream interfaces.
    const uint32_t ds = dsVid & VID_BITS;
    if (ds == (vid & VID_BITS))
        return SWITCH_OK;
    swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr)
        return SWMX_ERR_NO_MEMORY;
    if (dyn->devInitialised == 0)
        return SWMX_NOT_INITIALISED;
    if (!swmxIp4McRouteExists(source, group) || map == nullptr)
        return SWMX_ERR_NO_MEMORY;
    swmxIp4McDsEntryT *record = swmxIp4McDsFind(dyn, source, group, ds, instance->index);
    std::array<uint32_t, MAX_EGRESS> ports{};
    uint32_t count = 0;
    if (!egressList_f(dyn, *map, &ports, &count))
        return SWMX_ERR_NO_MEMORY;

    if (count == 0) {
        // No members here: the downstream interface goes; none to take
        // away is already what was asked.
        if (record == nullptr)
            return SWITCH_OK;
        bool ok = true;
        if (record->outLifIndex != SWMX_MC_NO_OUTLIF)
            ok = swmxIp4McDsAttach(source, group, record->outLifIndex, 0) == GT_OK;
        return swmxIp4McDsRelease(dyn, record) == SWITCH_OK && ok ? SWITCH_OK : SWMX_ERR_NO_MEMORY;
    }

    kitOutLifDescT info{};
    if (record != nullptr && record->outLifIndex != SWMX_MC_NO_OUTLIF &&
        linkLayerOutLifInfoGet(record->outLifIndex, &info) == GT_OK) {
        // The VLAN's interface exists: its VIDX takes the new members.
        uint16_t vidx = info.vidx;
        const GT_STATUS status = gmcSetVidxEgress(ports.data(), count, 0, &vidx);
        if (status != GT_OK) {
            switchTraceError("swmxIp4MulticastUpdatePortMap [%u] - vid %u:Set Vidx Egress failed for existing entry.",
                             uint32_t{instance->index}, vid);
            return SWMX_ERR_NO_MEMORY;
        }
    } else {
        if (record != nullptr) {
            // A record whose out-lif the kit has lost (or a CPU record)
            // makes way for a new one.
            const uint32_t lost = record->outLifIndex;
            if (!recordUnlink_f(dyn, record))
                return SWMX_ERR_NO_MEMORY;
            if (lost != SWMX_MC_NO_OUTLIF)
                idGenFree(dyn->ip4McIdGen, lost & OUTLIF_ID_BITS);
            record = nullptr;
        }
        if (swmxIp4McDsCreate(dyn, instance->index, source, group, ds, ports.data(), count, 0, &record) !=
            SWITCH_OK)
            return SWMX_ERR_NO_MEMORY;
    }
    // An interface attached already stays so: only a new one is attached.
    if (attached_f(source, group, record->outLifIndex))
        return SWITCH_OK;
    if (swmxIp4McDsAttach(source, group, record->outLifIndex, 1) != GT_OK) {
        swmxIp4McDsRelease(dyn, record);
        return SWMX_ERR_NO_MEMORY;
    }
    return SWITCH_OK;
}
