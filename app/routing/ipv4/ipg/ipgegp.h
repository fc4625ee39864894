// EGP (IP protocol 8) with up to eight configured neighbours: acquisition,
// reachability, polls and network-reachability updates. Learned routes are
// of protocol EGP in the route table and age out on their own lifetimes.
#pragma once

#include <cstdint>

#include "cmd.h"
#include "utlcmd.h"
#include "utlprint.h"

inline constexpr uint32_t IP_EGP_NEIGHBOURS = 8;
inline constexpr uint8_t IP_EGP_PROTOCOL = 8;
// Learned routes carry the route table's EGP protocol id (IP_PROTO_EGP).
inline constexpr uint32_t IP_EGP_ROUTE_PROTOCOL = 5;

// Neighbour states.
inline constexpr uint32_t IP_EGP_STATE_IDLE = 0;
inline constexpr uint32_t IP_EGP_STATE_ACQUISITION = 1;
inline constexpr uint32_t IP_EGP_STATE_DOWN = 2;
inline constexpr uint32_t IP_EGP_STATE_UP = 3;
inline constexpr uint32_t IP_EGP_STATE_CEASE = 4;

inline constexpr uint32_t IP_EGP_MODE_ACTIVE = 1;
inline constexpr uint32_t IP_EGP_MODE_PASSIVE = 2;

// One neighbour; free while its address is 0.
struct ipEgpNeighbourT {
    uint32_t state;
    uint32_t address;
    uint32_t remoteAs;
    uint32_t helloInterval;     // seconds
    uint32_t pollInterval;
    uint32_t mode;
    uint32_t startMark;         // 1 after start, 2 after stop
    uint32_t ipIntIndex;        // receiving interface of the last acquisition message
    uint32_t logIntNum;
    uint32_t port;
    uint32_t t1, t2, t3;        // hello/retransmission, poll, abort countdowns (s)
    uint32_t history;           // reachability, one bit per t1 period
    uint32_t reached;           // a reachability indication arrived this period
    uint32_t j, k;              // up and down thresholds
    uint32_t sendSequence;
    uint32_t receiveSequence;
    uint32_t pollNetwork;       // classful network of the last poll received
};

// The MIB-II egp group counters.
struct ipEgpCountersT {
    uint32_t inMsgs;
    uint32_t inErrors;
    uint32_t outMsgs;
    uint32_t outErrors;
};
extern ipEgpCountersT ipEgpCounters_g;

// Life with the IP module.
void ipEgpInit();
void ipEgpStart();
void ipEgpStop();
void ipEgpPurge();
// Once a second from the IP service while EGP is enabled.
void ipEgpTick();
// A datagram of protocol 8 for the router: ip is the IP header, `length` the
// bytes of the datagram in the buffer. Local delivery counts inMsgs.
void ipEgpReceive(const uint8_t *ip, uint32_t length, uint32_t ipIntIndex, uint32_t logIntNum, uint32_t port);
void ipEgpCountersClear();
// The MIB's egpNeighTable: next 0 the entry with that address, next 1 the
// one with the lowest address above it; nullptr when none.
const ipEgpNeighbourT *ipEgpNeighbourFind(uint32_t address, uint32_t next);
// The number of 1 bits in the low four bits of a neighbour's history.
uint32_t ipEgpReaches(const ipEgpNeighbourT *neighbour);
void ipEgpConfigWrite(utlPrintHandleT out);

// Commands (ENABLE/DISABLE IP EGP and EXPORTRIP, SET IP AUTONOMOUS,
// ADD/DELETE/SHOW IP EGP) over the IP command parameter block.
int32_t ipEgpCmdEnable(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipEgpCmdDisable(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipEgpCmdExportRipEnable(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipEgpCmdExportRipDisable(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipEgpCmdAutonomousSet(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipEgpCmdAdd(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipEgpCmdDelete(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipEgpCmdShow(cmdContextT *context, const utlCmdRecordT *record);
