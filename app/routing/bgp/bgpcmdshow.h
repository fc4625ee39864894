// SHOW BGP: its command table, the handler every SHOW BGP record but the
// bare one and DAMPING shares, their store callback, the COMMUNITY value
// parser and the summary displays.
#pragma once

#include <cstdint>

#include "utlcmd.h"

struct cmdContextT;

// The subtree under SHOW's "BGP".
extern const utlCmdEntryT bgpShowTable_g[];

// The parameter id of SHOW BGP DAMPING's ROUTES in the command parameter
// block's seen flags (one of the ids the parameter list leaves free).
inline constexpr uint8_t BGP_CMD_P_ROUTES = 71;

// COUNTERS=list's bits; an empty list shows UPDATE.
inline constexpr uint32_t BGP_SHOW_COUNTERS_RIB = 0x1;
inline constexpr uint32_t BGP_SHOW_COUNTERS_UPDATE = 0x2;
inline constexpr uint32_t BGP_SHOW_COUNTERS_DB = 0x4;
inline constexpr uint32_t BGP_SHOW_COUNTERS_DB_ALL = 0x8;
inline constexpr uint32_t BGP_SHOW_COUNTERS_PROCESS = 0x10;
inline constexpr uint32_t BGP_SHOW_COUNTERS_NEXTHOP = 0x20;

// Peer indexes of the route listing besides a peer's own (0..63).
inline constexpr uint32_t BGP_SHOW_PEER_NONE = 64;    // an address no peer has: matches nothing
inline constexpr uint32_t BGP_SHOW_PEER_LOCAL = 255;  // the routes the router originates
inline constexpr uint32_t BGP_SHOW_PEER_ANY = 256;    // every route

// Well-known community codes of COMMUNITY's keywords.
inline constexpr uint32_t BGP_COMMUNITY_NO_EXPORT = 0xFFFFFF01;
inline constexpr uint32_t BGP_COMMUNITY_NO_ADVERTISE = 0xFFFFFF02;
inline constexpr uint32_t BGP_COMMUNITY_NO_EXPORT_SUBCONFED = 0xFFFFFF03;
inline constexpr uint32_t BGP_COMMUNITY_INTERNET = 0xFFFFFF04;

// Module 103's messages of the SHOW BGP records.
inline constexpr uint32_t BGP_SHOW_MSG_BAD_COMMUNITY = 268;     // "Invalid Community Name or Value"
inline constexpr uint32_t BGP_SHOW_MSG_REGEXP_SYNTAX = 290;     // "Syntax Error in Regular Expression"
inline constexpr uint32_t BGP_SHOW_MSG_ROUTE_BUFFERS = 291;     // "Buffer level too low - ending ..."
inline constexpr uint32_t BGP_SHOW_MSG_COMMUNITY_RANGE = 325;   // "Legal community number range is ..."

// What SHOW BGP ROUTE lists: the prefix and mask, the well-known community
// code (all ones none) or number (0 none), the compiled AS-path expression
// (none when hasRegExp is 0) and the peer index.
struct bgpShowRouteSelectionT {
    uint32_t address;
    uint32_t mask;
    uint32_t wellKnownCommunity;
    uint32_t community;
    uint32_t hasRegExp;
    uint32_t regExp[64];
    uint32_t peerIndex;
};
// Builds the selection from the command's parameters: 1, or 0 after the
// refusal's message (mask, expression characters or syntax).
uint32_t bgpCmdShowRouteSelect(const cmdContextT *context, bgpShowRouteSelectionT *selection);

// Acts on the parameters present: PEER (without ROUTE), AGGREGATE,
// CONFEDERATIONID, COUNTERS, IMPORT, NETWORK, PROCESSES, BACKOFF,
// MEMLIMIT (and SCAN), ROUTE, PEERTEMPLATE; 1, or 0 after a refusal
// (nothing of the display printed).
int32_t bgpCmdShowHandler(cmdContextT *context, const utlCmdRecordT *record);
// The store callback of the SHOW BGP records: ROUTE's address and length,
// COMMUNITY's code and number, PEERTEMPLATE's number and ROUTES here, the
// rest by the BGP parameter store.
int32_t bgpCmdShowStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                        uint32_t size, uint32_t op);
// COMMUNITY's value: a well-known keyword, AS:value or a decimal number.
int32_t bgpCmdCommunityParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                             utlCmdItemT *item);

// The bare SHOW BGP summary and SHOW BGP DAMPING [ROUTES]; each returns 1.
int32_t bgpCmdShowSummary(cmdContextT *context, const utlCmdRecordT *record);
int32_t bgpCmdShowDamping(cmdContextT *context, const utlCmdRecordT *record);
// The summary's lines to a handle.
void bgpShowSummary(uint32_t handle);
