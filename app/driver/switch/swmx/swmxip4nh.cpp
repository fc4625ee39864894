// The building blocks of IPv4 routes in hardware: route entries and their
// outLifs, the search records by which prefixes with the same next hop
// share one, next-hop creation with the prefix binding, and next-hop
// deletion.
#include <algorithm>
#include <cstring>

#include "if_table.h"
#include "swmxip4hw.h"
#include "switrunk.h"
#include "vlan.h"

namespace {

constexpr uint32_t ROUTED_VR = 0;
constexpr uint32_t VID_MASK = 0xFFF;
constexpr uint32_t OUTLIF_TYPE_LINK = 1;
constexpr uint32_t TRUNK_TARGET = 0x80000000;

// The longest datagram a route entry lets the hardware route: the MTU of
// the egress VLAN's interface (SET INTERFACE MTU). A longer one goes to the
// CPU, whose IP fragments it or, with DF set, answers "fragmentation
// needed" with this MTU.
uint32_t routeMtu_f(uint32_t vid)
{
    uint32_t ifIndex = 0;
    const ifRecordT *row = vlanGetIfIndex(vid & VID_MASK, &ifIndex) != 0 ? ifRecordGet(ifIndex) : nullptr;
    return row != nullptr && row->ifMtu != 0 ? row->ifMtu : VLAN_MTU_DEFAULT;
}

uint32_t &word_f(kitNextHopEntryT &entry, uint32_t index)
{
    return entry.words[index];
}

uint32_t wordOf_f(const kitNextHopEntryT &entry, uint32_t index)
{
    return entry.words[index];
}

const uint8_t *macOf_f(const kitNextHopEntryT &entry)
{
    return reinterpret_cast<const uint8_t *>(entry.words.data()) + SWITCHKIT_ROUTE_MAC_BYTE;
}

const swmxDynT *portDyn_f(const switchPortT *port)
{
    const switchInstanceT *instance = port->switchInstPt;
    if (instance == nullptr || instance->dev == nullptr)
        return nullptr;
    return static_cast<const swmxDynT *>(instance->dev->mxDynPt);
}

const switchTrunkT *trunkOf_f(const switchPortT *port)
{
    return port->trunkMember != 0 ? static_cast<const switchTrunkT *>(port->trunk) : nullptr;
}

// A port named by a route: instance part 0, a local number up to 256 and
// a port record.
const switchPortT *routePort_f(absPortNumT port)
{
    if ((port & 0xF00) != 0 || (port & 0xFFFF00FF) > 256)
        return nullptr;
    return switchPortGet(port);
}

// The ECMP search key of a list: its entries, sorted.
swmxIp4EcmpNhSearchT ecmpKey_f(const swmxIp4RouteListT &list, uint32_t nextHopId)
{
    swmxIp4EcmpNhSearchT key{};
    key.nextHopId = nextHopId;
    key.routeEntryListLen = std::min<uint32_t>(list.length, SWMX_ECMP_ROUTE_ENTRIES);
    for (uint32_t i = 0; i < key.routeEntryListLen; ++i) {
        swmxIp4EcmpRouteEntryT &element = key.routeEntries[i];
        element.nhIpAddr = wordOf_f(list.entry[i], SWITCHKIT_ROUTE_WORD_NEXT_HOP_IP);
        element.ifIndex = wordOf_f(list.entry[i], SWITCHKIT_ROUTE_WORD_OUTLIF);
        std::memcpy(element.macAddr, macOf_f(list.entry[i]), sizeof element.macAddr);
    }
    std::sort(key.routeEntries.begin(), key.routeEntries.begin() + key.routeEntryListLen,
              [](const swmxIp4EcmpRouteEntryT &a, const swmxIp4EcmpRouteEntryT &b) {
                  return swmxIp4EcmpRouteEntryCompare(&a, &b) == 2;
              });
    return key;
}

swmxIp4NhSearchEntryT nhKey_f(uint32_t nhIpAddr, uint32_t outLifIndex, const uint8_t *mac, uint32_t nextHopId)
{
    swmxIp4NhSearchEntryT key{nextHopId, nhIpAddr, outLifIndex, {}};
    std::memcpy(key.macAddr, mac, sizeof key.macAddr);
    return key;
}

// Whether the kit's next hop still holds exactly the searched entries.
bool kitHolds_f(const char *name, uint32_t nextHopId, const swmxIp4RouteListT &wanted)
{
    swmxIp4RouteListT held;
    uint32_t kind = 0;
    const uint32_t status = swmxIp4NextHopRead(nextHopId, &held, &kind);
    if (status != GT_OK) {
        switchTraceError(status == GT_NO_MORE || status == GT_NOT_FOUND
                             ? "%s():\r\n    Failed to find search database entry in Next Hop table\r\n"
                             : "%s():\r\n    Error searching for database entry in Next Hop table\r\n",
                         name);
        return false;
    }
    if (held.length != wanted.length)
        return false;
    for (uint32_t i = 0; i < held.length; ++i) {
        bool partner = false;
        for (uint32_t k = 0; k < wanted.length && !partner; ++k)
            partner = wordOf_f(held.entry[i], SWITCHKIT_ROUTE_WORD_OUTLIF) ==
                          wordOf_f(wanted.entry[k], SWITCHKIT_ROUTE_WORD_OUTLIF) &&
                      wordOf_f(held.entry[i], SWITCHKIT_ROUTE_WORD_NEXT_HOP_IP) ==
                          wordOf_f(wanted.entry[k], SWITCHKIT_ROUTE_WORD_NEXT_HOP_IP) &&
                      std::memcmp(macOf_f(held.entry[i]), macOf_f(wanted.entry[k]), 6) == 0;
        if (!partner)
            return false;
    }
    return true;
}

bool special_f(uint32_t nextHopId)
{
    return nextHopId <= SWMX_NH_BLACKHOLE;
}

}  // namespace

uint32_t swmxIp4NextHopRead(uint32_t nextHopId, swmxIp4RouteListT *list, uint32_t *kind)
{
    uint32_t id = nextHopId;
    uint32_t count = SWMX_ECMP_ROUTE_ENTRIES;
    const GT_STATUS status = ipGetUcNextHop(&id, 2, list->entry.data(), &count, kind);
    list->length = status == GT_OK ? count : 0;
    return status;
}

uint32_t swmxIp4OutLifIndex(const switchPortT *port, uint32_t vid)
{
    const uint32_t vlan = (vid & VID_MASK) << 16;
    if (const switchTrunkT *trunk = trunkOf_f(port))
        return SWITCHKIT_OUTLIF_TRUNK << 28 | vlan | (trunk->groupId & 0xFFFF);
    const swmxDynT *dyn = portDyn_f(port);
    const uint32_t unit = dyn != nullptr ? dyn->unitNum : 0;
    const uint32_t device = dyn != nullptr ? dyn->devNum : 0;
    return SWITCHKIT_OUTLIF_PORT << 28 | vlan | (unit & 1) << 15 | (device & 0x7F) << 8 | (port->portOnDevice & 0xFF);
}

uint32_t swmxIp4NhSearchListAddEntry(uint32_t nextHopId, const kitNextHopEntryT &entry)
{
    auto *record = new swmxIp4NhSearchEntryT(nhKey_f(wordOf_f(entry, SWITCHKIT_ROUTE_WORD_NEXT_HOP_IP),
                                                     wordOf_f(entry, SWITCHKIT_ROUTE_WORD_OUTLIF), macOf_f(entry),
                                                     nextHopId));
    if (slAdd(swmxNhSearchList, record, nullptr) != GT_OK) {
        switchTraceError("swmxIp4NhSearchListAddEntry():\r\n    Failed to add a search entry in the Next Hop search "
                         "database for\r\n    %I\r\n",
                         record->nhIpAddr, 0U);
        switchTraceError("swmxIp4NhSearchListAddEntry():\r\n    %E %y\r\n", record->macAddr, record->outLifIndex);
        delete record;
        return SWMX_BLOCK_FAILED;
    }
    return 0;
}

uint32_t swmxIp4NhSearchListFindEntry(uint32_t nhIpAddr, uint32_t outLifIndex, const uint8_t *mac,
                                      uint32_t *nextHopId)
{
    const swmxIp4NhSearchEntryT key = nhKey_f(nhIpAddr, outLifIndex, mac, 0);
    const auto *record = static_cast<const swmxIp4NhSearchEntryT *>(slFind(swmxNhSearchList, &key));
    if (record == nullptr)
        return 0;
    if (special_f(record->nextHopId)) {
        switchTraceError("swmxIp4NhSearchListFindEntry():\r\n    nextHopId = %u is one of the special NHs\r\n",
                         record->nextHopId);
        return 0;
    }
    swmxIp4RouteListT wanted;
    wanted.length = 1;
    word_f(wanted.entry[0], SWITCHKIT_ROUTE_WORD_NEXT_HOP_IP) = nhIpAddr;
    word_f(wanted.entry[0], SWITCHKIT_ROUTE_WORD_OUTLIF) = outLifIndex;
    std::memcpy(reinterpret_cast<uint8_t *>(wanted.entry[0].words.data()) + SWITCHKIT_ROUTE_MAC_BYTE, mac, 6);
    if (!kitHolds_f("swmxIp4NhSearchListFindEntry", record->nextHopId, wanted))
        return 0;
    *nextHopId = record->nextHopId;
    return 1;
}

uint32_t swmxIp4NhSearchListRemoveEntry(uint32_t nhIpAddr, uint32_t outLifIndex, const uint8_t *mac,
                                        uint32_t nextHopId)
{
    const swmxIp4NhSearchEntryT key = nhKey_f(nhIpAddr, outLifIndex, mac, nextHopId);
    auto *record = static_cast<swmxIp4NhSearchEntryT *>(slFind(swmxNhSearchList, &key));
    if (record == nullptr) {
        switchTraceError("swmxIp4NhSearchListRemoveEntry():\r\n    Next Hop search database entry could not be found "
                         "for\r\n %E %y\r\n",
                         mac, outLifIndex);
        return SWMX_BLOCK_FAILED;
    }
    if (record->nextHopId != nextHopId) {
        switchTraceError("swmxIp4NhSearchListRemoveEntry():\r\n    Next Hop search database id %u entry did not match "
                         "Next Hop id %u\r\n",
                         record->nextHopId, nextHopId);
        return SWMX_BLOCK_FAILED;
    }
    delete static_cast<swmxIp4NhSearchEntryT *>(slDelete(swmxNhSearchList, record));
    return 0;
}

uint32_t swmxIp4EcmpNhSearchListAddEntry(uint32_t nextHopId, const swmxIp4RouteListT &list)
{
    auto *record = new swmxIp4EcmpNhSearchT(ecmpKey_f(list, nextHopId));
    if (slAdd(swmxEcmpNhSearchList, record, nullptr) != GT_OK) {
        switchTraceError("swmxIp4EcmpNhSearchListAddEntry():\r\n    Failed to add a search entry in the Next Hop "
                         "search database for\r\n    %E %y and others\r\n",
                         record->routeEntries[0].macAddr, record->routeEntries[0].ifIndex);
        delete record;
        return SWMX_BLOCK_FAILED;
    }
    return 0;
}

uint32_t swmxIp4EcmpNhSearchListFindEntry(const swmxIp4RouteListT &list, uint32_t *nextHopId)
{
    if (list.length > SWMX_ECMP_ROUTE_ENTRIES)
        return 0;
    const swmxIp4EcmpNhSearchT key = ecmpKey_f(list, 0);
    const auto *record = static_cast<const swmxIp4EcmpNhSearchT *>(slFind(swmxEcmpNhSearchList, &key));
    if (record == nullptr)
        return 0;
    if (!kitHolds_f("swmxIp4EcmpNhSearchListFindEntry", record->nextHopId, list))
        return 0;
    *nextHopId = record->nextHopId;
    return 1;
}

uint32_t swmxIp4EcmpNhSearchListRemoveEntry(const swmxIp4RouteListT &list, uint32_t nextHopId)
{
    const swmxIp4EcmpNhSearchT key = ecmpKey_f(list, nextHopId);
    auto *record = static_cast<swmxIp4EcmpNhSearchT *>(slFind(swmxEcmpNhSearchList, &key));
    if (record == nullptr) {
        switchTraceError("swmxIp4EcmpNhSearchListRemoveEntry():\r\n    Next Hop search database entry could not be "
                         "found for\r\n %E %y\r\n",
                         key.routeEntries[0].macAddr, key.routeEntries[0].ifIndex);
        return SWMX_BLOCK_FAILED;
    }
    if (record->nextHopId != nextHopId) {
        switchTraceError("swmxIp4EcmpNhSearchListRemoveEntry():\r\n    Next Hop search database id %u entry did not "
                         "match Next Hop id %u\r\n",
                         record->nextHopId, nextHopId);
        return SWMX_BLOCK_FAILED;
    }
    delete static_cast<swmxIp4EcmpNhSearchT *>(slDelete(swmxEcmpNhSearchList, record));
    return 0;
}

uint32_t swmxIp4NextHopIsReused(uint32_t nextHopId, uint32_t *useCount)
{
    kitNextHopEntryT first{};
    if (!SwitchKitNextHopGet(nextHopId, &first)) {
        switchTraceError("swmxIp4NextHopIsReused():\r\n    Next Hop %u not found\r\n", nextHopId);
        *useCount = 0;
        return 1;
    }
    uint32_t address = 0;
    uint32_t length = 0;
    uint32_t uses = 0;
    while (uses < 2 && ipv4NextHopPrefixGet(nextHopId, uses, &address, &length) == GT_OK)
        ++uses;
    *useCount = uses;
    return uses >= 2 ? 1 : 0;
}

uint32_t swmxIp4InternalAddRouteEntry(uint32_t isDefaultRoute, swmxIp4RouteListT *list, uint32_t nextHop,
                                      const uint8_t *mac, uint32_t vid, absPortNumT port, uint32_t *reuse,
                                      uint32_t *nextHopId)
{
    const switchPortT *record = routePort_f(port);
    if (record == nullptr) {
        switchTraceError("swmxIp4InternalAddRouteEntry():\r\n    absPortNumIn is invalid\r\n");
        return SWMX_BLOCK_BAD_ARGUMENT;
    }
    if (list->length >= SWMX_ECMP_ROUTE_ENTRIES) {
        switchTraceError("swmxIp4InternalAddRouteEntry():\r\n    *routeEntryListLen = %u is too large\r\n",
                         list->length);
        return SWMX_BLOCK_BAD_ARGUMENT;
    }
    if (trunkOf_f(record) != nullptr)
        switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4InternalAddRouteEntry():\r\n    Next Hop port is in a trunk group\r\n");
    const uint32_t outLif = swmxIp4OutLifIndex(record, vid);
    kitNextHopEntryT &entry = list->entry[list->length];
    entry = kitNextHopEntryT{};
    word_f(entry, SWITCHKIT_ROUTE_WORD_CMD) = SWITCHKIT_ROUTE_CMD_ROUTE;
    word_f(entry, SWITCHKIT_ROUTE_WORD_OUTLIF) = outLif;
    word_f(entry, SWITCHKIT_ROUTE_WORD_MTU) = routeMtu_f(vid);
    std::memcpy(reinterpret_cast<uint8_t *>(entry.words.data()) + SWITCHKIT_ROUTE_MAC_BYTE, mac, 6);
    word_f(entry, SWITCHKIT_ROUTE_WORD_TTL) = 1;
    word_f(entry, SWITCHKIT_ROUTE_WORD_COUNTER_SET) = isDefaultRoute != 0 ? 1 : 2;
    word_f(entry, SWITCHKIT_ROUTE_WORD_NEXT_HOP_IP) = nextHop;
    ++list->length;
    const uint32_t found = list->length == 1 ? swmxIp4NhSearchListFindEntry(nextHop, outLif, mac, nextHopId)
                                             : swmxIp4EcmpNhSearchListFindEntry(*list, nextHopId);
    if (found != 0) {
        switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4InternalAddRouteEntry():\r\n    Matching Next Hop =%u found for re-use\r\n",
                        *nextHopId);
        *reuse = 1;
        return 0;
    }
    *reuse = 0;
    const GT_STATUS search = linkLayerOutLifSearch(outLif);
    if (search == GT_OK)
        return 0;
    if (search != GT_NO_MORE) {
        switchTraceError("swmxIp4InternalAddRouteEntry():\r\n    Search for matching outLif failed. retVal = %y\r\n",
                         search);
        return SWMX_BLOCK_FAILED;
    }
    kitOutLifDescT description{};
    description.vid = static_cast<uint16_t>(vid & VID_MASK);
    description.type = OUTLIF_TYPE_LINK;
    if (const switchTrunkT *trunk = trunkOf_f(record)) {
        description.target = TRUNK_TARGET | trunk->groupId;
    } else {
        const swmxDynT *dyn = portDyn_f(record);
        const uint32_t unit = dyn != nullptr ? dyn->unitNum : 0;
        const uint32_t device = dyn != nullptr ? dyn->devNum : 0;
        description.target = (unit & 0xFF) << 16 | (device & 0xFF) << 8 | (record->portOnDevice & 0xFF);
    }
    const GT_STATUS created = linkLayerLifCreate(outLif, description);
    if (created != GT_OK) {
        switchTraceError("swmxIp4InternalAddRouteEntry():\r\n    Failed to create an outLif. retVal = %y\r\n", created);
        return SWMX_BLOCK_FAILED;
    }
    return 0;
}

uint32_t swmxIp4InternalRouteMtuSet(uint32_t vid, uint32_t mtu)
{
    uint32_t result = 0;
    uint32_t id = 0;
    swmxIp4RouteListT list;
    for (uint32_t mode = 0;; mode = 1) {
        uint32_t count = SWMX_ECMP_ROUTE_ENTRIES;
        uint32_t kind = 0;
        if (ipGetUcNextHop(&id, mode, list.entry.data(), &count, &kind) != GT_OK)
            return result;
        if (special_f(id))
            continue;
        bool changed = false;
        for (uint32_t i = 0; i < count; ++i) {
            kitNextHopEntryT &entry = list.entry[i];
            if (wordOf_f(entry, SWITCHKIT_ROUTE_WORD_CMD) != SWITCHKIT_ROUTE_CMD_ROUTE ||
                ((wordOf_f(entry, SWITCHKIT_ROUTE_WORD_OUTLIF) >> 16) & VID_MASK) != (vid & VID_MASK) ||
                wordOf_f(entry, SWITCHKIT_ROUTE_WORD_MTU) == mtu)
                continue;
            word_f(entry, SWITCHKIT_ROUTE_WORD_MTU) = mtu;
            changed = true;
        }
        if (!changed)
            continue;
        const GT_STATUS status = ipv4NextHopUpdate(id, std::span<const kitNextHopEntryT>(list.entry.data(), count));
        if (status != GT_OK) {
            switchTraceError("swmxIp4InternalRouteMtuSet():\r\n    Next Hop %u not rewritten. retVal = %y\r\n", id,
                             status);
            result = SWMX_BLOCK_FAILED;
        }
    }
}

uint32_t swmxIp4InternalAddRouteToHw(uint32_t ipAddr, uint32_t prefixLength, const swmxIp4RouteListT &list,
                                     uint32_t reuse, uint32_t nextHopId, uint32_t override)
{
    uint32_t id = nextHopId;
    bool created = false;
    if (reuse == 0) {
        if (list.length > SWMX_ECMP_ROUTE_ENTRIES) {
            switchTraceError("swmxIp4InternalAddRouteToHw():\r\n    routeEntryListLenIn = %u is too large\r\n",
                             list.length);
            return SWMX_BLOCK_BAD_ARGUMENT;
        }
        if (list.length == 0) {
            switchTraceError("swmxIp4InternalAddRouteToHw():\r\n    routeEntryListLenIn = 0\r\n");
            return SWMX_BLOCK_BAD_ARGUMENT;
        }
        const uint32_t kind = list.length == 1 ? SWITCHKIT_NEXT_HOP_REGULAR : SWITCHKIT_NEXT_HOP_ECMP;
        const GT_STATUS status = ipv4NextHopCreate(std::span(list.entry.data(), list.length), kind, 0, &id);
        if (status == GT_OUT_OF_CPU_MEM) {
            switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4InternalAddRouteToHw():\r\n    swmx_ipv4CreateLocalUcNextHop() "
                                             "returned GT_OUT_OF_CPU_MEM\r\n    Max NHs probably exceeded\r\n");
            return SWMX_BLOCK_FAILED;
        }
        if (status != GT_OK) {
            switchTraceError("swmxIp4InternalAddRouteToHw():\r\n    Failed to create Next Hop. retVal = %y\r\n", status);
            return SWMX_BLOCK_FAILED;
        }
        const uint32_t added = list.length == 1 ? swmxIp4NhSearchListAddEntry(id, list.entry[0])
                                                : swmxIp4EcmpNhSearchListAddEntry(id, list);
        if (added != 0) {
            switchTraceError(list.length == 1 ? "swmxIp4InternalAddRouteToHw():\r\n    Failed to add a search entry in "
                                                "the Next Hop search database\r\n"
                                              : "swmxIp4InternalAddRouteToHw():\r\n    Failed to add a ECMP search "
                                                "entry in the Next Hop search database\r\n");
            ipv4NextHopDelete(id);
            return SWMX_BLOCK_FAILED;
        }
        created = true;
    }
    // The default prefix is always in hardware, so a default route re-binds it.
    uint32_t bindOverride = 0;
    if (ipAddr == 0 && id != SWMX_NH_BLACKHOLE)
        bindOverride = 1;
    else if (list.length >= 2 || override != 0)
        bindOverride = 1;
    const GT_STATUS bound = ipv4PrefixBind(0, ipAddr, prefixLength, id, bindOverride);
    if (bound == GT_OK) {
        switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4InternalAddRouteToHw():\r\n    Added, or re-bound, IP Prefix = %I, "
                                         "Prefix Length = %u",
                        ipAddr, 0U, prefixLength);
        return 0;
    }
    if (created && id != SWMX_NH_BLACKHOLE) {
        if (list.length == 1)
            swmxIp4NhSearchListRemoveEntry(wordOf_f(list.entry[0], SWITCHKIT_ROUTE_WORD_NEXT_HOP_IP),
                                           wordOf_f(list.entry[0], SWITCHKIT_ROUTE_WORD_OUTLIF),
                                           macOf_f(list.entry[0]), id);
        else
            swmxIp4EcmpNhSearchListRemoveEntry(list, id);
        const GT_STATUS deleted = ipv4NextHopDelete(id);
        if (deleted != GT_OK) {
            switchTraceError("swmxIp4InternalAddRouteToHw():\r\n    Failed to delete unused Next Hop. Error code = "
                             "%y\r\n",
                             deleted);
            return SWMX_BLOCK_FAILED;
        }
    }
    if (bound == GT_ALREADY_EXIST) {
        switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4InternalAddRouteToHw():\r\n    Prefix already existed, or was "
                                         "already bound to suitable Next Hop");
        return GT_ALREADY_EXIST;
    }
    return SWMX_BLOCK_FAILED;
}

uint32_t swmxIp4InternalDeleteNextHopFromHw(uint32_t nextHopId, const swmxIp4RouteListT &list, uint32_t index)
{
    const uint32_t outLif = wordOf_f(list.entry[index], SWITCHKIT_ROUTE_WORD_OUTLIF);
    const GT_STATUS deleted = ipv4NextHopDelete(nextHopId);
    if (deleted != GT_OK) {
        switchTraceError("swmxIp4InternalDeleteNextHopFromHw():\r\n    Next Hop %u could not be deleted. retVal = "
                         "%y\r\n",
                         nextHopId, deleted);
        return SWMX_BLOCK_FAILED;
    }
    kitOutLifDescT description{};
    uint32_t uses = 0;
    if (linkLayerOutLifLookup(outLif, &description, &uses) != GT_OK) {
        switchTraceError("swmxIp4InternalDeleteNextHopFromHw():\r\n    outLif not found\r\n");
        return SWMX_BLOCK_FAILED;
    }
    if (uses != 0) {
        switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4InternalDeleteNextHopFromHw():\r\n    outLif (outLifIndex = %y) still "
                                         "in use so not deleted",
                        outLif);
        return 0;
    }
    const GT_STATUS removed = linkLayerOutLifDelete(outLif);
    if (removed != GT_OK) {
        switchTraceError("swmxIp4InternalDeleteNextHopFromHw():\r\n    Failed to delete outLif. retVal = %y\r\n", removed);
        return SWMX_BLOCK_FAILED;
    }
    return 0;
}
