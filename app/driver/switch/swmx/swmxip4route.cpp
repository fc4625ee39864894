// The IPv4 route slots of the driver table: host routes from ARP and the
// route table's best routes, checked and handed to the deferred route
// queue; the delete-all slots, which only trace; and the switch of routing
// for the router's own MAC entry of a VLAN.
#include <cstring>

#include "switchkit_fdb.h"
#include "swmxip4hw.h"

namespace {

constexpr uint32_t HOST_MASK = 0xFFFFFFFF;
constexpr uint32_t VID_BITS = 0xFFFF;

// The checks every add and delete slot starts with: the instance, its chip
// data (reported under the slot's name) and a finished device
// initialisation. True when the slot goes on; *result otherwise.
bool slotReady_f(switchInstanceT *instance, const char *name, int32_t *result)
{
    if (instance == nullptr) {
        *result = SWMX_ERR_NO_INSTANCE;
        return false;
    }
    const swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr) {
        switchTraceError("%s(): switchInstPt->dev.mxDynPt is invalid\r\n", name);
        *result = SWMX_ERR_KIT;
        return false;
    }
    if (dyn->devInitialised == 0) {
        *result = SWMX_NOT_INITIALISED;
        return false;
    }
    return true;
}


// The kit's route tables are the unit's, not a device's: the first active
// instance hands each change on, and the others answer as it does when it
// accepts, so that a change is queued (or made) once.
bool unitOwner_f(const switchInstanceT *instance)
{
    for (const switchInstanceT *first : switchInstTable_g) {
        if (first != nullptr && first->failed == 0)
            return first == instance;
    }
    return true;
}

int32_t handedOn_f() { return switchHwLearnDelay_g == SWMX_LEARN_DELAY_OFF ? SWITCH_OK : SWMX_IP4_QUEUED; }

// The hardware IP interface whose subnet is exactly the route's prefix.
bool interfaceSubnet_f(const swmxDynT *dyn, uint32_t ipAddr, uint32_t netMask)
{
    if (dyn->ip4IntfList == nullptr)
        return false;
    for (const void *record = slGetFirst(dyn->ip4IntfList); record != nullptr;
         record = slGetNext(dyn->ip4IntfList, record)) {
        const auto *intf = static_cast<const swmxIp4IntfEntryT *>(record);
        if (intf->netMask == netMask && (intf->ipAddr & intf->netMask) == (ipAddr & netMask))
            return true;
    }
    return false;
}

// The delete-all slots: the trace with the instance number, nothing else.
int32_t traceOnly_f(switchInstanceT *instance, const char *format, uint32_t address = 0)
{
    switchTraceLine(SWMX_IP4_SOURCE, format, instance != nullptr ? instance->index : 0U, address, 0U);
    return instance == nullptr ? SWMX_ERR_NO_INSTANCE : SWITCH_OK;
}

}  // namespace

int32_t swmxIp4RouteAdd(switchInstanceT *instance, uint32_t ipAddr, uint32_t netMask, uint32_t nextHop,
                        const uint8_t *mac, uint8_t, uint32_t vid, absPortNumT port, uint32_t, const void *)
{
    if (netMask != HOST_MASK) {
        switchTraceError("swmxIp4RouteAdd(): netMask passed in = %I, but\r\n    should be 255.255.255.255\r\n",
                         netMask, 0U);
        return SWMX_ERR_KIT;
    }
    if (nextHop != 0) {
        switchTraceError("swmxIp4RouteAdd(): nextHop passed in = %I, but\r\n    should be 0\r\n", nextHop, 0U);
        return SWMX_ERR_KIT;
    }
    int32_t result = SWITCH_OK;
    if (!slotReady_f(instance, "swmxIp4RouteAdd", &result))
        return result;
    switchTraceLine(SWMX_IP4_SOURCE, "%s():       Dest %I / %I\r\n%rNH %I  MAC %E  VID %U  Port %u\r\n",
                    "swmxIp4RouteAdd", ipAddr, 0U, HOST_MASK, 0U, ' ', 12, 0U, 0U, mac, vid, 0, port);
    switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4RouteAdd():\r\n    Add IP = %I", ipAddr, 0U);
    if (!unitOwner_f(instance))
        return handedOn_f();
    return swmxIp4InternalRouteAdd_Defer(ipAddr, HOST_MASK, 0, mac, static_cast<uint16_t>(vid & VID_BITS), port);
}

int32_t swmxIp4RouteDelete(switchInstanceT *instance, uint32_t ipAddr, const uint8_t *mac, uint32_t vid,
                           absPortNumT port)
{
    int32_t result = SWITCH_OK;
    if (!slotReady_f(instance, "swmxIp4RouteDelete", &result))
        return result;
    switchTraceLine(SWMX_IP4_SOURCE, "%s():    Dest %I\r\n%rNH                  MAC %E  VID %U  Port %u\r\n",
                    "swmxIp4RouteDelete", ipAddr, 0U, ' ', 12, mac, vid, 0, port);
    if (!unitOwner_f(instance))
        return handedOn_f();
    // A host route is known by its address alone.
    return swmxIp4InternalRouteDelete_Defer(ipAddr, HOST_MASK, 0);
}

int32_t swmxIp4DefRouteAdd(switchInstanceT *instance, uint32_t ipAddr, uint32_t netMask, uint32_t nextHop,
                           const uint8_t *mac, uint8_t, uint32_t vid, absPortNumT port, uint8_t toCpu, uint32_t,
                           const void *)
{
    int32_t result = SWITCH_OK;
    if (!slotReady_f(instance, "swmxIp4DefRouteAdd", &result))
        return result;
    switchTraceLine(SWMX_IP4_SOURCE, "%s():    Dest %I / %I\r\n%rNH %I  MAC %E  VID %U  Port %u\r\n",
                    "swmxIp4DefRouteAdd", ipAddr, 0U, netMask, 0U, ' ', 12, nextHop, 0U, mac, vid, 0, port);
    switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4DefRouteAdd():\r\n    Add IP = %I", ipAddr, 0U);
    switchTraceLine(SWMX_IP4_SOURCE, "\r\n      %r swmxIp4DefRouteAdd():\r\n    netMask = %I", '.', 3, netMask, 0U);
    switchTraceLine(SWMX_IP4_SOURCE, "\r\n      %r swmxIp4DefRouteAdd():\r\n    nextHop = %I\r\n", '.', 3, nextHop,
                    0U);
    if (!unitOwner_f(instance))
        return handedOn_f();
    const absPortNumT target = toCpu != 0 ? SWMX_PORT_CPU : port;
    return swmxIp4InternalRouteAdd_Defer(ipAddr, netMask, nextHop, mac, static_cast<uint16_t>(vid & VID_BITS), target);
}

int32_t swmxIp4DefRouteDelete(switchInstanceT *instance, uint32_t ipAddr, uint32_t netMask, uint32_t nextHop)
{
    int32_t result = SWITCH_OK;
    if (!slotReady_f(instance, "swmxIp4DefRouteDelete", &result))
        return result;
    switchTraceLine(SWMX_IP4_SOURCE, "%s(): Dest %I / %I\r\n%rNH %I\r\n", "swmxIp4DefRouteDelete", ipAddr, 0U,
                    netMask, 0U, ' ', 12, nextHop, 0U);
    switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4DefRouteDelete():\r\n    Delete IP = %I", ipAddr, 0U);
    switchTraceLine(SWMX_IP4_SOURCE, "\r\n      %r swmxIp4DefRouteDelete():\r\n    netMask = %I", '.', 3, netMask,
                    0U);
    switchTraceLine(SWMX_IP4_SOURCE, "\r\n      %r swmxIp4DefRouteDelete():\r\n    nextHopIpAddr = %I", '.', 3,
                    nextHop, 0U);
    // An IP interface's subnet route belongs to the interface.
    if (interfaceSubnet_f(swmxDynGet(instance), ipAddr, netMask)) {
        switchTraceLine(SWMX_IP4_SOURCE,
                        "swmxIp4DefRouteDelete():\r\n    Route matches an interface so delete not applicable");
        return SWMX_NOT_INITIALISED;
    }
    if (!unitOwner_f(instance))
        return handedOn_f();
    return swmxIp4InternalRouteDelete_Defer(ipAddr, netMask, nextHop);
}

int32_t swmxIp4RouteDeleteAllByArpPt(switchInstanceT *instance, const void *)
{
    return traceOnly_f(instance, "swmxIp4RouteDeleteAllByArpPt [%u] ");
}

int32_t swmxIp4RouteDeleteAllByRoutePt(switchInstanceT *instance, const void *route)
{
    // The route's destination is its first word.
    uint32_t destination = 0;
    if (route != nullptr)
        std::memcpy(&destination, route, sizeof destination);
    return traceOnly_f(instance, "swmxIp4RouteDeleteAllByRoutePt [%u], netAddr %I ", destination);
}

int32_t swmxIp4RouteDeleteAllByIntf(switchInstanceT *instance, uint32_t)
{
    return traceOnly_f(instance, "swmxIp4RouteDeleteAllByIntf [%u] ");
}

int32_t swmxIp4RouteDeleteAllByPort(switchInstanceT *instance, absPortNumT)
{
    return traceOnly_f(instance, "swmxIp4RouteDeleteAllByPort [%u] ");
}

int32_t swmxIp4RouteDeleteAllDynamic(switchInstanceT *instance)
{
    return traceOnly_f(instance, "swmxIp4RouteDeleteAllDynamic [%u]\r\n");
}

int32_t swmxIp4DefDeleteAllByIntf(switchInstanceT *instance, uint32_t)
{
    return traceOnly_f(instance, "swmxIp4DefDeleteAllByIntf [%u] - Not Implemented");
}

int32_t swmxIp4RouteMtuSet(switchInstanceT *instance, uint32_t vid, uint32_t mtu)
{
    int32_t result = SWITCH_OK;
    if (!slotReady_f(instance, "swmxIp4RouteMtuSet", &result))
        return result;
    if (!unitOwner_f(instance))
        return SWITCH_OK;
    return swmxIp4InternalRouteMtuSet(vid, mtu) == 0 ? SWITCH_OK : SWMX_ERR_KIT;
}

uint32_t swmxIp4SetMacEntryRouting(swmxDynT *dyn, uint32_t daRoute, uint32_t vid)
{
    switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4SetMacEntryRouting():\r\n    About to set daRoute flag to %u for VLAN %u\r\n",
                    daRoute, vid);
    if (dyn->devInitialised == 0)
        return SWITCH_OK;
    const auto vid16 = static_cast<uint16_t>(vid & VID_BITS);
    gfdbMacDbRecordT found{};
    const GT_STATUS lookup = gfdbMacDbLookup(vid16, switchSettings_g.mac, &found);
    if (lookup != GT_OK) {
        switchTraceError("swmxIp4SetMacEntryRouting():\r\n    Failed to find L3 MAC entry, vid %u, MAC %E. retVal = "
                         "%u\r\n",
                         vid, switchSettings_g.mac, lookup);
        return SWMX_BLOCK_FAILED;
    }
    gtMacEntryT original{};
    std::memcpy(original.macAddr, found.macAddr, sizeof original.macAddr);
    original.destination = found.destination;
    original.vid = found.vid;
    original.srcTc = found.srcTc;
    original.dstTc = found.dstTc;
    original.daCommand = found.daCommand;
    original.daRoute = found.daRoute;
    uint32_t wasStatic = 0;
    const GT_STATUS removed = gtFdbDelMacEntry(vid16, switchSettings_g.mac, &wasStatic, 1);
    if (removed != GT_OK) {
        switchTraceError("swmxIp4SetMacEntryRouting():\r\n    Failed to delete L3 MAC entry from MAC table. retVal = "
                         "%y\r\n",
                         removed);
        return SWMX_BLOCK_FAILED;
    }
    gtMacEntryT changed = original;
    changed.destination = swmxPortWord(dyn, SWMX_CPU_PORT);
    changed.daRoute = daRoute;
    const GT_STATUS added = gfdbAddMacEntry(&changed, 1);
    if (added != GT_OK) {
        switchTraceError("swmxIp4SetMacEntryRouting():\r\n    Failed to add modified L3 MAC entry into MAC table. "
                         "retVal = %y\r\n",
                         added);
        // The VLAN's frames to the switch must still reach it: the entry
        // goes back as it was.
        gfdbAddMacEntry(&original, 1);
        return SWMX_BLOCK_FAILED;
    }
    return SWITCH_OK;
}
