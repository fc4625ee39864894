// The DHCP server in the test process over the IP module: vlan10 at
// 198.18.50.1/24 on switch ports 0..7 (enabled, link up), the real ARP
// cache, the DHCP module started afresh for each test, crafted BOOTP and
// DHCP requests handed to dhcpServerReceive as IPv4/UDP datagrams (or
// through the IP receive path), every UDP datagram the unit sends captured
// at the link output and parsed back, the timer queues stepped on a virtual
// clock, and the probe outcomes (an ARP reply, an ICMP echo reply) given
// through the ARP and IP receive paths.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "dhcpint.h"
#include "ipg_igmp_fixture.h"

using dhcpMacT = std::array<uint8_t, 6>;

// One option of a crafted message: code and value bytes.
struct dhcpOptionT {
    uint8_t code;
    std::vector<uint8_t> value;
};

// A request to receive. The message is the 236-byte fixed part, the cookie
// and the options (then the end option unless `end` is false), padded with
// zeros to `messageLength`; the UDP length field says `udpLength` (0: 8
// plus the message) and the datagram carries exactly that many UDP bytes.
struct dhcpRequestT {
    uint8_t op = DHCP_OP_REQUEST;
    uint8_t htype = 1;
    uint8_t hlen = 6;
    uint8_t hops = 0;
    uint32_t xid = 0x5EED0001;
    uint16_t flags = 0;
    uint32_t ciaddr = 0;
    uint32_t yiaddr = 0;
    uint32_t giaddr = 0;
    std::array<uint8_t, DHCP_CHADDR_SIZE> chaddr{0x02, 0x00, 0x00, 0x00, 0x00, 0x01};
    uint32_t cookie = DHCP_MAGIC_COOKIE;
    std::vector<dhcpOptionT> options;
    bool end = true;
    std::vector<uint8_t> sname;  // bytes at the start of the sname field
    std::vector<uint8_t> file;   // bytes at the start of the file field
    uint32_t messageLength = 300;
    uint32_t udpLength = 0;
    uint32_t source = 0;
    uint32_t destination = 0xFFFFFFFF;
    uint16_t sourcePort = DHCP_CLIENT_PORT;
    uint16_t destinationPort = DHCP_SERVER_PORT;

    // Builders that return the request for chaining.
    dhcpRequestT &Type(uint8_t type) { return Option(DHCP_OPT_MESSAGE_TYPE, {type}); }
    dhcpRequestT &Option(uint8_t code, std::vector<uint8_t> value);
    dhcpRequestT &Address(uint8_t code, uint32_t address);  // a 4-byte value
    dhcpRequestT &Mac(const dhcpMacT &mac);
    // The UDP data (the BOOTP message) as built.
    std::vector<uint8_t> Bytes() const;
};

// The request as a datagram to port 67: a 20-byte IPv4 header and
// udpLength bytes of UDP (no checksum).
std::vector<uint8_t> dhcpDatagram(const dhcpRequestT &request);

// One UDP datagram the unit sent, as the link output saw it.
struct dhcpSentT {
    uint32_t ipIntIndex;  // output IP interface (0: none known)
    uint32_t logIntNumber;
    uint32_t nextHop;     // all ones for a broadcast
    uint32_t source;
    uint32_t destination;
    uint16_t sourcePort;
    uint16_t destinationPort;
    std::vector<uint8_t> message;  // the UDP data

    uint8_t Op() const { return message.size() > 0 ? message[0] : 0; }
    uint32_t Word(uint32_t offset) const;
    uint16_t Flags() const;
    uint32_t Yiaddr() const { return Word(DHCP_OFF_YIADDR); }
    uint32_t Ciaddr() const { return Word(DHCP_OFF_CIADDR); }
    uint32_t Siaddr() const { return Word(DHCP_OFF_SIADDR); }
    uint32_t Giaddr() const { return Word(DHCP_OFF_GIADDR); }
    dhcpMacT Chaddr() const;
    // The options after the cookie in order, the end option included
    // (code 255, no value); pads left out. Stops at a truncated option.
    std::vector<dhcpOptionT> Options() const;
    std::vector<uint8_t> Codes() const;
    // The value of an option; empty when absent (Has tells).
    std::vector<uint8_t> Value(uint8_t code) const;
    bool Has(uint8_t code) const;
    uint32_t Value32(uint8_t code) const;
    uint8_t Type() const;  // option 53, 0 when absent
    // The bytes from the cookie to the end of the last option (the end
    // option included when there is one).
    uint32_t OptionsLength() const;
};

class dhcpTest : public ipgIgmpTest {
protected:
    static constexpr uint32_t VID = 10;
    static constexpr uint32_t OWN = ipgAddr(198, 18, 50, 1);
    static constexpr uint32_t MASK24 = 0xFFFFFF00;
    static constexpr dhcpMacT MAC_A = {0x02, 0x00, 0x00, 0x00, 0x00, 0x0A};
    static constexpr dhcpMacT MAC_B = {0x02, 0x00, 0x00, 0x00, 0x00, 0x0B};
    static constexpr dhcpMacT MAC_HOST = {0x02, 0x00, 0x00, 0x00, 0x00, 0x99};

    void SetUp() override;
    void TearDown() override;

    static constexpr uint32_t Host(uint32_t n) { return ipgAddr(198, 18, 50, n); }
    // vlan10's IP interface and logical interface 0.
    ipIntT *Vlan10() const { return vlan10_->ipInt; }
    uint32_t Index() const { return vlan10_->ipInt->index; }
    // A second VLAN interface vlan<vid> at 198.18.<vid>.1/24 with its direct route.
    ipLogIntT *OtherVlan(uint32_t vid);

    // The request handed to dhcpServerReceive as arriving on the interface
    // (vlan10 when ipIntIndex is 0) at the switch port; the callback's result.
    uint32_t Receive(const dhcpRequestT &request, uint32_t port = 1, uint32_t ipIntIndex = 0,
                     uint32_t logIntNumber = 0);
    // A reply handed to the client's receive callback as arriving on the
    // interface at the switch port; the callback's result.
    static uint32_t ClientReceive(const dhcpRequestT &reply, uint32_t ipIntIndex, uint32_t port = 1);
    // The request as a datagram of vlan10 at the port through the IP receive
    // path (ipRxEnqueue and the receive queue), the UDP checksum filled in.
    void ReceiveThroughIp(const dhcpRequestT &request, uint32_t port = 1);
    // A request of the type from the client's hardware address.
    static dhcpRequestT Message(uint8_t type, const dhcpMacT &mac = MAC_A);

    // A policy with a lease (0: none given) and a range of it.
    static void Policy(const std::string &name, uint32_t lease = 3600);
    static dhcpRangeT *Range(const std::string &name, const std::string &policy, uint32_t first, uint32_t count,
                             uint32_t probe = DHCP_PROBE_ARP, uint32_t gateway = 0);
    // Every reclaiming entry of the range made free without a probe.
    static void FreeAll(dhcpRangeT *range);
    static void Enable();
    // Policy "base" (lease 3600) and range "lan" of eight addresses from
    // 198.18.50.100 probed by ICMP, all free, and the server enabled.
    dhcpRangeT *Lan();
    // REQUEST of a client selecting the unit's offer of the address.
    static dhcpRequestT Selecting(const dhcpMacT &mac, uint32_t address);
    // The whole exchange for the client on vlan10 (DISCOVER, the probe's
    // time, REQUEST): the address ACKed, 0 when there was none; the sends taken.
    uint32_t Lease(const dhcpMacT &mac, uint32_t port = 1);
    // The seconds an ICMP probe of an address with a known interface takes.
    static constexpr uint32_t PROBE_SECONDS = 3;

    // The virtual clock: the timer queues and, once a second, ARP's pending
    // timer (which paces ARP probes).
    static void Tenths(uint32_t tenths);
    static void Seconds(uint32_t seconds) { Tenths(seconds * 10); }

    // The probe outcomes: an ARP reply from the host (address, mac) on
    // vlan10 at the port; an echo reply from the address for every echo
    // request the unit sent to it since the last answer.
    void ArpAnswer(uint32_t address, const dhcpMacT &mac = MAC_HOST, uint32_t port = 1);
    void EchoAnswer(uint32_t address);
    // Echo requests the unit sent to the address so far (not taken by Sent).
    static uint32_t EchoRequests(uint32_t address);

    // UDP datagrams the unit sent since the last take.
    static std::vector<dhcpSentT> Sent();
    // Debug on to the console session; the debug text since the last take.
    static void DebugOn();
    static std::string DebugText() { return cmdDriverCollect().text(16); }

public:
    ipLogIntT *vlan10_ = nullptr;
    static std::vector<dhcpSentT> sent_;
    static std::vector<std::vector<uint8_t>> echoes_;  // echo requests (IPv4 datagrams), answered ones removed
    static std::vector<std::vector<uint8_t>> echoesAll_;
};
