// Shared by the host, range and summary-address files: their message numbers
// and the message helper.
#pragma once

#include <cstdint>

#include "utlmsg.h"

inline constexpr uint32_t OSPF_MODULE_MSG = 50;

// Module 50 message numbers used here.
inline constexpr uint32_t OSPF_MSG_NOT_EXIST = 257;          // "%s - does not exist"
inline constexpr uint32_t OSPF_MSG_CANNOT_SHUTDOWN = 258;    // "%s - cannot be shutdown"
inline constexpr uint32_t OSPF_MSG_DID_NOT_START = 260;      // "%s - did not start up"
inline constexpr uint32_t OSPF_MSG_BAD_TOS = 273;            // "%s - TOS - must be in the range 0 to 30"
inline constexpr uint32_t OSPF_MSG_STUB_OUTSIDE = 274;
inline constexpr uint32_t OSPF_MSG_RANGE_BAD_ADDRESS = 275;
inline constexpr uint32_t OSPF_MSG_RANGE_BAD_MASK = 276;
inline constexpr uint32_t OSPF_MSG_RANGE_NO_AREA = 277;
inline constexpr uint32_t OSPF_MSG_RANGE_OVERLAP = 278;
inline constexpr uint32_t OSPF_MSG_EXISTS = 286;             // "%s - already exists"
inline constexpr uint32_t OSPF_MSG_NO_MEMORY = 287;
inline constexpr uint32_t OSPF_MSG_NOT_GIVEN = 288;          // "%s - %s not given - please specify %s"
inline constexpr uint32_t OSPF_MSG_NOT_FOUND = 291;          // "%s - not found"
inline constexpr uint32_t OSPF_MSG_RANGE_ADDRESS_MASK = 293;
inline constexpr uint32_t OSPF_MSG_ASSIGNED_BY_IP = 295;     // "%s - IP address %W already assigned by IP"
inline constexpr uint32_t OSPF_MSG_STUB_BAD_MASK = 298;
inline constexpr uint32_t OSPF_MSG_AREA_FULL = 302;

// Common message numbers used here.
inline constexpr uint32_t OSPF_CMSG_INTERNAL = 1;
inline constexpr uint32_t OSPF_CMSG_SUCCESS = 3;
inline constexpr uint32_t OSPF_CMSG_MISSING = 7;
inline constexpr uint32_t OSPF_CMSG_BAD_ADDRESS = 25;        // "Parameter %s, invalid IP address or netmask \"%W\""

// Prints a numbered message: numbers from 256 are module 50's, lower ones common.
void ospfCfgMsg(uint32_t output, uint32_t severity, uint32_t number, ...);

// 1 when the (address, mask) network contains the address.
constexpr bool ospfNetContains(uint32_t net, uint32_t mask, uint32_t address)
{
    return (address & mask) == (net & mask);
}
