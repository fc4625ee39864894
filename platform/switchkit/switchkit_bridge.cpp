// Bridge settings: stored.
#include "switchkit_bridge.h"

#include "switchkit_settings.h"

GT_STATUS gbrgSetArpIgmpTrapTc(uint32_t trafficClass)
{
    return kitDevSettingCall("gbrgSetArpIgmpTrapTc", {}, {trafficClass}, trafficClass <= 7);
}

GT_STATUS gbrgSetControlPktTc(uint32_t trafficClass)
{
    return kitDevSettingCall("gbrgSetControlPktTc", {}, {trafficClass}, trafficClass <= 7);
}

GT_STATUS gbrgArpBcTrapEnable(uint32_t port, uint32_t enable)
{
    return kitDevSettingCall("gbrgArpBcTrapEnable", {port}, {enable});
}

GT_STATUS gbrgClassPerPortModeEnable(uint32_t enable)
{
    return kitDevSettingCall("gbrgClassPerPortModeEnable", {}, {enable});
}

GT_STATUS coreCpuBcFilteringEnable(uint32_t enable)
{
    return kitDevSettingCall("coreCpuBcFilteringEnable", {}, {enable});
}

GT_STATUS coreSetUnkUcEgressFilterCmd(uint32_t command)
{
    return kitDevSettingCall("coreSetUnkUcEgressFilterCmd", {}, {command});
}

GT_STATUS coreSetUnregMcEgressFilterCmd(uint8_t device, uint32_t mode)
{
    return kitDevSettingCall("coreSetUnregMcEgressFilterCmd", {device}, {mode});
}

GT_STATUS coreDropIpMcEnable(uint32_t deviceWord, uint32_t kind, uint32_t enable)
{
    return kitDevSettingCall("coreDropIpMcEnable", {deviceWord, kind}, {enable});
}

GT_STATUS coreDropNonIpMcEnable(uint32_t deviceWord, uint32_t kind, uint32_t enable)
{
    return kitDevSettingCall("coreDropNonIpMcEnable", {deviceWord, kind}, {enable});
}

GT_STATUS gegrPortEgressFilterUnkEnable(uint32_t port, uint32_t enable)
{
    return kitDevSettingCall("gegrPortEgressFilterUnkEnable", {port}, {enable});
}

GT_STATUS privEdgeVlanSysEnable(uint32_t enable)
{
    return kitDevSettingCall("privEdgeVlanSysEnable", {}, {enable});
}

GT_STATUS corePrvEdgeVlanPortEnable(uint32_t enable, uint8_t port, uint8_t device, uint32_t destination,
                                    uint8_t destinationDevice, uint32_t destinationIsTrunk)
{
    return kitDevSettingCall("corePrvEdgeVlanPortEnable", {device, port},
                          {enable, destination, destinationDevice, destinationIsTrunk});
}

GT_STATUS coreNestedVlanEnable(uint32_t enable)
{
    return kitDevSettingCall("coreNestedVlanEnable", {}, {enable != 0 ? 1u : 0u});
}

GT_STATUS coreTagEtherTypeSet(uint8_t device, uint32_t selector, uint32_t etherType, uint32_t maxVid)
{
    return kitDevSettingCall("coreTagEtherTypeSet", {device, selector}, {etherType, maxVid},
                          etherType <= 0xFFFF && maxVid <= 4095);
}

GT_STATUS coreNestedVlanPortRoleSet(uint32_t port, uint32_t role)
{
    return kitDevSettingCall("coreNestedVlanPortRoleSet", {port}, {role}, role <= 1);
}

GT_STATUS coreDlfRateLimitSet(uint32_t mode, uint32_t limit, uint32_t window)
{
    return kitDevSettingCall("coreDlfRateLimit", {}, {1, mode, limit, window});
}

GT_STATUS coreDlfRateLimitOff()
{
    return kitDevSettingCall("coreDlfRateLimit", {}, {0});
}

GT_STATUS coreMcWithBcEnable(uint32_t enable)
{
    return kitDevSettingCall("coreMcWithBcEnable", {}, {enable});
}

GT_STATUS corePortBcRateLimitSet(uint32_t port, uint32_t mode, uint32_t limit, uint32_t window)
{
    return kitDevSettingCall("corePortBcRateLimit", {port}, {1, mode, limit, window});
}

GT_STATUS corePortBcRateLimitOff(uint32_t port)
{
    return kitDevSettingCall("corePortBcRateLimit", {port}, {0});
}

GT_STATUS gbrgIgmpSnoopPortEnable(uint32_t port, uint32_t enable)
{
    return kitDevSettingCall("gbrgIgmpSnoopPortEnable", {port}, {enable}, enable <= 1);
}

GT_STATUS coreIpv4McRoutingPortEnable(uint32_t port, uint32_t enable)
{
    return kitDevSettingCall("coreIpv4McRoutingPortEnable", {port}, {enable}, enable <= 1);
}
