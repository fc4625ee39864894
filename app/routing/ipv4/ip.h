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

// 1 when local interface n (1..15) exists, else 0; tests create them.
uint32_t ipLocalIntExists(uint32_t n);
void ipLocalIntSet(uint32_t n, bool exists);

// IP logical interfaces configured beyond the first of an interface.
extern uint32_t ipLogIntExtraCount_g;

// The IPv4 module's work word (set by receive and the 20 ms tick) and its service.
extern volatile uint32_t ipWork_g;
void ipService();
