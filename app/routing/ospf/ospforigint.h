// Shared by the origination files: the common steps every self-originated
// LSA goes through.
#pragma once

#include <cstdint>

struct ospfAreaT;
struct ospfIfT;
struct ospfLsaT;
struct ipRouteT;

// What one origination makes: the LSA's identity and body and the control
// fields of its record.
struct ospfOrigT {
    ospfAreaT *area;
    ospfLsaT *present;       // this router's instance now in the database, or nullptr
    uint8_t type;
    uint32_t lsId;
    uint8_t options;
    const uint8_t *body;     // the bytes after the header
    uint32_t bodyLength;
    ipRouteT *route;         // the source it shows (summaries), or nullptr
    ospfIfT *intf;           // network-LSAs: the interface where this router is DR
    uint32_t flood;          // 0: installed now, flooded by the refresh one tick later
};

// MinLSInterval, record, sequence number, header, checksum, install, flood
// and the refresh event. Returns the installed record, or nullptr when the
// origination was deferred or dropped; *flooded tells whether it was queued
// on any interface.
ospfLsaT *ospfLsaOriginate(const ospfOrigT &orig, uint32_t *flooded);
// Lowers the record's sequence number by one (age 0, checksum recomputed):
// the next instance then carries the number this one would have taken.
void ospfLsaSeqBackOff(ospfLsaT *lsa);
// The refresh of a self-originated summary-LSA (type 3 or 4): originated
// again from its first source, flushed when it has none left.
void ospfSummaryRefresh(ospfLsaT *lsa, uint32_t cause);
// Route records OSPF keeps as summary sources of its own (the default
// summary of a stub area or NSSA): an IPv4 route record with its OSPF
// information, on no route table. nullptr without memory.
ipRouteT *ospfLocalRouteAlloc(uint32_t dest, uint32_t mask, uint32_t metric, uint32_t pathType, uint32_t areaId);
void ospfLocalRouteFree(ipRouteT *route);
