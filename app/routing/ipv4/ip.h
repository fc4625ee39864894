// The IPv4 module as other modules reach it: UDP send and port
// registrations, local interfaces and the logical-interface count the print
// conversions read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr uint32_t IP_ADDRESS_BROADCAST = 0xFFFFFFFF;
// Multicast (224/4), reserved (240/4) and the limited broadcast start here.
inline constexpr uint32_t IP_ADDRESS_CLASS_D_FIRST = 0xE0000000;
inline constexpr uint32_t IP_HEADER_SIZE = 20;
inline constexpr uint32_t IP_UDP_HEADER_SIZE = 8;
// Where the UDP data starts in the caller's pool buffer: the IP and UDP
// headers are written in front of it.
inline constexpr uint32_t IP_UDP_DATA_OFFSET = IP_HEADER_SIZE + IP_UDP_HEADER_SIZE;
// Largest UDP data length one pool buffer carries without fragmenting.
inline constexpr uint32_t IP_UDP_DATA_MAX = 1472;

struct switchPktT;
struct ipLogIntT;

// Sends `dataLength` bytes found at buffer + IP_UDP_DATA_OFFSET as a UDP
// datagram to `destination` (host order): the UDP and IP headers
// (big-endian) are written in front of the data and a copy of the datagram
// goes to IP output, leaving by `logInt` when given. The source address is
// that of `logInt`, or, when it has none (or none is given), the one chosen
// towards the destination; `sourceOut` (may be nullptr) receives it. Flags
// bit 0 asks for the checksum. Returns 1 and the caller keeps its buffer
// (it frees it); a null buffer, a data length above IP_UDP_DATA_MAX or a
// datagram to 255.255.255.255 without `logInt` is refused (a send-side
// discard): the buffer is freed here and 0 returned.
inline constexpr uint32_t IP_UDP_FLAG_CHECKSUM = 0x1;
uint32_t ipUdpSendPkt(void *buffer, uint32_t destination, uint16_t sourcePort, uint16_t destinationPort,
                      uint32_t dataLength, uint32_t flags, const ipLogIntT *logInt, uint32_t *sourceOut);
// Sends `length` bytes of data as a UDP datagram (at most IP_UDP_SEND_MAX;
// longer data sends nothing and returns 0). With ifId given it leaves by
// the logical interface (ifId, ifNumber), and nothing is sent (0) when that
// does not exist; else it is routed. The source: the router's local
// address when it has one and the source port is not 520, else that
// logical interface's, else the one chosen towards the destination; a
// nonzero `source` overrides it; `sourceOut` receives the one used. 1 when
// handed to IP output.
inline constexpr uint32_t IP_UDP_SEND_MAX = 1660;
uint32_t ipUdpSend(const uint8_t *data, uint32_t destination, uint32_t ifId, uint32_t ifNumber, uint16_t sourcePort,
                   uint16_t destinationPort, uint32_t source, uint32_t length, uint32_t checksum, uint32_t *sourceOut);
// As ipUdpSend out of the logical interface (ifId, ifNumber), which must
// exist (else nothing is sent, 0), without the router's local-address rule:
// the source is 0.0.0.0 with zeroSource set (a DHCP client without an
// address), else the logical interface's address.
uint32_t ipUdpSendDhcp(const uint8_t *data, uint32_t destination, uint32_t ifId, uint32_t ifNumber,
                       uint16_t sourcePort, uint16_t destinationPort, uint32_t length, uint32_t checksum,
                       uint32_t zeroSource, uint32_t *sourceOut);
// The UDP checksum of the datagram whose IPv4 header is at `ip` (the UDP
// header follows it), over the pseudo header and the udpLength bytes of UDP
// header and data, the checksum field as it stands: 0 when a received one
// checks; a sender computes it over a zero field and sends a 0 as 0xFFFF.
uint16_t ipUdpChecksum(const uint8_t *ip, uint32_t udpLength);

// A receive callback: the datagram's IPv4 header (the UDP header follows it
// at its header length), the arrival IP interface index and logical
// interface number and the receive path's context (the received
// switchPktT, whose ipPktInfo holds the arrival switch port; nullptr when
// a test hands the datagram in without one). The packet is freed when
// it returns: a receiver copies what it keeps.
using ipUdpReceiveT = uint32_t (*)(const uint8_t *ipHeader, uint32_t ipIntIndex, uint32_t logIntNumber,
                                   void *context);
// What a receiver reads of its datagram: the data after the UDP header and
// its length, the addresses and ports (host order).
struct ipUdpDatagramT {
    const uint8_t *data;
    uint32_t length;
    uint32_t source;
    uint32_t destination;
    uint16_t sourcePort;
    uint16_t destinationPort;
};
// The view of a datagram that reached a receiver (its lengths checked).
inline ipUdpDatagramT ipUdpDatagramOf(const uint8_t *ipHeader)
{
    const auto get32 = [](const uint8_t *p) {
        return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
               static_cast<uint32_t>(p[2]) << 8 | p[3];
    };
    const auto get16 = [](const uint8_t *p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); };
    const uint8_t *udp = ipHeader + (ipHeader[0] & 0x0F) * 4;
    return {udp + IP_UDP_HEADER_SIZE, static_cast<uint32_t>(get16(udp + 4) - IP_UDP_HEADER_SIZE),
            get32(ipHeader + 12), get32(ipHeader + 16), get16(udp), get16(udp + 2)};
}
inline constexpr uint32_t IP_UDP_REGISTRATION_MAX = 128;
inline constexpr uint32_t IP_UDP_OWNER_SIZE = 12;
// One registration slot of a local UDP port.
struct ipUdpPortT {
    uint32_t address;         // cleared on open; the MIB walk orders by it
    uint16_t localPort;
    uint16_t remotePort;      // 0: any
    uint32_t inUse;
    char owner[IP_UDP_OWNER_SIZE];
    ipUdpReceiveT receive;
    ipUdpPortT *hashNext;     // the chain of its local port
    ipUdpPortT *hashPrev;
};
// Registers `receive` for datagrams to `localPort` (0: an ephemeral port,
// from 2051 up, 2050 after 65535, ports in use skipped). The same owner and
// callback registering the port again get their registration back; none
// when another owner or callback holds the port (for the same remote port,
// or either of the two for any remote port), when all
// IP_UDP_REGISTRATION_MAX slots are in use or receive is nullptr.
ipUdpPortT *ipUdpOpen(ipUdpReceiveT receive, uint16_t remotePort, uint16_t localPort, const char *owner);
// As ipUdpOpen with local port 0, but the ephemeral port is drawn at random
// among the free ones (a service whose port must not be guessable).
ipUdpPortT *ipUdpOpenRandom(ipUdpReceiveT receive, uint16_t remotePort, const char *owner);
// Releases a registration; 1 when it was one in use, else 0.
uint32_t ipUdpClose(ipUdpPortT *port);
// With next 0 the registration of (address, port); else the one with the
// smallest (address, local port) above it.
ipUdpPortT *ipUdpFindNext(uint32_t address, uint16_t port, uint32_t next);
// A received UDP datagram (one buffer, its data at the IPv4 header) for the
// router: checked, then handed to the registration of its destination port;
// a port of 1024 or above without one draws port unreachable unless noIcmp
// is set. Consumes the packet; `result` (may be nullptr) receives the
// receiver's result, 0 when there was none.
void ipUdpReceive(switchPktT *packet, uint32_t ipIntIndex, uint32_t logIntNumber, void *context, uint32_t noIcmp,
                  uint32_t *result);
// The first registration of the local port, or none.
ipUdpPortT *ipUdpPortFind(uint16_t localPort);
// Registrations in use.
uint32_t ipUdpRegistrationCountGet();
// The registration slot at `index` (0..IP_UDP_REGISTRATION_MAX - 1) when it
// is in use, else nullptr: a read-only walk for the displays.
const ipUdpPortT *ipUdpSlotGet(uint32_t index);
void ipUdpCountersReset();

// A test's capture of the datagrams the router hands to IP output (off
// unless a test turns it on): copies of the whole datagrams, the last 256
// at most, taken in order.
void ipOutputCaptureSet(uint32_t on);
std::vector<std::vector<uint8_t>> ipOutputCaptureTake();

// 1 when the IP module is enabled. There is no IPv4 stack yet, so it reads
// 0 until a test (or the stack's ENABLE IP) sets it.
uint32_t ipIsEnabled();
void ipEnabledSet(uint32_t enabled);

// 1 when address is that of one of the local interfaces 1..15; none has an
// address while there is no IPv4 stack, so 0.
uint32_t ipAddressIsLocalInterface(uint32_t address);

// 1 when address can be the far end of a connection: not on network 0, not
// multicast, reserved or the limited broadcast, and not the broadcast
// address of one of our subnets. A connection must never open to a
// broadcast or multicast address.
uint32_t ipAddressIsUnicastPeer(uint32_t address);

// 1 when local interface n (1..15) exists, else 0; tests create them.
uint32_t ipLocalIntExists(uint32_t n);
void ipLocalIntSet(uint32_t n, bool exists);

// IP logical interfaces configured beyond the first of an interface.
extern uint32_t ipLogIntExtraCount_g;

// 1 when the MAC address is a VRRP virtual router address (00-00-5E-00-01-xx).
uint32_t vrrpMacIsVirtual(const uint8_t *mac);
// VRRP as ARP reaches it (app/routing/ipv4/vrrp/). An interface type is
// the type code of interfaceIdT in bits 8-15 (interface id & 0xFF00).
struct switchPktT;
struct ipIntT;
struct ipLogIntT;
// The ARP receive hook: 1 when VRRP has dealt with the received ARP packet
// (a Master answered the request, or with `senderCheck` the sender is a
// Master's virtual address), 0 when ARP goes on with it.
uint32_t vrrpArpReceive(switchPktT *packet, const ipIntT *ipInt, const ipLogIntT *logInt, uint32_t port,
                        uint32_t senderCheck);
// The first Master virtual router (1..255) over the interface (number and
// type) that owns the address (any Master over it for 0), else 0.
uint32_t vrrpMasterFind(uint32_t address, uint32_t interfaceNumber, uint32_t interfaceType);
// The virtual router's MAC address, 00-00-5E-00-01-router.
const uint8_t *vrrpVirtualMacGet(uint32_t router);
// The Master virtual router answers an ARP request (the 28-byte packet)
// for its address with its virtual MAC, out of the receiving port.
void vrrpArpProxyReply(const uint8_t *request, const ipIntT *ipInt, uint32_t router, uint32_t port);

// The IPv4 module's work word (set by receive and the 20 ms tick) and its service.
extern volatile uint32_t ipWork_g;
void ipService();

// 1 while VRRP is enabled (ENABLE VRRP).
uint32_t vrrpIsEnabled();
// 1 and the interface type and number of the router when a Master virtual
// router with address adoption owns the address; else 0 with both 0.
uint32_t vrrpAdoptedAddressFind(uint32_t address, uint32_t *interfaceType, uint32_t *interfaceNumber);
