// The RIB in the test process: four Established peers (two external ones
// in AS 65002, one in AS 65003 and one internal), temporary attribute sets
// to hand to the RIB, selection run until no node waits, and the counts of
// everything the RIB and the attribute store draw from.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "bgp_unit.h"
#include "bgpdb.h"
#include "bgprib.h"

// Everything the RIB and the store hold: records in the pools and tables.
struct bgpRibUsageT {
    std::vector<uint32_t> values;
    bool operator==(const bgpRibUsageT &) const = default;
};
bgpRibUsageT bgpRibUsage();
// Committed path attribute records.
uint32_t bgpDbPathAttribCount();
// Runs route selection and the withdrawal step until no node waits.
void bgpRibTestSelectAll();
// A temporary AS-path segment.
bgpAsPathSegT *bgpRibTestSegment(uint8_t type, std::initializer_list<uint16_t> numbers);

class bgpRibUnitTest : public bgpTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A temporary set: the local preference, AS path 65002, next hop 198.18.1.2.
    static bgpPathAttribT *Attributes(uint32_t localPref = 100);
    // Adds the route of peer n (1..4) with the attributes (given away).
    bgpRibNodeT *Add(uint32_t address, uint8_t length, uint32_t peer, bgpPathAttribT *attributes);
    static void SelectAll() { bgpRibTestSelectAll(); }
    // Empties the RIB.
    static void Clear() { bgpRibInit(); }

    bgpPeerT *peers_[5]{};
    bgpPeerT *peer1_ = nullptr;
    bgpPeerT *peer2_ = nullptr;
    bgpPeerT *peer3_ = nullptr;
    bgpPeerT *peer4_ = nullptr;
};
