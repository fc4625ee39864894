// The echo engine's own records and steps, shared by its files only.
#pragma once

#include <cstdint>

#include "ping.h"
#include "utlfree.h"
#include "utlmsg.h"

// Free lists of the engine's records (created by pingInit).
extern utlFreeListT pingSessionList_g;
extern utlFreeListT pingResultList_g;
extern utlFreeListT pingRequestList_g;
extern utlFreeListT pingProbeList_g;

// Numbered messages of module Ping the engine prints.
constexpr uint32_t PING_MSG_MODULE_NOT_ACTIVE = 257;  // "%s module is not active"
constexpr uint32_t PING_MSG_BAD_SOURCE = 268;         // "Invalid IP source address %I"
constexpr uint32_t PING_MSG_INCOMPATIBLE = 273;       // "Incompatible source and destination types"
constexpr uint32_t PING_MSG_BAD_SOURCE6 = 276;        // "Invalid IPv6 source address"
constexpr uint32_t PING_MSG_NO_ROUTE6 = 277;          // "No route to destination IPV6 address"
constexpr uint32_t PING_MSG_NO_INTERFACE6 = 278;      // "No IPV6 interfaces found"
constexpr uint32_t PING_MSG_NO_SOURCE_INT = 279;      // "No interface for source IP address"
// Numbered message of module IP: "Nameserver not responding".
constexpr uint32_t PING_MSG_NAMESERVER_SILENT = 324;

// ICMP echo: the header and the send time before the pattern.
constexpr uint32_t PING_ICMP_HEADER = 8;
constexpr uint32_t PING_TIMESTAMP_BYTES = 4;
constexpr uint32_t PING_LENGTH_MAX = 1500;
constexpr uint32_t PING_SEQUENCE_MODULO = 65535;
constexpr uint32_t PING_TICKS_PER_SECOND = 10;

// The code of a numbered message of module Ping.
constexpr uint32_t pingMsgCode(uint32_t severity, uint32_t number)
{
    return utlMsgCodeMake(severity, PING_MODULE_ID, number);
}

// A pending request of the session with the sequence, its reply timer started.
pingRequestT *pingRequestAdd(pingSessionT *session, uint32_t sequence);
// The session's pending request of that sequence, unlinked and its timer
// stopped (the caller frees it); nullptr when none is pending.
pingRequestT *pingRequestRemove(pingSessionT *session, uint32_t sequence);
// Stops and frees every pending request of the session.
void pingRequestsFree(pingSessionT *session);
// The reply timer's expiry (argument: the request).
void pingRequestTimeout(uintptr_t argument);

// Ends a run: inactive, send timer stopped, pending requests freed.
void pingRunEnd(pingSessionT *session);

// The echo requests by address type: 1 sent (or answered locally), 0 not.
uint32_t pingIcmpEchoSend(pingSessionT *session);
uint32_t pingIcmp6EchoSend(pingSessionT *session);
// 1 when the IPv4 destination is answered by the router itself: one of its
// addresses, the loopback pattern, or an address a VRRP Master adopted.
uint32_t pingIsLocalDestination(uint32_t destination);

