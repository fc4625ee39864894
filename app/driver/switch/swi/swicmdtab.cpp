// The SWITCH subtrees of the command tables: the third-level keywords under
// each verb, the command records and their parameter descriptors.
#include "swicmd.h"

namespace {

constexpr uint8_t EXACT = 1;
constexpr uint8_t SWITCH = SWITCH_MODULE_ID;
constexpr uint8_t T_DECIMAL = 0;
constexpr uint8_t T_STRING = 2;
constexpr uint8_t T_MAC = 3;
constexpr uint8_t T_KEYWORD = 9;
constexpr uint8_t T_CUSTOM = 10;
constexpr uint32_t RANGE = UTL_CMD_PARAM_MIN | UTL_CMD_PARAM_MAX;
constexpr uint32_t REQUIRED = UTL_CMD_PARAM_VALUE_REQUIRED;
constexpr uint8_t RECORD = UTL_CMD_KIND_RECORD;
constexpr uint8_t PLAIN = UTL_CMD_KIND_HANDLER_END;
constexpr uint8_t VALUE = UTL_CMD_KIND_VALUE_TABLE;
constexpr utlCmdEntryT END{nullptr, 0, 0, 0, 0, nullptr, nullptr};
constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};

constexpr utlKeywordT fdbValues[] = {{"\002HW", EXACT, 0, 1}, {"\002SW", EXACT, 0, 2}, {nullptr, 0, 0, 0}};
constexpr utlKeywordT statusValues[] = {
    {"\003STATIC", EXACT, 0, 1}, {"\002DYNAMIC", EXACT, 0, 0}, {nullptr, 0, 0, 0}};
constexpr utlKeywordT linkValues[] = {
    {"\003ENABLE", EXACT, 0, SWITCH_LINK_MODE_ENABLE}, {"\003DISABLE", EXACT, 0, SWITCH_LINK_MODE_DISABLE},
    {nullptr, 0, 0, 0}};

constexpr utlCmdParamT PORT_P{"\002PORT", EXACT, 0, T_CUSTOM, SWITCH_P_PORT, REQUIRED, switchCmdPortListParse, 0, 0,
                              nullptr, nullptr};
constexpr utlCmdParamT PORT_OPT_P{"\002PORT", EXACT, 0, T_CUSTOM, SWITCH_P_PORT, 0, switchCmdPortListParse, 0, 0,
                                  nullptr, nullptr};
constexpr utlCmdParamT AGEINGTIMER_P{"\003AGEINGTIMER", EXACT, 0, T_DECIMAL, SWITCH_P_AGEINGTIMER, RANGE | REQUIRED, 0,
                                     10, 630, nullptr, nullptr};
constexpr utlCmdParamT LINK_P{"\003LINK", EXACT, 0, T_KEYWORD, SWITCH_P_LINK, REQUIRED, linkValues, 0, 0, nullptr,
                              nullptr};
constexpr utlCmdParamT FDB_P{"\003FDB", EXACT, 0, T_KEYWORD, SWITCH_P_FDB, 0, fdbValues, 0, 0, nullptr, nullptr};
constexpr utlCmdParamT VLAN_P{"\004VLAN", EXACT, 0, T_STRING, SWITCH_P_VLAN, REQUIRED, 0, 0, 0, nullptr, nullptr};
constexpr utlCmdParamT ADDRESS_P{"\001ADDRESS", EXACT, 0, T_MAC, SWITCH_P_ADDRESS, REQUIRED, 0, 0, 0, nullptr,
                                 nullptr};
constexpr utlCmdParamT STATUS_P{"\003STATUS", EXACT, 0, T_KEYWORD, SWITCH_P_STATUS, REQUIRED, statusValues, 0, 0,
                                nullptr, nullptr};
constexpr utlCmdParamT COUNTER_P{"\003COUNTER", EXACT, 0, T_STRING, SWITCH_P_COUNTER, 0, 0, 0, 0, nullptr, nullptr};
constexpr utlCmdParamT INSTANCE_P{"\004INSTANCE", EXACT, 0, T_DECIMAL, SWITCH_P_INSTANCE, REQUIRED, 0, 0, 0, nullptr,
                                  nullptr};

constexpr utlCmdParamT ageingParams[] = {AGEINGTIMER_P, END_P};
constexpr utlCmdParamT enablePortParams[] = {PORT_P, END_P};
constexpr utlCmdParamT disablePortParams[] = {PORT_P, LINK_P, END_P};
constexpr utlCmdParamT showFdbParams[] = {FDB_P, VLAN_P, ADDRESS_P, PORT_OPT_P, STATUS_P, END_P};
constexpr utlCmdParamT showCounterParams[] = {COUNTER_P, INSTANCE_P, END_P};

#define SWITCH_RECORD(name, verb, params, handler) \
    constexpr utlCmdRecordT name{verb, params, switchCmdParamsBegin, switchCmdParamStore, handler, nullptr}

SWITCH_RECORD(setAgeingRecord, "SET SWITCH", ageingParams, switchCmdSetAgeingTimer);
SWITCH_RECORD(enablePortRecord, "ENABLE SWITCH", enablePortParams, switchCmdEnablePort);
SWITCH_RECORD(disablePortRecord, "DISABLE SWITCH", disablePortParams, switchCmdDisablePort);
SWITCH_RECORD(showFdbRecord, "SHOW SWITCH", showFdbParams, switchCmdShowFdb);
SWITCH_RECORD(showCounterRecord, "SHOW SWITCH", showCounterParams, switchCmdShowCounter);

#undef SWITCH_RECORD

// A command without parameters: the record is cleared, then the handler runs.
template <int32_t (*handler)(cmdContextT *, const utlCmdRecordT *)>
int32_t plain(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    switchCmdParamsBegin(context, nullptr);
    return handler(context, nullptr);
}

// The fourth keyword of a short record: PORT was stored with the record
// cleared before it, so the handler runs on what is there.
template <int32_t (*handler)(cmdContextT *, const utlCmdRecordT *)>
int32_t afterPort(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    return handler(context, nullptr);
}

// SHOW SWITCH PORT[=list], then nothing or COUNTER.
constexpr utlCmdEntryT showPortTable[] = {
    {"\003COUNTER", EXACT, 0x00, PLAIN, SWITCH, "Display the counters of the ports", afterPort<switchCmdShowPortCounter>},
    {"\000", EXACT, 0x00, PLAIN, SWITCH, nullptr, afterPort<switchCmdShowPort>},
    END,
};
constexpr utlCmdValueTableT showPortValues{"SHOW SWITCH", &PORT_OPT_P, switchCmdPortParamsBegin, showPortTable};

}  // namespace

const utlCmdEntryT switchCmdDisableTable_g[] = {
    {"AGEINGTIMER", EXACT, 0x02, PLAIN, SWITCH, "Disable ageing of the forwarding database",
     plain<switchCmdDisableAgeingTimer>},
    {"PORT", EXACT, 0x02, RECORD, SWITCH, "Disable ports", &disablePortRecord},
    END,
};

const utlCmdEntryT switchCmdEnableTable_g[] = {
    {"AGEINGTIMER", EXACT, 0x02, PLAIN, SWITCH, "Enable ageing of the forwarding database",
     plain<switchCmdEnableAgeingTimer>},
    {"PORT", EXACT, 0x02, RECORD, SWITCH, "Enable ports", &enablePortRecord},
    END,
};

const utlCmdEntryT switchCmdSetTable_g[] = {
    {"AGEINGTIMER", EXACT, 0x02, RECORD, SWITCH, "Set the ageing time of the forwarding database",
     &setAgeingRecord},
    END,
};

const utlCmdEntryT switchCmdShowTable_g[] = {
    {"COUNTER", EXACT, 0x00, RECORD, SWITCH, "Display the switch counters", &showCounterRecord},
    {"FDB", EXACT, 0x00, RECORD, SWITCH, "Display the forwarding database", &showFdbRecord},
    {"PORT", EXACT, 0x00, VALUE, SWITCH, "Display port information or counters", &showPortValues},
    END,
};
