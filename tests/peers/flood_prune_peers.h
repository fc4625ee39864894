// What the flood-and-prune tests of booted units share (PIM dense mode and
// DVMRP, over the topologies and the fixture of pim_peers.h): the console
// lines that make VLANs dense-mode PIM interfaces or DVMRP interfaces with
// the shortest timers the commands take, the units' dense-mode and DVMRP
// neighbour tables and counters, and tshark's decoding of DVMRP, which
// travels inside IGMP.
#pragma once

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "pim_peers.h"

// The source side of the flood-and-prune topologies: U1's VLAN 30,
// 198.18.30.0/24, with the source host hs (host 0) at .2.
inline constexpr uint32_t FLOOD_SOURCE_VLAN = 30;
inline constexpr char FLOOD_SOURCE_SIDE[] = "198.18.30.1";
inline constexpr char FLOOD_SOURCE_NETWORK[] = "198.18.30.0";
inline std::string FloodSourceAddress(uint32_t h) { return "198.18.30." + std::to_string(2 + h); }

// State Refresh every 10 s, the shortest. The source alive time counts
// down in ten-second steps, each right after data seen in the step restarts
// it, and the CPU sees a flow the switch forwards only about once a minute
// (the route's sampling): an originator then sends State Refresh at two
// steps with 30 (at none with 10, the shortest).
inline constexpr char FLOOD_PIM_TIMERS_LINE[] = "set pim srinterval=10 sourcealivetime=30";
inline constexpr uint32_t FLOOD_STATE_REFRESH_INTERVAL = 10;
inline constexpr uint32_t FLOOD_SOURCE_ALIVE_TIME = 30;

// How a unit routes multicast on one of its VLANs: by PIM dense mode
// (state refresh capable, hellos every 10 s) or by DVMRP with a metric
// (1 is the default and is not typed).
struct floodRoutingT {
    uint32_t vid;
    bool dvmrp = false;
    uint32_t metric = 1;
};

// A unit's console lines: the VLANs, IP interfaces, routes and IGMP
// (pim_peers.h), the dense-mode interfaces with the timers and ENABLE PIM
// when there are any, the DVMRP interfaces and ENABLE DVMRP when there are
// any. DVMRP's messages travel inside IGMP, which takes them only on
// interfaces where it is active: every DVMRP VLAN runs IGMP too.
inline std::vector<std::string> FloodUnitLines(const std::vector<pimVlanT> &vlans,
                                               const std::vector<pimRouteT> &routes,
                                               const std::vector<floodRoutingT> &routing)
{
    std::vector<pimVlanT> withIgmp = vlans;
    for (pimVlanT &v : withIgmp)
        for (const floodRoutingT &r : routing)
            v.igmp = v.igmp || (r.dvmrp && r.vid == v.vid);
    std::vector<std::string> lines = PimIpLines(withIgmp, routes);
    bool dense = false;
    bool dvmrp = false;
    for (const floodRoutingT &r : routing) {
        const std::string name = "vlan" + std::to_string(r.vid);
        if (r.dvmrp) {
            dvmrp = true;
            lines.push_back("add dvmrp interface=" + name +
                            (r.metric == 1 ? "" : " metric=" + std::to_string(r.metric)));
        } else {
            dense = true;
            lines.push_back("add pim interface=" + name + " mode=dense srcapable=yes hellointerval=10");
        }
    }
    if (dense) {
        lines.push_back(FLOOD_PIM_TIMERS_LINE);
        lines.push_back("enable pim");
    }
    if (dvmrp)
        lines.push_back("enable dvmrp");
    return lines;
}

// SHOW PIM NEIGHBOUR lists the neighbour in its dense-mode table.
inline bool FloodDenseNeighbourListed(const std::string &shown, const std::string &address)
{
    const size_t table = shown.find("\r\nPIM4 Dense mode Neighbour Table\r\n");
    return table != std::string::npos &&
           shown.find("  IP Address ..................... " + address + "\r\n", table) != std::string::npos;
}

// The words of SHOW DVMRP NEIGHBOUR's line of the neighbour on the
// interface ("vlan12", the address, "Yes" or "No" under "Two Way"); empty
// when it is not listed.
inline std::vector<std::string> FloodDvmrpNeighbour(const std::string &shown, const std::string &interface,
                                                    const std::string &address)
{
    for (const std::string &line : FrontHostsLinesWith(shown, address)) {
        std::istringstream cells(line);
        std::vector<std::string> words;
        for (std::string word; cells >> word;)
            words.push_back(word);
        if (words.size() == 3 && words[0] == interface && words[1] == address)
            return words;
    }
    return {};
}

// The words of SHOW DVMRP ROUTE's line of the source network: network,
// mask, metric, "interface->upstream neighbour" and the hold-down word;
// empty when the network is not shown.
inline std::vector<std::string> FloodDvmrpRoute(const std::string &shown, const std::string &network)
{
    for (const std::string &line : FrontHostsLinesWith(shown, network)) {
        std::istringstream cells(line);
        std::vector<std::string> words;
        for (std::string word; cells >> word;)
            words.push_back(word);
        if (!words.empty() && words[0] == network)
            return words;
    }
    return {};
}

// The dependents line of SHOW DVMRP ROUTE's block of the source network
// ("vlan12->198.18.12.2  " for each neighbour that announced the route back
// with poison reverse, the line after the designated forwarders); empty
// when the network is not shown.
inline std::string FloodDvmrpDependents(const std::string &shown, const std::string &network)
{
    std::istringstream lines(shown);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream cells(line);
        std::string first;
        if (!(cells >> first) || first != network)
            continue;
        std::string forwarders;
        std::string dependents;
        std::getline(lines, forwarders);
        std::getline(lines, dependents);
        return dependents;
    }
    return "";
}

// A counter of one interface in SHOW PIM COUNTERS (the interface's block
// starts at "vlanN:"), or in a row of SHOW DVMRP COUNTERS (the interface's
// block starts at "Interface: vlanN"; column 0 received, 1 received bad, 2
// sent); -1 when not shown.
inline int64_t FloodPimCounter(const std::string &shown, const std::string &interface, const std::string &name)
{
    const size_t at = shown.find(interface + ":");
    return at == std::string::npos ? -1 : IgmpCounter(shown, name, at);
}

inline int64_t FloodDvmrpCounter(const std::string &shown, const std::string &interface, const std::string &row,
                                 uint32_t column)
{
    const size_t block = shown.find("Interface: " + interface);
    if (block == std::string::npos)
        return -1;
    const size_t at = shown.find("\r\n" + row + " ", block);
    if (at == std::string::npos)
        return -1;
    std::istringstream cells(shown.substr(at + 2, shown.find("\r\n", at + 2) - at - 2));
    std::string word;
    cells >> word;
    int64_t value = -1;
    for (uint32_t k = 0; k <= column; k++)
        if (!(cells >> value))
            return -1;
    return value;
}

// The fields of a DVMRP message that tshark decodes (it knows DVMRP
// version 3 by major version 3 and minor version 255); codes show in hex,
// "0x01" a probe, "0x07" a prune, "0x08" a graft, "0x09" a graft-ack.
inline const std::vector<std::string> &FloodDvmrpFields()
{
    static const std::vector<std::string> fields = {
        "frame.time_epoch", "ip.src",         "ip.dst",      "dvmrp.v3.code", "dvmrp.maj_ver", "dvmrp.min_ver",
        "dvmrp.genid",      "dvmrp.neighbor", "dvmrp.saddr", "dvmrp.maddr",   "dvmrp.lifetime", "dvmrp.netmask",
        "dvmrp.metric"};
    return fields;
}
inline constexpr char FLOOD_DVMRP_KEY[] = "dvmrp.v3.code";
inline constexpr char FLOOD_IGMP_FILTER[] = "ip proto 2";

// The capture's time of a packet, and the time now, in seconds of the
// epoch.
inline double FloodAt(const pimPacketT &p) { return std::strtod(p.at("frame.time_epoch").c_str(), nullptr); }
inline double FloodWallSeconds()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The fields of the dense-mode PIM messages beyond those of sparse mode:
// State Refresh's prune indicator and interval, Assert's preference and
// metric.
inline const std::vector<std::string> &FloodPimFields()
{
    static const std::vector<std::string> fields = [] {
        std::vector<std::string> all = PimFields();
        for (const char *f : {"pim.prune_indicator", "pim.interval", "pim.originator", "pim.metric_pref",
                              "pim.metric", "pim.prune_ip"})
            if (std::find(all.begin(), all.end(), f) == all.end())
                all.push_back(f);
        return all;
    }();
    return fields;
}

// The fixture of pim_peers.h with the waits of these tests: a neighbour
// in the dense-mode or (two-way) in the DVMRP table, a counter of an
// interface that reaches a value.
template <typename Suite>
class FloodUnitsTest : public PimUnitsTest<Suite> {
protected:
    using unitsT = PimUnitsTest<Suite>;
    static constexpr std::chrono::milliseconds NEIGHBOUR_LIMIT{30000};

    static ::testing::AssertionResult DenseNeighbour(size_t k, const std::string &address)
    {
        std::string shown;
        return unitsT::Until(
            k, "show pim neighbour", [&](const std::string &text) { return FloodDenseNeighbourListed(text, address); },
            NEIGHBOUR_LIMIT, &shown);
    }
    static ::testing::AssertionResult DvmrpNeighbour(size_t k, const std::string &interface,
                                                    const std::string &address)
    {
        std::string shown;
        return unitsT::Until(
            k, "show dvmrp neighbour",
            [&](const std::string &text) {
                const std::vector<std::string> words = FloodDvmrpNeighbour(text, interface, address);
                return !words.empty() && words[2] == "Yes";
            },
            NEIGHBOUR_LIMIT, &shown);
    }

    static int64_t PimCounter(size_t k, const std::string &interface, const std::string &name)
    {
        return FloodPimCounter(unitsT::Command(k, "show pim counters"), interface, name);
    }
    // Column 0 received, 1 received bad, 2 sent.
    static int64_t DvmrpCounter(size_t k, const std::string &interface, const std::string &row, uint32_t column)
    {
        return FloodDvmrpCounter(unitsT::Command(k, "show dvmrp counters"), interface, row, column);
    }
    static ::testing::AssertionResult PimCounterReaches(size_t k, const std::string &interface,
                                                        const std::string &name, int64_t least,
                                                        std::chrono::milliseconds limit)
    {
        return Reaches(
            k, [&] { return PimCounter(k, interface, name); }, least, limit, interface + " " + name,
            "show pim counters");
    }
    static ::testing::AssertionResult DvmrpCounterReaches(size_t k, const std::string &interface,
                                                          const std::string &row, uint32_t column, int64_t least,
                                                          std::chrono::milliseconds limit)
    {
        return Reaches(
            k, [&] { return DvmrpCounter(k, interface, row, column); }, least, limit,
            interface + " " + row + " column " + std::to_string(column), "show dvmrp counters");
    }

private:
    template <typename F>
    static ::testing::AssertionResult Reaches(size_t k, F read, int64_t least, std::chrono::milliseconds limit,
                                              const std::string &what, const std::string &display)
    {
        int64_t now = -1;
        if (OspfWait([&] { return (now = read()) >= least; }, limit, unitsT::POLL))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "unit " << k + 1 << " " << what << " stayed at " << now << ", not "
                                             << least << ":\n"
                                             << unitsT::Command(k, display);
    }
};
