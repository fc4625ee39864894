// Helpers of the IPv4 forwarding path.
#pragma once

#include <cstdint>

#include "swi.h"

// Sends a copy of a multicast frame the CPU received on a VLAN (data at its
// IP header, the tagged Ethernet header in front) to the ports of portMap
// but the ingress port, tagged on those also in tagMap; with IGMP snooping
// filtering, not to the ports the switch drivers name for the VLAN. The
// received packet stays the caller's.
void ipMcastFloodInVlan(switchPktT *packet, uint32_t vid, absPortNumT ingressPort, const switchPortMapT *tagMap,
                        const switchPortMapT *portMap, const uint8_t *sourceMac, const uint8_t *destinationMac,
                        uint32_t kind);
// The switch port of the neighbour's ARP entry on a VLAN interface; 0 for an
// entry on another interface, -1 when there is none.
int32_t ipArpGetSwitchPort(uint32_t address);
// The IP/MAC disparity setting (1: a group sender MAC address is accepted).
uint32_t ipMacDisparityEnabled();
