// The VLAN commands' records: the parameters each command takes, their
// types, value tables and help texts, and the handlers they lead to.
#include "vlancmdint.h"
#include "vlancmdparam.h"

namespace {

constexpr uint8_t EXACT = 1;
constexpr uint8_t TYPE_DECIMAL = 0;
constexpr uint8_t TYPE_STRING = 2;
constexpr uint8_t TYPE_ADDRESS = 4;
constexpr uint8_t TYPE_KEYWORD = 9;
constexpr uint8_t TYPE_CUSTOM = 10;
constexpr uint8_t TYPE_DECIMAL_OR_KEYWORD = 13;
constexpr uint32_t REQUIRED = UTL_CMD_PARAM_VALUE_REQUIRED;
constexpr uint32_t NO_VALUE = UTL_CMD_PARAM_NO_VALUE;
// Letters, digits, "-" and "_": the word characters.
constexpr uint32_t NAME_CLASS = 0x100;

const utlKeywordT frames_f[] = {
    {"\005UNTAGGED", EXACT, 0, VLAN_FRAME_UNTAGGED}, {"\003TAGGED", EXACT, 0, VLAN_FRAME_TAGGED}, {nullptr, 0, 0, 0}};
const utlKeywordT nestedTypes_f[] = {
    {"\003CUSTOMER", EXACT, 0, VLAN_NESTED_CUSTOMER}, {"\003CORE", EXACT, 0, VLAN_NESTED_CORE}, {nullptr, 0, 0, 0}};

const utlKeywordT debugModes_f[] = {{"\003ALL", EXACT, 0, 15}, {"\003PKT", EXACT, 0, VLAN_DEBUG_PKT}, {nullptr, 0, 0, 0}};
const utlKeywordT outputs_f[] = {{"\003CONSOLE", EXACT, 0, VLAN_CONSOLE}, {nullptr, 0, 0, 0}};
const utlKeywordT timeoutNone_f[] = {{"\004NONE", EXACT, 0, 0}, {nullptr, 0, 0, 0}};

constexpr utlCmdParamT VLAN_P{"\004VLAN", EXACT, 0, TYPE_STRING, VLAN_PAR_VLAN,
                              REQUIRED | UTL_CMD_PARAM_CHAR_CLASSES, NAME_CLASS, 0, 0,
                              "The name or VID of the VLAN", nullptr};
constexpr utlCmdParamT SHOW_VLAN_P{"\004VLAN", EXACT, 0, TYPE_STRING, VLAN_PAR_VLAN, UTL_CMD_PARAM_CHAR_CLASSES,
                                   NAME_CLASS, 0, 0, "The name or VID of the VLAN", nullptr};
constexpr utlCmdParamT VID_P{"\003VID", EXACT, 0, TYPE_DECIMAL, VLAN_PAR_VID, REQUIRED | UTL_CMD_PARAM_MIN, 0, 2, 0,
                             "Specifies a unique VLAN identifier for the VLAN", nullptr};
constexpr utlCmdParamT PRIVATE_P{"\004PRIVATE", EXACT, 0, TYPE_KEYWORD, VLAN_PAR_PRIVATE, NO_VALUE, 0, 0, 0,
                                 "Specifies that the VLAN is a private VLAN", nullptr};
constexpr utlCmdParamT NESTED_P{"\003NESTED", EXACT, 0, TYPE_KEYWORD, VLAN_PAR_NESTED, NO_VALUE, 0, 0, 0,
                                "Specifies that the VLAN is a nested VLAN", nullptr};
constexpr utlCmdParamT ADD_PORT_P{"\002PORT", EXACT, 0, TYPE_CUSTOM, VLAN_PAR_PORT, REQUIRED, vlanCmdPortParse, 0, 0,
                                  "Specifies the ports to be added to the vlan", nullptr};
constexpr utlCmdParamT DELETE_PORT_P{"\002PORT", EXACT, 0, TYPE_CUSTOM, VLAN_PAR_PORT, REQUIRED, vlanCmdPortParse,
                                     0, 0, "Deletes a bridge attachment from the specified VLAN", nullptr};
constexpr utlCmdParamT SET_PORT_P{"\002PORT", EXACT, 0, TYPE_CUSTOM, VLAN_PAR_PORT, REQUIRED, vlanCmdPortParse, 0, 0,
                                  "Specifies the port or ports to be changed", nullptr};
constexpr utlCmdParamT SHOW_PORT_P{"\002PORT", EXACT, 0, TYPE_CUSTOM, VLAN_PAR_PORT, 0, vlanCmdPortParse, 0, 0,
                                   "Displays the ports of the VLAN", nullptr};
constexpr utlCmdParamT ADD_FRAME_P{"\003FRAME", EXACT, 0, TYPE_KEYWORD, VLAN_PAR_FRAME, REQUIRED, frames_f, 0, 0,
                                   "Specifies whether a VLAN tag header is included in each frame", nullptr};
constexpr utlCmdParamT SET_FRAME_P{"\003FRAME", EXACT, 0, TYPE_KEYWORD, VLAN_PAR_FRAME, REQUIRED, frames_f, 0, 0,
                                   "Whether packets transmitted from a port include a VLAN tag header", nullptr};
constexpr utlCmdParamT UPLINK_P{"\003UPLINK", EXACT, 0, TYPE_KEYWORD, VLAN_PAR_UPLINK, NO_VALUE, 0, 0, 0,
                                "Specifies that ports are to be added to the VLAN as uplink ports", nullptr};
constexpr utlCmdParamT NESTEDTYPE_P{"\003NESTEDTYPE", EXACT, 0, TYPE_KEYWORD, VLAN_PAR_NESTED, 0, nestedTypes_f, 0,
                                    0, "The role of the ports in a nested VLAN", nullptr};
constexpr utlCmdParamT ADD_PROTOCOL_P{"\003PROTOCOL", EXACT, 0, TYPE_CUSTOM, VLAN_PAR_PROTOCOL, REQUIRED,
                                      vlanCmdProtocolParse, 0, 0,
                                      "The protocol of a rule, or (with PORT) the rules the ports are put on", nullptr};
constexpr utlCmdParamT DELETE_PROTOCOL_P{"\003PROTOCOL", EXACT, 0, TYPE_CUSTOM, VLAN_PAR_PROTOCOL, REQUIRED,
                                         vlanCmdProtocolParse, 0, 0,
                                         "The protocol rules to delete, or (with PORT) to take the ports off", nullptr};
constexpr utlCmdParamT ADD_SUBNET_P{"\003SUBNET", EXACT, 0, TYPE_CUSTOM, VLAN_PAR_SUBNET, REQUIRED,
                                    vlanCmdSubnetParse, 0, 0,
                                    "The IP subnet of a rule, or (with PORT) the rules the ports are put on", nullptr};
constexpr utlCmdParamT DELETE_SUBNET_P{"\003SUBNET", EXACT, 0, TYPE_CUSTOM, VLAN_PAR_SUBNET, REQUIRED,
                                       vlanCmdSubnetParse, 0, 0,
                                       "The IP subnet rules to delete, or (with PORT) to take the ports off", nullptr};
constexpr utlCmdParamT CREATE_PROTOCOL_P{"\003PROTOCOL", EXACT, 0, TYPE_CUSTOM, VLAN_PAR_PROTOCOL, REQUIRED,
                                         vlanCmdProtocolParse, 0, 0, "The protocol of the new VLAN's first rule",
                                         nullptr};
constexpr utlCmdParamT CREATE_SUBNET_P{"\003SUBNET", EXACT, 0, TYPE_CUSTOM, VLAN_PAR_SUBNET, REQUIRED,
                                       vlanCmdSubnetParse, 0, 0, "The IP subnet of the new VLAN's first rule",
                                       nullptr};
constexpr utlCmdParamT MASK_P{"\002MASK", EXACT, 0, TYPE_ADDRESS, VLAN_PAR_MASK, REQUIRED, 0, 0, 0,
                              "The network mask of the IP subnet rule", nullptr};
// DISABLE and ENABLE take a VLAN name of any characters.
constexpr utlCmdParamT DEBUG_VLAN_P{"\004VLAN", EXACT, 0, TYPE_STRING, VLAN_PAR_VLAN, REQUIRED, 0, 0, 0,
                                    "The name or VID of the VLAN, or ALL", nullptr};
constexpr utlCmdParamT DISABLE_DEBUG_P{"\003DEBUG", EXACT, 0, TYPE_KEYWORD, VLAN_PAR_DEBUG, REQUIRED, debugModes_f,
                                       0, 0, "Specifies the VLAN debugging mode to be disabled", nullptr};
constexpr utlCmdParamT ENABLE_DEBUG_P{"\003DEBUG", EXACT, 0, TYPE_KEYWORD, VLAN_PAR_DEBUG, REQUIRED, debugModes_f, 0,
                                      0, "Specifies the VLAN debugging mode to be enabled", nullptr};
constexpr utlCmdParamT OUTPUT_P{"\003OUTPUT", EXACT, 0, TYPE_KEYWORD, VLAN_PAR_OUTPUT, REQUIRED, outputs_f, 0, 0,
                                "Specifies that debugging information produced is sent to console", nullptr};
constexpr utlCmdParamT TIMEOUT_P{"\005TIMEOUT", EXACT, 0, TYPE_DECIMAL_OR_KEYWORD, VLAN_PAR_TIMEOUT,
                                 REQUIRED | UTL_CMD_PARAM_MIN | UTL_CMD_PARAM_MAX, timeoutNone_f, 1, 4000000000u,
                                 "Time in seconds when debugging is enabled on the specified VLAN", nullptr};
constexpr utlCmdParamT SHOW_DEBUG_P{"\003DEBUG", EXACT, 0, TYPE_KEYWORD, VLAN_PAR_DEBUG, NO_VALUE, 0, 0, 0,
                                    "Displays debugging information for all Vlans", nullptr};
constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};

constexpr utlCmdParamT addParams_f[] = {VLAN_P,       ADD_PORT_P,     ADD_FRAME_P,  UPLINK_P, NESTEDTYPE_P,
                                        ADD_PROTOCOL_P, ADD_SUBNET_P, MASK_P,       END_P};
constexpr utlCmdParamT createParams_f[] = {VLAN_P, VID_P, PRIVATE_P, NESTED_P, CREATE_PROTOCOL_P, CREATE_SUBNET_P,
                                           MASK_P, END_P};
constexpr utlCmdParamT deleteParams_f[] = {VLAN_P, DELETE_PORT_P, DELETE_PROTOCOL_P, DELETE_SUBNET_P, END_P};
constexpr utlCmdParamT destroyParams_f[] = {VLAN_P, END_P};
constexpr utlCmdParamT setParams_f[] = {VLAN_P, SET_PORT_P, SET_FRAME_P, END_P};
constexpr utlCmdParamT showParams_f[] = {SHOW_VLAN_P, SHOW_PORT_P, SHOW_DEBUG_P, END_P};
constexpr utlCmdParamT disableParams_f[] = {DEBUG_VLAN_P, DISABLE_DEBUG_P, END_P};
constexpr utlCmdParamT enableParams_f[] = {DEBUG_VLAN_P, ENABLE_DEBUG_P, OUTPUT_P, TIMEOUT_P, END_P};

}  // namespace

const utlCmdRecordT vlanCmdAddRecord_g{"ADD VLAN", addParams_f, vlanCmdParamsReset, vlanCmdParamStore, vlanCmdAdd,
                                       nullptr};
const utlCmdRecordT vlanCmdCreateRecord_g{"CREATE VLAN", createParams_f, vlanCmdParamsReset,
                                          vlanCmdCreateParamStore, vlanCmdCreate, nullptr};
const utlCmdRecordT vlanCmdDeleteRecord_g{"DELETE VLAN", deleteParams_f, vlanCmdParamsReset, vlanCmdParamStore,
                                          vlanCmdDelete, nullptr};
const utlCmdRecordT vlanCmdDestroyRecord_g{"DESTROY VLAN", destroyParams_f, vlanCmdParamsReset, vlanCmdParamStore,
                                           vlanCmdDestroy, nullptr};
const utlCmdRecordT vlanCmdSetRecord_g{"SET VLAN", setParams_f, vlanCmdParamsReset, vlanCmdParamStore, vlanCmdSet,
                                       nullptr};
const utlCmdRecordT vlanCmdShowRecord_g{"SHOW VLAN", showParams_f, vlanCmdParamsReset, vlanCmdParamStore,
                                        vlanCmdShow, nullptr};
const utlCmdRecordT vlanCmdDisableRecord_g{"DISABLE VLAN", disableParams_f, vlanCmdParamsReset, vlanCmdParamStore,
                                           vlanCmdDisableDebug, nullptr};
const utlCmdRecordT vlanCmdEnableRecord_g{"ENABLE VLAN", enableParams_f, vlanCmdParamsReset, vlanCmdParamStore,
                                          vlanCmdEnableDebug, nullptr};
