// The remote security officer: the addresses from which a security officer
// may log in over the network while the switch is in secure mode, and the
// list of refused attempts.
#pragma once

#include <cstdint>

// Check codes of userRsoCheck. A request that carries a network peer
// address is checked like telnet whatever road it came by (the web GUI's
// among them), so USER_RSO_OTHER_SESSION is left to sessions without one.
inline constexpr uint32_t USER_RSO_ACCEPT = 0;         // telnet, option on, the peer on the list
inline constexpr uint32_t USER_RSO_NO_PEER = 2;        // telnet, option on, no peer address: refused
inline constexpr uint32_t USER_RSO_NO_MATCH = 3;       // telnet, option on, the peer on no entry: refused
inline constexpr uint32_t USER_RSO_OTHER_SESSION = 4;  // a session of no network kind: accepted
inline constexpr uint32_t USER_RSO_OPTION_OFF = 7;     // telnet, option off: refused
inline constexpr uint32_t USER_RSO_CONSOLE = 10;       // asynchronous port 0: accepted
inline constexpr uint32_t USER_RSO_SSH = 11;           // SSH restricts its own users: accepted
inline constexpr uint32_t USER_RSO_OTHER_PORT = 12;    // any other asynchronous port: refused

// Kinds of an entry's key.
inline constexpr uint32_t USER_RSO_KIND_IPV4 = 4;        // address with netmask
inline constexpr uint32_t USER_RSO_KIND_IPV4_RANGE = 5;
inline constexpr uint32_t USER_RSO_KIND_IPV6 = 6;        // prefix with length
inline constexpr uint32_t USER_RSO_KIND_IPV6_RANGE = 7;

// An entry's key as ADD and DELETE USER RSO IPADDRESS=... give it.
struct userRsoKeyT {
    uint32_t kind;
    uint32_t ipAddress;  // kind 4
    uint32_t netmask;    // kind 4; 0xFFFFFFFF when none was given
    uint32_t rangeLow;   // kind 5
    uint32_t rangeHigh;
    uint8_t prefix6[16];  // kind 6
    uint32_t prefixLength;
    uint8_t range6Low[16];  // kind 7
    uint8_t range6High[16];
};

// Results of the list operations.
inline constexpr uint32_t USER_RSO_OK = 0;
inline constexpr uint32_t USER_RSO_HOST_BITS = 1;      // the address has bits outside its netmask
inline constexpr uint32_t USER_RSO_EXISTS = 5;
inline constexpr uint32_t USER_RSO_NOT_FOUND = 6;
inline constexpr uint32_t USER_RSO_ALREADY_OFF = 7;
inline constexpr uint32_t USER_RSO_ALREADY_ON = 8;

// Start-up and purge.
void userRsoInit();
void userRsoPurge();
// The list and the option, for ADD, DELETE, ENABLE, DISABLE and SHOW USER
// RSO (the TTY names the user in the log).
uint32_t userRsoAdd(uint32_t tty, const userRsoKeyT *key);
uint32_t userRsoDelete(uint32_t tty, const userRsoKeyT *key);
uint32_t userRsoEnable(uint32_t tty);
uint32_t userRsoDisable(uint32_t tty);
// The option and the whole list with the attempts (`all` 1), or the one
// entry of `key`; 0, or USER_RSO_NOT_FOUND.
uint32_t userRsoShow(uint16_t handle, uint32_t all, const userRsoKeyT *key);
// The check at a security officer's login on the session.
uint32_t userRsoCheck(uint32_t tty);
// The ACPT and RJCT records of a session whose peer matches an entry.
void userRsoAcceptRecord(uint32_t tty);
void userRsoRejectRecord(uint32_t tty);
// The RSO part of the module's configuration, written last.
void userRsoConfigWrite(uint16_t handle);
