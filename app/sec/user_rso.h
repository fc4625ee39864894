// The remote security officer: the addresses from which a security officer
// may log in over the network while the switch is in secure mode, and the
// list of refused attempts.
#pragma once

#include <cstdint>

#include "user.h"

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
inline constexpr uint32_t USER_RSO_NO_MEMORY = 9;      // no record left for a new entry

// Start-up: the option off, both lists empty. The module's purge leaves
// the option and the lists as they are.
void userRsoInit();
// The list and the option, for ADD, DELETE, ENABLE, DISABLE and SHOW USER
// RSO (the TTY names the user in the log). Add: USER_RSO_OK (appended at
// the tail), USER_RSO_HOST_BITS (an IPv4 address with bits outside its
// netmask, an IPv6 prefix longer than 128 bits or an unknown kind: the key
// does not fit), USER_RSO_EXISTS or USER_RSO_NO_MEMORY. Delete: USER_RSO_OK
// or USER_RSO_NOT_FOUND. Enable and disable: USER_RSO_OK, or
// USER_RSO_ALREADY_ON / USER_RSO_ALREADY_OFF with nothing logged.
uint32_t userRsoAdd(uint32_t tty, const userRsoKeyT *key);
uint32_t userRsoDelete(uint32_t tty, const userRsoKeyT *key);
uint32_t userRsoEnable(uint32_t tty);
uint32_t userRsoDisable(uint32_t tty);
// The option and the whole list with the attempts (`all` 1), or the one
// entry of `key`; 0, or USER_RSO_NOT_FOUND.
uint32_t userRsoShow(uint16_t handle, uint32_t all, const userRsoKeyT *key);
// The check at a security officer's login or security command on the
// session: a check code. A telnet peer on no entry is counted in the list of
// illegal attempts (at most 1000 peers are listed).
uint32_t userRsoCheck(uint32_t tty);
// The check of an authentication request: as userRsoCheck for the session
// of `tty`; when that is no asynchronous port, SSH or telnet session (or
// there is none, tty 0), a request whose `peer` is a usable network address
// is checked like telnet from that peer, and only one without a peer gets
// USER_RSO_OTHER_SESSION. A GUI session, or a request of a network server
// (`requester` USER_REQUESTER_HTTP), without a peer gets USER_RSO_NO_PEER
// (USER_RSO_OPTION_OFF while the option is off). `peer` may be null.
uint32_t userRsoRequestCheck(uint32_t tty, const userAddressT *peer, uint32_t requester = 0);
// The ACPT and RJCT records of a session whose peer matches an entry: the
// entry's count and time, and the log record; nothing for another session.
void userRsoAcceptRecord(uint32_t tty);
void userRsoRejectRecord(uint32_t tty);
// The same for a request checked by userRsoRequestCheck (`accepted` 1 for
// ACPT, 0 for RJCT); `name` is the account asked for, logged when no telnet
// session names its own user.
void userRsoRequestRecord(uint32_t tty, const char *name, const userAddressT *peer, uint32_t accepted);
// The RSO part of the module's configuration, written last.
void userRsoConfigWrite(uint16_t handle);
