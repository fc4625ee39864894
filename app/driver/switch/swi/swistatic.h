// Static address entries of ports and trunk groups, as far as transmit and
// the port maps use them: no static entry exists yet; trunks are those of
// the trunk list.
#pragma once

#include <cstdint>

#include "swi.h"

inline constexpr uint32_t SWITCH_STATIC_DISCARD = 1;
inline constexpr uint32_t SWITCH_STATIC_FORWARD = 2;
struct switchStaticEntryT {
    absPortNumT port;
    uint32_t kind;  // SWITCH_STATIC_*
};

// The number of static address entries of all ports.
uint32_t switchStaticAddressCountGet();
// The static entry of a destination MAC address in a VLAN; nullptr when none.
const switchStaticEntryT *switchStaticLookup(const uint8_t *mac, uint32_t vid);
// Replaces each trunk's members in the map by its master port.
void switchTrunkReduceToMasters(switchPortMapT *map);
// 1 and the map of the port's trunk; 0 (and an empty map) when the port is in none.
uint32_t switchPortGetTrunkPortMap(absPortNumT port, switchPortMapT *map);
// Sends a packet out of every port of a map, each trunk once, never back
// out of the source port (-1 or -2 for none); takes the packet.
void switchPortMapTxPkt(switchPktT *packet, absPortNumT source, const switchPortMapT *untagged,
                        const switchPortMapT *map);
