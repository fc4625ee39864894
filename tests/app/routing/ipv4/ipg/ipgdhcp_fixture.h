// A logical interface whose address DHCP gives, beside the DHCP fixture's
// numbered vlan10 (198.18.50.1/24): the static VLAN v70 on the fixture's
// ports for ADD IP INTERFACE=vlan70 IPADDRESS=DHCP, every datagram the unit
// sends captured whole at the link output, datagrams handed to the IP
// receive path as arriving on an interface, and a receiver of its own on
// UDP port 68 for interfaces made without a client.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dhcp_fixture.h"

// One datagram the unit sent, as the link output saw it.
struct ipgDhcpSentT {
    uint32_t ipIntIndex;
    uint32_t logIntNumber;
    uint32_t nextHop;
    std::vector<uint8_t> ip;  // the whole IPv4 datagram

    uint32_t Source() const;
    uint32_t Destination() const;
    uint8_t Protocol() const { return ip.size() > 9 ? ip[9] : 0; }
    // UDP: the ports; ICMP: the type in SourcePort.
    uint16_t SourcePort() const;
    uint16_t DestinationPort() const;
};

// A datagram the port 68 receiver was given.
struct ipgDhcpDeliveredT {
    uint32_t ipIntIndex;
    uint32_t logIntNumber;
    uint32_t destination;
};

class ipgDhcpTest : public dhcpTest {
protected:
    static constexpr uint32_t VID70 = 70;
    static constexpr interfaceIdT IF70 = ipIfIdVlan(VID70);
    static constexpr uint32_t NET70 = ipgAddr(198, 18, 70, 0);
    static constexpr uint32_t SERVER = ipgAddr(198, 18, 70, 1);
    static constexpr uint32_t LEASED = ipgAddr(198, 18, 70, 120);
    static constexpr uint32_t HOST70 = ipgAddr(198, 18, 70, 5);

    void SetUp() override;
    void TearDown() override;

    // vlan70's logical interface of the number, nullptr when none.
    static ipLogIntT *Vlan70(uint32_t number = 0);
    static uint32_t Index70();
    // True while the DHCP client of vlan70-number runs.
    static bool ClientRuns(uint32_t number = 0);
    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(16); }
    // The IP module's configuration lines, without comments.
    static std::vector<std::string> Config();

    // A UDP datagram (or, with protocol 1, an ICMP echo request) arriving on
    // the IP interface at the port through the receive queue; l2 the
    // frame's link-layer class. A UDP datagram carries a BOOTP reply's
    // fixed part whose chaddr is `chaddr`, or without one the physical
    // address of the interface it arrives on.
    static void Arrive(uint32_t ipIntIndex, uint32_t source, uint32_t destination, uint16_t destinationPort,
                       uint32_t l2 = 0, uint8_t protocol = 17, uint32_t port = 1, const uint8_t *chaddr = nullptr);
    // An ARP request from the host (address, MAC) for `target` on the IP
    // interface at the port.
    static void ArpRequest(uint32_t ipIntIndex, uint32_t address, const dhcpMacT &mac, uint32_t target,
                           uint32_t port = 1);
    // What the unit sent since the last take.
    static std::vector<ipgDhcpSentT> Taken();
    // Port 68 opened for the receiver; what it was given since the last take.
    void ClientPortOpen();
    static std::vector<ipgDhcpDeliveredT> Delivered();
    // The log texts since the last take, one a line.
    static std::string LogTexts();

public:
    static std::vector<ipgDhcpSentT> taken_;
    static std::vector<ipgDhcpDeliveredT> delivered_;
    ipUdpPortT *clientPort_ = nullptr;
};
