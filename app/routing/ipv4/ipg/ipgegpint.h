// EGP's table and the operations its files share: neighbour events,
// message sending, update building and processing, learned routes.
#pragma once

#include <cstdint>

#include "ipgegp.h"

struct ipRouteT;

// Message types and codes.
inline constexpr uint8_t IP_EGP_VERSION = 2;
inline constexpr uint8_t IP_EGP_TYPE_UPDATE = 1;
inline constexpr uint8_t IP_EGP_TYPE_POLL = 2;
inline constexpr uint8_t IP_EGP_TYPE_ACQUISITION = 3;
inline constexpr uint8_t IP_EGP_TYPE_REACHABILITY = 5;
inline constexpr uint8_t IP_EGP_ACQ_REQUEST = 0;
inline constexpr uint8_t IP_EGP_ACQ_CONFIRM = 1;
inline constexpr uint8_t IP_EGP_ACQ_REFUSE = 2;
inline constexpr uint8_t IP_EGP_ACQ_CEASE = 3;
inline constexpr uint8_t IP_EGP_ACQ_CEASE_ACK = 4;
inline constexpr uint8_t IP_EGP_HELLO = 0;
inline constexpr uint8_t IP_EGP_HEARD_YOU = 1;

// Message lengths.
inline constexpr uint32_t IP_EGP_HEADER_LENGTH = 10;
inline constexpr uint32_t IP_EGP_ACQUISITION_LENGTH = 14;
inline constexpr uint32_t IP_EGP_POLL_LENGTH = 16;
inline constexpr uint32_t IP_EGP_UPDATE_HEADER_LENGTH = 16;
// The largest message sent: a datagram of 1480 bytes.
inline constexpr uint32_t IP_EGP_MESSAGE_MAX = 1460;

// Timer values and thresholds (seconds).
inline constexpr uint32_t IP_EGP_HELLO_DEFAULT = 30;
inline constexpr uint32_t IP_EGP_POLL_DEFAULT = 120;
inline constexpr uint32_t IP_EGP_ABORT_START = 120;
inline constexpr uint32_t IP_EGP_ABORT_ALIVE = 3600;
inline constexpr uint32_t IP_EGP_RETRY = 30;
inline constexpr uint32_t IP_EGP_UP_THRESHOLD = 3;
inline constexpr uint32_t IP_EGP_DOWN_THRESHOLD = 1;
inline constexpr uint32_t IP_EGP_LIFETIME_MIN = 240;
inline constexpr uint32_t IP_EGP_TTL = 100;
// A learned route's distance is its first metric; 255 means unreachable.
inline constexpr uint32_t IP_EGP_DISTANCE_UNREACHABLE = 255;
// Interior gateways, distances and networks of one update: one byte each.
inline constexpr uint32_t IP_EGP_COUNT_MAX = 255;
// RIP routes an update may list.
inline constexpr uint32_t IP_EGP_RIP_METRIC_LIMIT = 16;

extern ipEgpNeighbourT ipEgpTable_g[IP_EGP_NEIGHBOURS];

// The route information record of a learned route.
struct ipEgpRouteInfoT {
    uint32_t lifetime;  // seconds left
};

// 1 while the protocol runs: IP and EGP enabled.
uint32_t ipEgpRunning();
// The entry of a neighbour address, nullptr when none.
ipEgpNeighbourT *ipEgpNeighbourOf(uint32_t address);
// Every field 0 except mode 1; the address stays when keepAddress is set.
void ipEgpNeighbourClear(ipEgpNeighbourT *neighbour, uint32_t keepAddress);
// Neighbour events.
void ipEgpNeighbourStart(ipEgpNeighbourT *neighbour);
void ipEgpNeighbourStop(ipEgpNeighbourT *neighbour);
// The abort action of t3. retry: a timer ran out, so an entry that goes idle
// starts again after IP_EGP_RETRY seconds.
void ipEgpNeighbourAbort(ipEgpNeighbourT *neighbour, uint32_t retry);
void ipEgpNeighbourUp(ipEgpNeighbourT *neighbour);
void ipEgpNeighbourDown(ipEgpNeighbourT *neighbour);
// Deletes the learned routes whose next hop is the address (0: all).
void ipEgpRoutesRemove(uint32_t nextHop);
// The information record of a learned route, attached when missing;
// nullptr when none can be had.
ipEgpRouteInfoT *ipEgpRouteInfo(ipRouteT *route);
// Route-table notifications of slot 3, on or off.
void ipEgpRouteCallbacks(uint32_t enabled);

// Sending: each fills the header's common fields and sends to the neighbour
// (outMsgs; outErrors when there is no route or no buffer).
void ipEgpAcquisitionSend(ipEgpNeighbourT *neighbour, uint8_t code);
void ipEgpReachabilitySend(ipEgpNeighbourT *neighbour, uint8_t code);
void ipEgpPollSend(ipEgpNeighbourT *neighbour);
void ipEgpUpdateSend(ipEgpNeighbourT *neighbour);
// Sends `length` bytes of a message whose first 10 bytes are the header
// (type, code and sequence already set): version, status, AS, checksum.
void ipEgpMessageSend(ipEgpNeighbourT *neighbour, uint8_t *message, uint32_t length);

// Update building: the message (header included) for the neighbour's last
// poll into `message` of `size` bytes; the length written.
uint32_t ipEgpUpdateBuild(const ipEgpNeighbourT *neighbour, uint8_t *message, uint32_t size);
// Learns the networks of a received update of `length` bytes.
void ipEgpUpdateProcess(ipEgpNeighbourT *neighbour, const uint8_t *message, uint32_t length);

// The classful network of an address and its mask; 0 for an address of no
// class (0, 127, 224 and above).
uint32_t ipEgpClassfulMask(uint32_t address);
// Bytes of the network part of an address (1, 2 or 3), 0 for no class.
uint32_t ipEgpNetworkBytes(uint32_t address);
