// VLANs in the packet processor: the chip layer's entry of each VID, the
// kit's VLAN with its member and tagging codes, its spanning-tree binding
// and the forwarding-database entry that brings frames to the switch's own
// MAC address to the CPU.
#include <algorithm>

#include "mono.h"
#include "swiprim.h"
#include "swmxvlan.h"
#include "switchkit_device.h"
#include "switchkit_fdb.h"
#include "switrace.h"

namespace {

constexpr uint32_t CODE_BITS = 2;
constexpr uint32_t CODES_PER_BYTE = 4;
constexpr uint32_t WORK_MIRROR_TAG = 0x1;
constexpr uint32_t FDB_STATIC = 1;
constexpr uint16_t VID_MASK_ALL = 0xFFF;

const char *vlanName_f(uint32_t vid)
{
    const vlanRecordT *vlan = vlanGetVlanPt(vid);
    return vlan != nullptr ? vlan->name : nullptr;
}
uint32_t portIsMember_f(absPortNumT port, uint32_t vid)
{
    return switchPortIsVlanDisabled(port, vid) == 0 ? 1 : 0;
}

// The chip data and VLAN entry a VLAN operation works on; the result to
// give back when there is none.
int32_t entryGet_f(switchInstanceT *instance, const vlanKeyT *key, swmxDynT **dyn)
{
    if (instance == nullptr)
        return SWITCH_ERR_NO_PORT;
    *dyn = swmxDynGet(instance);
    if (*dyn == nullptr)
        return SWITCH_ERR_BAD_CONFIG;
    if (key == nullptr || key->vid >= SWMX_VLAN_ENTRIES)
        return SWMX_ERR_INVALID;
    return SWITCH_OK;
}

// The start of create and destroy: the trace, the chip data and the VLAN
// type, which the hardware takes only as port-based or multiple.
int32_t vlanStart_f(switchInstanceT *instance, const vlanKeyT *key, uint32_t type, const char *trace,
                    const char *typeError, swmxDynT **dyn)
{
    const uint32_t index = instance != nullptr ? instance->index : 0;
    const uint32_t vid = key != nullptr ? key->vid : 0;
    switchTraceLine(SWMX_MAIN_SOURCE, trace, index, vid);
    const int32_t found = entryGet_f(instance, key, dyn);
    if (found != SWITCH_OK)
        return found;
    if (type != VLAN_TYPE_PORT && type != VLAN_TYPE_MULTIPLE) {
        switchTraceError(typeError, 1, index, vid);
        return SWMX_ERR_VLAN_STATE;
    }
    return SWITCH_OK;
}

void codeSet_f(swmxVlanEntryT &entry, uint32_t devicePort, uint8_t code)
{
    const uint32_t shift = CODE_BITS * (devicePort % CODES_PER_BYTE);
    entry.portCodes[devicePort / CODES_PER_BYTE] |= static_cast<uint8_t>(code << shift);
}

void workMirrorTagSet_f()
{
    monoAppIntLock();
    swmxWorkFlags_g = swmxWorkFlags_g | WORK_MIRROR_TAG;
    monoAppIntUnlock();
}

}  // namespace

swmxVlanLayerT swmxVlanLayer_g{vlanAssocListCreate, vlanSetType,    vlanGetVidsOfPort,
                               vlanName_f,          vlanNameFormat, portIsMember_f};

uint32_t swmxDevPortCount(const swmxDynT *dyn)
{
    const switchKitDeviceT *device = SwitchKitDeviceGet(static_cast<uint8_t>(dyn->devNum));
    if (device == nullptr)
        return 0;
    return device->portCount < SWITCH_DEV_PORT_MAX ? device->portCount : SWITCH_DEV_PORT_MAX;
}

void swmxVlanKitFlagsSet(swmxVlanEntryT *entry)
{
    entry->kitFlags.singleInstance = switchLastInstIndex_g == 0 ? 1 : 0;
    entry->kitFlags.cpuMember = static_cast<uint8_t>(swmxDriverSettings_f.vlanCpuMember & 0xFF);
    entry->kitFlags.fdbModeClear = gfdbGetControlledLearning() == 0 ? 1 : 0;
}

int32_t swmxVlanCreate(switchInstanceT *instance, const vlanKeyT *key, uint32_t type, uint32_t noLists)
{
    const uint32_t index = instance != nullptr ? instance->index : 0;
    const uint32_t vid = key != nullptr ? key->vid : 0;
    swmxDynT *dyn = nullptr;
    const int32_t started = vlanStart_f(instance, key, type, "swmxVlanCreate [%u] VID:%u",
                                        "(%u) swmxVlanCreate [%u] VID:%u Incompatible types", &dyn);
    if (started != SWITCH_OK)
        return started;
    if (noLists == 0 && type == VLAN_TYPE_MULTIPLE) {
        swmxVlanLayer_g.assocListCreate(key, VLAN_TYPE_SUBNET);
        swmxVlanLayer_g.assocListCreate(key, VLAN_TYPE_PROTOCOL);
    }
    swmxVlanEntryT &entry = dyn->vlanTable[vid];
    entry = swmxVlanEntryT{};
    entry.valid = 1;
    entry.vlanType = static_cast<uint8_t>(type);
    entry.kitFlags.noMembers = 1;
    swmxVlanKitFlagsSet(&entry);
    if (dyn->devInitialised != 0) {
        GT_STATUS status = gvlnSetVlanPorts(static_cast<uint16_t>(vid), nullptr, 0, nullptr,
                                            swmxDriverSettings_f.vlanCpuMember != 0 ? 1 : 0);
        if (status != GT_OK) {
            switchTraceError("(%u) swmxVlanCreate [%u] VID:%u gvlnSetVlanPorts failed, %u", 1, index, vid, status);
            return SWMX_ERR_VLAN_KIT;
        }
        gtMacEntryT mac{};
        std::copy_n(switchSettings_g.mac, sizeof(mac.macAddr), mac.macAddr);
        mac.destination = swmxPortWord(dyn, SWMX_CPU_PORT);
        mac.vid = static_cast<uint16_t>(vid);
        status = gfdbAddMacEntry(&mac, FDB_STATIC);
        if (status != GT_OK) {
            switchTraceError("(%u) swmxVlanCreate [%u] VID:%u gfdbAddMacEntry failed, %u\r\n", status, index, vid,
                             status);
            return status == GT_NO_RESOURCE ? SWMX_ERR_NO_ROOM : SWMX_ERR_VLAN_KIT;
        }
    }
    switchTraceLine(SWMX_MAIN_SOURCE, "swmxVlanCreate [%u] - created VLAN:%s type:%u\r\n", index, key->name, type);
    return SWITCH_OK;
}

int32_t swmxVlanDestroy(switchInstanceT *instance, const vlanKeyT *key, uint32_t type)
{
    const uint32_t index = instance != nullptr ? instance->index : 0;
    const uint32_t vid = key != nullptr ? key->vid : 0;
    swmxDynT *dyn = nullptr;
    const int32_t started = vlanStart_f(instance, key, type, "swmxVlanDestroy [%u] VID:%u",
                                        "(%u) swmxVlanDestroy [%u] VID:%u Incompatible types", &dyn);
    if (started != SWITCH_OK)
        return started;
    swmxVlanEntryT &entry = dyn->vlanTable[vid];
    if (entry.valid == 0) {
        switchTraceError("(%u) swmxVlanDestroy [%u] VID:%u vlan not valid", 1, index, vid);
        return SWMX_ERR_VLAN_STATE;
    }
    entry = swmxVlanEntryT{};
    entry.kitFlags.noMembers = 1;
    swmxMacDelete(instance, switchSettings_g.mac, vid);
    // The VID leaves the hardware too: the kit's VLAN stops forwarding it
    // and the addresses learnt in it go.
    if (dyn->devInitialised != 0) {
        const GT_STATUS status = gvlnVlanInvalidate(static_cast<uint16_t>(vid));
        if (status != GT_OK) {
            switchTraceError("(%u) swmxVlanDestroy [%u] VID:%u gvlnVlanInvalidate failed, %u", 1, index, vid,
                             status);
            return SWMX_ERR_VLAN_KIT;
        }
        gfdbFlushVlan(static_cast<uint16_t>(vid), VID_MASK_ALL);
    }
    switchTraceInfo(SWMX_MAIN_SOURCE, "swmxVlanDestroy [%u] - destroyed VLAN:%s type:%u", index, key->name, type);
    return SWITCH_OK;
}

int32_t swmxVlanSetStp(switchInstanceT *instance, uint32_t vid, uint32_t stpId)
{
    switchTraceLine(SWMX_MAIN_SOURCE, "swmxVlanSetStp [%u] vid: %u, stpId: %u\r\n",
                    instance != nullptr ? instance->index : 0, vid, stpId);
    if (instance == nullptr)
        return SWITCH_ERR_NO_PORT;
    if (coreSetVlanStpId(static_cast<uint16_t>(vid), static_cast<uint16_t>(stpId)) != GT_OK)
        return SWITCH_ERR_GENERAL;
    return SWITCH_OK;
}

int32_t swmxVlanSetPortMap(switchInstanceT *instance, const vlanKeyT *key, const switchPortMapT *untagged,
                           const switchPortMapT *tagged)
{
    const uint32_t index = instance != nullptr ? instance->index : 0;
    const uint32_t vid = key != nullptr ? key->vid : 0;
    switchTraceLine(SWMX_MAIN_SOURCE, "swmxVlanSetPortMap [%u] VID:%u", index, vid);
    swmxDynT *dyn = nullptr;
    const int32_t found = entryGet_f(instance, key, &dyn);
    if (found != SWITCH_OK)
        return found;
    swmxVlanEntryT &entry = dyn->vlanTable[vid];
    if (entry.valid == 0) {
        switchTraceError("(%u) swmxVlanSetPortMap [%u] VID:%u vlan not valid", 1, index, vid);
        return SWMX_ERR_VLAN_STATE;
    }
    uint16_t stpId = 0;
    const bool stpKnown = coreGetVlanStpId(static_cast<uint16_t>(vid), &stpId) == GT_OK;
    entry.memberCount = 0;
    entry.portCodes.fill(0);
    const uint32_t ports = swmxDevPortCount(dyn);
    for (uint32_t k = 0; k < ports; ++k) {
        const absPortNumT port = instance->absPort[k];
        if (switchPortGet(port) == nullptr)
            continue;
        if (untagged != nullptr && switchPortMapIsMember(untagged, port) != 0)
            codeSet_f(entry, k, SWITCHKIT_PORT_CODE_UNTAGGED);
        else if (tagged != nullptr && switchPortMapIsMember(tagged, port) != 0)
            codeSet_f(entry, k, SWITCHKIT_PORT_CODE_TAGGED);
        else
            continue;
        ++entry.memberCount;
    }
    entry.kitFlags.noMembers = entry.memberCount == 0 ? 1 : 0;
    entry.kitFlags.singleInstance = switchLastInstIndex_g == 0 ? 1 : 0;
    coreVlanEntryWrite(static_cast<uint16_t>(vid), static_cast<uint8_t>(dyn->devNum), entry.portCodes.data(),
                       &entry.kitFlags, 0);
    gvlnSetVlanAttribute(static_cast<uint16_t>(vid), gfdbGetControlledLearning() == 0 ? 1 : 0);
    // Without a spanning-tree instance read there is nothing to bind again:
    // the VLAN keeps the binding it has.
    if (stpKnown)
        swmxVlanSetStp(instance, vid, stpId);
    workMirrorTagSet_f();
    return SWITCH_OK;
}

int32_t swmxVlanPortSetTagging(switchInstanceT *instance, uint32_t vid, uint32_t, uint32_t)
{
    switchTraceError("(%u) swmxVlanPortSetTagging stub was invoked\r\n", 1);
    switchTraceLine(SWMX_MAIN_SOURCE, "swmxVlanPortSetTagging [%u] VID:%u", instance != nullptr ? instance->index : 0,
                    vid);
    return instance == nullptr ? SWITCH_ERR_NO_PORT : SWITCH_OK;
}

int32_t swmxVlanGetMaxNumVlans(switchInstanceT *instance)
{
    switchTraceLine(SWMX_MAIN_SOURCE, "swmxVlanGetMaxNumVlans [%u]", instance != nullptr ? instance->index : 0);
    return instance == nullptr ? SWITCH_ERR_NO_PORT : static_cast<int32_t>(SWMX_MAX_VLANS);
}

int32_t swmxVlanGetHighestVlanId(switchInstanceT *instance)
{
    switchTraceLine(SWMX_MAIN_SOURCE, "swmxVlanGetHighestVlanId [%u]", instance != nullptr ? instance->index : 0);
    return instance == nullptr ? SWITCH_ERR_NO_PORT : static_cast<int32_t>(SWMX_MAX_VLANS);
}

int32_t swmxVlanGetBitmaps(switchInstanceT *instance, uint32_t vid)
{
    switchTraceError("(%u) swmxVlanGetBitmaps stub was invoked\r\n", 1);
    switchTraceLine(SWMX_MAIN_SOURCE, "swmxVlanGetBitmaps [%u] VID:%u", instance != nullptr ? instance->index : 0,
                    vid);
    return instance == nullptr ? SWITCH_ERR_NO_PORT : SWITCH_OK;
}
