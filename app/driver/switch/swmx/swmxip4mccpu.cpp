// The CPU as a downstream interface of a hardware multicast route: a
// record under the route's own VID whose out-lif names a VIDX holding only
// the CPU while IGMP snooping is on, or a record without out-lif that only
// remembers the membership while it is off. Also the per-port switch of
// IPv4 multicast routing and the configuration slot.
#include <cstdlib>

#include "swmxip4hw.h"
#include "switchkit_device.h"
#include "switchkit_ipmc.h"
#include "utlprint.h"

uint32_t swmxIgmpSnoopStatus_g = 0;

namespace {

// Groups whose multicast MAC address is that of a 224.0.0.0/24 address.
constexpr uint32_t RESERVED_MASK = 0xF07FFF00;
constexpr uint32_t RESERVED_GROUPS = 0xE0000000;
constexpr uint32_t LIF_UNIT_SHIFT = 15;
constexpr uint32_t LIF_DEVICE_SHIFT = 8;
constexpr uint32_t LIF_DEVICE_MASK = 0x7F;

// A remembered membership without kit resources, in the list.
int32_t memberRemember_f(swmxDynT *dyn, uint32_t instance, uint32_t source, uint32_t group, uint32_t vid)
{
    auto *record = static_cast<swmxIp4McDsEntryT *>(std::malloc(sizeof(swmxIp4McDsEntryT)));
    if (record == nullptr)
        return SWMX_ERR_NO_MEMORY;
    *record = swmxIp4McDsEntryT{source, group, vid, instance, SWMX_MC_NO_OUTLIF};
    if (slAdd(dyn->ip4McGroupList, record, nullptr) != GT_OK) {
        std::free(record);
        return SWMX_ERR_NO_MEMORY;
    }
    return SWITCH_OK;
}

// Detaches a record's out-lif from the route and releases the record: 0,
// or -200 when a step failed (a record the list keeps is not freed).
int32_t memberDrop_f(swmxDynT *dyn, swmxIp4McDsEntryT *record)
{
    bool ok = true;
    if (record->outLifIndex != SWMX_MC_NO_OUTLIF)
        ok = swmxIp4McDsAttach(record->srcAddr, record->grpAddr, record->outLifIndex, 0) == GT_OK;
    return swmxIp4McDsRelease(dyn, record) == SWITCH_OK && ok ? SWITCH_OK : SWMX_ERR_NO_MEMORY;
}

// The CPU attached in hardware through a CPU-only VIDX.
int32_t memberAttach_f(swmxDynT *dyn, uint32_t instance, uint32_t source, uint32_t group, uint32_t vid)
{
    const uint32_t cpu = swmxPortWord(dyn, SWMX_CPU_PORT);
    swmxIp4McDsEntryT *record = nullptr;
    if (swmxIp4McDsCreate(dyn, instance, source, group, vid, &cpu, 0, 1, &record) != SWITCH_OK)
        return SWMX_ERR_NO_MEMORY;
    const GT_STATUS status = swmxIp4McDsAttach(source, group, record->outLifIndex, 1);
    if (status == GT_OK)
        return SWITCH_OK;
    switchTraceError("swmxIp4MulticastSetCPU: ipv4AddDelMcDownStreamIf(%u, %u ,%u)", 0U, group,
                     record->outLifIndex);
    swmxIp4McDsRelease(dyn, record);
    return SWMX_ERR_NO_MEMORY;
}

}  // namespace

int32_t swmxIp4MulticastSetCPU(switchInstanceT *instance, uint32_t source, uint32_t group, uint32_t vid, uint32_t,
                               uint32_t cpuFlag)
{
    const uint32_t index = instance != nullptr ? uint32_t{instance->index} : 0U;
    switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4MulticastSetCPU [%u] - vid %u", index, vid);
    switchTraceLine(SWMX_IP4_SOURCE, "\r\n      %r swmxIp4MulticastSetCPU - src %I grp %I, flag %u", '.', 3, source,
                    0U, group, 0U, cpuFlag);
    if (instance == nullptr)
        return SWMX_ERR_NO_INSTANCE;
    if ((group & RESERVED_MASK) == RESERVED_GROUPS)
        return SWMX_ERR_NO_MEMORY;
    swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr)
        return SWMX_ERR_NO_MEMORY;
    if (dyn->devInitialised == 0)
        return SWMX_NOT_INITIALISED;
    if (!swmxIp4McRouteExists(source, group))
        return SWMX_ERR_NO_MEMORY;
    swmxIp4McDsEntryT *record = swmxIp4McDsFind(dyn, source, group, vid, index);
    if (cpuFlag == 0)
        return record == nullptr ? SWITCH_OK : memberDrop_f(dyn, record);
    const bool inHardware = record != nullptr && record->outLifIndex != SWMX_MC_NO_OUTLIF;
    if (swmxIgmpSnoopStatus_g != 0) {
        if (inHardware)
            return SWITCH_OK;
        if (record != nullptr && swmxIp4McDsRelease(dyn, record) != SWITCH_OK)
            return SWMX_ERR_NO_MEMORY;
        return memberAttach_f(dyn, index, source, group, vid);
    }
    if (record != nullptr && !inHardware)
        return SWITCH_OK;
    if (record != nullptr && memberDrop_f(dyn, record) != SWITCH_OK)
        return SWMX_ERR_NO_MEMORY;
    return memberRemember_f(dyn, index, source, group, vid);
}

int32_t swmxIp4MulticastAddDefaultRoute(switchInstanceT *instance)
{
    switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4MulticastAddDefaultRoute [%u]", uint32_t{instance->index});
    return SWITCH_OK;
}

int32_t swmxIp4MulticastDeleteDefaultRoute(switchInstanceT *instance)
{
    switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4MulticastDeleteDefaultRoute [%u]", uint32_t{instance->index});
    return SWITCH_OK;
}

int32_t swmxIp4MulticastStatusSet(switchInstanceT *instance, uint32_t enable)
{
    switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4MulticastStatusSet [%u] enable %u",
                    instance != nullptr ? uint32_t{instance->index} : 0U, enable);
    if (instance == nullptr)
        return SWMX_ERR_NO_INSTANCE;
    const swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr)
        return SWMX_ERR_NO_MEMORY;
    if (enable != 0)
        swmxIp4MulticastAddDefaultRoute(instance);
    else
        swmxIp4MulticastDeleteDefaultRoute(instance);
    const switchKitDeviceT *device = SwitchKitDeviceGet(static_cast<uint8_t>(dyn->devNum));
    const uint32_t ports = device != nullptr ? device->portCount : 0;
    for (uint32_t port = 0; port < ports; ++port) {
        const auto lif = static_cast<uint16_t>((dyn->unitNum & 1) << LIF_UNIT_SHIFT |
                                               (dyn->devNum & LIF_DEVICE_MASK) << LIF_DEVICE_SHIFT | (port & 0xFF));
        const GT_STATUS status = inlifIpv4McEnable(lif, enable != 0 ? 1 : 0);
        if (status != GT_OK) {
            utlPrintDirect("lifSetInlifParam - failed %u", status);
            return SWMX_ERR_NO_MEMORY;
        }
    }
    return SWITCH_OK;
}

int32_t swmxIp4MulticastConfigSet(switchInstanceT *instance, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t)
{
    switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4MulticastConfigSet [%u] ",
                    instance != nullptr ? uint32_t{instance->index} : 0U);
    return instance == nullptr ? SWMX_ERR_NO_INSTANCE : SWITCH_OK;
}
