// The OSPF displays: SHOW OSPF and its status tables (areas, interfaces,
// neighbours, ranges, stub hosts, summary addresses, redistribution, MD5
// keys), the link-state database, the routes to border routers and the
// event list; and the value texts they share with the log and debug output.
#pragma once

#include <cstdint>

struct cmdContextT;
struct utlCmdRecordT;

// The SHOW OSPF handlers (record execute functions): 1 when something was
// shown, 0 after a message ("%s - none found" and the like).
int32_t ospfShowGeneral(cmdContextT *context, const utlCmdRecordT *record);       // SHOW OSPF
int32_t ospfShowArea(cmdContextT *context, const utlCmdRecordT *record);          // SHOW OSPF AREA
int32_t ospfShowInterface(cmdContextT *context, const utlCmdRecordT *record);     // SHOW OSPF INTERFACE
int32_t ospfShowNeighbour(cmdContextT *context, const utlCmdRecordT *record);     // SHOW OSPF NEIGHBOUR
int32_t ospfShowRange(cmdContextT *context, const utlCmdRecordT *record);         // SHOW OSPF RANGE
int32_t ospfShowHost(cmdContextT *context, const utlCmdRecordT *record);          // SHOW OSPF HOST / STUB
int32_t ospfShowSummaryAddr(cmdContextT *context, const utlCmdRecordT *record);   // SHOW OSPF SUMMARYADDRESS
int32_t ospfShowRedistribute(cmdContextT *context, const utlCmdRecordT *record);  // SHOW OSPF REDISTRIBUTE
int32_t ospfShowMd5Key(cmdContextT *context, const utlCmdRecordT *record);        // SHOW OSPF MD5KEY
int32_t ospfShowLsa(cmdContextT *context, const utlCmdRecordT *record);           // SHOW OSPF LSA
int32_t ospfShowRoute(cmdContextT *context, const utlCmdRecordT *record);         // SHOW OSPF ROUTE
int32_t ospfShowDebug(cmdContextT *context, const utlCmdRecordT *record);         // SHOW OSPF DEBUG

// The LSA display selection, filled by SHOW OSPF LSA before the display runs
// (kept so that the display can run later as the answer to a confirmation).
struct ospfLsaShowSelT {
    uint32_t output;
    uint32_t lsId;
    uint32_t anyLsId;
    uint32_t areaId;
    uint32_t anyArea;
    uint32_t lsType;
    uint32_t anyType;
    uint32_t full;
};
// Prints the link-state database as the selection says; 1 when any LSA
// matched, 0 after "LSA - none found".
uint32_t ospfLsaShowRun(const ospfLsaShowSelT *selection);
// True when the LS ID matches the given one byte by byte, a zero byte of the
// given value matching any byte (0.0.0.0 matches only 0.0.0.0).
bool ospfShowIdMatches(uint32_t given, uint32_t id);

// The name of an LS type: "Router", "Network", "Summary", "AsSummary",
// "AsExternal", "AsNSSA"; "???" for any other value.
const char *ospfLsTypeName(uint32_t lsType);

// The masked form of a secret (password or MD5 key) as every display prints
// it: "********" whatever the secret's length, "" when none is set. Returns text.
inline constexpr uint32_t OSPF_SHOW_MASK_SIZE = 9;
const char *ospfShowSecretMasked(const char *secret, uint32_t size, char text[OSPF_SHOW_MASK_SIZE]);
