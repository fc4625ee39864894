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
    uint32_t vid;  // the low 12 bits go to the forwarding database
    absPortNumT port;
    uint32_t kind;            // SWITCH_STATIC_FORWARD or SWITCH_STATIC_DISCARD
    uint32_t counted;         // non-zero: counts against the port's learn limit
    uint32_t passThrough[2];  // forwarding-entry words; the second is port security's keep mark
};
// A free entry (zeroed); null when none can be had.
switchStaticAddrT *switchStaticEntryTake();
void switchStaticEntryGive(switchStaticAddrT *entry);
// Puts the entry into the port's list by its index: entries from that
// index on move up by one. The switch-wide count grows by one.
void switchPortStaticListInsert(switchPortT *port, switchStaticAddrT *entry);
// Takes the entry out of the port's list (the count lowered, never below
// 0); the other entries keep their indices.
void switchPortStaticListUnlink(switchPortT *port, switchStaticAddrT *entry);
// Numbers the port's entries 0, 1, ... in list order.
void switchPortStaticListRenumber(switchPortT *port);
// The entry of an index; null when none.
switchStaticAddrT *switchPortStaticListFind(const switchPortT *port, uint32_t index);
// Empties the port's list.
void switchPortStaticListClear(switchPortT *port);
// The chip layer's own adds and deletes of counted entries.
void switchStaticAddressCountRaise();
void switchStaticAddressCountLower();

// A node of a port's address hash: kind 1 an intrusion the chip layer
// recorded, kind 2 a counted static entry.
inline constexpr uint32_t SWITCH_NODE_INTRUSION = 1;
inline constexpr uint32_t SWITCH_NODE_COUNTED = 2;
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
// A kind-2 node for a counted entry; false when no node could be had.
bool switchPortCountedNodeAdd(switchPortT *port, const uint8_t *mac, uint16_t vid);
// Frees the kind-2 node of the address, when there is one.
void switchPortCountedNodeRemove(switchPortT *port, const uint8_t *mac, uint16_t vid);
// Empties the port's address hash, intrusion count 0.
void switchPortIntrusionListClear(switchPortT *port);
