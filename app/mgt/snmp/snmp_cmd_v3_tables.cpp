// The SNMPv3 command records: parameter descriptors of GROUP, VIEW, USER,
// TARGETPARAMS and TARGETADDRESS under ADD, SET, DELETE and SHOW.
#include "snmp_cmd_int.h"
#include "snmp_show.h"

namespace {

using namespace utlCmdRow;

constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};
constexpr utlKeywordT END_K{nullptr, 0, 0, 0};

constexpr utlKeywordT LEVEL_VALUES[] = {{"\004NOAUTHNOPRIV", EXACT, 0, SNMP_LEVEL_NO_AUTH},
                                        {"\004AUTHNOPRIV", EXACT, 0, SNMP_LEVEL_AUTH_NO_PRIV},
                                        {"\006AUTHPRIV", EXACT, 0, SNMP_LEVEL_AUTH_PRIV},
                                        END_K};
constexpr utlKeywordT AUTH_VALUES[] = {
    {"\004NONE", EXACT, 0, 0}, {"\003MD5", EXACT, 0, 1}, {"\002SHA", EXACT, 0, 2}, END_K};
constexpr utlKeywordT PRIV_VALUES[] = {{"\004NONE", EXACT, 0, 0}, {"\003DES", EXACT, 0, 1}, END_K};
constexpr utlKeywordT TYPE_VALUES[] = {
    {"\004INCLUDE", EXACT, 0, VACM_VIEW_INCLUDED}, {"\004EXCLUDE", EXACT, 0, VACM_VIEW_EXCLUDED}, END_K};

// A name of 1..32 characters.
constexpr utlCmdParamT name(const char *keyword, uint8_t id, const char *help)
{
    return {keyword, EXACT, 0, T_STRING, id, RANGE | REQUIRED, 0, 1, SNMP_V3_NAME_MAX, help, nullptr};
}
// A view name of 0..32 characters, the value optional.
constexpr utlCmdParamT viewName(const char *keyword, uint8_t id, const char *help)
{
    return {keyword, EXACT, 0, T_STRING, id, RANGE, 0, 0, SNMP_V3_NAME_MAX, help, nullptr};
}
constexpr utlCmdParamT level(const char *help)
{
    return {"\003SECURITYLEVEL", EXACT, 0, T_KEYWORD, SNMP_P_SECURITYLEVEL, REQUIRED, LEVEL_VALUES, 0, 0, help,
            nullptr};
}
constexpr utlCmdParamT password(const char *keyword, uint8_t id, uint32_t max, const char *help)
{
    return {keyword, EXACT, 0, T_STRING, id, RANGE | REQUIRED, 0, SNMP_CMD_PASSWORD_MIN, max, help, nullptr};
}

constexpr char GROUP_HELP[] = "Group to which security and authorisation levels can be applied";
constexpr char USER_GROUP_HELP[] = "SNMP group to which the user will become a member";
constexpr char GROUP_LEVEL_HELP[] = "The minimum access and privacy levels for the group";
constexpr char PARAMS_LEVEL_HELP[] = "The security level for this target parameter";
constexpr char TARGETADDRESS_HELP[] = "SNMP target address entry in the snmpTargetAddrTable";
constexpr char TARGETPARAMS_HELP[] = "SNMP target params entry in the snmpTargetParamsTable";
constexpr char USER_HELP[] = "Specifies the SNMP user";
constexpr char VIEW_HELP[] = "Specifies the name of the SNMP view";
constexpr char AUTHPASSWORD_HELP[] = "Specifies the authentication password for the user";
constexpr char PRIVPASSWORD_HELP[] = "Specifies the privacy password for the SNMP user";

constexpr utlCmdParamT READVIEW_P =
    viewName("\004READVIEW", SNMP_P_READVIEW, "Specifies the MIB contents that this group can read");
constexpr utlCmdParamT WRITEVIEW_P =
    viewName("\005WRITEVIEW", SNMP_P_WRITEVIEW, "Specifies the MIB contents that this group can modify");
constexpr utlCmdParamT NOTIFYVIEW_P =
    viewName("\003NOTIFYVIEW", SNMP_P_NOTIFYVIEW, "Specifies the notify contents that this group can receive");
constexpr utlCmdParamT IP_P{"\002IP", EXACT, 0, T_ADDRESS, SNMP_P_IP, REQUIRED, 0, 0, 0,
                            "IP address to which notifications are sent", nullptr};
constexpr utlCmdParamT UDP_P{"\003UDP", EXACT, 0, T_DECIMAL, SNMP_P_UDP, RANGE | REQUIRED, 0, SNMP_UDP_PORT_MIN,
                             SNMP_UDP_PORT_MAX, "Specifies the identification number of a UDP port", nullptr};
constexpr utlCmdParamT PARAMS_P =
    name("\003PARAMS", SNMP_P_PARAMS, "Reference to the entry in snmpTargetParamsTable");
constexpr utlCmdParamT TARGET_USER_P = name("\002USER", SNMP_P_USER, USER_HELP);
constexpr utlCmdParamT AUTHPROTOCOL_P{"\004AUTHPROTOCOL", EXACT, 0, T_KEYWORD, SNMP_P_AUTHPROTOCOL, REQUIRED,
                                      AUTH_VALUES, 0, 0, "Specifies the authentication protocol for the user",
                                      nullptr};
constexpr utlCmdParamT PRIVPROTOCOL_P{"\004PRIVPROTOCOL", EXACT, 0, T_KEYWORD, SNMP_P_PRIVPROTOCOL, REQUIRED,
                                      PRIV_VALUES, 0, 0, "Specifies the privacy protocol for the SNMP user",
                                      nullptr};
constexpr utlCmdParamT oid(const char *help)
{
    return {"\003OID", EXACT, 0, T_CUSTOM, SNMP_P_OID, REQUIRED, snmpCmdOidParse, 0, 0, help, nullptr};
}
constexpr utlCmdParamT mib(const char *help)
{
    return name("\003MIB", SNMP_P_MIB, help);
}
constexpr utlCmdParamT TYPE_P{"\002TYPE", EXACT, 0, T_KEYWORD, SNMP_P_TYPE, REQUIRED, TYPE_VALUES, 0, 0,
                              "Whether to include/exclude a particular OID sub-tree in view", nullptr};

constexpr utlCmdParamT GROUP_PARAMS[] = {name("\003GROUP", SNMP_P_GROUP, GROUP_HELP), level(GROUP_LEVEL_HELP),
                                         READVIEW_P, WRITEVIEW_P, NOTIFYVIEW_P, END_P};
constexpr utlCmdParamT DELETE_GROUP_PARAMS[] = {
    name("\003GROUP", SNMP_P_GROUP, "Specifies the SNMP group to be deleted"), level(""), END_P};
constexpr utlCmdParamT ADD_VIEW_PARAMS[] = {
    name("\004VIEW", SNMP_P_VIEW, VIEW_HELP), oid("Object identifier to be included/excluded from view"),
    mib("A predifined MIB to be included/excluded from view"), TYPE_P, END_P};
constexpr utlCmdParamT DELETE_VIEW_PARAMS[] = {
    name("\004VIEW", SNMP_P_VIEW, "Specifies the SNMP view to be deleted"),
    oid("Object identifier to include/exclude from view"), mib("The MIB to include/exclude from view"), END_P};
constexpr utlCmdParamT TARGETPARAMS_PARAMS[] = {name("\007TARGETPARAMS", SNMP_P_TARGETPARAMS, TARGETPARAMS_HELP),
                                                level(PARAMS_LEVEL_HELP), TARGET_USER_P, END_P};
constexpr utlCmdParamT DELETE_TARGETPARAMS_PARAMS[] = {
    name("\007TARGETPARAMS", SNMP_P_TARGETPARAMS, "A SNMP target params entry to be deleted"), END_P};
constexpr utlCmdParamT TARGETADDRESS_PARAMS[] = {
    name("\003TARGETADDRESS", SNMP_P_TARGETADDRESS, TARGETADDRESS_HELP), IP_P, UDP_P, PARAMS_P, END_P};
constexpr utlCmdParamT DELETE_TARGETADDRESS_PARAMS[] = {
    name("\003TARGETADDRESS", SNMP_P_TARGETADDRESS, "A SNMP target address entry to be deleted"), END_P};

constexpr utlCmdParamT USER_GROUP_P = name("\003GROUP", SNMP_P_GROUP, USER_GROUP_HELP);
constexpr utlCmdParamT ADD_USER_PARAMS[] = {
    name("\002USER", SNMP_P_USER, USER_HELP), USER_GROUP_P, AUTHPROTOCOL_P,
    password("\006AUTHPASSWORD", SNMP_P_AUTHPASSWORD, SNMP_CMD_PASSWORD_MAX, AUTHPASSWORD_HELP), PRIVPROTOCOL_P,
    password("\006PRIVPASSWORD", SNMP_P_PRIVPASSWORD, SNMP_CMD_PASSWORD_MAX, PRIVPASSWORD_HELP), END_P};
constexpr utlCmdParamT SET_USER_PARAMS[] = {
    name("\002USER", SNMP_P_USER, USER_HELP), USER_GROUP_P, AUTHPROTOCOL_P,
    password("\006AUTHPASSWORD", SNMP_P_AUTHPASSWORD, SNMP_CMD_PASSWORD_TYPED_MAX, AUTHPASSWORD_HELP),
    PRIVPROTOCOL_P,
    password("\006PRIVPASSWORD", SNMP_P_PRIVPASSWORD, SNMP_CMD_PASSWORD_TYPED_MAX, PRIVPASSWORD_HELP), END_P};
constexpr utlCmdParamT DELETE_USER_PARAMS[] = {name("\002USER", SNMP_P_USER, "Specifies the SNMP user to be deleted"),
                                               END_P};

// A name of 1..32 characters that SHOW takes without a value: all entries.
constexpr utlCmdParamT shown(const char *keyword, uint8_t id, const char *help)
{
    return {keyword, EXACT, 0, T_STRING, id, RANGE, 0, 1, SNMP_V3_NAME_MAX, help, nullptr};
}
constexpr utlCmdParamT SHOW_GROUP_PARAMS[] = {shown("\003GROUP", SNMP_P_GROUP, GROUP_HELP), END_P};
constexpr utlCmdParamT SHOW_VIEW_PARAMS[] = {shown("\004VIEW", SNMP_P_VIEW, VIEW_HELP), END_P};
constexpr utlCmdParamT SHOW_USER_PARAMS[] = {shown("\002USER", SNMP_P_USER, USER_HELP), END_P};
constexpr utlCmdParamT SHOW_TARGETPARAMS_PARAMS[] = {
    shown("\007TARGETPARAMS", SNMP_P_TARGETPARAMS, TARGETPARAMS_HELP), END_P};
constexpr utlCmdParamT SHOW_TARGETADDRESS_PARAMS[] = {
    shown("\003TARGETADDRESS", SNMP_P_TARGETADDRESS, TARGETADDRESS_HELP), END_P};

constexpr utlCmdRecordT record(const char *title, const utlCmdParamT *params, utlCmdExecuteT execute)
{
    return {title, params, snmpCmdV3Begin, snmpCmdV3Store, execute, nullptr};
}

}  // namespace

const utlCmdRecordT snmpCmdAddGroup_g = record("ADD SNMP GROUP", GROUP_PARAMS, snmpCmdAddGroup);
const utlCmdRecordT snmpCmdSetGroup_g = record("SET SNMP GROUP", GROUP_PARAMS, snmpCmdSetGroup);
const utlCmdRecordT snmpCmdDeleteGroup_g = record("DELETE SNMP GROUP", DELETE_GROUP_PARAMS, snmpCmdDeleteGroup);
const utlCmdRecordT snmpCmdAddView_g = record("ADD SNMP VIEW", ADD_VIEW_PARAMS, snmpCmdAddView);
const utlCmdRecordT snmpCmdDeleteView_g = record("DELETE SNMP VIEW", DELETE_VIEW_PARAMS, snmpCmdDeleteView);
const utlCmdRecordT snmpCmdAddTargetParams_g =
    record("ADD SNMP TARGETPARAMS", TARGETPARAMS_PARAMS, snmpCmdAddTargetParams);
const utlCmdRecordT snmpCmdSetTargetParams_g =
    record("SET SNMP TARGETPARAMS", TARGETPARAMS_PARAMS, snmpCmdSetTargetParams);
const utlCmdRecordT snmpCmdDeleteTargetParams_g =
    record("DELETE SNMP TARGETPARAMS", DELETE_TARGETPARAMS_PARAMS, snmpCmdDeleteTargetParams);
const utlCmdRecordT snmpCmdAddTargetAddress_g =
    record("ADD SNMP TARGETADDRESS", TARGETADDRESS_PARAMS, snmpCmdAddTargetAddress);
const utlCmdRecordT snmpCmdSetTargetAddress_g =
    record("SET SNMP TARGETADDRESS", TARGETADDRESS_PARAMS, snmpCmdSetTargetAddress);
const utlCmdRecordT snmpCmdDeleteTargetAddress_g =
    record("DELETE SNMP TARGETADDRESS", DELETE_TARGETADDRESS_PARAMS, snmpCmdDeleteTargetAddress);
const utlCmdRecordT snmpCmdAddUser_g = record("ADD SNMP USER", ADD_USER_PARAMS, snmpCmdAddUser);
const utlCmdRecordT snmpCmdSetUser_g = record("SET SNMP USER", SET_USER_PARAMS, snmpCmdSetUser);
const utlCmdRecordT snmpCmdDeleteUser_g = record("DELETE SNMP USER", DELETE_USER_PARAMS, snmpCmdDeleteUser);
const utlCmdRecordT snmpCmdShowGroup_g = record("SHOW SNMP GROUP", SHOW_GROUP_PARAMS, snmpCmdShowGroup);
const utlCmdRecordT snmpCmdShowView_g = record("SHOW SNMP VIEW", SHOW_VIEW_PARAMS, snmpCmdShowView);
const utlCmdRecordT snmpCmdShowUser_g = record("SHOW SNMP USER", SHOW_USER_PARAMS, snmpCmdShowUser);
const utlCmdRecordT snmpCmdShowTargetParams_g =
    record("SHOW SNMP TARGETPARAMS", SHOW_TARGETPARAMS_PARAMS, snmpCmdShowTargetParams);
const utlCmdRecordT snmpCmdShowTargetAddress_g =
    record("SHOW SNMP TARGETADDRESS", SHOW_TARGETADDRESS_PARAMS, snmpCmdShowTargetAddress);
