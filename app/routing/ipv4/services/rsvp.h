// The RSVP module (76) as the rest of the image reaches it: the module
// table entries, the IPv4 core's receive, interception and forwarding
// hooks, the interface hooks and the terminal's debug-port close. The
// switch is an RSVP router for IPv4 Controlled-Load reservations; all of
// it runs on the main loop's thread (command handlers while it waits).
#pragma once

#include <cstdint>

#include "ipgip.h"

struct switchPktT;

inline constexpr uint32_t RSVP_MODULE_ID = 76;
inline constexpr uint32_t RSVP_PROTOCOL = 46;          // IPv4 protocol number
inline constexpr uint32_t RSVP_UDP_PORT = 1698;        // UDP-encapsulated RSVP is received here
inline constexpr uint32_t RSVP_PKT_ORIGINATED = 0x200; // ipPktInfoT flags: sent or passed on by RSVP

// Module table slot 0: interface table, dynamic template, counters, timer
// queues, free lists, proxy agent, debug registration; RSVP disabled.
void rsvpInit();
// Module table slot 2: the module's lines of the configuration script.
void rsvpConfigWrite(uint16_t handle, uint8_t part);

// 1 while RSVP is enabled and the datagram (IPv4 header at `ipHeader`) is
// IP protocol 46 or UDP to port 1698, else 0. The receive path asks it
// for every datagram not yet marked RSVP_PKT_ORIGINATED and delivers
// such datagrams locally, so that RSVP sees Path messages addressed
// beyond the router.
uint32_t rsvpPacketIsRsvp(const uint8_t *ipHeader);
// Local delivery of protocol 46 (and the UDP registration of port 1698):
// the datagram, data at the IPv4 header, and the arrival IP interface
// index, logical interface number and low byte. Always consumes the packet.
void rsvpPacketReceive(switchPktT *packet, uint32_t ipIntIndex, uint32_t logIntNumber, uint32_t low);
// The IPv4 forwarding path, just before a datagram it forwards in software
// leaves by the outgoing IP interface (index, logical number, low byte):
// polices reserved flows (transmit priority 4 within the reserved rate)
// and feeds the proxy agent. 1 when classified, 0 when RSVP is not active
// on that interface. The packet stays the caller's.
uint32_t rsvpPacketClassify(switchPktT *packet, uint32_t ipIntIndex, uint32_t logIntNumber, uint32_t low);

// The IPv4 core's interface handling: an IP interface was created (index,
// interface id, MIB interface index) or destroyed.
void rsvpInterfaceAdd(uint32_t index, interfaceIdT ifId, uint32_t mibIfIndex);
void rsvpInterfaceDelete(uint32_t index);

// A terminal session ended: when it was RSVP's debug port the global debug
// options are cleared and the port is given up.
void rsvpDebugPortClose(uint32_t handle);
