// Prefix lists: named, ordered lists of entries that match IPv4 prefixes by
// their leading bits and a range of prefix lengths, each giving MATCH or NO
// MATCH. Route maps, BGP and OSPF name a list by its text, register as its
// users so that the operator cannot delete it while it is referenced, and
// evaluate it per route; every evaluation reads the list as it is now.
#pragma once

#include <cstdint>

// Results of the user interface.
inline constexpr uint32_t IPG_PREFL_NO_MATCH = 0;      // evaluation: no entry, or a NO MATCH entry, decided
inline constexpr uint32_t IPG_PREFL_MATCH = 1;         // evaluation: a MATCH entry decided
inline constexpr uint32_t IPG_PREFL_NOT_FOUND = 2;     // no list of that name
inline constexpr uint32_t IPG_PREFL_FAILURE = 3;       // null name, length above 32, internal failure
inline constexpr uint32_t IPG_PREFL_OK = 4;            // registered, unregistered, or the list exists
inline constexpr uint32_t IPG_PREFL_BAD_KEY = 5;       // user key 0
inline constexpr uint32_t IPG_PREFL_TOO_MANY_USERS = 6;

// Limits.
inline constexpr uint32_t IPG_PREFL_NAME_MAX = 15;     // characters of a list name
inline constexpr uint32_t IPG_PREFL_LISTS_MAX = 400;
inline constexpr uint32_t IPG_PREFL_ENTRIES_MAX = 1000;  // per list
inline constexpr uint32_t IPG_PREFL_USERS_MAX = 500;     // per list

// Module ids users register with (they name the user when a delete is refused).
inline constexpr uint32_t IPG_PREFL_USER_IP = 5;    // route maps
inline constexpr uint32_t IPG_PREFL_USER_BGP = 103;

// One user's registration on a list.
struct ipPrefixListUserT {
    uint32_t userKey;     // non-zero, unique per list, chosen by the user
    uint32_t userModule;  // module id of the user
    uint32_t tag;         // "USER"
};

// Registers userKey on the list: 4 (also when the key is already there: it is
// kept once), 2 no such list, 3 null name, 5 key 0, 6 the list has 500 users.
uint32_t ipgPreflPrefixlistUserRegister(const char *name, uint32_t userKey, uint32_t userModule);
// Removes userKey from the list: 4 (also when it was not registered), 2 no
// such list, 3 null name, 5 key 0.
uint32_t ipgPreflPrefixlistUserUnRegister(const char *name, uint32_t userKey);
// Evaluates the prefix (address, mask length) against the list's entries in
// ascending entry id: 1 MATCH, 0 NO MATCH (also when no entry matches), 2 no
// such list, 3 null name or mask length above 32.
uint32_t ipgPreflPrefixlistGetAction(const char *name, uint32_t prefix, uint32_t maskLength);
// 4 when a list of that name exists, else 2.
uint32_t ipgPreflPrefixlistExists(const char *name);

// Module start: no lists, tracing off, counters cleared.
void ipgPreflInit();
// Removes every list with its entries and users, whatever its users.
void ipgPreflPrefixlistPurge();
// Writes the "add ip prefixlist" lines that rebuild every list.
void ipgPreflDbPrintConfig(uint32_t handle);
