// The SNMPv1 and SNMPv2c communities: a table of 16 slots, each empty or
// holding one community with its access, its managers (hosts or subnets)
// and its trap hosts. The commands and the configuration script fill it;
// the request pipeline asks it whether a received community may be used
// from a source address and with which access; the trap senders walk its
// trap hosts. Walks visit the slots in index order and each list from its
// most recently added item. Results are 1 for success, 0 for failure,
// unless stated; a failure changes nothing.
#pragma once

#include <cstdint>

#include "utllist.h"

inline constexpr uint32_t SNMP_COMMUNITY_SLOTS = 16;
inline constexpr uint32_t SNMP_COMMUNITY_NAME_MAX = 15;

// Access levels; bit 0x2 allows SET requests.
inline constexpr uint32_t SNMP_COMMUNITY_ACCESS_NONE = 0;
inline constexpr uint32_t SNMP_COMMUNITY_ACCESS_READ = 1;
inline constexpr uint32_t SNMP_COMMUNITY_ACCESS_WRITE_ONLY = 2;
inline constexpr uint32_t SNMP_COMMUNITY_ACCESS_WRITE = 3;
inline constexpr uint32_t SNMP_COMMUNITY_ACCESS_SET_BIT = 0x2;

// A manager's prefix length for a single host, and the "no manager" address
// of a parameter block.
inline constexpr uint32_t SNMP_MANAGER_HOST = 255;
inline constexpr uint32_t SNMP_MANAGER_NONE = 0xFFFFFFFF;

// The overlap flags of a manager against a community's manager list.
inline constexpr uint32_t SNMP_OVERLAP_HOST_IN_SUBNET = 0x1;
inline constexpr uint32_t SNMP_OVERLAP_SUBNET_IN_SUBNET = 0x2;
inline constexpr uint32_t SNMP_OVERLAP_SUBNET_CONTAINS = 0x4;

struct snmpManagerT {
    uint32_t address;
    uint32_t mask;          // 0xFFFFFFFF for a single host
    uint32_t prefixLength;  // 0..32, or SNMP_MANAGER_HOST
};

struct snmpCommunityT {
    char name[SNMP_COMMUNITY_NAME_MAX + 1];  // NUL-terminated
    uint32_t nameLength;
    uint32_t slot;    // 0..15
    uint32_t status;  // 1 enabled, 0 disabled
    uint32_t access;  // SNMP_ACCESS_*
    uint32_t open;    // 1: any station may use it
    uint32_t traps;   // 1: its trap hosts receive traps
    utlListT trapHosts;     // IPv4 addresses
    utlListT managers;      // snmpManagerT pointers
    utlListT v2cTrapHosts;  // IPv4 addresses
};

// The wanted settings of a community as the commands pass them.
struct snmpCommunityParamsT {
    char name[SNMP_COMMUNITY_NAME_MAX + 1];
    uint32_t status;
    uint32_t access;
    uint32_t open;
    uint32_t traps;
    uint32_t trapHost;     // 0: none
    uint32_t v2cTrapHost;  // 0: none
    uint32_t managerAddress;       // SNMP_MANAGER_NONE: none
    uint32_t managerPrefixLength;  // 0..32 or SNMP_MANAGER_HOST
};

// Empties the slots and creates the record free lists; once, at start.
void snmpCommunityTableInit();
// Fills the block with the defaults: enabled, read access, not open, no
// traps, no hosts, no manager.
void snmpCommunityParamsInit(snmpCommunityParamsT *params);

// The community of that name, nullptr when none. Names compare by length
// and octets, case-sensitive; the octet form takes a received community.
snmpCommunityT *snmpCommunityFind(const char *name);
snmpCommunityT *snmpCommunityFindOctets(const uint8_t *octets, uint32_t length);
// The community in slot 0..15, nullptr for an empty slot.
const snmpCommunityT *snmpCommunityAtSlot(uint32_t slot);
uint32_t snmpCommunityExists(const char *name);
uint32_t snmpCommunityExists(const uint8_t *octets, uint32_t length);

uint32_t snmpCommunityCreate(const snmpCommunityParamsT *params);
uint32_t snmpCommunityDestroy(const char *name);
void snmpCommunityPurge();
// Copies access and open into the named community.
uint32_t snmpCommunityAttributesSet(const snmpCommunityParamsT *params);
// Copies status, access, open and traps of the named community into the block.
uint32_t snmpCommunityAttributesGet(snmpCommunityParamsT *params);
uint32_t snmpCommunityEnable(const char *name);
uint32_t snmpCommunityDisable(const char *name);
uint32_t snmpCommunityTrapEnable(const char *name);
uint32_t snmpCommunityTrapDisable(const char *name);

// Adds the block's trap host, v2c trap host and manager, all or nothing;
// the overlap flags of an added manager go to *overlap when it is given.
uint32_t snmpCommunityMembersAdd(const snmpCommunityParamsT *params, uint32_t *overlap = nullptr);
// Removes them, all or nothing; a subnet takes the entries inside it along.
uint32_t snmpCommunityMembersDelete(const snmpCommunityParamsT *params);

// The access of the community, SNMP_COMMUNITY_ACCESS_NONE when there is none.
uint32_t snmpCommunityAccessGet(const char *name);
uint32_t snmpCommunityAccessGet(const uint8_t *octets, uint32_t length);
// 1 when a request carrying the community may come from the address: the
// community exists and is enabled, and is open or lists the address as a
// manager host or inside a manager subnet.
uint32_t snmpCommunityManagerCheck(const char *name, uint32_t address);
uint32_t snmpCommunityManagerCheck(const uint8_t *octets, uint32_t length, uint32_t address);

// The walks of the SNMPv1 and SNMPv2c trap hosts of communities with traps
// on. They share one position: a reset starts a walk, each next gives the
// next host and copies its community's name into name (16 bytes), 0 at
// the end.
void snmpCommunityTrapHostReset();
uint32_t snmpCommunityTrapHostNext(char *name);
void snmpCommunityV2cTrapHostReset();
uint32_t snmpCommunityV2cTrapHostNext(char *name);

// The mask of a prefix length: all ones for a single host, 0 for length 0.
uint32_t snmpManagerMaskOf(uint32_t prefixLength);
