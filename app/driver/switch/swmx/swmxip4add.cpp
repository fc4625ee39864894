// IPv4 routes into and out of the packet processors: a new prefix gets a
// regular next hop (shared with every prefix through the same one), a
// further route for it adds a path and makes its next hop an ECMP group of
// up to 8, a delete takes its path away, and the last path the prefix.
// A prefix moves to its new next hop before the old one is taken apart, so
// its traffic never meets a missing next hop.
#include <bit>
#include <cstring>

#include "swmxip4hw.h"

namespace {

constexpr uint32_t ROUTED_VR = 0;
constexpr uint32_t VID_MASK = 0xFFF;
constexpr uint32_t EXACT = 0;
constexpr uint32_t FULL = 0x14;

uint32_t prefixLength_f(uint32_t netMask)
{
    return static_cast<uint32_t>(std::popcount(netMask));
}

uint32_t nhIp_f(const kitNextHopEntryT &entry)
{
    return entry.words[SWITCHKIT_ROUTE_WORD_NEXT_HOP_IP];
}

const uint8_t *mac_f(const kitNextHopEntryT &entry)
{
    return reinterpret_cast<const uint8_t *>(entry.words.data()) + SWITCHKIT_ROUTE_MAC_BYTE;
}

// Takes an unused next hop apart once its prefix is bound elsewhere: the
// kit's next hop with the outLif of entry `index` (when nothing else uses
// it) and its search record. A next hop still bound to a prefix stays.
uint32_t retire_f(const char *name, uint32_t nextHopId, const swmxIp4RouteListT &old, uint32_t index)
{
    uint32_t uses = 0;
    if (swmxIp4NextHopIsReused(nextHopId, &uses) != 0 || uses != 0) {
        switchTraceLine(SWMX_IP4_SOURCE, "%s():\r\n    Next Hop %u still in use so not deleted. All done OK", name,
                        nextHopId);
        return 0;
    }
    if (swmxIp4InternalDeleteNextHopFromHw(nextHopId, old, index) != 0) {
        switchTraceError("%s():\r\n    Next Hop %u could not be deleted from hardware.\r\n", name, nextHopId);
        return SWMX_BLOCK_FAILED;
    }
    const uint32_t removed =
        old.length == 1 ? swmxIp4NhSearchListRemoveEntry(nhIp_f(old.entry[0]),
                                                         old.entry[0].words[SWITCHKIT_ROUTE_WORD_OUTLIF],
                                                         mac_f(old.entry[0]), nextHopId)
                        : swmxIp4EcmpNhSearchListRemoveEntry(old, nextHopId);
    if (removed != 0) {
        switchTraceError("%s():\r\n    Next Hop %u could not be removed from search list\r\n", name, nextHopId);
        return SWMX_BLOCK_FAILED;
    }
    return 0;
}

// Adds a path to a prefix bound to *nextHopId. 0, 4, 0x0B, 0x14, 0x1B or 1.
uint32_t addEcmp_f(uint32_t ipAddr, uint32_t prefixLength, uint32_t nextHop, const uint8_t *mac, uint32_t vid,
                   absPortNumT port, uint32_t *nextHopId)
{
    if (port == SWMX_PORT_CPU || port == SWMX_BLACKHOLE_PORT) {
        switchTraceError(port == SWMX_PORT_CPU ? "swmxIp4InternalRouteAddEcmp():\r\n    absPortNumIn = SWITCH_PORT_CPU\r\n"
                                               : "swmxIp4InternalRouteAddEcmp():\r\n    absPortNumIn = "
                                                 "SWITCH_BLACKHOLE_DISCARD_PORT\r\n");
        return SWMX_BLOCK_BAD_ARGUMENT;
    }
    swmxIp4RouteListT old;
    uint32_t kind = 0;
    const uint32_t status = swmxIp4NextHopRead(*nextHopId, &old, &kind);
    if (status == GT_NO_MORE || status == GT_NOT_FOUND) {
        switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4InternalRouteAddEcmp():\r\n    Next Hop %u not found", *nextHopId);
        return GT_NOT_FOUND;
    }
    if (status != GT_OK) {
        switchTraceError("swmxIp4InternalRouteAddEcmp():\r\n    ipGetUcNextHop() returned %y\r\n", status);
        return SWMX_BLOCK_FAILED;
    }
    if (old.length >= SWMX_ECMP_ROUTE_ENTRIES) {
        switchTraceLine(SWMX_IP4_SOURCE,
                        "swmxIp4InternalRouteAddEcmp():\r\n    Next Hop %u already has max number of Route Entries",
                        *nextHopId);
        return FULL;
    }
    for (uint32_t i = 0; i < old.length; ++i) {
        const uint32_t entryVid = (old.entry[i].words[SWITCHKIT_ROUTE_WORD_OUTLIF] >> 16) & VID_MASK;
        if (nhIp_f(old.entry[i]) == nextHop || (entryVid == (vid & VID_MASK) && std::memcmp(mac_f(old.entry[i]), mac, 6) == 0)) {
            switchTraceLine(SWMX_IP4_SOURCE,
                            "swmxIp4InternalRouteAddEcmp():\r\n    Matching Route Entry already exists in Next Hop %u",
                            *nextHopId);
            return GT_ALREADY_EXIST;
        }
    }
    swmxIp4RouteListT grown = old;
    uint32_t reuse = 0;
    uint32_t newId = 0;
    if (swmxIp4InternalAddRouteEntry(ipAddr == 0 ? 1 : 0, &grown, nextHop, mac, vid, port, &reuse, &newId) != 0) {
        switchTraceError("swmxIp4InternalRouteAddEcmp():\r\n    Failed to add Route Entry to list.\r\n");
        return SWMX_BLOCK_FAILED;
    }
    const uint32_t bound = swmxIp4InternalAddRouteToHw(ipAddr, prefixLength, grown, reuse, newId, 0);
    if (bound != 0) {
        if (bound == GT_ALREADY_EXIST)
            switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4InternalRouteAddEcmp():\r\n    A matching prefix already exists");
        return bound;
    }
    // The prefix is on its new group; the old next hop goes unless shared.
    // Its outLifs stay: the new group uses them.
    if (retire_f("swmxIp4InternalRouteAddEcmp", *nextHopId, old, 0) != 0)
        return SWMX_BLOCK_FAILED;
    switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4InternalRouteAddEcmp():\r\n    ECMP route added to hardware without error");
    return 0;
}

// Removes the path through nextHop from a prefix bound to the ECMP group
// nextHopId. 0, 4, 0x0B, 0x1B or 1.
uint32_t deleteEcmp_f(uint32_t ipAddr, uint32_t prefixLength, uint32_t nextHop, uint32_t nextHopId,
                      const swmxIp4RouteListT &old)
{
    if (nextHopId <= SWMX_NH_BLACKHOLE) {
        switchTraceError("swmxIp4InternalRouteDeleteEcmp():\r\n    nextHopIdIn = %u is one of the special NHs\r\n    so "
                         "cannot be used for ECMP\r\n",
                         nextHopId);
        return SWMX_BLOCK_BAD_ARGUMENT;
    }
    if (old.length < 2) {
        switchTraceError("swmxIp4InternalRouteDeleteEcmp():\r\n    Next Hop %u has %u Route Entries so can't be ECMP\r\n",
                         nextHopId, old.length);
        return SWMX_BLOCK_FAILED;
    }
    uint32_t index = 0;
    while (index < old.length && nhIp_f(old.entry[index]) != nextHop)
        ++index;
    if (index == old.length) {
        switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4InternalRouteDeleteEcmp():\r\n    No matching Route Entry found in Next Hop %u",
                        nextHopId);
        return GT_NOT_FOUND;
    }
    swmxIp4RouteListT rest = old;
    for (uint32_t i = index; i + 1 < rest.length; ++i)
        rest.entry[i] = rest.entry[i + 1];
    --rest.length;
    uint32_t newId = 0;
    const uint32_t found = rest.length == 1
                               ? swmxIp4NhSearchListFindEntry(nhIp_f(rest.entry[0]),
                                                              rest.entry[0].words[SWITCHKIT_ROUTE_WORD_OUTLIF],
                                                              mac_f(rest.entry[0]), &newId)
                               : swmxIp4EcmpNhSearchListFindEntry(rest, &newId);
    if (found != 0)
        switchTraceLine(SWMX_IP4_SOURCE, rest.length == 1 ? "swmxIp4InternalRouteDeleteEcmp():\r\n    Re-using existing Next Hop %u"
                                                          : "swmxIp4InternalRouteDeleteEcmp():\r\n    Re-using existing ECMP Next Hop %u",
                        newId);
    const uint32_t bound = swmxIp4InternalAddRouteToHw(ipAddr, prefixLength, rest, found, newId, 1);
    if (bound != 0) {
        if (bound == GT_ALREADY_EXIST)
            switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4InternalRouteDeleteEcmp():\r\n    A matching prefix already exists");
        return bound;
    }
    // Only the removed path's outLif may go with the old group.
    if (retire_f("swmxIp4InternalRouteDeleteEcmp", nextHopId, old, index) != 0)
        return SWMX_BLOCK_FAILED;
    switchTraceLine(SWMX_IP4_SOURCE,
                    "swmxIp4InternalRouteDeleteEcmp():\r\n    Modified ECMP route added to hardware without error");
    return 0;
}

// The prefix's next hop; false when absent. The default prefix bound to
// next hop 1 is no configured route.
bool configured_f(uint32_t ipAddr, uint32_t prefixLength, uint32_t *nextHopId, GT_STATUS *status)
{
    *status = coreIpv4SearchIpUcEntry(ROUTED_VR, ipAddr, prefixLength, nextHopId);
    if (*status != GT_OK)
        return false;
    return !(ipAddr == 0 && prefixLength == 0 && *nextHopId == SWMX_NH_DEFAULT);
}

}  // namespace

int32_t swmxIp4InternalRouteAdd(uint32_t ipAddr, uint32_t netMask, uint32_t nextHop, const uint8_t *mac,
                                uint32_t vid, absPortNumT port)
{
    switchTraceLine(SWMX_IP4_SOURCE,
                    "swmxIp4InternalRouteAdd():\r\n    ipAddrIn / netMaskIn = %I / %I\r\n    nextHopIpAddrIn = %I\r\n   "
                    " macAddrIn = %E\r\n    vlanIntfIn = %u\r\n    absPortNumIn = %u\r\n",
                    ipAddr, 0U, netMask, 0U, nextHop, 0U, mac, vid, port);
    if (ipAddr == 0 && netMask != 0) {
        switchTraceError("swmxIp4InternalRouteAdd():\r\n    ipAddrIn = 0, but netMaskIn is not 0\r\n");
        return SWMX_ERR_NO_MEMORY;
    }
    const bool special = port == SWMX_PORT_CPU || port == SWMX_BLACKHOLE_PORT;
    uint32_t vid12 = vid & VID_MASK;
    if (!special) {
        if ((port & 0xF00) != 0 || (port & 0xFFFF00FF) > 256 || switchPortGet(port) == nullptr) {
            switchTraceError("swmxIp4InternalRouteAdd():\r\n    absPortIn is invalid\r\n");
            return SWMX_ERR_NO_INSTANCE;
        }
        if (vid12 == 0 || vid12 == VID_MASK) {
            switchTraceError("swmxIp4InternalRouteAdd():\r\n    VID in = %u is invalid\r\n", vid12);
            return SWMX_ERR_INVALID;
        }
    } else {
        vid12 = 0;
    }
    const uint32_t prefixLength = prefixLength_f(netMask);
    uint32_t current = 0;
    GT_STATUS status = GT_OK;
    const bool exists = configured_f(ipAddr, prefixLength, &current, &status);
    switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4InternalRouteAdd():\r\n    prefixAlreadyExists = %u", exists ? 1U : 0U);
    if (exists) {
        if (nextHop == 0 || special) {
            switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4InternalRouteAdd():\r\n    Trying to overwrite an existing route "
                                             "with a local host, blackhole\r\n    or interim route");
            return SWMX_ERR_REFUSED;
        }
        if (current <= SWMX_NH_BLACKHOLE) {
            switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4InternalRouteAdd():\r\n    Trying to overwrite an existing route "
                                             "which has a special Next Hop");
            return SWMX_ERR_REFUSED;
        }
        const uint32_t added = addEcmp_f(ipAddr, prefixLength, nextHop, mac, vid12, port, &current);
        if (added == GT_ALREADY_EXIST) {
            switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4InternalRouteAdd():\r\n    Matching ECMP route already exists");
            return SWMX_ERR_REFUSED;
        }
        if (added == FULL) {
            switchTraceLine(SWMX_IP4_SOURCE,
                            "swmxIp4InternalRouteAdd():\r\n    The Next Hop is full - already has %u Route Entries",
                            SWMX_ECMP_ROUTE_ENTRIES);
            return SWMX_ERR_NO_MEMORY;
        }
        if (added != 0) {
            switchTraceError("swmxIp4InternalRouteAdd():\r\n    Failed to add ECMP route. retVal = %y\r\n", added);
            return SWMX_ERR_NO_MEMORY;
        }
        return SWITCH_OK;
    }
    swmxIp4RouteListT list;
    uint32_t reuse = 1;
    uint32_t id = SWMX_NH_BLACKHOLE;
    uint32_t override = 1;
    if (port == SWMX_PORT_CPU) {
        id = SWMX_NH_DEFAULT;
        override = 0;
    } else if (port != SWMX_BLACKHOLE_PORT) {
        // A directly attached host is its own next hop.
        const uint32_t entryNextHop = nextHop != 0 ? nextHop : ipAddr;
        const uint32_t result =
            swmxIp4InternalAddRouteEntry(ipAddr == 0 ? 1 : 0, &list, entryNextHop, mac, vid12, port, &reuse, &id);
        if (result != 0) {
            switchTraceError("swmxIp4InternalRouteAdd():\r\n    Failed to add Route Entry to list. retVal = %y\r\n",
                             result);
            return SWMX_ERR_NO_MEMORY;
        }
        override = 0;
    }
    const uint32_t bound = swmxIp4InternalAddRouteToHw(ipAddr, prefixLength, list, reuse, id, override);
    if (bound == GT_ALREADY_EXIST) {
        switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4InternalRouteAdd():\r\n    A matching prefix already exists");
        return SWMX_ERR_REFUSED;
    }
    if (bound != 0)
        return SWMX_ERR_NO_MEMORY;
    switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4InternalRouteAdd():\r\n    Added route into hardware OK");
    return SWITCH_OK;
}

int32_t swmxIp4InternalRouteDelete(uint32_t ipAddr, uint32_t netMask, uint32_t nextHop)
{
    switchTraceLine(SWMX_IP4_SOURCE,
                    "swmxIp4InternalRouteDelete():\r\n    ipAddrIn / netMaskIn = %I / %I\r\n    nextHopIpAddrIn = %I\r\n",
                    ipAddr, 0U, netMask, 0U, nextHop, 0U);
    if (ipAddr == 0 && netMask != 0) {
        switchTraceError("swmxIp4InternalRouteDelete():\r\n    ipAddrIn = 0, but netMaskIn is not 0\r\n");
        return SWMX_ERR_INVALID;
    }
    const uint32_t prefixLength = prefixLength_f(netMask);
    uint32_t id = 0;
    GT_STATUS status = GT_OK;
    if (!configured_f(ipAddr, prefixLength, &id, &status)) {
        if (status == GT_NOT_FOUND) {
            switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4InternalRouteDelete():\r\n    IP Prefix = %I/%u not found", ipAddr,
                            0U, prefixLength);
            return SWMX_ERR_ABSENT;
        }
        if (status != GT_OK) {
            switchTraceError("swmxIp4InternalRouteDelete():\r\n    coreIpv4SearchIpUcEntry() returned %y\r\n", status);
            return SWMX_ERR_KIT;
        }
        switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4InternalRouteDelete():\r\n    Trying to delete default route and no "
                                         "default route is configured\r\n in switch");
        return SWMX_ERR_ABSENT;
    }
    swmxIp4RouteListT list;
    if (id > SWMX_NH_BLACKHOLE) {
        uint32_t kind = 0;
        status = swmxIp4NextHopRead(id, &list, &kind);
        if (status == GT_NO_MORE || status == GT_NOT_FOUND) {
            switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4InternalRouteDelete():\r\n    Next Hop %u not found", id);
            return SWMX_ERR_ABSENT;
        }
        if (status != GT_OK) {
            switchTraceError("swmxIp4InternalRouteDelete():\r\n    ipGetUcNextHop() returned %y\r\n", status);
            return SWMX_ERR_KIT;
        }
        if (list.length >= 2) {
            if (kind != SWITCHKIT_NEXT_HOP_ECMP) {
                switchTraceError("swmxIp4InternalRouteDelete():\r\n    Next Hop %u has 2 or more Route Entries but is "
                                 "not an ECMP group\r\n",
                                 id);
                return SWMX_ERR_KIT;
            }
            const uint32_t removed = deleteEcmp_f(ipAddr, prefixLength, nextHop, id, list);
            if (removed == GT_NOT_FOUND) {
                switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4InternalRouteDelete():\r\n    A matching Route Entry could not be found");
                return SWMX_ERR_ABSENT;
            }
            if (removed == GT_ALREADY_EXIST) {
                switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4InternalRouteDelete():\r\n    A matching prefix already exists");
                return SWMX_ERR_NO_MEMORY;
            }
            if (removed != 0) {
                switchTraceError("swmxIp4InternalRouteDelete():\r\n    ECMP route delete failed. retVal = %y\r\n", removed);
                return SWMX_ERR_KIT;
            }
            return SWITCH_OK;
        }
        if (list.length == 0) {
            switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4InternalRouteDelete():\r\n    Next Hop %u has no Route Entries", id);
            return SWMX_ERR_NO_MEMORY;
        }
        if (kind != SWITCHKIT_NEXT_HOP_REGULAR) {
            switchTraceError("swmxIp4InternalRouteDelete():\r\n    Next Hop %u has 1 Route Entry but is not a "
                             "REGULAR_NEXT_HOP\r\n",
                             id);
            return SWMX_ERR_KIT;
        }
        if (nhIp_f(list.entry[0]) != (nextHop != 0 ? nextHop : ipAddr)) {
            switchTraceLine(SWMX_IP4_SOURCE,
                            "swmxIp4InternalRouteDelete():\r\n    Next Hop's Route Entry does not match parameters passed in");
            return SWMX_ERR_ABSENT;
        }
    }
    if (ipAddr != 0) {
        status = ipv4DelUcPrefix(ROUTED_VR, ipAddr, prefixLength);
        if (status == GT_NO_MORE) {
            switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4InternalRouteDelete():\r\n    IP Prefix = %I/%u could not be deleted",
                            ipAddr, 0U, prefixLength);
            return SWMX_ERR_ABSENT;
        }
        if (status != GT_OK) {
            switchTraceError("swmxIp4InternalRouteDelete():\r\n    ipv4DelUcPrefix() returned %y\r\n", status);
            return SWMX_ERR_KIT;
        }
    } else {
        // The default prefix stays in hardware, back on the trap next hop.
        status = ipv4PrefixBind(ROUTED_VR, 0, 0, SWMX_NH_DEFAULT, 1);
        if (status != GT_OK) {
            switchTraceError("swmxIp4InternalRouteDelete():\r\n    Failed to re-bind default IP Prefix (0.0.0.0) to NH "
                             "%u. retVal = %y\r\n",
                             SWMX_NH_DEFAULT, status);
            return SWMX_ERR_NO_MEMORY;
        }
    }
    if (id <= SWMX_NH_BLACKHOLE) {
        switchTraceLine(SWMX_IP4_SOURCE,
                        "swmxIp4InternalRouteDelete():\r\n    Next Hop is special (ID = %u) so not deleted. All done OK", id);
        return SWITCH_OK;
    }
    if (retire_f("swmxIp4InternalRouteDelete", id, list, 0) != 0)
        return SWMX_ERR_NO_MEMORY;
    switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4InternalRouteDelete():\r\n    All done OK");
    return SWITCH_OK;
}

int32_t swmxIp4RouteHitFlagCheck(switchInstanceT *instance, uint32_t ipAddr)
{
    const swmxDynT *dyn = instance != nullptr ? swmxDynGet(instance) : nullptr;
    if (dyn == nullptr || dyn->devInitialised == 0)
        return SWMX_NOT_INITIALISED;
    switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4RouteHitFlagCheck: instance: %u, ipAddress: %I\r\n", uint32_t{instance->index},
                    ipAddr, 0U);
    uint32_t id = 0;
    if (coreIpv4SearchIpUcEntry(ROUTED_VR, ipAddr, 32, &id) != GT_OK)
        return SWMX_ERR_ABSENT;
    uint32_t hit = 0;
    if (ipv4NextHopHitGet(ROUTED_VR, id, &hit) != GT_OK)
        return SWMX_ERR_ABSENT;
    return hit != 0 ? SWMX_IP4_HIT : SWMX_IP4_NOT_HIT;
}
