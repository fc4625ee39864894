// MAC-based learn-and-authorise rate of a booted unit against freeradius,
// and the same server's rate answering the same requests straight from
// radclient (tests/peers/pa_mac_peers.h; as root).
#pragma once

#include <cstdint>
#include <string>

struct paMacRateT {
    uint32_t macs = 0;
    uint32_t authorised = 0;        // supplicants the unit authorised within the limit
    double unitPerSecond = 0;       // MACs learned and authorised per second through the unit
    uint32_t accepted = 0;          // radclient's accepts
    double straightPerSecond = 0;   // radclient's accepts per second
    std::string why;                // why nothing was measured, empty when measured
};

// Boots the unit, sends one frame from each of `macs` new source MACs on a
// MAC-based port and times until the unit has authorised them all (each
// authorisation's accounting start reaching freeradius), then times
// radclient sending the same Access-Requests to the same server.
paMacRateT PaMacRateMeasure(uint32_t macs);

// Measures and prints the two rates and their ratio.
void PaMacRateReport(uint32_t macs);
