// The least of the IPv4 module: UDP send (recorded, no host socket), local
// interfaces and the logical-interface count the print conversions read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr uint32_t IP_ADDRESS_BROADCAST = 0xFFFFFFFF;
inline constexpr uint32_t IP_HEADER_SIZE = 20;
inline constexpr uint32_t IP_UDP_HEADER_SIZE = 8;
// Where the UDP data starts in the caller's pool buffer: the IP and UDP
// headers are written in front of it.
inline constexpr uint32_t IP_UDP_DATA_OFFSET = IP_HEADER_SIZE + IP_UDP_HEADER_SIZE;
// Largest UDP data length one pool buffer carries without fragmenting.
inline constexpr uint32_t IP_UDP_DATA_MAX = 1472;

// Sends `dataLength` bytes found at buffer + IP_UDP_DATA_OFFSET as a UDP
// datagram to `destination` (host order). Writes the UDP and IP headers
// (big-endian) in front of the data. Returns 1 and the caller keeps its
// buffer. A datagram to 255.255.255.255 without an options record, a null
// buffer or a data length above IP_UDP_DATA_MAX is refused: the buffer is
// given back (freed) here and 0 is returned. `result` (may be nullptr)
// receives 0 on success, 1 when refused.
uint32_t ipUdpSendPkt(void *buffer, uint32_t destination, uint16_t sourcePort,
                      uint16_t destinationPort, uint32_t dataLength, bool checksum,
                      const void *options, uint32_t *result);

// One datagram as the send recorded it: the whole IP packet, headers included.
struct ipUdpSentT {
    uint32_t destination;
    uint16_t sourcePort;
    uint16_t destinationPort;
    std::vector<uint8_t> packet;  // IP header, UDP header, data
};
// The datagrams sent since the last take, in order; taking empties the record.
std::vector<ipUdpSentT> ipUdpSentTake();
// The source address written into sent datagrams (0 until set).
void ipUdpSourceAddressSet(uint32_t address);

// A UDP registration's receive callback, called on the main loop with the
// data of each datagram for its port: the data and its length, the source
// and destination addresses and ports (host order). Returns 1 when the
// datagram was taken, 0 when it was dropped.
using ipUdpReceiveT = uint32_t (*)(const uint8_t *data, uint32_t length, uint32_t source,
                                   uint32_t destination, uint16_t sourcePort, uint16_t destinationPort);
inline constexpr uint32_t IP_UDP_REGISTRATION_MAX = 128;
// One registration of a local UDP port.
struct ipUdpRegistrationT {
    ipUdpReceiveT receive;
    uint16_t localPort;
    uint16_t remotePort;     // 0: any
    const char *owner;       // the owner's name, for displays
    uint32_t sourceAddress;  // the source address the last send used
    bool used;
};
// Registers `receive` for datagrams to `localPort`. An existing registration
// of the same local port is returned as it is; nullptr when all
// IP_UDP_REGISTRATION_MAX registrations are in use or receive is nullptr.
ipUdpRegistrationT *ipUdpPortT(ipUdpReceiveT receive, uint16_t localPort, uint16_t remotePort,
                               const char *owner);
// Releases a registration; 1 when it was one in use, else 0.
uint32_t ipUdpClose(ipUdpRegistrationT *registration);
// Hands a received datagram to the registration of its destination port:
// the callback's result, 0 when no registration has the port.
uint32_t ipUdpDeliver(const uint8_t *data, uint32_t length, uint32_t source, uint32_t destination,
                      uint16_t sourcePort, uint16_t destinationPort);
// Registrations in use.
uint32_t ipUdpRegistrationCountGet();

// 1 when the IP module is enabled. There is no IPv4 stack yet, so it reads
// 0 until a test (or the stack's ENABLE IP) sets it.
uint32_t ipIsEnabled();
void ipEnabledSet(uint32_t enabled);

// 1 when address is that of one of the local interfaces 1..15; none has an
// address while there is no IPv4 stack, so 0.
uint32_t ipAddressIsLocalInterface(uint32_t address);

// 1 when local interface n (1..15) exists, else 0; tests create them.
uint32_t ipLocalIntExists(uint32_t n);
void ipLocalIntSet(uint32_t n, bool exists);

// IP logical interfaces configured beyond the first of an interface.
extern uint32_t ipLogIntExtraCount_g;

// 1 when the MAC address is a VRRP virtual router address (00-00-5E-00-01-xx).
uint32_t vrrpMacIsVirtual(const uint8_t *mac);
// VRRP as ARP reaches it. VRRP does not run yet: it takes no received ARP
// packet and has no master virtual router.
struct switchPktT;
struct ipIntT;
struct ipLogIntT;
// Non-zero when VRRP has taken the received ARP packet.
uint32_t vrrpArpReceive(switchPktT *packet, const ipIntT *ipInt, const ipLogIntT *logInt, uint32_t port,
                        uint32_t gratuitous);
// The master virtual router (1..255) on the interface that owns the address
// (any for 0), else 0.
uint32_t vrrpMasterFind(uint32_t address, uint32_t interfaceNumber);
// The virtual router's MAC address.
const uint8_t *vrrpVirtualMacGet(uint32_t router);
// VRRP answers a proxy ARP request (the ARP packet) with the router's MAC address.
void vrrpArpProxyReply(const uint8_t *request, const ipIntT *ipInt, uint32_t router, uint32_t port);

// The IPv4 module's work word (set by receive and the 20 ms tick) and its service.
extern volatile uint32_t ipWork_g;
void ipService();

// 1 while VRRP runs. VRRP is not in this image, so it reads 0 until a test
// claims it runs.
uint32_t vrrpIsEnabled();
void vrrpEnabledSet(uint32_t enabled);
