// The IP module in the test process: the module set up afresh for each
// test, switch and ARP neighbours that record every request, and IP
// interfaces made directly in the interface table (VLAN interfaces have no
// lower layer in this process).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "ipgip.h"
#include "ipglower.h"
#include "ipgfilt.h"
#include "ipgroute.h"
#include "vlan.h"

struct ipgSwitchCallT {
    char kind;  // 'A' route added, 'D' route deleted, 'I' interface added, 'X' interface deleted
    ipgSwitchRouteT route;
    uint32_t mask;
};

class ipgTest : public cmdDriverTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A VLAN interface with one logical interface, link up and attached.
    ipLogIntT *VlanLogInt(uint32_t vid, uint32_t number, uint32_t address, uint32_t mask);
    // VlanLogInt's logical interface 0 and the direct route to its network.
    ipLogIntT *VlanNetwork(uint32_t vid, uint32_t address, uint32_t mask);
    // A route through a logical interface with the default preference.
    ipRouteT *Route(uint32_t dest, uint32_t mask, uint32_t nextHop, const ipLogIntT *logInt, uint32_t protocol,
                    uint32_t metric = 1, uint32_t type = IP_ROUTE_INDIRECT);
    // The switch requests for a destination since the last take.
    std::vector<ipgSwitchCallT> SwitchCalls(uint32_t dest);
    void SwitchCallsClear();
    bool InSwitch(uint32_t dest, uint32_t nextHop);

public:
    static std::vector<ipgSwitchCallT> calls_;
    static std::map<uint32_t, ipgArpHopT> arp_;          // resolved next hops
    static std::vector<uint32_t> arpResolves_;           // addresses ARP was asked for
};

// A logical interface of the IP interface of `ifId` (made when absent, link
// up and attached), entered in the address tables.
ipLogIntT *ipgLogIntMake(interfaceIdT ifId, uint32_t number, uint32_t address, uint32_t mask);

constexpr uint32_t ipgAddr(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return a << 24 | b << 16 | c << 8 | d;
}

// A filter entry that matches every datagram: any port, protocol, option,
// size and ICMP type and code; action and number left 0.
ipFilterEntryT ipgFilterEntryAny();
// The lines of `text`, each ended by CR LF (a last piece without one is left out).
std::vector<std::string> ipgLinesOf(const std::string &text);
// The IP module's configuration written to `handle`: the lines `keep` takes.
std::vector<std::string> ipgConfigLines(uint16_t handle, bool (*keep)(const std::string &line));
// The VLAN module afresh with a static port VLAN "v<vid>" in its list; null
// when it could not be made, the reason in *status.
vlanRecordT *ipgVlanFresh(uint32_t vid, int32_t *status);
// Takes the VLAN out of the list and destroys it; nothing when null.
void ipgVlanDrop(vlanRecordT *vlan);
