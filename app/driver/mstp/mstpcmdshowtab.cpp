// The table that follows MSTP under SHOW: SHOW MSTP and its CONFIGID,
// TABLE, CIST, MSTI, COUNTER and DEBUG forms.
//
// What the handlers find in the parse record (mstpCmdParams) after the line
// is parsed; every slot starts cleared (mstpCmdParamsClear):
// - CONFIGID, TABLE, CIST, COUNTER and DEBUG: their slots (MSTP_P_CONFIGID,
//   MSTP_P_TABLE, MSTP_P_CIST, MSTP_P_COUNTER, MSTP_P_DEBUG) are present,
//   without a value.
// - MSTI[=id|ALL] (SHOW MSTP MSTI): slot MSTP_P_MSTI is present; valueGiven
//   is 0 when MSTI was typed without a value, else mstpCmdValue gives the
//   id (1..4094, the parser checks the range) or MSTP_CMD_ALL for ALL.
// - PORT[=list|ALL] (CIST, MSTI, COUNTER): slot MSTP_P_PORT is present;
//   valueGiven is 0 when PORT was typed without a value (the map is then
//   empty), else params->ports holds the listed ports, or every port of the
//   switch for ALL. COUNTER takes PORT only with a value; its handler gives
//   message 59 when PORT is missing.
// - MSTI={CIST|MSTIn|ALL} of SHOW MSTP DEBUG: slot MSTP_P_DEBUG_MSTI,
//   parsed as ENABLE MSTP DEBUG parses it: 0 for CIST, MSTP_CMD_ALL for
//   ALL, else the id of the tree name; a text that names no tree fails the
//   line with message 264.
#include "mstp.h"
#include "mstpcmdint.h"
#include "mstpshowint.h"

namespace {

using namespace utlCmdRow;

constexpr uint8_t MSTP = MSTP_MODULE_ID;
constexpr uint8_t RECORD = UTL_CMD_KIND_RECORD;
constexpr uint8_t STRICT = UTL_CMD_KIND_HANDLER_END;
constexpr uint8_t T_STRING_OR_KEYWORD = 22;
constexpr uint32_t OPTIONAL = 0;
constexpr utlCmdEntryT END{nullptr, 0, 0, 0, 0, nullptr, nullptr};
constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};
constexpr utlKeywordT END_K{nullptr, 0, 0, 0};

constexpr utlKeywordT MSTI_VALUES[] = {{"\003ALL", EXACT, 0, MSTP_CMD_ALL}, END_K};
constexpr utlKeywordT TREE_VALUES[] = {{"\003ALL", EXACT, 0, MSTP_CMD_ALL}, {"\004CIST", EXACT, 0, 0}, END_K};

constexpr utlCmdParamT flag(const char *keyword, uint8_t id, const char *help)
{
    return {keyword, EXACT, 0, T_DECIMAL, id, NO_VALUE, 0, 0, 0, help, nullptr};
}

constexpr utlCmdParamT CONFIGID_P = flag("\003CONFIGID", MSTP_P_CONFIGID, "The MST configuration identifier");
constexpr utlCmdParamT TABLE_P = flag("\002TABLE", MSTP_P_TABLE, "The VLANs of each tree");
constexpr utlCmdParamT CIST_P = flag("\004CIST", MSTP_P_CIST, "The Common and Internal Spanning Tree");
constexpr utlCmdParamT COUNTER_P = flag("\003COUNTER", MSTP_P_COUNTER, "The BPDU counters of the ports");
constexpr utlCmdParamT DEBUG_P = flag("\003DEBUG", MSTP_P_DEBUG, "The debugging settings of the tree ports");
constexpr utlCmdParamT MSTI_P{"\004MSTI",        EXACT,       0, T_KEYWORD_OR_DECIMAL, MSTP_P_MSTI,
                              RANGE | OPTIONAL, MSTI_VALUES, 1, MSTP_TREE_ID_MAX,
                              "An MSTI identifier, or ALL", nullptr};
constexpr utlCmdParamT PORT_OPTIONAL_P{"\002PORT", EXACT, 0, T_CUSTOM, MSTP_P_PORT, OPTIONAL, mstpCmdPortListParse,
                                       0, 0, "The ports, or ALL", nullptr};
constexpr utlCmdParamT PORT_P{"\002PORT", EXACT, 0, T_CUSTOM, MSTP_P_PORT, REQUIRED, mstpCmdPortListParse, 0, 0,
                              "The ports, or ALL", nullptr};
constexpr utlCmdParamT DEBUG_MSTI_P{"\004MSTI", EXACT, 0, T_STRING_OR_KEYWORD, MSTP_P_DEBUG_MSTI, REQUIRED,
                                    TREE_VALUES, 0, 0, "CIST, ALL or the name of an MSTI (MSTIn)", nullptr};

constexpr utlCmdParamT CONFIGID_PARAMS[] = {CONFIGID_P, END_P};
constexpr utlCmdParamT TABLE_PARAMS[] = {TABLE_P, END_P};
constexpr utlCmdParamT CIST_PARAMS[] = {CIST_P, PORT_OPTIONAL_P, END_P};
constexpr utlCmdParamT MSTI_PARAMS[] = {MSTI_P, PORT_OPTIONAL_P, END_P};
constexpr utlCmdParamT COUNTER_PARAMS[] = {COUNTER_P, PORT_P, END_P};
constexpr utlCmdParamT DEBUG_PARAMS[] = {DEBUG_P, DEBUG_MSTI_P, END_P};

constexpr utlCmdRecordT make(const utlCmdParamT *params, utlCmdExecuteT execute)
{
    return {nullptr, params, mstpCmdParamsClear, mstpCmdParamStore, execute, nullptr};
}

constexpr utlCmdRecordT SHOW_CONFIGID = make(CONFIGID_PARAMS, mstpCmdShowConfigId);
constexpr utlCmdRecordT SHOW_TABLE = make(TABLE_PARAMS, mstpCmdShowTable);
constexpr utlCmdRecordT SHOW_CIST = make(CIST_PARAMS, mstpCmdShowCist);
constexpr utlCmdRecordT SHOW_MSTI = make(MSTI_PARAMS, mstpCmdShowMsti);
constexpr utlCmdRecordT SHOW_COUNTER = make(COUNTER_PARAMS, mstpCmdShowCounter);
constexpr utlCmdRecordT SHOW_DEBUG = make(DEBUG_PARAMS, mstpCmdShowDebug);

constexpr utlCmdEntryT record(const char *name, const char *help, const utlCmdRecordT *target)
{
    return {name, EXACT, 0, RECORD, MSTP, help, target};
}

}  // namespace

const utlCmdEntryT mstpCmdShowTable_g[] = {
    {"", EXACT, 0, STRICT, MSTP, "Display the MSTP settings", mstpCmdShow},
    record("\003CONFIGID", "Display the MST configuration identifier", &SHOW_CONFIGID),
    record("\002TABLE", "Display the VLANs of the CIST and each MSTI", &SHOW_TABLE),
    record("\004CIST", "Display the CIST, or its ports", &SHOW_CIST),
    record("\004MSTI", "Display the MSTIs, one MSTI, or its ports", &SHOW_MSTI),
    record("\003COUNTER", "Display the BPDU counters of ports", &SHOW_COUNTER),
    record("\003DEBUG", "Display the debugging settings of a tree's ports", &SHOW_DEBUG),
    END,
};
