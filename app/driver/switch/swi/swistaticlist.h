// The static address entries of a port, in index order: the addresses an
// operator gave and those the chip layer learnt for a port with a learn
// limit; and the nodes of a port's address hash.
#pragma once

#include <cstdint>

#include "swi.h"

inline constexpr uint32_t SWITCH_STATIC_LIST_MAX = 320;
struct switchStaticAddrT {
    switchStaticAddrT *next;
    uint32_t index;
    uint8_t mac[6];
    uint16_t vid;
    absPortNumT port;
    uint32_t words[4];  // pass-through, kind, in use, mode
};
// A free entry (zeroed); null when none can be had.
switchStaticAddrT *switchStaticEntryTake();
// Puts the entry into the port's list by its index: entries from that
// index on move up by one. The switch-wide count grows by one.
void switchPortStaticListInsert(switchPortT *port, switchStaticAddrT *entry);
// Empties the port's list.
void switchPortStaticListClear(switchPortT *port);

// A node of a port's address hash: kind 1 an intrusion the chip layer
// recorded, kind 2 a counted static entry.
inline constexpr uint32_t SWITCH_NODE_INTRUSION = 1;
struct switchPortHashNodeT {
    switchPortHashNodeT *next;
    switchPortHashNodeT *prev;
    uint32_t sum;
    uint32_t kind;
    uint8_t mac[6];
    uint16_t vid;
};
// Records an intrusion of the MAC on the port (a kind-1 node, the
// intrusion count raised); false when no node could be had.
bool switchPortIntrusionAdd(switchPortT *port, const uint8_t *mac, uint16_t vid);
// Empties the port's address hash, intrusion count 0.
void switchPortIntrusionListClear(switchPortT *port);
