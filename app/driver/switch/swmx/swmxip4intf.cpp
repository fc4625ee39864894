// The IPv4 interfaces of an instance's hardware: the record in the
// instance's interface list, routing switched on for the router's own MAC
// entry of the interface's VLAN, the kit's IP interface, whose address the
// data path traps to the CPU, and the subnet's prefix bound to the CPU. An add that fails part way takes back
// what it did; a delete removes the record last, so a failed delete can be
// repeated.
#include <cstdlib>

#include "ipgip.h"
#include "swmxip4hw.h"

namespace {

constexpr uint32_t VID_FIELD = 0xFFF;
constexpr uint32_t VID_MAX = 4094;

// Whether another interface of the list is on the VID: the MAC entry then
// keeps routing.
bool vidShared_f(swmxDynT *dyn, const swmxIp4IntfEntryT *leaving)
{
    for (const void *record = slGetFirst(dyn->ip4IntfList); record != nullptr;
         record = slGetNext(dyn->ip4IntfList, record)) {
        const auto *intf = static_cast<const swmxIp4IntfEntryT *>(record);
        if (intf != leaving && intf->vid == leaving->vid)
            return true;
    }
    return false;
}

// Takes a record out of the list and frees it; false (record kept) when the
// list refused.
bool recordRemove_f(swmxDynT *dyn, swmxIp4IntfEntryT *record)
{
    if (slDelete(dyn->ip4IntfList, record) == nullptr)
        return false;
    std::free(record);
    return true;
}

}  // namespace

int32_t swmxIp4IntfAdd(switchInstanceT *instance, uint32_t *, const uint8_t *, uint32_t vlanTag, uint32_t ipAddr,
                       uint32_t netMask)
{
    if (instance == nullptr) {
        switchTraceError("swmxIp4IntfAdd(): switchInstPt is invalid\r\n");
        return SWMX_ERR_NO_INSTANCE;
    }
    swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr) {
        switchTraceError("swmxIp4IntfAdd(): switchInstPt->dev.mxDynPt is invalid\r\n");
        return SWMX_ERR_KIT;
    }
    if (dyn->devInitialised == 0)
        return SWMX_NOT_INITIALISED;
    switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4IntfAdd():\r\n    vlanTag = %u\r\n", vlanTag);
    switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4IntfAdd():\r\n    ipAddr = %I\r\n", ipAddr, 0U);
    switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4IntfAdd():\r\n    netMask = %I\r\n", netMask, 0U);
    const uint32_t vid = vlanTag & VID_FIELD;
    if (vid > VID_MAX) {
        switchTraceError("swmxIp4IntfAdd(): VID in vlanTag passed in = %u is invalid\r\n", vid);
        return SWMX_ERR_KIT;
    }
    if (ipAddr == 0 || netMask == 0) {
        switchTraceLine(SWMX_IP4_SOURCE,
                        "swmxIp4IntfAdd():\r\n    Interface ipAddr = 0 or netmask = 0 so do nothing\r\n");
        return SWITCH_OK;
    }
    const swmxIp4IntfEntryT key{ipAddr, 0, 0};
    if (slFind(dyn->ip4IntfList, &key) != nullptr) {
        switchTraceError("swmxIp4IntfAdd():\r\n    An IP interface already exists with IP address %I\r\n", ipAddr,
                         0U);
        return SWMX_ERR_NO_MEMORY;
    }
    auto *record = static_cast<swmxIp4IntfEntryT *>(std::malloc(sizeof(swmxIp4IntfEntryT)));
    if (record == nullptr) {
        switchTraceError("swmxIp4IntfAdd(): Failed to add IP interface entry into list. retVal = %x\r\n", 0U, 2);
        return SWMX_ERR_NO_MEMORY;
    }
    *record = swmxIp4IntfEntryT{ipAddr, netMask, vid};
    const GT_STATUS added = slAdd(dyn->ip4IntfList, record, nullptr);
    if (added != GT_OK) {
        std::free(record);
        switchTraceError("swmxIp4IntfAdd(): Failed to add IP interface entry into list. retVal = %x\r\n", added, 2);
        return SWMX_ERR_NO_MEMORY;
    }
    if (vid != 0) {
        if (swmxIp4SetMacEntryRouting(dyn, 1, vid) != 0) {
            switchTraceError("swmxIp4IntfAdd():\r\n    Failed to set L3 MAC entry for IPv4 routing.\r\n");
            recordRemove_f(dyn, record);
            return SWMX_ERR_NO_MEMORY;
        }
        switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4IntfAdd():\r\n    L3 MAC entry set for IPv4 routing OK.\r\n");
    }
    // The kit's interfaces are the unit's, not a device's: the first
    // instance makes it, the others find it there.
    const uint32_t length = ipMaskToPrefixLen(netMask);
    const GT_STATUS created = ipv4IfCreate(0, &ipAddr, length);
    const bool present = created == GT_OK || created == GT_ALREADY_EXIST;
    if (!present)
        switchTraceError("swmxIp4IntfAdd():\r\n    Failed to create IP interface. retVal = %x\r\n", created, 2);
    // The subnet's hosts go to the CPU, which resolves them, until each has
    // its own route; a route bound to the prefix already stays.
    GT_STATUS bound = GT_OK;
    if (present) {
        bound = ipv4PrefixBind(0, ipAddr & netMask, length, SWMX_NH_DEFAULT, 0);
        if (bound == GT_ALREADY_EXIST)
            bound = GT_OK;
        else if (bound != GT_OK)
            switchTraceError("swmxIp4IntfAdd():\r\n    Failed to bind the interface's subnet to the CPU. retVal = "
                             "%x\r\n",
                             bound, 2);
    }
    if (!present || bound != GT_OK) {
        // Nothing of the failed add stays behind: the VLAN stops routing
        // unless another interface of it remains.
        if (created == GT_OK)
            ipv4IfDelete(0, &ipAddr);
        if (vid != 0 && !vidShared_f(dyn, record))
            swmxIp4SetMacEntryRouting(dyn, 0, vid);
        recordRemove_f(dyn, record);
        return SWMX_ERR_NO_MEMORY;
    }
    switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4IntfAdd():\r\n    All done OK.\r\n");
    return SWITCH_OK;
}

int32_t swmxIp4IntfDelete(switchInstanceT *instance, uint32_t ifL3Intf)
{
    if (instance == nullptr)
        return SWMX_ERR_NO_INSTANCE;
    swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr) {
        switchTraceError("swmxIp4IntfDelete(): switchInstPt->dev.mxDynPt is invalid\r\n");
        return SWMX_ERR_KIT;
    }
    if (dyn->devInitialised == 0)
        return SWMX_NOT_INITIALISED;
    switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4IntfDelete():\r\n    IP addr = %I\r\n", ifL3Intf, 0U);
    if (ifL3Intf == 0) {
        switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4IntfDelete():\r\n    Interface ifL3Intf = 0 so do nothing\r\n");
        return SWITCH_OK;
    }
    const swmxIp4IntfEntryT key{ifL3Intf, 0, 0};
    auto *record = static_cast<swmxIp4IntfEntryT *>(slFind(dyn->ip4IntfList, &key));
    if (record == nullptr) {
        switchTraceError("swmxIp4IntfDelete():\r\n    Could not find IP interface with IP address = %I in interface "
                         "list\r\n",
                         ifL3Intf, 0U);
        return SWMX_ERR_NO_MEMORY;
    }
    switchTraceLine(SWMX_IP4_SOURCE,
                    "swmxIp4IntfDelete():\r\n    Interface found OK. ipIntfFetched->ipAddr = %I, ipIntfFetched->vid = "
                    "%u\r\n",
                    record->ipAddr, 0U, record->vid);
    const swmxIp4IntfEntryT kept = *record;
    // Routing stops for the VLAN when its last interface goes; a failure
    // keeps the record, so the delete can be repeated.
    if (kept.vid != 0 && !vidShared_f(dyn, record)) {
        if (swmxIp4SetMacEntryRouting(dyn, 0, kept.vid) != 0) {
            switchTraceError("swmxIp4IntfDelete():\r\n    Failed to set L3 MAC entry for no IPv4 routing.\r\n");
            return SWMX_ERR_NO_MEMORY;
        }
        switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4IntfDelete():\r\n    L3 MAC entry set for no IPv4 routing OK.\r\n");
    }
    // The kit's interface goes with the record, so the address can be
    // added again; one already gone (another instance's delete took the
    // unit's) is not a failure.
    ipv4IfDelete(0, &kept.ipAddr);
    // The subnet's route to the CPU goes with it, at once as the add made it
    // (another instance's delete may have taken it already).
    const int32_t routed = swmxIp4InternalRouteDelete(kept.ipAddr & kept.netMask, kept.netMask, 0);
    if (routed != SWITCH_OK)
        switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4IntfDelete():\r\n    swmxIp4InternalRouteDelete() returned %x\r\n",
                        static_cast<uint32_t>(routed), 2);
    if (!recordRemove_f(dyn, record)) {
        switchTraceError(
            "swmxIp4IntfDelete():\r\n    slDelete() failed to delete IP interface from interface list\r\n");
        return SWMX_ERR_NO_MEMORY;
    }
    switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4IntfDelete():\r\n    Interface route deleted OK\r\n");
    return SWITCH_OK;
}

int32_t swmxIp4IntfSetL3Properties(switchInstanceT *instance, uint32_t oldIpAddr, uint32_t oldIpNetMask,
                                   const swmxIp4IntfConfigT *configPt)
{
    if (instance == nullptr) {
        switchTraceError("swmxIp4IntfSetL3Properties():\r\n    switchInstPt is invalid\r\n");
        return SWMX_ERR_NO_INSTANCE;
    }
    if (configPt == nullptr) {
        switchTraceError("swmxIp4IntfSetL3Properties():\r\n    configPt is NULL\r\n");
        return SWMX_ERR_KIT;
    }
    swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr) {
        switchTraceError("swmxIp4IntfSetL3Properties():\r\n     switchInstPt->dev.mxDynPt is NULL\r\n");
        return SWMX_ERR_KIT;
    }
    if (dyn->devInitialised == 0)
        return SWMX_NOT_INITIALISED;
    switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4IntfSetL3Properties():\r\n    oldIpAddr = %I\r\n", oldIpAddr, 0U);
    switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4IntfSetL3Properties():\r\n    oldIpNetMask = %I\r\n", oldIpNetMask, 0U);
    switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4IntfSetL3Properties():\r\n    newIpAddr = %I\r\n", configPt->ipAddr, 0U);
    switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4IntfSetL3Properties():\r\n    newIpNetMask = %I\r\n", configPt->netMask,
                    0U);
    uint32_t vid = 0;
    if (oldIpAddr == 0 || oldIpNetMask == 0) {
        // The interface had no address in hardware: only the add.
        vid = ipIntGetVid(configPt->ipIntIndex);
        switchTraceLine(SWMX_IP4_SOURCE,
                        "swmxIp4IntfSetL3Properties():\r\n    oldIpAddr = 0 or oldIpNetMask = 0\r\n    vid obtained "
                        "via configPt = %u\r\n",
                        vid);
    } else {
        const swmxIp4IntfEntryT key{oldIpAddr, 0, 0};
        const auto *old = static_cast<const swmxIp4IntfEntryT *>(slFind(dyn->ip4IntfList, &key));
        if (old == nullptr) {
            switchTraceLine(SWMX_IP4_SOURCE,
                            "swmxIp4IntfSetL3Properties():\r\n    Could not find IP interface with old IP address = "
                            "%I in IP interface list\r\n",
                            oldIpAddr, 0U);
            return SWMX_ERR_NO_MEMORY;
        }
        vid = old->vid;
        switchTraceLine(SWMX_IP4_SOURCE,
                        "swmxIp4IntfSetL3Properties():\r\n    Old IP interface found in list OK. VID = %u\r\n", vid);
        const int32_t deleted = swmxIp4IntfDelete(instance, oldIpAddr);
        if (deleted != SWITCH_OK) {
            switchTraceError("swmxIp4IntfSetL3Properties():\r\n    Failed to delete IP interface. retVal = %x\r\n",
                             static_cast<uint32_t>(deleted), 2);
            return SWMX_ERR_NO_MEMORY;
        }
        switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4IntfSetL3Properties():\r\n    Old IP interface deleted OK\r\n");
    }
    const int32_t added =
        swmxIp4IntfAdd(instance, nullptr, nullptr, vid & 0xFFFF, configPt->ipAddr, configPt->netMask);
    if (added != SWITCH_OK) {
        switchTraceError("swmxIp4IntfSetL3Properties():\r\n    Failed to add IP interface. retVal = %x\r\n",
                         static_cast<uint32_t>(added), 2);
        return SWMX_ERR_NO_MEMORY;
    }
    switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4IntfSetL3Properties():\r\n    New IP interface added OK\r\n");
    return SWITCH_OK;
}

int32_t swmxIp4IntfSetL2Properties(switchInstanceT *instance, uint32_t, uint32_t, uint32_t)
{
    if (instance == nullptr)
        return SWMX_ERR_NO_INSTANCE;
    switchTraceError("swmxIp4IntfSetL2Properties [%u] ", uint32_t{instance->index});
    return SWITCH_OK;
}

int32_t swmxIp4IntfVrrpAdd(switchInstanceT *instance, uint32_t, uint32_t)
{
    if (instance == nullptr)
        return SWMX_ERR_NO_INSTANCE;
    switchTraceError("swmxIp4IntfVrrpAdd [%u]", uint32_t{instance->index});
    return SWITCH_OK;
}

int32_t swmxIp4IntfVrrpDelete(switchInstanceT *instance, uint32_t, uint32_t)
{
    if (instance == nullptr)
        return SWMX_ERR_NO_INSTANCE;
    switchTraceError("swmxIp4IntfVrrpDelete [%u]", uint32_t{instance->index});
    return SWITCH_OK;
}

int32_t swmxIp4AllRoutersTimedOut(switchInstanceT *, uint32_t) { return SWITCH_OK; }
