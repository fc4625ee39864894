// What the SHOW MSTP displays and the GUI page share: the rule, the bridge
// role of a tree, the wrapping VLAN member list, and the SHOW handlers the
// command table points at.
#pragma once

#include <cstdint>

#include "cmd.h"
#include "mstpint.h"
#include "utlcmd.h"

// The displays' rule: 79 '-'.
inline constexpr uint32_t MSTP_SHOW_RULE_WIDTH = 79;
// A member list starts a new line after a separator once its line has
// passed this many printed characters.
inline constexpr uint32_t MSTP_SHOW_LIST_WRAP = 30;

// Bridge roles of a tree.
inline constexpr uint32_t MSTP_BRIDGE_ROLE_ROOT = 0;           // CIST only
inline constexpr uint32_t MSTP_BRIDGE_ROLE_REGIONAL_ROOT = 1;
inline constexpr uint32_t MSTP_BRIDGE_ROLE_DESIGNATED = 2;

// The priority (first two octets, big-endian) of a bridge identifier.
inline uint32_t mstpShowIdPriority(const mstpBridgeIdT &id)
{
    return (static_cast<uint32_t>(id.priority[0]) << 8) | id.priority[1];
}

// "STP" for force version 0, "RSTP" for 2, "MSTP" for any other.
const char *mstpShowVersionName(uint32_t forceVersion);
// Prints the rule, followed by "\r\n" when newline is set.
void mstpShowRule(uint32_t out, bool newline);
// The CIST is the Root Bridge when its bridge identifier is its root
// vector's root identifier; a tree is its Regional Root Bridge when its
// bridge identifier is its root vector's regional root identifier (the only
// test for an MSTI); else the Designated Bridge. Designated for an unknown
// tree.
uint32_t mstpShowBridgeRole(uint32_t tree);
// "Root Bridge", "Regional Root Bridge" or "Designated Bridge".
const char *mstpShowBridgeRoleName(uint32_t tree);
// The tree's VIDs (from the VID to MSTI map) in ascending order, runs as
// "%u-%u" and single VIDs as "%u", separated by ","; after a separator,
// once the line has passed MSTP_SHOW_LIST_WRAP printed characters, a new
// line indented by indent blanks. An empty tree prints nothing.
void mstpShowVlanList(uint32_t out, uint32_t tree, uint32_t indent);

// The SHOW MSTP handlers (mstpcmdshowtab.cpp holds the table and the parse
// contract). SHOW MSTP (mstpcmdshow.cpp).
int32_t mstpCmdShow(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
// SHOW MSTP CONFIGID and SHOW MSTP TABLE (mstpcmdshowid.cpp).
int32_t mstpCmdShowConfigId(cmdContextT *context, const utlCmdRecordT *record);
int32_t mstpCmdShowTable(cmdContextT *context, const utlCmdRecordT *record);
// SHOW MSTP CIST [PORT[=list]] (mstpcmdshowcist.cpp).
int32_t mstpCmdShowCist(cmdContextT *context, const utlCmdRecordT *record);
// SHOW MSTP MSTI[=id|ALL] [PORT[=list]] (mstpcmdshowmsti.cpp).
int32_t mstpCmdShowMsti(cmdContextT *context, const utlCmdRecordT *record);
// SHOW MSTP COUNTER PORT=list (mstpcmdshowcnt.cpp).
int32_t mstpCmdShowCounter(cmdContextT *context, const utlCmdRecordT *record);
// SHOW MSTP DEBUG MSTI={CIST|MSTIn|ALL} (mstpcmdshowdebug.cpp).
int32_t mstpCmdShowDebug(cmdContextT *context, const utlCmdRecordT *record);
