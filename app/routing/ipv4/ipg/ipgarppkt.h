// The ARP packet (Ethernet hardware, IPv4 protocol), read and written
// big-endian, and the frames ARP sends.
#pragma once

#include <cstdint>
#include <cstring>

#include "ipgarpint.h"
#include "ipgbytes.h"

inline constexpr uint16_t IP_ARP_HTYPE_ETHERNET = 1;
inline constexpr uint16_t IP_ARP_PTYPE_IPV4 = 0x0800;
inline constexpr uint16_t IP_ARP_ETHERTYPE = 0x0806;
inline constexpr uint8_t IP_ARP_HLEN = 6;
inline constexpr uint8_t IP_ARP_PLEN = 4;
inline constexpr uint16_t IP_ARP_OP_REQUEST = 1;
inline constexpr uint16_t IP_ARP_OP_REPLY = 2;

struct arpPacketT {
    uint16_t hardwareType;
    uint16_t protocolType;
    uint8_t hardwareLength;
    uint8_t protocolLength;
    uint16_t operation;
    uint8_t sha[6];
    uint32_t spa;
    uint8_t tha[6];
    uint32_t tpa;
};

// Decodes the 28 bytes of an ARP packet.
inline arpPacketT arpDecode(const uint8_t *bytes)
{
    arpPacketT packet{};
    packet.hardwareType = ipGet16(bytes);
    packet.protocolType = ipGet16(bytes + 2);
    packet.hardwareLength = bytes[4];
    packet.protocolLength = bytes[5];
    packet.operation = ipGet16(bytes + 6);
    std::memcpy(packet.sha, bytes + 8, 6);
    packet.spa = ipGet32(bytes + 14);
    std::memcpy(packet.tha, bytes + 18, 6);
    packet.tpa = ipGet32(bytes + 24);
    return packet;
}

inline void arpEncode(const arpPacketT &packet, uint8_t *bytes)
{
    ipPut16(bytes, packet.hardwareType);
    ipPut16(bytes + 2, packet.protocolType);
    bytes[4] = packet.hardwareLength;
    bytes[5] = packet.protocolLength;
    ipPut16(bytes + 6, packet.operation);
    std::memcpy(bytes + 8, packet.sha, 6);
    ipPut32(bytes + 14, packet.spa);
    std::memcpy(bytes + 18, packet.tha, 6);
    ipPut32(bytes + 24, packet.tpa);
}

inline constexpr uint32_t IP_ARP_LINK_HEADER = 14;  // destination, source, type
inline constexpr uint32_t IP_ARP_TAG_SIZE = 4;
// Takes the Ethernet header (with its 802.1Q tag, if any) off a frame that
// an ETH attachment delivered without stripping it.
void arpLinkHeaderStrip(switchPktT *packet);
// Puts the Ethernet header (with a tag of the VID when not 0) in front of
// the data of a frame whose attachment does not build it.
void arpLinkHeaderBuild(switchPktT *packet, const uint8_t *dstMac, const uint8_t *srcMac, uint32_t vid,
                        uint16_t type);

// 1 when the sender address of a received request may enter the ARP
// cache: not 0.0.0.0 (an address probe) and none of the unit's own.
uint32_t arpSenderLearnable(uint32_t spa);

inline constexpr uint8_t IP_ARP_BROADCAST_MAC[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Sends the 28-byte ARP packet on the IP interface's VLAN (out of `port`,
// or to all member ports for IP_ARP_NO_PORT) or ETH unit, with the Ethernet
// destination and source given; the packet is built in a pool buffer.
void arpTransmit(const ipIntT *ipInt, const arpPacketT &arp, const uint8_t *dstMac, const uint8_t *srcMac,
                 absPortNumT port);
// A packet waiting for its neighbour goes out: on the interface's IP slot,
// to the neighbour's MAC address, out of `port` on a VLAN. On a VLAN a
// datagram the router forwards, or one RSVP sent, leaves in the traffic
// class of its transmit priority; the router's other datagrams in ARP's.
void arpPendingTransmit(const ipIntT *ipInt, switchPktT *packet, uint32_t ifNumber, const uint8_t *dstMac,
                        absPortNumT port);
// The transmit of a frame of that type through the slot of the interface's
// ETH unit, or of its VLAN (out of `port`, or to all member ports for
// IP_ARP_NO_PORT); the packet's data is what follows the link header. A
// VLAN frame leaves in the traffic class given (the chip's egress queue).
void arpEthTransmit(const ipIntT *ipInt, switchPktT *packet, uint32_t slot, const uint8_t *dstMac,
                    const uint8_t *srcMac, uint16_t type);
void arpVlanTransmit(const ipIntT *ipInt, switchPktT *packet, uint32_t slot, const uint8_t *dstMac,
                     const uint8_t *srcMac, absPortNumT port, uint16_t type, uint32_t txClass = IP_ARP_TX_PRIORITY);
