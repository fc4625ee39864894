// Static address entries of ports, written into every instance's
// forwarding database, and the trunk groups as transmit and the port maps
// use them.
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
// Adds an entry at an index of the port's list (later entries move up);
// 1 done, 0 no port, no free entry or the forwarding database refused.
uint32_t switchStaticMacAdd(uint32_t index, const uint8_t *mac, uint32_t vid, absPortNumT port, uint32_t kind,
                            uint32_t counted, uint32_t wordA, uint32_t wordB);
// Deletes the entries whose index has its flag set (320 flags); 1, or 0
// for no port or an instance that refused (that entry stays).
inline constexpr uint32_t SWITCH_STATIC_FLAGS = 320;
uint32_t switchStaticMacDeleteFlagged(const uint8_t *flags, absPortNumT port);
// The port's entries of the MAC (any VID), or all with a null MAC; 1, 0 no port.
uint32_t switchStaticMacDeleteByMac(absPortNumT port, const uint8_t *mac);
// The port's entries of the MAC and VID; 1, 0 no port.
uint32_t switchStaticMacDeleteByMacKey(absPortNumT port, const uint8_t *mac, uint32_t vid);
// 1 and the first port holding an entry of the MAC and VID; 0 when none.
uint32_t switchStaticMacFind(const uint8_t *mac, uint32_t vid, absPortNumT *port);
// Whether a new entry counts against the port's learn limit.
uint32_t switchStaticMacCounted(const switchPortT *record, uint32_t given);
// The static entry of a destination MAC address in a VLAN; nullptr when none.
const switchStaticEntryT *switchStaticLookup(const uint8_t *mac, uint32_t vid);
// Replaces each trunk's members in the map by its master port; 1 when
// some trunk's were.
uint32_t switchTrunkReduceToMasters(switchPortMapT *map);
// 1 and the map of the port's trunk; 0 (and an empty map) when the port is in none.
uint32_t switchPortGetTrunkPortMap(absPortNumT port, switchPortMapT *map);
// Sends a packet out of every port of a map, each trunk once, never back
// out of the source port (-1 or -2 for none); takes the packet.
void switchPortMapTxPkt(switchPktT *packet, absPortNumT source, const switchPortMapT *untagged,
                        const switchPortMapT *map);
