// The UDP helper: datagrams the router receives for itself on a configured
// UDP port of an interface (typically broadcasts of hosts looking for a
// server) are sent on as copies to the unicast destinations the operator
// listed for that interface and port. Switched on and off as a whole.
#pragma once

#include <cstdint>

#include "cmd.h"
#include "utlcmd.h"

// PORT's keywords reach the handlers as codes above the port numbers, so
// that a keyword naming several ports can be expanded there.
inline constexpr uint32_t IPG_HELPER_PORT_MAX = 65535;
inline constexpr uint32_t IPG_HELPER_PORT_KEYWORD = 0x10000;
inline constexpr uint32_t IPG_HELPER_PORT_NETBIOS = IPG_HELPER_PORT_KEYWORD | 1;  // 137 and 138
inline constexpr uint32_t IPG_HELPER_PORT_TFTP = IPG_HELPER_PORT_KEYWORD | 2;     // 69
inline constexpr uint32_t IPG_HELPER_PORT_DNS = IPG_HELPER_PORT_KEYWORD | 3;      // 53
inline constexpr uint32_t IPG_HELPER_PORT_TIME = IPG_HELPER_PORT_KEYWORD | 4;     // 37
inline constexpr uint32_t IPG_HELPER_PORT_TACACS = IPG_HELPER_PORT_KEYWORD | 5;   // 49

// Free lists, no entries, disabled (start-up); the same again, every
// registration closed (PURGE IP).
void ipgHelperInit();
void ipgHelperPurge();
// 1 while the helper is enabled. The output paths read it: while it is
// disabled the router's own datagrams with source 0.0.0.0 leave only as
// limited broadcasts.
uint32_t ipgHelperEnabled();
// The helper's configuration lines.
void ipgHelperConfigWrite(uint32_t handle);

// The receive callback of the helper's UDP registrations: copies of the
// datagram (its IPv4 header first) go to the destinations of the arrival
// interface and port, each with the destination rewritten, the TTL one
// lower and both checksums recomputed. 1 when at least one copy was sent,
// else 0 (the UDP layer hands the result to local delivery).
uint32_t ipgHelperForward(const uint8_t *ipHeader, uint32_t ipIntIndex, uint32_t logIntNumber, void *argument);

// ENABLE, DISABLE, ADD, DELETE and SHOW IP HELPER [COUNTER].
int32_t ipgHelperCmdEnable(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipgHelperCmdDisable(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipgHelperCmdAdd(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipgHelperCmdDelete(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipgHelperShow(cmdContextT *context, const utlCmdRecordT *record);
