// The SNMP keyword tables below each verb, the command records and their
// parameter descriptors (the SNMPv3 records are in snmp_cmd_v3_tables).
#include "snmp_agent.h"
#include "snmp_cmd.h"
#include "snmp_cmd_int.h"
#include "snmp_show.h"
#include "utlparam.h"

namespace {

using namespace utlCmdRow;

constexpr uint8_t SNMP = SNMP_MODULE_ID;
constexpr uint8_t T_IP_CIDR = 32;
constexpr uint8_t RECORD = UTL_CMD_KIND_RECORD;
constexpr uint8_t PLAIN = UTL_CMD_KIND_HANDLER;
constexpr uint8_t STRICT = UTL_CMD_KIND_HANDLER_END;
constexpr uint8_t VALUE = UTL_CMD_KIND_VALUE_TABLE;
constexpr utlCmdEntryT END{nullptr, 0, 0, 0, 0, nullptr, nullptr};
constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};
constexpr utlKeywordT END_K{nullptr, 0, 0, 0};

constexpr utlKeywordT ACCESS_VALUES[] = {
    {"\001READ", EXACT, 0, SNMP_COMMUNITY_ACCESS_READ}, {"\001WRITE", EXACT, 0, SNMP_COMMUNITY_ACCESS_WRITE}, END_K};
constexpr utlKeywordT ON_OFF_VALUES[] = {
    {"\003OFF", EXACT, 0, 0}, {"\002NO", EXACT, 0, 0}, {"\005FALSE", EXACT, 0, 0},
    {"\002ON", EXACT, 0, 1},  {"\003YES", EXACT, 0, 1}, {"\004TRUE", EXACT, 0, 1}, END_K};
constexpr utlKeywordT VERSION_VALUES[] = {
    {"\002V1", EXACT, 0, SNMP_VERSION_1}, {"\002V2", EXACT, 0, SNMP_VERSION_2C},
    {"\002V3", EXACT, 0, SNMP_VERSION_3}, {"\003ALL", EXACT, 0, 255}, END_K};
constexpr utlKeywordT LOCAL_VALUES[] = {{"\004NONE", EXACT, 0, SNMP_LOCAL_NONE}, END_K};

constexpr char COMMUNITY_HELP[] = "Specifies the name of the SNMP community";
constexpr char TRAPHOST_HELP[] = "Specify a traphost for the SNMP community";
constexpr char TRAPHOST_DELETE_HELP[] = "Specify a traphost to be deleted for the SNMP community";

constexpr utlCmdParamT community(const char *help)
{
    return {"\003COMMUNITY", EXACT, 0, T_STRING, SNMP_P_COMMUNITY, RANGE | REQUIRED, 0, 1,
            SNMP_COMMUNITY_NAME_MAX, help, nullptr};
}
constexpr utlCmdParamT address(const char *keyword, uint8_t id, const char *help)
{
    return {keyword, EXACT, 0, T_ADDRESS, id, REQUIRED, 0, 0, 0, help, nullptr};
}

constexpr utlCmdParamT TRAPHOST_P = address("\004TRAPHOST", SNMP_P_TRAPHOST, TRAPHOST_HELP);
constexpr utlCmdParamT V1TRAPHOST_P = address("\002V1TRAPHOST", SNMP_P_TRAPHOST, TRAPHOST_HELP);
constexpr utlCmdParamT V2CTRAPHOST_P = address("\002V2CTRAPHOST", SNMP_P_V2CTRAPHOST, TRAPHOST_HELP);
constexpr utlCmdParamT TRAPHOST_DELETE_P = address("\004TRAPHOST", SNMP_P_TRAPHOST, TRAPHOST_DELETE_HELP);
constexpr utlCmdParamT V1TRAPHOST_DELETE_P = address("\002V1TRAPHOST", SNMP_P_TRAPHOST, TRAPHOST_DELETE_HELP);
constexpr utlCmdParamT V2CTRAPHOST_DELETE_P = address("\002V2CTRAPHOST", SNMP_P_V2CTRAPHOST, TRAPHOST_DELETE_HELP);
constexpr utlCmdParamT MANAGER_P{"\002MANAGER", EXACT, 0, T_IP_CIDR, SNMP_P_MANAGER, REQUIRED, 0, 0, 0,
                                 "Specifies a management station for this SNMP community", nullptr};
constexpr utlCmdParamT ACCESS_P{"\003ACCESS", EXACT, 0, T_KEYWORD, SNMP_P_ACCESS, REQUIRED, ACCESS_VALUES, 0, 0,
                                "Specifies the access mode for this community", nullptr};
constexpr utlCmdParamT OPEN_P{"\002OPEN", EXACT, 0, T_KEYWORD, SNMP_P_OPEN, REQUIRED, ON_OFF_VALUES, 0, 0,
                              "Allows access to this community by any management station", nullptr};
constexpr utlCmdParamT ENGINEID_P{"\003ENGINEID", EXACT, 0, T_CUSTOM, SNMP_P_ENGINEID, REQUIRED,
                                  snmpCmdEngineIdParse, 0, 0, "Specifies the snmp EngineID", nullptr};
constexpr utlCmdParamT VERSION_P{"\003VERSION", EXACT, 0, T_KEYWORD, SNMP_P_VERSION, REQUIRED, VERSION_VALUES, 0, 0,
                                 "", nullptr};
constexpr utlCmdParamT LOCAL_P{"\003LOCAL", EXACT, 0, T_KEYWORD_OR_DECIMAL, SNMP_P_LOCAL, RANGE | REQUIRED,
                               LOCAL_VALUES, 1, 15, "", nullptr};

constexpr utlCmdParamT CREATE_PARAMS[] = {
    community(COMMUNITY_HELP), ACCESS_P, MANAGER_P, OPEN_P, TRAPHOST_P, V1TRAPHOST_P, V2CTRAPHOST_P, END_P};
constexpr utlCmdParamT ADD_PARAMS[] = {
    community(COMMUNITY_HELP), MANAGER_P, TRAPHOST_P, V1TRAPHOST_P, V2CTRAPHOST_P, END_P};
constexpr utlCmdParamT DELETE_PARAMS[] = {
    community("Specifies the SNMP community to be deleted"), MANAGER_P, TRAPHOST_DELETE_P, V1TRAPHOST_DELETE_P,
    V2CTRAPHOST_DELETE_P, END_P};
constexpr utlCmdParamT DESTROY_PARAMS[] = {community("Destroys a specific SNMP community"), END_P};
constexpr utlCmdParamT SHOW_COMMUNITY_PARAMS[] = {community(COMMUNITY_HELP), END_P};
constexpr utlCmdParamT SET_COMMUNITY_PARAMS[] = {community(COMMUNITY_HELP), ACCESS_P, OPEN_P, END_P};
constexpr utlCmdParamT SET_LOCAL_PARAMS[] = {VERSION_P, LOCAL_P, END_P};
constexpr utlCmdParamT SET_ENGINEID_PARAMS[] = {ENGINEID_P, END_P};
constexpr utlCmdParamT ENABLE_COMMUNITY_P = community("Enables a specific SNMP community");
constexpr utlCmdParamT DISABLE_COMMUNITY_P = community("Disables a specific SNMP community");

constexpr utlCmdRecordT CREATE_COMMUNITY{"CREATE SNMP COMMUNITY", CREATE_PARAMS, snmpCmdBegin, snmpCmdStore,
                                         snmpCmdCreateCommunity, nullptr};
constexpr utlCmdRecordT ADD_COMMUNITY{"ADD SNMP COMMUNITY", ADD_PARAMS, snmpCmdBegin, snmpCmdStore,
                                      snmpCmdAddCommunity, nullptr};
constexpr utlCmdRecordT DELETE_COMMUNITY{"DELETE SNMP COMMUNITY", DELETE_PARAMS, snmpCmdBegin, snmpCmdStore,
                                         snmpCmdDeleteCommunity, nullptr};
constexpr utlCmdRecordT DESTROY_COMMUNITY{"DESTROY SNMP COMMUNITY", DESTROY_PARAMS, snmpCmdBegin, snmpCmdStore,
                                          snmpCmdDestroyCommunity, nullptr};
constexpr utlCmdRecordT SET_COMMUNITY{"SET SNMP COMMUNITY", SET_COMMUNITY_PARAMS, snmpCmdBegin,
                                      snmpCmdSetCommunityStore, snmpCmdSetCommunity, nullptr};
constexpr utlCmdRecordT SET_LOCAL{"SET SNMP VERSION", SET_LOCAL_PARAMS, snmpCmdBegin, snmpCmdStore, snmpCmdSetLocal,
                                  nullptr};
constexpr utlCmdRecordT SHOW_COMMUNITY{"SHOW SNMP COMMUNITY", SHOW_COMMUNITY_PARAMS, snmpCmdBegin, snmpCmdStore,
                                       snmpCmdShowCommunity, nullptr};
constexpr utlCmdRecordT SET_ENGINEID{"SET SNMP ENGINEID", SET_ENGINEID_PARAMS, snmpCmdBegin, snmpCmdStore,
                                     snmpCmdSetEngineId, nullptr};

// ENABLE/DISABLE SNMP COMMUNITY=name, then nothing or TRAP.
constexpr utlCmdEntryT ENABLE_COMMUNITY_NEXT[] = {
    {"", EXACT, 0x00, PLAIN, SNMP, nullptr, snmpCmdEnableCommunity},
    {"\002TRAP", EXACT, 0x00, PLAIN, SNMP, "Only traps for the community will be enabled",
     snmpCmdEnableCommunityTrap},
    END,
};
constexpr utlCmdEntryT DISABLE_COMMUNITY_NEXT[] = {
    {"", EXACT, 0x00, PLAIN, SNMP, nullptr, snmpCmdDisableCommunity},
    {"\002TRAP", EXACT, 0x00, STRICT, SNMP, "Only traps for the community will be disabled",
     snmpCmdDisableCommunityTrap},
    END,
};
constexpr utlCmdValueTableT ENABLE_COMMUNITY{"ENABLE SNMP COMMUNITY", &ENABLE_COMMUNITY_P,
                                             snmpCmdCommunityNameStore, ENABLE_COMMUNITY_NEXT};
constexpr utlCmdValueTableT DISABLE_COMMUNITY{"DISABLE SNMP COMMUNITY", &DISABLE_COMMUNITY_P,
                                              snmpCmdCommunityNameStore, DISABLE_COMMUNITY_NEXT};

// The SNMPv3 commands' keywords.
constexpr utlCmdEntryT group(const char *help, const utlCmdRecordT *record)
{
    return {"\003GROUP", EXACT, 0x00, RECORD, SNMP, help, record};
}
constexpr utlCmdEntryT targetAddress(const char *help, const utlCmdRecordT *record)
{
    return {"\003TARGETADDRESS", EXACT, 0x00, RECORD, SNMP, help, record};
}
constexpr utlCmdEntryT targetParams(const char *help, const utlCmdRecordT *record)
{
    return {"\007TARGETPARAMS", EXACT, 0x00, RECORD, SNMP, help, record};
}
constexpr utlCmdEntryT user(const char *help, const utlCmdRecordT *record)
{
    return {"\002USER", EXACT, 0x00, RECORD, SNMP, help, record};
}
constexpr utlCmdEntryT view(const char *help, const utlCmdRecordT *record)
{
    return {"\004VIEW", EXACT, 0x00, RECORD, SNMP, help, record};
}
constexpr char GROUP_HELP[] = "Group to which security and authorisation levels can be applied";
constexpr char TARGETADDRESS_HELP[] = "SNMP target address entry in the snmpTargetAddrTable";
constexpr char TARGETPARAMS_HELP[] = "SNMP target params entry in the snmpTargetParamsTable";
constexpr char USER_HELP[] = "Specifies the SNMP user";
constexpr char VIEW_HELP[] = "Specifies the name of the SNMP view";

}  // namespace

const utlCmdEntryT snmpAddTable_g[] = {
    {"\003COMMUNITY", EXACT, 0x00, RECORD, SNMP, COMMUNITY_HELP, &ADD_COMMUNITY},
    group(GROUP_HELP, &snmpCmdAddGroup_g),
    targetAddress(TARGETADDRESS_HELP, &snmpCmdAddTargetAddress_g),
    targetParams(TARGETPARAMS_HELP, &snmpCmdAddTargetParams_g),
    user(USER_HELP, &snmpCmdAddUser_g),
    view(VIEW_HELP, &snmpCmdAddView_g),
    END,
};

const utlCmdEntryT snmpCreateTable_g[] = {
    {"\003COMMUNITY", EXACT, 0x00, RECORD, SNMP, COMMUNITY_HELP, &CREATE_COMMUNITY},
    END,
};

const utlCmdEntryT snmpDeleteTable_g[] = {
    {"\003COMMUNITY", EXACT, 0x00, RECORD, SNMP, "Specifies the SNMP community to be deleted", &DELETE_COMMUNITY},
    group("Specifies the SNMP group to be deleted", &snmpCmdDeleteGroup_g),
    targetAddress("A SNMP target address entry to be deleted", &snmpCmdDeleteTargetAddress_g),
    targetParams("A SNMP target params entry to be deleted", &snmpCmdDeleteTargetParams_g),
    user("Specifies the SNMP user to be deleted", &snmpCmdDeleteUser_g),
    view("Specifies the SNMP view to be deleted", &snmpCmdDeleteView_g),
    END,
};

const utlCmdEntryT snmpDestroyTable_g[] = {
    {"\003COMMUNITY", EXACT, 0x00, RECORD, SNMP, "Destroys a specific SNMP community", &DESTROY_COMMUNITY},
    END,
};

const utlCmdEntryT snmpDisableTable_g[] = {
    {"", EXACT, 0x00, PLAIN, SNMP, nullptr, snmpCmdDisable},
    {"\004AUTHENTICATE_TRAP", EXACT, 0x00, STRICT, SNMP, "Disables generation of authentication failure traps",
     snmpCmdDisableAuthTrap},
    {"\003COMMUNITY", EXACT, 0x00, VALUE, SNMP, "Disables a specific SNMP community", &DISABLE_COMMUNITY},
    END,
};

const utlCmdEntryT snmpEnableTable_g[] = {
    {"", EXACT, 0x00, PLAIN, SNMP, nullptr, snmpCmdEnable},
    {"\004AUTHENTICATE_TRAP", EXACT, 0x00, PLAIN, SNMP, "Enables generation of authentication failure traps",
     snmpCmdEnableAuthTrap},
    {"\003COMMUNITY", EXACT, 0x00, VALUE, SNMP, "Enables a specific SNMP community", &ENABLE_COMMUNITY},
    END,
};

const utlCmdEntryT snmpPurgeTable_g[] = {
    {"", EXACT, 0x00, PLAIN, SNMP, nullptr, snmpCmdPurge},
    END,
};

const utlCmdEntryT snmpShowTable_g[] = {
    {"", EXACT, 0x00, PLAIN, SNMP, nullptr, snmpCmdShow},
    {"\003COMMUNITY", EXACT, 0x00, RECORD, SNMP, COMMUNITY_HELP, &SHOW_COMMUNITY},
    group(GROUP_HELP, &snmpCmdShowGroup_g),
    targetAddress(TARGETADDRESS_HELP, &snmpCmdShowTargetAddress_g),
    targetParams(TARGETPARAMS_HELP, &snmpCmdShowTargetParams_g),
    user(USER_HELP, &snmpCmdShowUser_g),
    view(VIEW_HELP, &snmpCmdShowView_g),
    END,
};

const utlCmdEntryT snmpSetTable_g[] = {
    {"\003COMMUNITY", EXACT, 0x00, RECORD, SNMP, COMMUNITY_HELP, &SET_COMMUNITY},
    {"\003VERSION", EXACT, 0x00, RECORD, SNMP, "", &SET_LOCAL},
    {"\003LOCAL", EXACT, 0x00, RECORD, SNMP, "", &SET_LOCAL},
    {"\003ENGINEID", EXACT, 0x00, RECORD, SNMP, "Specifies the snmp EngineID", &SET_ENGINEID},
    group(GROUP_HELP, &snmpCmdSetGroup_g),
    targetAddress(TARGETADDRESS_HELP, &snmpCmdSetTargetAddress_g),
    targetParams(TARGETPARAMS_HELP, &snmpCmdSetTargetParams_g),
    user(USER_HELP, &snmpCmdSetUser_g),
    view(VIEW_HELP, nullptr),
    END,
};
