// The unit of the route calculation benchmark: the OSPF component fixture in
// the bench's process (router ID 198.18.0.1, vlan1 198.18.1.1/24 and vlan2
// 198.18.2.1/24 broadcast interfaces in the backbone), a synthetic area
// installed in its database, the calculation run on the bench's thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ospf_spf_bench.h"

// The unit once per process: IP, OSPF's module, the VLANs and their IP
// interfaces (vlan3 198.18.3.1/24 for the frr neighbour, in OSPF only while
// the frr side runs).
void SpfBenchUnitBoot();

inline constexpr uint32_t SPF_BENCH_VLAN3 = 0xC6120301;  // 198.18.3.1/24

class spfBenchUnitT {
public:
    // OSPF configured and enabled, its interfaces up, the LSAs installed in
    // the backbone. With hardware the route table's switch side is the
    // switch instance layer over the chip model. False when a step failed
    // (said on stderr).
    bool Begin(bool hardware, const std::vector<std::vector<uint8_t>> &lsas);
    // One full route calculation (ospfRouteCalculate) on the bench's thread;
    // with hardware the chip layer's route queue drained after it.
    void Calculate();
    // OSPF's routes in the IPv4 route table.
    uint32_t OspfRoutes() const;
    // The prefixes whose OSPF routes carry the cost given.
    uint32_t Agreeing(const std::vector<spfBenchCostT> &costs) const;
    // The prefixes bound in the chip model's route table.
    uint32_t HardwareEntries() const;
    // Routes/s of the first calculation: routes added over the time from its
    // first ipRouteAdd to its last hardware entry.
    double PushRate() const;
    // OSPF purged, the hardware side unwired, the routes gone.
    void End();

    // The frr side: as Begin without hardware, and vlan3 in the backbone
    // with Hellos every second (dead after 4 s) for a neighbour on a wire.
    bool BeginWire(const std::vector<std::vector<uint8_t>> &lsas);
    // One OSPF tick (100 ms of the unit's time) and the work it brings.
    void Tick();
    // The OSPF datagrams (whole IP packets) the unit sent from vlan3's
    // address since the last take.
    std::vector<std::vector<uint8_t>> Sent();
    // An IP datagram received on vlan3, handed to OSPF.
    void Deliver(const std::vector<uint8_t> &datagram);
    // Whether the neighbour with that router ID is Full.
    bool Full(uint32_t routerId) const;
    // The unit's router-LSA made again with the links it has now on vlan3
    // and the synthetic links of its router in the graph (`synthetic`, the
    // router-LSA the graph gives the unit), the first synthetic link's
    // metric raised by `bump`; flooded to its neighbours. False when the
    // unit has no router-LSA or the origination was refused.
    bool OriginateMerged(const std::vector<uint8_t> &synthetic, uint16_t bump);
    // Whether the unit's router-LSA now carries the synthetic links.
    bool MergedInPlace(const std::vector<uint8_t> &synthetic) const;

private:
    bool hardware_ = false;
    bool begun_ = false;
    uint32_t calculations_ = 0;
    double pushRate_ = 0;
};

// What frr ospfd made of the same database, flooded to it by the unit.
struct spfBenchFrrT {
    bool ran = false;
    uint32_t lsas = 0;
    uint32_t routes = 0;
    double spfUs = 0;
    std::string how;  // how the SPF was forced, or why nothing was measured
};
spfBenchFrrT SpfBenchFrr(const std::vector<std::vector<uint8_t>> &lsas);
