// The BOOTP relay in the test process over the DHCP fixture: the switch's
// MAC address 02-00-00-00-00-50; clients on vlan10 (198.18.50.1/24,
// switch ports 0..7 with display numbers 1..8 and interface indexes
// 1001..1008, ports 0..5 members of VLAN 10), the
// servers' network vlan20 (198.18.20.1/24) with SERVER on it and FAR
// behind a router of it, the relay started with both as destinations;
// crafted requests and replies handed to bootpRelayReceive as datagrams,
// and every datagram the unit sends captured at the link output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bootpint.h"
#include "dhcp_fixture.h"

// The parts of an option 82 as the relay writes them.
struct bootpOption82T {
    uint32_t vid = 10;
    uint32_t displayNum = 2;     // port 1
    std::vector<uint8_t> remote;  // empty: the switch's MAC address
    std::string subscriber;       // empty: no subscriber identifier
    bool circuitId = true;
    bool remoteId = true;
    // The option's value bytes.
    std::vector<uint8_t> Value() const;
};

class bootpTest : public dhcpTest {
public:
    static constexpr uint32_t PORTS = 8;
    static constexpr uint32_t VLAN10_PORTS = 6;
    static constexpr uint32_t IF_INDEX_BASE = 1001;
    // The switch as the relay sees it, over a DHCP fixture: the MAC
    // address, the ports' display numbers and interface indexes, and the
    // ports of VLAN 10 (vlan10, its record).
    static void SwitchLayerSet(vlanRecordT *vlan10);

protected:
    static constexpr uint32_t VID20 = 20;
    static constexpr uint32_t SERVER = ipgAddr(198, 18, 20, 2);
    static constexpr uint32_t FAR = ipgAddr(198, 18, 99, 2);
    static constexpr uint32_t FAR_ROUTER = ipgAddr(198, 18, 20, 254);
    static constexpr uint32_t OWN20 = ipgAddr(198, 18, 20, 1);
    static constexpr uint32_t CLIENT_ADDRESS = Host(120);

    void SetUp() override;
    void TearDown() override;

    // The switch port's interface index and display number.
    static constexpr uint32_t IfIndex(absPortNumT port) { return IF_INDEX_BASE + port; }
    static constexpr uint32_t DisplayNum(absPortNumT port) { return port + 1; }
    static const uint8_t *SwitchMac() { return switchGetMacAddress(); }
    ipLogIntT *Vlan20() const { return vlan20_; }

    // A DHCP DISCOVER of MAC_A broadcast by the client; a server's OFFER of
    // CLIENT_ADDRESS to it through the relay at 198.18.50.1, from SERVER.
    static dhcpRequestT Request();
    static dhcpRequestT Reply(uint16_t flags = 0);
    // The message handed to bootpRelayReceive as arriving on the interface
    // (vlan10 when 0) at the switch port; the callback's result.
    uint32_t Relay(const dhcpRequestT &message, uint32_t port = 1, uint32_t ipIntIndex = 0);
    // What the relay sent since the last take, and its counters.
    static std::vector<dhcpSentT> Sent() { return dhcpTest::Sent(); }
    static const bootpCountersT &Counters() { return bootp_g.counters; }
    // Debug on to the console; the debug text since the last take.
    static void BootpDebugOn();

    ipLogIntT *vlan20_ = nullptr;
    uint8_t savedMac_[6] = {};
};
