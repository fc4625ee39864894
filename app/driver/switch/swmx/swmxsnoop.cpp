// IGMP snooping in the chips: every port's IGMP trap switched, the status
// the CPU memberships of the multicast routes follow, and those
// memberships re-applied; MLD snooping's trap rule; ARP broadcast trapping
// of one port. Ports are
// named through the configuration's port table, so each is addressed on
// its own device.
#include "swmxip4hw.h"
#include "swmxhwf.h"
#include "swmxshow.h"
#include "swmxpclmdb.h"
#include "swmxtrap.h"
#include "switchkit_bridge.h"
#include "switchkit_device.h"
#include "switchkit_ipmc.h"
#include "switchkit_mcgroup.h"
#include "switchkit_reg.h"
#include "switchkit_regaddr.h"

namespace {

constexpr uint32_t FILTER_OFFSET = 3;
constexpr uint32_t FILTER_BITS = 2;
constexpr uint32_t FILTER_COMMANDS = 4;
// The unread port word IGMP snooping hands the CPU operation.
constexpr uint32_t SNOOP_PORT_WORD = 61;
// The MLD rule marks what it traps green, with traffic class and priority 7.
constexpr uint8_t MLD_GREEN = 1;
constexpr uint8_t MLD_PRIORITY = 7;

// Whether a downstream record stands for the CPU: without out-lif, or with
// one whose VIDX holds the CPU.
bool cpuMember_f(const swmxDynT *dyn, const swmxIp4McDsEntryT *record)
{
    if (record->outLifIndex == SWMX_MC_NO_OUTLIF)
        return true;
    kitOutLifDescT info{};
    uint32_t cpu = 0;
    return linkLayerOutLifInfoGet(record->outLifIndex, &info) == GT_OK && info.vidx > dyn->maxVid &&
           gmcVidxCpuMemberGet(info.vidx, &cpu) == GT_OK && cpu != 0;
}

// Each CPU membership of virtual router 0's routes made again under the
// present status: attached in hardware, or only remembered.
void cpuMembersReapply_f(switchInstanceT *instance, swmxDynT *dyn)
{
    uint32_t group = 0;
    uint32_t source = 0;
    while (ipv4GetMcRouteNext(0, &group, &source) == GT_OK) {
        for (uint32_t vid = 1; vid <= dyn->maxVid; ++vid) {
            if (!swmxIp4McVlanExists(vid))
                continue;
            const swmxIp4McDsEntryT *record = swmxIp4McDsFind(dyn, source, group, vid, instance->index);
            if (record != nullptr && cpuMember_f(dyn, record))
                swmxIp4MulticastSetCPU(instance, source, group, vid, SNOOP_PORT_WORD, 1);
        }
    }
}

}  // namespace

int32_t swmxIgmpSnoopingStatusSet(switchInstanceT *instance, uint32_t status)
{
    switchTraceLine(SWMX_IP4_SOURCE, "swmxIgmpSnoopingStatusSet [%u] - igmpStatus %s",
                    instance != nullptr ? uint32_t{instance->index} : 0U, status != 0 ? "enable" : "disable");
    if (instance == nullptr)
        return SWMX_ERR_NO_INSTANCE;
    swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr || dyn->cfgPt == nullptr)
        return SWMX_ERR_NO_MEMORY;
    swmxIgmpSnoopStatus_g = 0;
    const auto device = static_cast<uint8_t>(dyn->devNum);
    const switchKitDeviceT *kitDevice = SwitchKitDeviceGet(device);
    const uint32_t ports = kitDevice != nullptr ? kitDevice->portCount : 0;
    for (uint32_t port = 0; port < ports; ++port) {
        const GT_STATUS result = gbrgIgmpSnoopPortEnable(swmxPortWord(dyn, port), status != 0 ? 1 : 0);
        if (result != GT_OK) {
            switchTraceError("(%u) swmxIgmpSnoopingStatusSet(): port %P update failed\r\n", result,
                             switchPortGetDisplayNum(swmxDevicePortAbs(dyn, port)));
            return SWMX_ERR_NO_MEMORY;
        }
    }
    const switchKitRegAddrT *addresses = coreRegAddrGet(device);
    uint32_t command = 0;
    if (addresses == nullptr ||
        hwPpGetRegField(device, addresses->unregMcFilterCmd, FILTER_OFFSET, FILTER_BITS, &command) != GT_OK)
        return SWMX_ERR_NO_MEMORY;
    if (command >= FILTER_COMMANDS)
        switchTraceError("swmxIgmpSnoopingStatusSet(): UnregMcEgressFilterCmd = unknown\r\n");
    else if (status != 0)
        swmxIgmpSnoopStatus_g = 1;
    uint32_t enabled = 0;
    if (ipv4VrGet(0, &enabled) != GT_OK) {
        switchTraceError("swmxIgmpSnoopingStatusSet(): the vr doesn't exist\r\n");
        return SWMX_ERR_NO_MEMORY;
    }
    cpuMembersReapply_f(instance, dyn);
    return SWITCH_OK;
}

int32_t swmxMLDSnoopingStatusSet(switchInstanceT *instance, uint32_t status)
{
    switchTraceLine(SWMX_IP4_SOURCE, "swmxMLDSnoopingStatusSet [%u] - MLDStatus %s",
                    instance != nullptr ? uint32_t{instance->index} : 0U, status != 0 ? "enable" : "disable");
    if (instance == nullptr)
        return SWMX_ERR_NO_INSTANCE;
    swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr)
        return SWMX_ERR_NO_MEMORY;
    // The rule is added and deleted once: a second add would put a
    // second rule before the first.
    const bool installed = swmxPclRuleOnDevice(dyn, SWMX_PCL_USER_MLDSNOOP, SWMX_PCL_MLDSNOOP_RULE_ID);
    if ((status != 0) == installed)
        return SWITCH_OK;
    int32_t result = SWITCH_OK;
    if (status != 0) {
        swmxPclUserRuleT info{};
        pclMatchFieldT match[SWMX_PCL_MAX_MATCH_FIELDS]{};
        result = swmxPclInitialisePclInfo(&info);
        if (result < 0) {
            switchTraceLine(SWMX_IP4_SOURCE, "swmxMLDSnoopingStatusSet - swmxPclInitialisePclInfo() failed!\r\n");
            return result;
        }
        info.ruleType = SWMX_PCL_RULE_MATCH_INFO;
        info.action.cmds.mainCmd = SWMX_PCL_CMD_TRAP;
        info.action.cmds.markCmd = 1;
        info.action.marks = swmxPclMarksT{MLD_GREEN, MLD_PRIORITY, MLD_PRIORITY};
        result = swmxPclMatchInfoForMLDSnoop(SWMX_PCL_MLDSNOOP_RULE_ID, match);
        if (result < 0) {
            switchTraceLine(SWMX_IP4_SOURCE,
                            "swmxMLDSnoopingStatusSet - swmxPclMatchInfoForMLDSnoop(SWMX_PCL_MLDSNOOP_RULE_ID) failed!\r\n");
            return result;
        }
        info.rule = match;
        result = swmxPclOps_g.ruleAdd(dyn, SWMX_PCL_USER_MLDSNOOP, SWMX_PCL_MLDSNOOP_RULE_ID, &info,
                                      swmxPclFirstCopyOf(dyn, SWMX_PCL_USER_MLDSNOOP, SWMX_PCL_MLDSNOOP_RULE_ID));
        if (result < 0) {
            switchTraceLine(SWMX_IP4_SOURCE,
                            "swmxMLDSnoopingStatusSet - swmxPclRuleAdd(SWMX_PCL_MLDSNOOP_RULE_ID) failed!\r\n");
            return result;
        }
    } else {
        result = swmxPclOps_g.ruleDelete(dyn, SWMX_PCL_USER_MLDSNOOP, SWMX_PCL_MLDSNOOP_RULE_ID);
        if (result < 0) {
            switchTraceLine(SWMX_IP4_SOURCE,
                            "swmxMLDSnoopingStatusSet - swmxPclRuleDelete(SWMX_PCL_MLDSNOOP_RULE_ID) failed!\r\n");
            return result;
        }
    }
    if (result != SWITCH_OK) {
        switchTraceError("(%u) swmxMLDSnoopingStatusSet() update failed\r\n", uint32_t(result));
        return SWMX_ERR_NO_MEMORY;
    }
    return SWITCH_OK;
}

int32_t swmxArpSecurityStatusSet(absPortNumT port, uint32_t status)
{
    const switchPortT *record = switchPortGet(port);
    const swmxDynT *dyn = record != nullptr ? swmxDynGet(record->switchInstPt) : nullptr;
    const char *setting = status != 0 ? "enabled" : "disabled";
    if (dyn == nullptr) {
        switchTraceError("%s [%u] - setting ARP trapping on port %P to %s failed.", "swmxArpSecurityStatusSet", port,
                         switchPortGetDisplayNum(port), setting);
        return SWMX_ERR_NO_MEMORY;
    }
    // The port's own logical port word, on the device it belongs to.
    const GT_STATUS result = gbrgArpBcTrapEnable(swmxPortWord(dyn, record->portOnDevice), status != 0 ? 1 : 0);
    if (result != GT_OK) {
        switchTraceError("%s [%u] - setting ARP trapping on port %P to %s failed.", "swmxArpSecurityStatusSet",
                         dyn->devNum, switchPortGetDisplayNum(port), setting);
        return SWMX_ERR_NO_MEMORY;
    }
    return SWITCH_OK;
}
