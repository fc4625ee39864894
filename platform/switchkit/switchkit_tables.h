// The kit's description of a device's tables, for the displays that read
// them straight from device memory: the forwarding table, the VLAN flood
// entries, the multicast group entries and the flow table.
//
// Flood and group entries are 2 words: word 0 bit 0 the CPU, bit 4 + p
// port p for p < 28, word 1 bit p - 28 for the others. A group value
// (VIDX) up to 4095 is a VLAN's flood entry, read at the VLAN table's
// first-entry index + VIDX - (highest VID + 1); the first-entry index is
// highest VID + 1, so that lands on entry VIDX. A larger VIDX reads group
// entry VIDX - 4096.
#pragma once

#include <cstdint>

#include "switchkit_status.h"

constexpr uint32_t SWITCHKIT_FLOOD_BASE = 0x0A400000;
constexpr uint32_t SWITCHKIT_GROUP_BASE = 0x0A410000;
constexpr uint32_t SWITCHKIT_GROUP_ENTRY_BYTES = 8;
constexpr uint32_t SWITCHKIT_GROUP_ENTRIES = 8192;
constexpr uint32_t SWITCHKIT_HIGHEST_VID = 4095;
constexpr uint32_t SWITCHKIT_FLOW_BASE = 0x0A600000;
constexpr uint32_t SWITCHKIT_FLOW_ENTRY_BYTES = 64;
constexpr uint32_t SWITCHKIT_FLOW_KEY_BYTES = 48;
constexpr uint32_t SWITCHKIT_FLOW_ENTRIES = 1024;

struct kitTablesInfoT {
    uint32_t fdbBase;
    uint32_t fdbEntries;
    uint32_t vlanBase;  // the flood entries of the VLANs
    uint32_t vlanEntrySize;
    uint32_t vlanFirstIndex;
    uint32_t mcGroupBase;
    uint32_t mcGroupEntrySize;
    uint32_t mcGroupEntries;
    uint32_t flowBase;
    uint32_t flowEntrySize;
    uint32_t flowMaxKeySize;
    uint32_t flowMaxKeys;
    uint32_t portCount;
    // The traffic conditioners: table base, entry stride, entries, and the
    // counting mode (1: a counter record per conditioner).
    uint32_t tcBase;
    uint32_t tcEntrySize;
    uint32_t tcEntries;
    uint32_t tcCountingMode;
};

// The tables of a created device; GT_BAD_PARAM for another device or a
// null record.
GT_STATUS coreTablesInfoGet(uint8_t device, kitTablesInfoT *info);

// The kit's read of a table entry by index: table 4, the IPv4 next hops,
// six words (word 0 command 31-30, counter set 19-18, TTL decrement 17;
// word 1 MTU 31-18; word 2 the outLif 31-2; word 3 the ARP pointer 31-18;
// word 5 the TTL decrement 31-24; all 0 for an empty entry).
// Table 48 (SWITCHKIT_TABLE_TRAFFIC_COND), the traffic conditioners: entry
// id - 1, W0-W3 then C0-C3, as many of the eight words as asked (at least 4).
// GT_NOT_SUPPORTED for another table, GT_BAD_PARAM for a short list or an
// index past the table.
constexpr uint32_t SWITCHKIT_TABLE_NEXT_HOPS = 4;
constexpr uint32_t SWITCHKIT_NEXT_HOP_WORDS = 6;
GT_STATUS coreTableEntryRead(uint8_t device, uint32_t table, uint32_t index, uint32_t *words, uint32_t count);
