// The PKI module's own messages (module 95, numbers from 256): one table
// for every PKI unit, and the print helpers. Numbers below 256 are the
// common messages.
#pragma once

#include <cstdint>

inline constexpr uint32_t PKI_MSG_LOCATION_TYPE = 256;        // "Invalid location type %s%x"
inline constexpr uint32_t PKI_MSG_LOCATION_SYNTAX = 257;      // "Invalid location syntax: %s%x"
inline constexpr uint32_t PKI_MSG_UNNECESSARY = 258;          // "Unnecessary command - no action taken"
inline constexpr uint32_t PKI_MSG_CERT_NOT_FOUND = 259;       // "Certificate %s not found"
inline constexpr uint32_t PKI_MSG_EXISTS = 262;               // "%s already exists"
inline constexpr uint32_t PKI_MSG_NOT_FOUND = 263;            // "%s not found"
inline constexpr uint32_t PKI_MSG_STORE_FULL = 264;           // "Certificate store is full"
inline constexpr uint32_t PKI_MSG_REQUEST_COMPLETED = 265;    // "PKI Management Request %s Completed" (Info)
inline constexpr uint32_t PKI_MSG_REQUEST_FAILED = 266;       // "PKI Management Request %s Failed"
inline constexpr uint32_t PKI_MSG_CSR_EXISTS = 267;           // "%s.csr already exists"
inline constexpr uint32_t PKI_MSG_CSR_BAD_NAME = 268;         // "%s.csr is not a valid filename"
inline constexpr uint32_t PKI_MSG_KEY_INVALID = 269;          // "Key is Invalid"
inline constexpr uint32_t PKI_MSG_NO_SYSTEM_DN = 270;         // "System distinguished name is not set"
inline constexpr uint32_t PKI_MSG_DN_INVALID = 271;           // "The distinguished name is invalid"
inline constexpr uint32_t PKI_MSG_REQUEST_SENT = 272;         // "PKI certificate request sent to %s server" (Info)
inline constexpr uint32_t PKI_MSG_CERT_RECEIVED = 273;        // "PKI certificate \"%s\" successfully received from server" (Info)
inline constexpr uint32_t PKI_MSG_CERT_NOT_RETRIEVED = 274;   // "PKI certificate \"%s\" either could not be retrieved or was invalid"

// Common messages the PKI commands print.
inline constexpr uint32_t PKI_MSG_TWICE = 0;
inline constexpr uint32_t PKI_MSG_SUCCESS = 3;  // "Operation successful" (Info)
inline constexpr uint32_t PKI_MSG_MISSING = 7;  // "One or more parameters may be missing"
inline constexpr uint32_t PKI_MSG_VALUE_NOT_ALLOWED = 11;
inline constexpr uint32_t PKI_MSG_UNKNOWN_PARAMETER = 12;
inline constexpr uint32_t PKI_MSG_EXCLUSIVE = 46;  // "Parameters %s mutually exclusive"
inline constexpr uint32_t PKI_MSG_REQUIRES = 47;   // "Parameter %s was present ..., but requires ... %s ..."
inline constexpr uint32_t PKI_MSG_REQUIRED = 59;   // "Parameter %s was required in the command line but not given"
inline constexpr uint32_t PKI_MSG_ALREADY_EXISTS = 63;  // "%s already exists"

// Installs the table (the PKI module's start-up calls it before any unit
// prints).
void pkiMsgInit();
// Prints message `number` (module or common) under module 95 to the handle.
void pkiMsgError(uint32_t handle, uint32_t number, ...);
void pkiMsgInfo(uint32_t handle, uint32_t number, ...);
