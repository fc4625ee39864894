// The BOOTP relay commands' tables: the keyword-value tables, the
// parameter descriptors, the command records (the keyword that selects a
// record is its first parameter) and the tables under the verbs' BOOTP
// entries.
#include "bootpcmd.h"
#include "swicmd.h"

namespace {

using namespace utlCmdRow;

constexpr uint8_t BOOTP_f = BOOTP_MODULE_ID;
constexpr uint8_t TABLE_f = UTL_CMD_KIND_TABLE;
constexpr uint8_t RECORD_f = UTL_CMD_KIND_RECORD;
constexpr uint8_t ALONE_f = UTL_CMD_KIND_HANDLER_END;
constexpr uint8_t MANAGER_f = 0x02;
constexpr uint8_t USER_f = 0x00;
constexpr uint32_t PRINTABLE_f = 0x80;  // TAB, space and "!" to "~"

constexpr utlCmdEntryT END_f{nullptr, 0, 0, 0, 0, nullptr, nullptr};
constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};

constexpr utlCmdParamT RELAY_P{BOOTP_KW_RELAY, EXACT, 0, T_ADDRESS, BOOTP_P_RELAY, REQUIRED, 0, 0, 0,
                               "The IP address of a BOOTP server", nullptr};
constexpr utlCmdParamT RELAY_ALONE_P{BOOTP_KW_RELAY, EXACT, 0, T_FLAG, BOOTP_P_RELAY, NO_VALUE, 0, 0, 0,
                                     "The BOOTP relay agent", nullptr};
constexpr utlCmdParamT MAXHOPS_P{BOOTP_KW_MAXHOPS, EXACT, 0, T_DECIMAL, BOOTP_P_MAXHOPS, REQUIRED | RANGE, 0,
                                 1, BOOTP_MAXHOPS_MAX, "The highest hop count a relayed message may carry",
                                 nullptr};
constexpr utlCmdParamT CHECK_P{BOOTP_KW_CHECK, EXACT, 0, T_KEYWORD, BOOTP_P_CHECK, REQUIRED, bootpCmdYesNo_g, 0,
                               0, "Check the option 82 of replies", nullptr};
constexpr utlCmdParamT POLICY_P{BOOTP_KW_POLICY, EXACT, 0, T_KEYWORD, BOOTP_P_POLICY, REQUIRED, bootpCmdPolicy_g,
                                0, 0, "What a trusted port's request that carries option 82 gets", nullptr};
constexpr utlCmdParamT PORT_P{BOOTP_KW_PORT, EXACT, 0, T_CUSTOM, BOOTP_P_PORT, 0, switchCmdPortListParse, 0, 0,
                              "The switch ports, or ALL", nullptr};
constexpr utlCmdParamT SUBSCRIBERID_P{BOOTP_KW_SUBSCRIBERID, EXACT, 0, T_STRING, BOOTP_P_SUBSCRIBERID,
                                      RANGE | UTL_CMD_PARAM_CHAR_CLASSES, PRINTABLE_f, 0, BOOTP_SUBSCRIBER_ID_MAX,
                                      "The subscriber identifier option 82 carries for the ports", nullptr};
constexpr utlCmdParamT TRUSTED_P{BOOTP_KW_TRUSTED, EXACT, 0, T_KEYWORD, BOOTP_P_TRUSTED, REQUIRED,
                                 bootpCmdYesNo_g, 0, 0, "Accept requests that already carry option 82", nullptr};

constexpr utlCmdParamT RELAY_PARAMS_f[] = {RELAY_P, END_P};
constexpr utlCmdParamT PURGE_PARAMS_f[] = {RELAY_ALONE_P, END_P};
constexpr utlCmdParamT MAXHOPS_PARAMS_f[] = {MAXHOPS_P, END_P};
constexpr utlCmdParamT CHECK_PARAMS_f[] = {CHECK_P, POLICY_P, END_P};
constexpr utlCmdParamT PORT_PARAMS_f[] = {PORT_P, SUBSCRIBERID_P, TRUSTED_P, END_P};
constexpr utlCmdParamT SHOW_PORT_PARAMS_f[] = {PORT_P, END_P};

constexpr utlCmdRecordT relayRecord_f(const char *name, const utlCmdParamT *params, utlCmdExecuteT handler)
{
    return {name, params, bootpCmdParamsInit, bootpCmdRelayStore, handler, nullptr};
}
constexpr utlCmdRecordT record_f(const char *name, const utlCmdParamT *params, utlCmdExecuteT handler)
{
    return {name, params, bootpCmdParamsInit, bootpCmdParamStore, handler, nullptr};
}

constexpr utlCmdRecordT ADD_f = relayRecord_f("ADD BOOTP RELAY", RELAY_PARAMS_f, bootpCmdAdd);
constexpr utlCmdRecordT DELETE_f = relayRecord_f("DELETE BOOTP RELAY", RELAY_PARAMS_f, bootpCmdDelete);
constexpr utlCmdRecordT PURGE_f = relayRecord_f("PURGE BOOTP RELAY", PURGE_PARAMS_f, bootpCmdPurge);
constexpr utlCmdRecordT SET_MAXHOPS_f = record_f("SET BOOTP RELAY MAXHOPS", MAXHOPS_PARAMS_f, bootpCmdSet);
// CHECK and POLICY select the same list, so either may come first.
constexpr utlCmdRecordT SET_CHECK_f = record_f("SET BOOTP RELAY OPTION82", CHECK_PARAMS_f, bootpCmdSet);
constexpr utlCmdRecordT SET_PORT_f = record_f("SET BOOTP RELAY OPTION82 PORT", PORT_PARAMS_f, bootpCmdSet);
constexpr utlCmdRecordT SHOW_PORT_f = record_f("SHOW BOOTP RELAY PORT", SHOW_PORT_PARAMS_f, bootpCmdShowPort);

constexpr utlCmdEntryT entry_f(const char *keyword, uint8_t access, const char *help, const utlCmdRecordT *record)
{
    return {keyword, EXACT, access, RECORD_f, BOOTP_f, help, record};
}
constexpr utlCmdEntryT table_f(const char *keyword, uint8_t access, const char *help, const utlCmdEntryT *table)
{
    return {keyword, EXACT, access, TABLE_f, BOOTP_f, help, table};
}
constexpr utlCmdEntryT alone_f(const char *keyword, uint8_t access, const char *help, utlCmdHandlerT handler)
{
    return {keyword, EXACT, access, ALONE_f, BOOTP_f, help, handler};
}
constexpr const char *HERE_f = "\000";

const utlCmdEntryT disableOption82_f[] = {
    alone_f(HERE_f, MANAGER_f, "Stop adding and checking DHCP option 82", bootpCmdOption82Disable),
    alone_f(BOOTP_KW_DEBUG, MANAGER_f, "Turn off BOOTP relay debugging", bootpCmdDebugDisable),
    END_f,
};
const utlCmdEntryT disableRelay_f[] = {
    alone_f(HERE_f, MANAGER_f, "Turn off the BOOTP Relay Agent", bootpCmdDisable),
    table_f(BOOTP_KW_OPTION82, MANAGER_f, "Turn off DHCP option 82 processing or debugging", disableOption82_f),
    END_f,
};

const utlCmdEntryT enableOption82_f[] = {
    alone_f(HERE_f, MANAGER_f, "Add and check DHCP option 82", bootpCmdOption82Enable),
    alone_f(BOOTP_KW_DEBUG, MANAGER_f, "Turn on BOOTP relay debugging on this terminal", bootpCmdDebugEnable),
    END_f,
};
const utlCmdEntryT enableRelay_f[] = {
    alone_f(HERE_f, MANAGER_f, "Enable the BOOTP Relay Agent", bootpCmdEnable),
    table_f(BOOTP_KW_OPTION82, MANAGER_f, "Turn on DHCP option 82 processing or debugging", enableOption82_f),
    END_f,
};

const utlCmdEntryT setOption82_f[] = {
    entry_f(BOOTP_KW_CHECK, MANAGER_f, "Set the option 82 check of replies", &SET_CHECK_f),
    entry_f(BOOTP_KW_POLICY, MANAGER_f, "Set the reforwarding policy of trusted ports", &SET_CHECK_f),
    entry_f(BOOTP_KW_PORT, MANAGER_f, "Set the option 82 settings of switch ports", &SET_PORT_f),
    END_f,
};
const utlCmdEntryT setRelay_f[] = {
    entry_f(BOOTP_KW_MAXHOPS, MANAGER_f, "Set the hop count threshold", &SET_MAXHOPS_f),
    table_f(BOOTP_KW_OPTION82, MANAGER_f, "Set the DHCP option 82 settings", setOption82_f),
    END_f,
};

const utlCmdEntryT showRelay_f[] = {
    alone_f(HERE_f, USER_f, "Display the BOOTP Relay Agent's settings and counters", bootpCmdShow),
    entry_f(BOOTP_KW_PORT, USER_f, "Display the option 82 settings of switch ports", &SHOW_PORT_f),
    END_f,
};

}  // namespace

const utlKeywordT bootpCmdYesNo_g[] = {
    {"\003OFF", EXACT, 0, 0}, {"\002NO", EXACT, 0, 0},  {"\001FALSE", EXACT, 0, 0},
    {"\002ON", EXACT, 0, 1},  {"\003YES", EXACT, 0, 1}, {"\001TRUE", EXACT, 0, 1},
    {nullptr, 0, 0, 0},
};
const utlKeywordT bootpCmdPolicy_g[] = {
    {"\003DROP", EXACT, 0, BOOTP_POLICY_DROP},
    {"\003REPLACE", EXACT, 0, BOOTP_POLICY_REPLACE},
    {"\003KEEP", EXACT, 0, BOOTP_POLICY_KEEP},
    {nullptr, 0, 0, 0},
};

const utlCmdEntryT bootpCmdAddTable_g[] = {
    entry_f(BOOTP_KW_RELAY, MANAGER_f, "Add a BOOTP relay destination", &ADD_f),
    END_f,
};

const utlCmdEntryT bootpCmdDeleteTable_g[] = {
    entry_f(BOOTP_KW_RELAY, MANAGER_f, "Delete a BOOTP relay destination", &DELETE_f),
    END_f,
};

const utlCmdEntryT bootpCmdPurgeTable_g[] = {
    entry_f(BOOTP_KW_RELAY, MANAGER_f, "Purge the BOOTP Relay Agent configuration", &PURGE_f),
    END_f,
};

const utlCmdEntryT bootpCmdDisableTable_g[] = {
    table_f(BOOTP_KW_RELAY, MANAGER_f, "Turn off the BOOTP Relay Agent or its option 82 processing", disableRelay_f),
    END_f,
};

const utlCmdEntryT bootpCmdEnableTable_g[] = {
    table_f(BOOTP_KW_RELAY, MANAGER_f, "Enable the BOOTP Relay Agent or its option 82 processing", enableRelay_f),
    END_f,
};

const utlCmdEntryT bootpCmdSetTable_g[] = {
    table_f(BOOTP_KW_RELAY, MANAGER_f, "Set the hop count threshold or the option 82 settings", setRelay_f),
    entry_f(BOOTP_KW_MAXHOPS, MANAGER_f, "Set the hop count threshold", &SET_MAXHOPS_f),
    END_f,
};

const utlCmdEntryT bootpCmdShowTable_g[] = {
    table_f(BOOTP_KW_RELAY, USER_f, "Display the BOOTP Relay Agent", showRelay_f),
    END_f,
};
