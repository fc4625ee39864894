// The routes BGP originates from the IPv4 route table: the network list
// (one entry per prefix, with the reasons it exists), the four imports of
// a routing protocol's routes, and the operations the commands, the route
// table's notifications and the recheck process share.
#pragma once

#include <cstdint>

#include "bgp.h"

struct ipRouteT;

// Why a network entry exists: an import's bit, or the network statement.
inline constexpr uint32_t BGP_IMPORT_SRC_STATIC = 0x1;
inline constexpr uint32_t BGP_IMPORT_SRC_OSPF = 0x2;
inline constexpr uint32_t BGP_IMPORT_SRC_RIP = 0x4;
inline constexpr uint32_t BGP_IMPORT_SRC_INTERFACE = 0x8;
inline constexpr uint32_t BGP_IMPORT_SRC_NETWORK = 0x10;
inline constexpr uint32_t BGP_IMPORT_SRC_IMPORTS = 0xF;
inline constexpr uint32_t BGP_IMPORT_SRC_ALL = 0x1F;

// Import indexes: STATIC, OSPF, RIP, INTERFACE.
inline constexpr uint32_t BGP_IMPORT_STATIC = 0;
inline constexpr uint32_t BGP_IMPORT_OSPF = 1;
inline constexpr uint32_t BGP_IMPORT_RIP = 2;
inline constexpr uint32_t BGP_IMPORT_INTERFACE = 3;
inline constexpr uint32_t BGP_IMPORT_COUNT = 4;
inline constexpr uint32_t BGP_IMPORT_NONE = BGP_IMPORT_COUNT;

// Results of the network and import operations.
inline constexpr uint32_t BGP_IMPORT_OK = 0;
inline constexpr uint32_t BGP_IMPORT_EXISTS = 1;
inline constexpr uint32_t BGP_IMPORT_NOT_FOUND = 2;
inline constexpr uint32_t BGP_IMPORT_MAP_IN_USE = 3;

// Origins BGP gives its own routes.
inline constexpr uint8_t BGP_IMPORT_ORIGIN_IGP = 0;
inline constexpr uint8_t BGP_IMPORT_ORIGIN_INCOMPLETE = 2;

// One network list entry (32 bytes).
struct bgpImportNetworkT {
    uint32_t address;
    uint32_t mask;     // contiguous
    uint32_t sources;  // BGP_IMPORT_SRC_* bits
    char routeMapName[BGP_NAME_SIZE];  // the network statement's; empty without one
    uint8_t recheck;     // 1: looked at on the next IMPORTS_RECHECK
    uint8_t advertised;  // 1 while the prefix is in the RIB
};
static_assert(sizeof(bgpImportNetworkT) == 32);

// One import of a protocol's routes.
struct bgpImportEntryT {
    uint8_t enabled;
    uint8_t index;
    char routeMapName[BGP_NAME_SIZE + 1];  // empty: none
};

extern bgpImportEntryT bgpImportTable_g[BGP_IMPORT_COUNT];

// Start-up: the entry free list and the empty network list, all imports off.
void bgpImportInit();
// The network list, sorted by address then mask, and the release of an
// entry already unlinked from it.
utlListT bgpImportNetworkListGet();
void bgpImportNetworkFree(bgpImportNetworkT *entry);

// The import's display name, IP route protocol and source bit.
const char *bgpImportName(uint32_t index);
uint32_t bgpImportProtocol(uint32_t index);
uint32_t bgpImportSourceBit(uint32_t index);
// The import index of an IP route protocol, or BGP_IMPORT_NONE.
uint32_t bgpImportIndexOfProtocol(uint32_t protocol);
// The source bits of every enabled import.
uint32_t bgpImportEnabledBits();

// The classful mask of an address (0 for 0) and its prefix length.
uint32_t bgpImportClassfulMask(uint32_t address);
uint32_t bgpImportMaskLength(uint32_t mask);
// The entry a route of an import makes: its own prefix, or with
// auto-summary on its classful network.
void bgpImportRouteNetwork(const ipRouteT *route, uint32_t *address, uint32_t *mask);
// 1 when the entry stands for a classful summary under auto-summary.
uint32_t bgpImportIsSummary(const bgpImportNetworkT *entry);

// The network list: 0 created or grown, 1 it had one of the sources
// already (nothing changed); remove 0, or 2 when there is no such entry.
uint32_t bgpImportNetworkAdd(uint32_t address, uint32_t mask, const char *routeMapName, uint32_t sources);
uint32_t bgpImportNetworkRemove(uint32_t address, uint32_t mask, uint32_t sources);
// Takes the entry's prefix out of the RIB (if it is there).
void bgpImportNetworkWithdraw(bgpImportNetworkT *entry);

// The imports: enable 0, 1 already enabled, 2 no such index; disable and
// route-map change 0, or 2 for no such index or an import not enabled.
uint32_t bgpImportEnable(uint32_t index, const char *routeMapName);
uint32_t bgpImportDisable(uint32_t index);
uint32_t bgpImportRouteMapSet(uint32_t index, const char *routeMapName);

// The operations of the commands: the network statement (sources 0x10)
// and the imports, with the route map another import uses refused (3).
uint32_t bgpNetworkAdd(uint32_t address, uint32_t mask, const char *routeMapName, uint32_t sources);
uint32_t bgpNetworkDelete(uint32_t address, uint32_t mask, uint32_t sources);
uint32_t bgpImportAdd(uint32_t index, const char *routeMapName);
uint32_t bgpImportSet(uint32_t index, const char *routeMapName);
uint32_t bgpImportDelete(uint32_t index);

// Auto-summary switched: every entry only an import made goes (withdrawn),
// then every enabled import walks the route table again.
void bgpImportRemoveAllImportNetworks();
void bgpImportRetraverseAll();
// Default origination switched: the entry of 0.0.0.0/0 is looked at again.
void bgpDefaultNetworkRecheck();

// Marks for recheck every entry with any of the bits; 1 when one was marked
// (and IMPORTS_RECHECK scheduled).
uint32_t bgpImportFlagRecheck(uint32_t bits);

// Imports one route for the import index when that import is enabled.
void bgpImportRouteImport(const ipRouteT *route, uint32_t index);

