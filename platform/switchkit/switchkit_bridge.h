// Bridge-wide and per-port settings of the chip layer's start-up and VLAN
// code: trap classes, CPU broadcast filtering, egress filtering of unknown
// and unregistered traffic, private edge and nested VLANs, storm limits.
// Each is stored (switchkit_settings.h, under the call's name) and set in
// the data path, which honours it. Ports are the kit's logical port words.
#pragma once

#include <cstdint>

#include "switchkit_status.h"

GT_STATUS gbrgSetArpIgmpTrapTc(uint32_t trafficClass);
GT_STATUS gbrgSetControlPktTc(uint32_t trafficClass);
GT_STATUS gbrgArpBcTrapEnable(uint32_t port, uint32_t enable);
GT_STATUS gbrgClassPerPortModeEnable(uint32_t enable);
GT_STATUS coreCpuBcFilteringEnable(uint32_t enable);
GT_STATUS coreSetUnkUcEgressFilterCmd(uint32_t command);
GT_STATUS coreSetUnregMcEgressFilterCmd(uint8_t device, uint32_t mode);
// The unregistered-multicast drops: kind 1 IP, kind 2 non-IP.
GT_STATUS coreDropIpMcEnable(uint32_t deviceWord, uint32_t kind, uint32_t enable);
GT_STATUS coreDropNonIpMcEnable(uint32_t deviceWord, uint32_t kind, uint32_t enable);
GT_STATUS gegrPortEgressFilterUnkEnable(uint32_t port, uint32_t enable);

// Private edge VLANs: everything entering the port goes to one destination
// port or trunk.
GT_STATUS privEdgeVlanSysEnable(uint32_t enable);
GT_STATUS corePrvEdgeVlanPortEnable(uint32_t enable, uint8_t port, uint8_t device, uint32_t destination,
                                    uint8_t destinationDevice, uint32_t destinationIsTrunk);

// Nested VLANs: the system-wide mode, a device's tag ether type, a port's role.
GT_STATUS coreNestedVlanEnable(uint32_t enable);
GT_STATUS coreTagEtherTypeSet(uint8_t device, uint32_t selector, uint32_t etherType, uint32_t maxVid);
GT_STATUS coreNestedVlanPortRoleSet(uint32_t port, uint32_t role);

// Storm limits: the unknown-unicast (DLF) limit, multicast counted with
// broadcast, a port's broadcast limit (mode, rate, window).
GT_STATUS coreDlfRateLimitSet(uint32_t mode, uint32_t limit, uint32_t window);
GT_STATUS coreDlfRateLimitOff();
GT_STATUS coreMcWithBcEnable(uint32_t enable);
GT_STATUS corePortBcRateLimitSet(uint32_t port, uint32_t mode, uint32_t limit, uint32_t window);
GT_STATUS corePortBcRateLimitOff(uint32_t port);

// The per-port IGMP snooping switch and IPv4 multicast routing switch.
GT_STATUS gbrgIgmpSnoopPortEnable(uint32_t port, uint32_t enable);
GT_STATUS coreIpv4McRoutingPortEnable(uint32_t port, uint32_t enable);
