// The MSTP commands' tables: the parameter descriptors and their keyword
// values, the command records, and the tables that follow MSTP under
// ACTIVATE, ADD, DELETE, DISABLE, ENABLE, PURGE, RESET and SET (CREATE
// and DESTROY MSTP are records directly under their verbs).
#include "mstp.h"
#include "mstpcmdint.h"

namespace {

using namespace utlCmdRow;

constexpr uint8_t MSTP = MSTP_MODULE_ID;
constexpr uint8_t RECORD = UTL_CMD_KIND_RECORD;
constexpr uint8_t TABLE = UTL_CMD_KIND_TABLE;
constexpr uint8_t VALUE = UTL_CMD_KIND_VALUE_TABLE;
constexpr uint8_t STRICT = UTL_CMD_KIND_HANDLER_END;
// The privilege octet of the two keyword objects.
constexpr uint8_t OBJECT_LEVEL = 2;
constexpr uint8_t T_STRING_OR_KEYWORD = 22;
constexpr uint32_t PATHCOST_MAX = 200000000;
constexpr utlCmdEntryT END{nullptr, 0, 0, 0, 0, nullptr, nullptr};
constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};
constexpr utlKeywordT END_K{nullptr, 0, 0, 0};

constexpr utlKeywordT YES_NO_VALUES[] = {{"\003YES", EXACT, 0, 1},  {"\002NO", EXACT, 0, 0},
                                         {"\002ON", EXACT, 0, 1},   {"\003OFF", EXACT, 0, 0},
                                         {"\001TRUE", EXACT, 0, 1}, {"\001FALSE", EXACT, 0, 0},
                                         END_K};
constexpr utlKeywordT P2P_VALUES[] = {{"\003YES", EXACT, 0, 1},  {"\002NO", EXACT, 0, 0},    {"\002ON", EXACT, 0, 1},
                                      {"\003OFF", EXACT, 0, 0},  {"\001TRUE", EXACT, 0, 1},  {"\001FALSE", EXACT, 0, 0},
                                      {"\001AUTO", EXACT, 0, 2}, END_K};
constexpr utlKeywordT VERSION_VALUES[] = {{"\003STP", EXACT, 0, 0}, {"\003RSTP", EXACT, 0, 2},
                                          {"\003MSTP", EXACT, 0, 3}, END_K};
constexpr utlKeywordT PATHCOST_VALUES[] = {{"\007DEFAULT", EXACT, 0, 0}, END_K};
constexpr utlKeywordT DEBUG_VALUES[] = {{"\001MSG", EXACT, 0, 1}, {"\001PKT", EXACT, 0, 2},
                                        {"\001STATE", EXACT, 0, 4}, {"\003ALL", EXACT, 0, 7}, END_K};
constexpr utlKeywordT MACHINE_VALUES[] = {{"\003PRX", EXACT, 0, 2},   {"\003PTM", EXACT, 0, 1},
                                          {"\003PPM", EXACT, 0, 4},   {"\003PIM", EXACT, 0, 8},
                                          {"\003PTX", EXACT, 0, 16},  {"\003PRS", EXACT, 0, 32},
                                          {"\003PRT", EXACT, 0, 64},  {"\003PST", EXACT, 0, 128},
                                          {"\003TCM", EXACT, 0, 256}, {"\003ALL", EXACT, 0, 511},
                                          END_K};
constexpr utlKeywordT OUTPUT_VALUES[] = {{"\001CONSOLE", EXACT, 0, 16}, END_K};
constexpr utlKeywordT TIMEOUT_VALUES[] = {{"\001NONE", EXACT, 0, 0}, END_K};
constexpr utlKeywordT TREE_VALUES[] = {{"\003ALL", EXACT, 0, MSTP_CMD_ALL}, {"\004CIST", EXACT, 0, 0}, END_K};

constexpr utlCmdParamT flag(const char *keyword, uint8_t id, const char *help)
{
    return {keyword, EXACT, 0, T_DECIMAL, id, NO_VALUE, 0, 0, 0, help, nullptr};
}
constexpr utlCmdParamT number(const char *keyword, uint8_t id, uint32_t low, uint32_t high, const char *help)
{
    return {keyword, EXACT, 0, T_DECIMAL, id, RANGE | REQUIRED, 0, low, high, help, nullptr};
}
constexpr utlCmdParamT keyword(const char *name, uint8_t id, const utlKeywordT *values, const char *help)
{
    return {name, EXACT, 0, T_KEYWORD, id, REQUIRED, values, 0, 0, help, nullptr};
}

constexpr utlCmdParamT MSTP_P = flag("\003MSTP", MSTP_P_MSTP, "Multiple Spanning Tree Protocol");
constexpr utlCmdParamT CIST_P = flag("\004CIST", MSTP_P_CIST, "The Common and Internal Spanning Tree");
constexpr utlCmdParamT COUNTER_P = flag("\003COUNTER", MSTP_P_COUNTER, "The BPDU counters of the ports");
constexpr utlCmdParamT MIGRATIONCHECK_P{"\004MIGRATIONCHECK", EXACT, OBJECT_LEVEL, T_DECIMAL,
                                        MSTP_P_MIGRATIONCHECK, NO_VALUE, 0, 0, 0,
                                        "Check whether the ports' neighbours still need older BPDUs", nullptr};
constexpr utlCmdParamT MSTI_P = number("\004MSTI", MSTP_P_MSTI, 1, MSTP_TREE_ID_MAX, "The MSTI identifier");
constexpr utlCmdParamT MSTI_OBJECT_P{"\004MSTI", EXACT, OBJECT_LEVEL, T_DECIMAL, MSTP_P_MSTI, RANGE | REQUIRED, 0, 1,
                                     MSTP_TREE_ID_MAX, "The MSTI identifier", nullptr};
constexpr utlCmdParamT PORT_P{"\002PORT", EXACT, 0, T_CUSTOM, MSTP_P_PORT, REQUIRED, mstpCmdPortListParse, 0, 0,
                              "The ports, or ALL", nullptr};
constexpr utlCmdParamT VLAN_P{"\001VLAN", EXACT, 0, T_CUSTOM, MSTP_P_VLAN, REQUIRED, mstpCmdVlanListParse, 0, 0,
                              "The VIDs, the name of a VLAN, or ALL", nullptr};
constexpr utlCmdParamT PRIORITY_P = number("\004PRIORITY", MSTP_P_PRIORITY, 0, 65535, "The bridge priority");
constexpr utlCmdParamT PORT_PRIORITY_P = number("\004PRIORITY", MSTP_P_PRIORITY, 0, 255, "The port priority");
constexpr utlCmdParamT EXTPATHCOST_P =
    number("\004EXTPATHCOST", MSTP_P_EXTPATHCOST, 1, PATHCOST_MAX, "The port's external path cost");
constexpr utlCmdParamT INTPATHCOST_P =
    number("\004INTPATHCOST", MSTP_P_PATHCOST, 1, PATHCOST_MAX, "The port's internal path cost");
constexpr utlCmdParamT PATHCOST_P{"\002PATHCOST",        EXACT, 0, T_KEYWORD_OR_DECIMAL, MSTP_P_PATHCOST,
                                  RANGE | REQUIRED,      PATHCOST_VALUES, 1, PATHCOST_MAX,
                                  "The port's path cost in the MSTI, or DEFAULT", nullptr};
constexpr utlCmdParamT EDGEPORT_P =
    keyword("\004EDGEPORT", MSTP_P_EDGEPORT, YES_NO_VALUES, "Whether the port is an edge port");
constexpr utlCmdParamT POINTTOPOINT_P =
    keyword("\004POINTTOPOINT", MSTP_P_POINTTOPOINT, P2P_VALUES, "Whether the port's link is point to point");
constexpr utlCmdParamT CONFIGNAME_P{"\004CONFIGNAME", EXACT, 0, T_STRING, MSTP_P_CONFIGNAME, RANGE | REQUIRED, 0, 1,
                                    MSTP_CMD_NAME_MAX, "The name of the MST region", nullptr};
constexpr utlCmdParamT REVISIONLEVEL_P =
    number("\004REVISIONLEVEL", MSTP_P_REVISIONLEVEL, 0, 65535, "The revision level of the MST region");
constexpr utlCmdParamT PROTOCOLVERSION_P =
    keyword("\004PROTOCOLVERSION", MSTP_P_PROTOCOLVERSION, VERSION_VALUES, "The spanning tree protocol spoken");
constexpr utlCmdParamT STATICVLANS_P =
    keyword("\004STATICVLANS", MSTP_P_STATICVLANS, YES_NO_VALUES, "Whether only static VLAN members take part");
constexpr utlCmdParamT HELLOTIME_P = number("\002HELLOTIME", MSTP_P_HELLOTIME, 1, 10, "Seconds between BPDUs");
constexpr utlCmdParamT MAXHOPS_P = number("\004MAXHOPS", MSTP_P_MAXHOPS, 1, 40, "Hops a BPDU travels in the region");
constexpr utlCmdParamT FORWARDDELAY_P =
    number("\002FORWARDDELAY", MSTP_P_FORWARDDELAY, 4, 30, "Seconds spent in each of Listening and Learning");
constexpr utlCmdParamT MAXAGE_P = number("\002MAXAGE", MSTP_P_MAXAGE, 6, 40, "Seconds a BPDU's information is kept");

constexpr utlCmdParamT DEBUG_P = keyword("\003DEBUG", MSTP_P_DEBUG, DEBUG_VALUES, "The kinds of debugging output");
constexpr utlCmdParamT DEBUG_MSTI_P{"\004MSTI", EXACT, 0, T_STRING_OR_KEYWORD, MSTP_P_DEBUG_MSTI, REQUIRED,
                                    TREE_VALUES, 0, 0, "CIST, ALL or the name of an MSTI (MSTIn)", nullptr};
constexpr utlCmdParamT STATEMACHINE_P =
    keyword("\001STATEMACHINE", MSTP_P_STATEMACHINE, MACHINE_VALUES, "The state machines to trace");
constexpr utlCmdParamT OUTPUT_P = keyword("\001OUTPUT", MSTP_P_OUTPUT, OUTPUT_VALUES, "Send the output to the console");
constexpr utlCmdParamT TIMEOUT_P{"\001TIMEOUT", EXACT, 0, T_KEYWORD_OR_DECIMAL, MSTP_P_TIMEOUT, RANGE | REQUIRED,
                                 TIMEOUT_VALUES, 1, 4000000000u, "Seconds after which debugging stops", nullptr};
constexpr utlCmdParamT ENABLE_DEBUG_PARAMS[] = {DEBUG_P, DEBUG_MSTI_P, PORT_P, STATEMACHINE_P, OUTPUT_P, TIMEOUT_P,
                                                END_P};
constexpr utlCmdParamT DISABLE_DEBUG_PARAMS[] = {DEBUG_P, DEBUG_MSTI_P, PORT_P, END_P};

constexpr utlCmdParamT CREATE_PARAMS[] = {MSTP_P, MSTI_P, PRIORITY_P, END_P};
constexpr utlCmdParamT DESTROY_PARAMS[] = {MSTP_P, MSTI_P, END_P};
constexpr utlCmdParamT VLAN_PARAMS[] = {MSTI_P, VLAN_P, END_P};
constexpr utlCmdParamT PORT_PARAMS[] = {PORT_P, END_P};
constexpr utlCmdParamT MSTI_PORT_PARAMS[] = {MSTI_P, PORT_P, END_P};
constexpr utlCmdParamT COUNTER_PARAMS[] = {COUNTER_P, PORT_P, END_P};
constexpr utlCmdParamT PRIORITY_PARAMS[] = {PRIORITY_P, END_P};
constexpr utlCmdParamT CIST_PORT_PARAMS[] = {PORT_P,        PORT_PRIORITY_P, EXTPATHCOST_P, INTPATHCOST_P,
                                             EDGEPORT_P,    POINTTOPOINT_P,  END_P};
constexpr utlCmdParamT SET_MSTI_PORT_PARAMS[] = {PATHCOST_P, PORT_PRIORITY_P, PORT_P, END_P};
constexpr utlCmdParamT BRIDGE_PARAMS[] = {CONFIGNAME_P, REVISIONLEVEL_P, PROTOCOLVERSION_P, STATICVLANS_P,
                                          HELLOTIME_P,  MAXHOPS_P,       FORWARDDELAY_P,    MAXAGE_P,
                                          END_P};

constexpr utlCmdRecordT make(const utlCmdParamT *params, utlCmdExecuteT execute)
{
    return {nullptr, params, mstpCmdParamsClear, mstpCmdParamStore, execute, nullptr};
}
// A record under a keyword object: the object's value survives.
constexpr utlCmdRecordT kept(const utlCmdParamT *params, utlCmdExecuteT execute)
{
    return {nullptr, params, mstpCmdParamsClearKept, mstpCmdParamStore, execute, nullptr};
}

constexpr utlCmdRecordT ADD_VLAN = make(VLAN_PARAMS, mstpCmdAddVlan);
constexpr utlCmdRecordT DELETE_VLAN = make(VLAN_PARAMS, mstpCmdDeleteVlan);
constexpr utlCmdRecordT DISABLE_CIST_PORT = make(PORT_PARAMS, mstpCmdDisableCistPort);
constexpr utlCmdRecordT DISABLE_MSTI_PORT = make(MSTI_PORT_PARAMS, mstpCmdDisableMstiPort);
constexpr utlCmdRecordT DISABLE_PORT = make(PORT_PARAMS, mstpCmdDisablePort);
constexpr utlCmdRecordT ENABLE_CIST_PORT = make(PORT_PARAMS, mstpCmdEnableCistPort);
constexpr utlCmdRecordT ENABLE_MSTI_PORT = make(MSTI_PORT_PARAMS, mstpCmdEnableMstiPort);
constexpr utlCmdRecordT ENABLE_PORT = make(PORT_PARAMS, mstpCmdEnablePort);
constexpr utlCmdRecordT RESET_COUNTER = make(COUNTER_PARAMS, mstpCmdResetCounter);
constexpr utlCmdRecordT MIGRATION_PORT = kept(PORT_PARAMS, mstpCmdMigrationCheck);
constexpr utlCmdRecordT SET_CIST_PORT = make(CIST_PORT_PARAMS, mstpCmdSetCistPort);
constexpr utlCmdRecordT SET_CIST_PRIORITY = make(PRIORITY_PARAMS, mstpCmdSetCistPriority);
constexpr utlCmdRecordT SET_MSTI_PORT = kept(SET_MSTI_PORT_PARAMS, mstpCmdSetMstiPort);
constexpr utlCmdRecordT SET_MSTI_PRIORITY = kept(PRIORITY_PARAMS, mstpCmdSetMstiPriority);
constexpr utlCmdRecordT SET_BRIDGE = make(BRIDGE_PARAMS, mstpCmdSetBridge);
constexpr utlCmdRecordT ENABLE_DEBUG = make(ENABLE_DEBUG_PARAMS, mstpCmdEnableDebug);
constexpr utlCmdRecordT DISABLE_DEBUG = make(DISABLE_DEBUG_PARAMS, mstpCmdDisableDebug);

constexpr utlCmdEntryT handler(const char *name, const char *help, utlCmdHandlerT target)
{
    return {name, EXACT, 0, STRICT, MSTP, help, target};
}
constexpr utlCmdEntryT record(const char *name, const char *help, const utlCmdRecordT *target)
{
    return {name, EXACT, 0, RECORD, MSTP, help, target};
}
constexpr utlCmdEntryT table(const char *name, const char *help, const utlCmdEntryT *target)
{
    return {name, EXACT, 0, TABLE, MSTP, help, target};
}
constexpr utlCmdEntryT value(const char *name, const char *help, const utlCmdValueTableT *target)
{
    return {name, EXACT, 0, VALUE, MSTP, help, target};
}

// ACTIVATE MSTP MIGRATIONCHECK PORT=...
constexpr utlCmdEntryT MIGRATION_NEXT[] = {record("\002PORT", nullptr, &MIGRATION_PORT), END};
constexpr utlCmdValueTableT MIGRATION{"ACTIVATE MSTP MIGRATIONCHECK", &MIGRATIONCHECK_P, mstpCmdObjectStore,
                                      MIGRATION_NEXT};

// DISABLE MSTP ... and ENABLE MSTP ...
constexpr utlCmdEntryT DISABLE_CIST[] = {record("\002PORT", "DISABLE MSTP CIST", &DISABLE_CIST_PORT), END};
constexpr utlCmdEntryT ENABLE_CIST[] = {record("\002PORT", "ENABLE MSTP CIST", &ENABLE_CIST_PORT), END};

// SET MSTP CIST ..., SET MSTP MSTI=n ...
constexpr utlCmdEntryT SET_CIST[] = {record("\002PORT", nullptr, &SET_CIST_PORT),
                                     record("\004PRIORITY", nullptr, &SET_CIST_PRIORITY), END};
constexpr utlCmdEntryT SET_MSTI_NEXT[] = {record("\002PORT", nullptr, &SET_MSTI_PORT),
                                          record("\004PRIORITY", nullptr, &SET_MSTI_PRIORITY), END};
constexpr utlCmdValueTableT SET_MSTI{"SET MSTP MSTI", &MSTI_OBJECT_P, mstpCmdObjectStore, SET_MSTI_NEXT};

}  // namespace

const utlCmdEntryT mstpCmdActivateTable_g[] = {value("\004MIGRATIONCHECK", nullptr, &MIGRATION), END};

const utlCmdEntryT mstpCmdAddTable_g[] = {record("\004MSTI", "ADD MSTP MSTI VLAN", &ADD_VLAN), END};

const utlCmdRecordT mstpCmdCreateRecord_g{"CREATE MSTP", CREATE_PARAMS, mstpCmdParamsClear, mstpCmdParamStore,
                                          mstpCmdCreate, nullptr};

const utlCmdEntryT mstpCmdDeleteTable_g[] = {record("\004MSTI", "ADD MSTP MSTI VLAN", &DELETE_VLAN), END};

const utlCmdRecordT mstpCmdDestroyRecord_g{"DESTROY MSTP", DESTROY_PARAMS, mstpCmdParamsClear, mstpCmdParamStore,
                                           mstpCmdDestroy, nullptr};

const utlCmdEntryT mstpCmdDisableTable_g[] = {
    handler("", "DISABLE MSTP", mstpCmdDisable),
    table("\004CIST", "DISABLE MSTP CIST", DISABLE_CIST),
    record("\004MSTI", "DISABLE MSTP MSTI", &DISABLE_MSTI_PORT),
    record("\002PORT", "DISABLE MSTP PORT", &DISABLE_PORT),
    record("\003DEBUG", "DISABLE MSTP DEBUG", &DISABLE_DEBUG),
    END,
};

const utlCmdEntryT mstpCmdEnableTable_g[] = {
    handler("", "ENABLE MSTP", mstpCmdEnable),
    table("\004CIST", "ENABLE MSTP CIST", ENABLE_CIST),
    record("\004MSTI", "ENABLE MSTP MSTI", &ENABLE_MSTI_PORT),
    record("\002PORT", "ENABLE MSTP PORT", &ENABLE_PORT),
    record("\003DEBUG", "ENABLE MSTP DEBUG", &ENABLE_DEBUG),
    END,
};

const utlCmdEntryT mstpCmdPurgeTable_g[] = {handler("", nullptr, mstpCmdPurge), END};

const utlCmdEntryT mstpCmdResetTable_g[] = {record("\003COUNTER", nullptr, &RESET_COUNTER), END};

const utlCmdEntryT mstpCmdSetTable_g[] = {
    table("\004CIST", nullptr, SET_CIST),
    value("\004MSTI", nullptr, &SET_MSTI),
    record("\004CONFIGNAME", nullptr, &SET_BRIDGE),
    record("\004REVISIONLEVEL", nullptr, &SET_BRIDGE),
    record("\004PROTOCOLVERSION", nullptr, &SET_BRIDGE),
    record("\004STATICVLANS", nullptr, &SET_BRIDGE),
    record("\002HELLOTIME", nullptr, &SET_BRIDGE),
    record("\004MAXHOPS", nullptr, &SET_BRIDGE),
    record("\002FORWARDDELAY", nullptr, &SET_BRIDGE),
    record("\002MAXAGE", nullptr, &SET_BRIDGE),
    END,
};
