// The SWITCH subtrees of the command tables: the third-level keywords under
// each verb, the command records and their parameter descriptors.
#include "swicmd.h"
#include "swihwf.h"
#include "swistatic.h"
#include "utlparam.h"

namespace {

constexpr uint8_t EXACT = 1;
constexpr uint8_t SWITCH = SWITCH_MODULE_ID;
constexpr uint8_t T_DECIMAL = 0;
constexpr uint8_t T_HEX = 1;
constexpr uint8_t T_STRING = 2;
constexpr uint8_t T_KEYWORD = 9;
constexpr uint8_t T_CUSTOM = 10;
constexpr uint8_t T_DECIMAL_OR_KEYWORD = 13;
constexpr uint8_t T_FLAG = 20;
constexpr uint8_t T_KEYWORD_LIST = 26;
constexpr uint8_t T_BYTE_LIST = 27;
constexpr uint8_t T_RANGE_LIST = 33;
constexpr uint8_t T_QUANTITY_OR_KEYWORD = 44;
constexpr uint32_t RANGE = UTL_CMD_PARAM_MIN | UTL_CMD_PARAM_MAX;
constexpr uint32_t REQUIRED = UTL_CMD_PARAM_VALUE_REQUIRED;
constexpr uint32_t NO_VALUE = UTL_CMD_PARAM_NO_VALUE;
constexpr uint8_t RECORD = UTL_CMD_KIND_RECORD;
constexpr uint8_t PLAIN = UTL_CMD_KIND_HANDLER_END;
constexpr uint8_t VALUE = UTL_CMD_KIND_VALUE_TABLE;
constexpr utlCmdEntryT END{nullptr, 0, 0, 0, 0, nullptr, nullptr};
constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};
constexpr utlKeywordT END_K{nullptr, 0, 0, 0};

constexpr utlKeywordT fdbValues[] = {{"\002HW", EXACT, 0, 1}, {"\002SW", EXACT, 0, 2}, END_K};
constexpr utlKeywordT statusValues[] = {{"\003STATIC", EXACT, 0, 1}, {"\002DYNAMIC", EXACT, 0, 0}, END_K};
constexpr utlKeywordT linkValues[] = {
    {"\003ENABLE", EXACT, 0, SWITCH_LINK_MODE_ENABLE}, {"\003DISABLE", EXACT, 0, SWITCH_LINK_MODE_DISABLE}, END_K};
constexpr utlKeywordT noneValues[] = {{"\004NONE", EXACT, 0, SWITCH_CMD_OFF}, END_K};
constexpr utlKeywordT offValues[] = {{"\003OFF", EXACT, 0, SWITCH_CMD_OFF}, END_K};
constexpr utlKeywordT onOffValues[] = {{"\002ON", EXACT, 0, 1}, {"\003OFF", EXACT, 0, 0}, END_K};
constexpr utlKeywordT dlfValues[] = {{"\004NONE", EXACT, 0, 0}, END_K};
constexpr utlKeywordT enhancedValues[] = {
    {"\004NONE", EXACT, 0, 0}, {"\004QOSCOUNTERS", EXACT, 0, 1}, {"\004NEXTHOP", EXACT, 0, 2}, END_K};
constexpr utlKeywordT hashValues[] = {{"\002L2", EXACT, 0, 1}, {"\002L3", EXACT, 0, 2}, {"\002L4", EXACT, 0, 4}, END_K};
constexpr utlKeywordT debugValues[] = {
    {"\003DMA", EXACT, 0, 4},       {"\003QOS", EXACT, 0, 8}, {"\003PHY", EXACT, 0, 32},
    {"\003EXTENDED", EXACT, 0, 64}, {"\003PCI", EXACT, 0, 2048}, {"\003ALL", EXACT, 0, 6655},
    END_K};
constexpr utlKeywordT outputValues[] = {{"\003CONSOLE", EXACT, 0, SWITCH_CONSOLE}, END_K};
constexpr utlKeywordT timeoutValues[] = {{"\004NONE", EXACT, 0, 0}, END_K};
constexpr utlKeywordT actionValues[] = {
    {"\003DISCARD", EXACT, 0, SWITCH_STATIC_DISCARD}, {"\003FORWARD", EXACT, 0, SWITCH_STATIC_FORWARD}, END_K};
constexpr utlKeywordT tableValues[] = {
    {"\003MACADDR", EXACT, 0, 1},     {"\004MACFULL", EXACT, 0, 19},      {"\002L2MULTICAST", EXACT, 0, 2},
    {"\002PORT", EXACT, 0, 3},        {"\004VLAN", EXACT, 0, 4},          {"\003TRUNKING", EXACT, 0, 5},
    {"\005CLASSIFIER", EXACT, 0, 6},  {"\003TRAFFICCOND", EXACT, 0, 7},   {"\003PCL", EXACT, 0, 8},
    {"\004PCLACTION", EXACT, 0, 26},  {"\004PCLPROFILE", EXACT, 0, 27},   {"\004COSMARKING", EXACT, 0, 9},
    {"\002IP", EXACT, 0, 10},         {"\004IPSW", EXACT, 0, 21},         {"\005IPSWCOUNT", EXACT, 0, 22},
    {"\002NH", EXACT, 0, 11},         {"\004NHSW", EXACT, 0, 23},         {"\005NHSWCOUNT", EXACT, 0, 24},
    {"\003IPMULTI", EXACT, 0, 12},    {"\004IPMSW", EXACT, 0, 25},        {"\004MCLINKLIST", EXACT, 0, 13},
    {"\003STPGROUP", EXACT, 0, 14},   {"\003INTERFACE", EXACT, 0, 15},    {"\003OUTLIF", EXACT, 0, 16},
    {"\003MEMORY", EXACT, 0, 17},     {"\004COSREMARKING", EXACT, 0, 18}, {"\003FDB", EXACT, 0, 20},
    END_K};
constexpr utlKeywordT swTableValues[] = {END_K};
constexpr utlKeywordT hwfActionValues[] = {
    {"\003FORWARD", EXACT, 0, SWITCH_HWF_FORWARD}, {"\003DISCARD", EXACT, 0, SWITCH_HWF_DISCARD},
    {"\003COPY", EXACT, 0, SWITCH_HWF_COPY},       {"\004SETL2QOS", EXACT, 0, SWITCH_HWF_SETL2QOS}, END_K};
constexpr utlCmdQuantityArgT dlfLimits{{0, 100, 95300}, dlfValues};
constexpr utlCmdQuantityArgT bcLimits{{0, 100, 95300}, dlfValues};
}  // namespace

const utlKeywordT switchCmdSpeedValues_g[] = {
    {"\004AUTONEGOTIATE", EXACT, 0, 0}, {"\00610MHALF", EXACT, 0, 2},      {"\00510MFULL", EXACT, 0, 3},
    {"\007100MHALF", EXACT, 0, 4},      {"\006100MFULL", EXACT, 0, 5},     {"\0101000MHALF", EXACT, 0, 8},
    {"\0061000MFULL", EXACT, 0, 9},     {"\00610MHAUTO", EXACT, 0, 130},   {"\00510MFAUTO", EXACT, 0, 131},
    {"\00610MAUTO", EXACT, 0, 194},     {"\007100MHAUTO", EXACT, 0, 132},  {"\006100MFAUTO", EXACT, 0, 133},
    {"\006100MAUTO", EXACT, 0, 196},    {"\0101000MHAUTO", EXACT, 0, 136}, {"\0071000MFAUTO", EXACT, 0, 137},
    END_K};

namespace {

constexpr const utlKeywordT *speedValues = switchCmdSpeedValues_g;
constexpr utlKeywordT modeValues[] = {
    {"\004AUTONEGOTIATE", EXACT, 0, 3}, {"\004MASTER", EXACT, 0, 1}, {"\003SLAVE", EXACT, 0, 2}, END_K};
constexpr utlKeywordT polarityValues[] = {{"\004MDIX", EXACT, 0, 1}, {"\003MDI", EXACT, 0, 2}, END_K};
constexpr utlKeywordT acceptableValues[] = {{"\003ALL", EXACT, 0, 1}, {"\004VLAN", EXACT, 0, 2}, END_K};
constexpr utlKeywordT learnValues[] = {{"\004NONE", EXACT, 0, 0}, END_K};
constexpr utlKeywordT onOffPortValues[] = {{"\003OFF", EXACT, 0, 0}, {"\002ON", EXACT, 0, 1}, END_K};
constexpr utlKeywordT intrusionValues[] = {
    {"\003DISCARD", EXACT, 0, 1}, {"\002TRAP", EXACT, 0, 2}, {"\004DISABLE", EXACT, 0, 3}, END_K};
constexpr utlKeywordT portMirrorValues[] = {
    {"\004NONE", EXACT, 0, 0}, {"\002RX", EXACT, 0, 1}, {"\002TX", EXACT, 0, 2}, {"\004BOTH", EXACT, 0, 3}, END_K};
constexpr utlKeywordT trunkSpeedValues[] = {
    {"\00310M", EXACT, 0, 1}, {"\004100M", EXACT, 0, 2}, {"\0051000M", EXACT, 0, 3}, {"\00310G", EXACT, 0, 4}, END_K};
constexpr utlKeywordT thrashActionValues[] = {
    {"\002LEARNDISABLE", EXACT, 0, 1}, {"\005LINKDOWN", EXACT, 0, 4},    {"\004NONE", EXACT, 0, 0},
    {"\002PORTDISABLE", EXACT, 0, 2},  {"\004VLANDISABLE", EXACT, 0, 3}, END_K};
constexpr utlKeywordT egressLimitValues[] = {{"\003DEFAULT", EXACT, 0, 0}, {"\004NONE", EXACT, 0, 0}, END_K};
constexpr utlKeywordT multicastModeValues[] = {
    {"\001A", EXACT, 0, 0}, {"\001B", EXACT, 0, 1}, {"\001C", EXACT, 0, 2}, END_K};
constexpr utlKeywordT flowValues[] = {{"\003JAMMING", EXACT, 0, 1}, {"\003PAUSE", EXACT, 0, 2}, END_K};

constexpr utlCmdParamT param(const char *keyword, uint8_t type, uint8_t id, uint32_t flags,
                             utlCmdParamArgT arg = {}, uint32_t min = 0, uint32_t max = 0,
                             const char *help = nullptr)
{
    return utlCmdParamT{keyword, EXACT, 0, type, id, flags, arg, min, max, help, nullptr};
}

constexpr utlCmdParamT PORT_P = param("\002PORT", T_CUSTOM, SWITCH_P_PORT, REQUIRED, switchCmdPortListParse);
constexpr utlCmdParamT PORT_OPT_P = param("\002PORT", T_CUSTOM, SWITCH_P_PORT, 0, switchCmdPortListParse);
constexpr utlCmdParamT ONE_PORT_P = param("\002PORT", T_CUSTOM, SWITCH_P_FILTER_PORT, REQUIRED,
                                          switchCmdMirrorPortParse);
constexpr utlCmdParamT AGEINGTIMER_P = param("\003AGEINGTIMER", T_DECIMAL, SWITCH_P_AGEINGTIMER, RANGE | REQUIRED,
                                             {}, 10, 630);
constexpr utlCmdParamT LINK_P = param("\003LINK", T_KEYWORD, SWITCH_P_LINK, REQUIRED, linkValues);
constexpr utlCmdParamT FDB_P = param("\003FDB", T_KEYWORD, SWITCH_P_FDB, 0, fdbValues);
constexpr utlCmdParamT VLAN_P = param("\004VLAN", T_STRING, SWITCH_P_VLAN, REQUIRED);
constexpr utlCmdParamT ADDRESS_P = param("\001ADDRESS", T_CUSTOM, SWITCH_P_ADDRESS, REQUIRED, switchCmdMacParse);
constexpr utlCmdParamT DESTADDRESS_P = param("\004DESTADDRESS", T_CUSTOM, SWITCH_P_ADDRESS, REQUIRED,
                                             switchCmdMacParse);
constexpr utlCmdParamT STATUS_P = param("\003STATUS", T_KEYWORD, SWITCH_P_STATUS, REQUIRED, statusValues);
constexpr utlCmdParamT COUNTER_P = param("\003COUNTER", T_STRING, SWITCH_P_COUNTER, 0);
constexpr utlCmdParamT INSTANCE_P = param("\004INSTANCE", T_DECIMAL, SWITCH_P_INSTANCE, REQUIRED);
constexpr utlCmdParamT INSTANCE_3_P = param("\004INSTANCE", T_DECIMAL, SWITCH_P_INSTANCE, RANGE | REQUIRED, {}, 0,
                                            SWITCH_INST_MAX - 1);
constexpr utlCmdParamT CPUTXPRIORITY_P = param("\006CPUTXPRIORITYOVERRIDE", T_DECIMAL_OR_KEYWORD,
                                               SWITCH_P_CPUTXPRIORITY, RANGE | REQUIRED, noneValues, 0, 7);
constexpr utlCmdParamT CPUTXQUEUE_P = param("\006CPUTXQUEUEOVERRIDE", T_DECIMAL_OR_KEYWORD, SWITCH_P_CPUTXQUEUE,
                                            RANGE | REQUIRED, noneValues, 0, 7);
constexpr utlCmdParamT HWLEARNDELAY_P = param("\003HWLEARNDELAY", T_DECIMAL_OR_KEYWORD, SWITCH_P_HWLEARNDELAY,
                                              RANGE | REQUIRED, offValues, 0, 100000);
constexpr utlCmdParamT HWROUTEUPDATE_P = param("\003HWROUTEUPDATE", T_DECIMAL, SWITCH_P_HWROUTEUPDATE,
                                               RANGE | REQUIRED, {}, 1, 4000000);
constexpr utlCmdParamT JUMBO_P = param("\002JUMBO", T_KEYWORD, SWITCH_P_JUMBO, REQUIRED, onOffValues);
constexpr utlCmdParamT DLFLIMIT_P = param("\004DLFLIMIT", T_QUANTITY_OR_KEYWORD, SWITCH_P_DLFLIMIT, REQUIRED,
                                          &dlfLimits);
constexpr utlCmdParamT NESTEDTPID_P = param("\004NESTEDTPID", T_CUSTOM, SWITCH_P_NESTEDTPID, REQUIRED,
                                            switchCmdNestedTpidParse);
constexpr utlCmdParamT ENHANCEDMODE_P = param("\003ENHANCEDMODE", T_KEYWORD, SWITCH_P_ENHANCEDMODE, REQUIRED,
                                              enhancedValues);
constexpr utlCmdParamT THRASHLIMIT_P = param("\007THRASHLIMIT", T_DECIMAL, SWITCH_P_THRASHLIMIT, RANGE | REQUIRED,
                                             {}, 5, 255);
constexpr utlCmdParamT MIRROR_SET_P = param("\004MIRROR", T_CUSTOM, SWITCH_P_MIRROR, REQUIRED,
                                            switchCmdMirrorPortParse);
constexpr utlCmdParamT MIRROR_FLAG_P = param("\004MIRROR", T_FLAG, SWITCH_P_MIRROR, NO_VALUE);
constexpr utlCmdParamT HASH_P = param("\004HASH", T_KEYWORD_LIST, SWITCH_P_HASH, 0, hashValues);
constexpr utlCmdParamT BIST_P = param("\004BIST", T_FLAG, SWITCH_P_BIST, NO_VALUE);
constexpr utlCmdParamT FULL_P = param("\003FULL", T_FLAG, SWITCH_P_FULL, NO_VALUE);
constexpr utlCmdParamT DEBUG_P = param("\003DEBUG", T_KEYWORD, SWITCH_P_DEBUG, REQUIRED, debugValues);
constexpr utlCmdParamT TRACE_P = param("\003TRACE", T_STRING, SWITCH_P_TRACE, 0);
constexpr utlCmdParamT DEPTH_P = param("\005DEPTH", T_DECIMAL, SWITCH_P_DEPTH, RANGE | REQUIRED, {}, 0, 8);
constexpr utlCmdParamT OUTPUT_P = param("\003OUTPUT", T_KEYWORD, SWITCH_P_OUTPUT, REQUIRED, outputValues);
constexpr utlCmdParamT TIMEOUT_P = param("\005TIMEOUT", T_DECIMAL_OR_KEYWORD, SWITCH_P_TIMEOUT, RANGE | REQUIRED,
                                         timeoutValues, 1, 4000000000u);
constexpr utlCmdParamT PERSISTENT_P = param("\003PERSISTENT", T_FLAG, SWITCH_P_PERSISTENT, NO_VALUE);
constexpr utlCmdParamT REGISTER_P = param("\003REGISTER", T_STRING, SWITCH_P_REGISTER, 0);
constexpr utlCmdParamT REGVALUE_P = param("\003VALUE", T_HEX, SWITCH_P_REGVALUE, REQUIRED);
constexpr utlCmdParamT TABLE_P = param("\002TABLE", T_KEYWORD, SWITCH_P_TABLE, REQUIRED, tableValues);
constexpr utlCmdParamT SWTABLE_P = param("\002SWTABLE", T_KEYWORD, SWITCH_P_SWTABLE, REQUIRED, swTableValues);
constexpr utlCmdParamT ENTRY_P = param("\003ENTRY", T_DECIMAL, SWITCH_P_ENTRY, REQUIRED);
constexpr utlCmdParamT ENTRY_ADD_P = param("\003ENTRY", T_DECIMAL, SWITCH_P_ENTRY, RANGE | REQUIRED, {}, 0,
                                           SWITCH_CMD_ENTRIES - 1);
constexpr utlCmdParamT ENTRY_LIST_P = param("\003ENTRY", T_RANGE_LIST, SWITCH_P_ENTRY, REQUIRED);
constexpr utlCmdParamT NUMBER_P = param("\003NUMBER", T_DECIMAL, SWITCH_P_NUMBER, REQUIRED);
constexpr utlCmdParamT INTMEMORY_P = param("\004INTMEMORY", T_HEX, SWITCH_P_INTMEMORY, REQUIRED);
constexpr utlCmdParamT FILTER_P = param("\003FILTER", T_FLAG, SWITCH_P_FILTER, NO_VALUE);
constexpr utlCmdParamT ACTION_P = param("\002ACTION", T_KEYWORD, SWITCH_P_ACTION, REQUIRED, actionValues);
constexpr utlCmdParamT LEARN_P = param("\004LEARN", T_FLAG, SWITCH_P_LEARN, NO_VALUE);

constexpr utlCmdParamT DESCRIPTION_P = param("\004DESCRIPTION", T_STRING, SWITCH_P_DESCRIPTION, 0);
constexpr utlCmdParamT SPEED_P = param("\002SPEED", T_KEYWORD, SWITCH_P_SPEED, REQUIRED, speedValues);
constexpr utlCmdParamT MODE_P = param("\003MODE", T_KEYWORD, SWITCH_P_MODE, REQUIRED, modeValues);
constexpr utlCmdParamT POLARITY_P = param("\003POLARITY", T_KEYWORD, SWITCH_P_POLARITY, REQUIRED, polarityValues);
constexpr utlCmdParamT ACCEPTABLE_P = param("\003ACCEPTABLE", T_KEYWORD, SWITCH_P_ACCEPTABLE, REQUIRED,
                                            acceptableValues);
constexpr utlCmdParamT LEARNLIMIT_P = param("\004LEARN", T_DECIMAL_OR_KEYWORD, SWITCH_P_LEARNLIMIT,
                                            RANGE | REQUIRED, learnValues, 0, 256);
constexpr utlCmdParamT RELEARN_P = param("\003RELEARN", T_KEYWORD, SWITCH_P_RELEARN, REQUIRED, onOffPortValues);
constexpr utlCmdParamT INTRUSION_P = param("\004INTRUSIONACTION", T_KEYWORD, SWITCH_P_INTRUSIONACTION, REQUIRED,
                                           intrusionValues);
constexpr utlCmdParamT PORT_THRASHLIMIT_P = param("\007THRASHLIMIT", T_DECIMAL_OR_KEYWORD, SWITCH_P_PORT_THRASHLIMIT,
                                                  RANGE | REQUIRED, learnValues, 5, 65536, "Deprecated parameter");
constexpr utlCmdParamT THRASHREFILL_P = param("\007THRASHREFILL", T_DECIMAL, SWITCH_P_THRASHREFILL, RANGE | REQUIRED,
                                              {}, 4, 65536, "Deprecated parameter");
constexpr utlCmdParamT THRASHTIMEOUT_P =
    param("\007THRASHTIMEOUT", T_DECIMAL_OR_KEYWORD, SWITCH_P_THRASHTIMEOUT, RANGE | REQUIRED, learnValues, 1, 86400,
          "Time(secs) that a port remains disabled after thrashing detected");
constexpr utlCmdParamT PORT_MIRROR_P = param("\004MIRROR", T_KEYWORD, SWITCH_P_PORT_MIRROR, REQUIRED,
                                             portMirrorValues);
constexpr utlCmdParamT VLANSTATUSTRAP_P =
    param("\007VLANSTATUSTRAP", T_KEYWORD, SWITCH_P_VLANSTATUSTRAP, REQUIRED, onOffPortValues,
          0, 0, "Whether a trap is generated when port enabled/disabled for a VLAN");
constexpr utlCmdParamT LOOPBACK_P = param("\002LOOPBACK", T_KEYWORD, SWITCH_P_LOOPBACK, REQUIRED, onOffPortValues);
constexpr utlCmdParamT BCLIMIT_P = param("\003BCLIMIT", T_QUANTITY_OR_KEYWORD, SWITCH_P_BCLIMIT, REQUIRED,
                                         &bcLimits);
constexpr utlCmdParamT FLOW_P = param("\003FLOW", T_KEYWORD_LIST, SWITCH_P_FLOW, REQUIRED, flowValues);
constexpr utlCmdParamT AUTOMDI_P = param("\004AUTOMDI", T_FLAG, SWITCH_P_AUTOMDI, NO_VALUE);
constexpr utlCmdParamT EGRESSQUEUE_P = param("\003EGRESSQUEUE", T_BYTE_LIST, SWITCH_P_EGRESSQUEUE, REQUIRED);
constexpr utlCmdParamT TRUNK_P = param("\002TRUNK", T_STRING, SWITCH_P_TRUNK, REQUIRED);
constexpr utlCmdParamT TRUNK_OPT_P = param("\002TRUNK", T_STRING, SWITCH_P_TRUNK, 0);
constexpr utlCmdParamT TRUNK_SPEED_P = param("\002SPEED", T_KEYWORD, SWITCH_P_TRUNK_SPEED, REQUIRED,
                                             trunkSpeedValues);
constexpr utlCmdParamT TRUNK_THRASHACTION_P = param("\007THRASHACTION", T_KEYWORD, SWITCH_P_THRASHACTION, REQUIRED,
                                                    thrashActionValues, 0, 0,
                                                    "Action to take when trunk is thrashing");
constexpr utlCmdParamT TRUNK_THRASHTIMEOUT_P =
    param("\007THRASHTIMEOUT", T_DECIMAL_OR_KEYWORD, SWITCH_P_THRASHTIMEOUT, RANGE | REQUIRED, learnValues, 1, 86400,
          "Time(secs) that a trunk remains disabled after thrashing detected");
constexpr utlCmdParamT PORT_THRASHACTION_P = param("\007THRASHACTION", T_KEYWORD, SWITCH_P_THRASHACTION, REQUIRED,
                                                   thrashActionValues, 0, 0, "Action to take when port is thrashing");
constexpr utlCmdParamT INFILTERING_P = param("\006INFILTERING", T_KEYWORD, SWITCH_P_INFILTERING, REQUIRED,
                                             onOffPortValues);
constexpr utlCmdParamT EGRESSLIMIT_P = param("\003EGRESSLIMIT", T_DECIMAL_OR_KEYWORD, SWITCH_P_EGRESSLIMIT,
                                             RANGE | REQUIRED, egressLimitValues, 1, 10000000);
constexpr utlCmdParamT MULTICASTMODE_P = param("\004MULTICASTMODE", T_KEYWORD, SWITCH_P_MULTICASTMODE, REQUIRED,
                                               multicastModeValues);
constexpr utlCmdParamT COUNTER_FLAG_P = param("\003COUNTER", T_FLAG, SWITCH_P_COUNTER, NO_VALUE);

constexpr utlCmdParamT HWFILTER_P = param("\003HWFILTER", T_DECIMAL, SWITCH_P_HWFILTER, RANGE, {}, 1, 1024);
constexpr utlCmdParamT HWFILTER_LIST_P = param("\003HWFILTER", T_RANGE_LIST, SWITCH_P_HWFILTER_LIST, REQUIRED);
constexpr utlCmdParamT HWFILTER_LIST_OPT_P = param("\003HWFILTER", T_RANGE_LIST, SWITCH_P_HWFILTER_LIST, 0);
constexpr utlCmdParamT CLASSIFIER_P = param("\005CLASSIFIER", T_DECIMAL, SWITCH_P_CLASSIFIER, REQUIRED);
// Only the first number of the list is used.
constexpr utlCmdParamT CLASSIFIER_LIST_P = param("\005CLASSIFIER", T_RANGE_LIST, SWITCH_P_CLASSIFIER, REQUIRED);
constexpr utlCmdParamT HWF_ACTION_P = param("\002ACTION", T_KEYWORD_LIST, SWITCH_P_HWF_ACTION, REQUIRED,
                                            hwfActionValues);
constexpr utlCmdParamT L2QOSQUEUE_P = param("\004L2QOSQUEUE", T_DECIMAL, SWITCH_P_L2QOSQUEUE, RANGE | REQUIRED, {},
                                            0, 7);
constexpr utlCmdParamT PRIORITY_P = param("\004PRIORITY", T_DECIMAL, SWITCH_P_PRIORITY, RANGE | REQUIRED, {}, 0, 7);
constexpr utlCmdParamT BANDWIDTHCLASS_P = param("\004BANDWIDTHCLASS", T_DECIMAL, SWITCH_P_BANDWIDTHCLASS,
                                                RANGE | REQUIRED, {}, 1, 3);

constexpr utlCmdParamT ageingParams[] = {AGEINGTIMER_P, END_P};
constexpr utlCmdParamT VLAN_OPT_P = param("\004VLAN", T_STRING, SWITCH_P_VLAN, 0);
constexpr utlCmdParamT enablePortParams[] = {PORT_P, FLOW_P, AUTOMDI_P, EGRESSQUEUE_P, VLAN_OPT_P, END_P};
constexpr utlCmdParamT disablePortParams[] = {PORT_P, FLOW_P, AUTOMDI_P, EGRESSQUEUE_P, LINK_P, VLAN_OPT_P, END_P};
constexpr utlCmdParamT setPortParams[] = {
    PORT_P,        BCLIMIT_P,        LEARNLIMIT_P,   RELEARN_P,     INTRUSION_P,   PORT_THRASHLIMIT_P,
    THRASHREFILL_P, PORT_THRASHACTION_P, THRASHTIMEOUT_P, PORT_MIRROR_P, SPEED_P, MODE_P, POLARITY_P,
    EGRESSLIMIT_P, ACCEPTABLE_P,     DESCRIPTION_P,  INFILTERING_P, MULTICASTMODE_P, LOOPBACK_P,
    VLANSTATUSTRAP_P, END_P};
constexpr utlCmdParamT resetPortParams[] = {PORT_P, COUNTER_FLAG_P, END_P};
constexpr utlCmdParamT createTrunkParams[] = {TRUNK_P, PORT_P, TRUNK_SPEED_P, TRUNK_THRASHACTION_P,
                                              TRUNK_THRASHTIMEOUT_P, END_P};
constexpr utlCmdParamT setTrunkParams[] = {TRUNK_P, TRUNK_SPEED_P, TRUNK_THRASHACTION_P, TRUNK_THRASHTIMEOUT_P, END_P};
constexpr utlCmdParamT trunkPortsParams[] = {TRUNK_P, PORT_OPT_P, END_P};
constexpr utlCmdParamT trunkParams[] = {TRUNK_P, END_P};
constexpr utlCmdParamT showTrunkParams[] = {TRUNK_OPT_P, END_P};
constexpr utlCmdParamT showFdbParams[] = {FDB_P, VLAN_P, ADDRESS_P, PORT_OPT_P, STATUS_P, END_P};
constexpr utlCmdParamT showCounterParams[] = {COUNTER_P, INSTANCE_P, END_P};
constexpr utlCmdParamT cpuTxPriorityParams[] = {CPUTXPRIORITY_P, END_P};
constexpr utlCmdParamT cpuTxQueueParams[] = {CPUTXQUEUE_P, END_P};
constexpr utlCmdParamT hwLearnDelayParams[] = {HWLEARNDELAY_P, END_P};
constexpr utlCmdParamT hwRouteUpdateParams[] = {HWROUTEUPDATE_P, END_P};
constexpr utlCmdParamT jumboParams[] = {JUMBO_P, END_P};
constexpr utlCmdParamT dlfLimitParams[] = {DLFLIMIT_P, END_P};
constexpr utlCmdParamT nestedTpidParams[] = {NESTEDTPID_P, END_P};
constexpr utlCmdParamT enhancedModeParams[] = {ENHANCEDMODE_P, END_P};
constexpr utlCmdParamT thrashLimitParams[] = {THRASHLIMIT_P, END_P};
constexpr utlCmdParamT mirrorSetParams[] = {MIRROR_SET_P, END_P};
constexpr utlCmdParamT hashParams[] = {HASH_P, END_P};
constexpr utlCmdParamT bistParams[] = {BIST_P, INSTANCE_3_P, FULL_P, END_P};
constexpr utlCmdParamT enableDebugParams[] = {DEBUG_P,  TRACE_P,   DEPTH_P,      PORT_P,
                                              OUTPUT_P, TIMEOUT_P, PERSISTENT_P, END_P};
constexpr utlCmdParamT disableDebugParams[] = {DEBUG_P, PORT_P, PERSISTENT_P, END_P};
constexpr utlCmdParamT setRegisterParams[] = {REGISTER_P, REGVALUE_P, INSTANCE_3_P, END_P};
constexpr utlCmdParamT mirrorFlagParams[] = {MIRROR_FLAG_P, END_P};
constexpr utlCmdParamT addFilterParams[] = {FILTER_P,   ENTRY_ADD_P, DESTADDRESS_P, VLAN_P,
                                            ONE_PORT_P, ACTION_P,    LEARN_P,       END_P};
constexpr utlCmdParamT deleteFilterParams[] = {FILTER_P, ENTRY_LIST_P, ONE_PORT_P, END_P};
constexpr utlCmdParamT showFilterParams[] = {FILTER_P,   ENTRY_LIST_P, VLAN_P, DESTADDRESS_P,
                                             PORT_OPT_P, ACTION_P,     END_P};
constexpr utlCmdParamT addHwFilterParams[] = {HWFILTER_P,   CLASSIFIER_P, HWF_ACTION_P,    L2QOSQUEUE_P,
                                              PRIORITY_P,   BANDWIDTHCLASS_P, END_P};
constexpr utlCmdParamT deleteHwFilterParams[] = {HWFILTER_LIST_P, END_P};
constexpr utlCmdParamT showHwFilterParams[] = {HWFILTER_LIST_OPT_P, CLASSIFIER_LIST_P, END_P};
constexpr utlCmdParamT showBistParams[] = {BIST_P, END_P};
constexpr utlCmdParamT showRegisterParams[] = {REGISTER_P, INSTANCE_P, END_P};
constexpr utlCmdParamT showTableParams[] = {TABLE_P, INSTANCE_P, ENTRY_P, NUMBER_P, INTMEMORY_P, END_P};
constexpr utlCmdParamT showSwTableParams[] = {SWTABLE_P, ENTRY_P, INSTANCE_P, END_P};

#define SWITCH_RECORD(name, verb, params, handler) \
    constexpr utlCmdRecordT name{verb, params, switchCmdParamsBegin, switchCmdParamStore, handler, nullptr}
#define SWITCH_ENTRY_RECORD(name, verb, params, handler) \
    constexpr utlCmdRecordT name{verb, params, switchCmdParamsBegin, switchCmdFilterEntryParamStore, handler, nullptr}

SWITCH_RECORD(setAgeingRecord, "SET SWITCH", ageingParams, switchCmdSetAgeingTimer);
SWITCH_RECORD(setCpuTxPriorityRecord, "SET SWITCH", cpuTxPriorityParams, switchCmdSetCpuTxPriority);
SWITCH_RECORD(setCpuTxQueueRecord, "SET SWITCH", cpuTxQueueParams, switchCmdSetCpuTxQueue);
SWITCH_RECORD(setHwLearnDelayRecord, "SET SWITCH", hwLearnDelayParams, switchCmdSetHwLearnDelay);
SWITCH_RECORD(setHwRouteUpdateRecord, "SET SWITCH", hwRouteUpdateParams, switchCmdSetHwRouteUpdate);
SWITCH_RECORD(setJumboRecord, "SET SWITCH", jumboParams, switchCmdSetJumbo);
SWITCH_RECORD(setDlfLimitRecord, "SET SWITCH", dlfLimitParams, switchCmdSetDlfLimit);
SWITCH_RECORD(setNestedTpidRecord, "SET SWITCH", nestedTpidParams, switchCmdSetNestedTpid);
SWITCH_RECORD(setEnhancedModeRecord, "SET SWITCH", enhancedModeParams, switchCmdSetEnhancedMode);
SWITCH_RECORD(setThrashLimitRecord, "SET SWITCH", thrashLimitParams, switchCmdSetThrashLimit);
SWITCH_RECORD(setRegisterRecord, "SET SWITCH", setRegisterParams, switchCmdSetRegister);
SWITCH_RECORD(enableHashRecord, "ENABLE SWITCH", hashParams, switchCmdEnableHash);
SWITCH_RECORD(disableHashRecord, "DISABLE SWITCH", hashParams, switchCmdDisableHash);
SWITCH_RECORD(enableBistRecord, "ENABLE SWITCH", bistParams, switchCmdEnableBist);
SWITCH_RECORD(enableDebugRecord, "ENABLE SWITCH", enableDebugParams, switchCmdEnableDebug);
SWITCH_RECORD(disableDebugRecord, "DISABLE SWITCH", disableDebugParams, switchCmdDisableDebug);
SWITCH_RECORD(enablePortRecord, "ENABLE SWITCH", enablePortParams, switchCmdEnablePort);
SWITCH_RECORD(setPortRecord, "SET SWITCH", setPortParams, switchCmdSetPort);
SWITCH_RECORD(resetPortRecord, "RESET SWITCH", resetPortParams, switchCmdResetPort);
SWITCH_RECORD(disablePortRecord, "DISABLE SWITCH", disablePortParams, switchCmdDisablePort);
SWITCH_RECORD(showFdbRecord, "SHOW SWITCH", showFdbParams, switchCmdShowFdb);
SWITCH_RECORD(showCounterRecord, "SHOW SWITCH", showCounterParams, switchCmdShowCounter);
SWITCH_RECORD(showBistRecord, "SHOW SWITCH", showBistParams, switchCmdShowBist);
SWITCH_RECORD(showRegisterRecord, "SHOW SWITCH", showRegisterParams, switchCmdShowRegister);
SWITCH_RECORD(showTableRecord, "SHOW SWITCH", showTableParams, switchCmdShowTable);
SWITCH_RECORD(showSwTableRecord, "SHOW SWITCH", showSwTableParams, switchCmdShowSwTable);

SWITCH_RECORD(createTrunkRecord, "CREATE SWITCH", createTrunkParams, switchCmdCreateTrunk);
SWITCH_RECORD(setTrunkRecord, "SET SWITCH", setTrunkParams, switchCmdSetTrunk);
SWITCH_RECORD(addTrunkRecord, "ADD SWITCH", trunkPortsParams, switchCmdAddTrunk);
SWITCH_RECORD(deleteTrunkRecord, "DELETE SWITCH", trunkPortsParams, switchCmdDeleteTrunk);
SWITCH_RECORD(destroyTrunkRecord, "DESTROY SWITCH", trunkParams, switchCmdDestroyTrunk);
SWITCH_RECORD(showTrunkRecord, "SHOW SWITCH", showTrunkParams, switchCmdShowTrunk);
SWITCH_RECORD(setMirrorRecord, "SET SWITCH", mirrorSetParams, switchCmdSetMirror);
SWITCH_RECORD(enableMirrorRecord, "ENABLE SWITCH", mirrorFlagParams, switchCmdEnableMirror);
SWITCH_RECORD(disableMirrorRecord, "DISABLE SWITCH", mirrorFlagParams, switchCmdDisableMirror);
SWITCH_RECORD(addFilterRecord, "ADD SWITCH", addFilterParams, switchCmdAddFilter);
SWITCH_ENTRY_RECORD(deleteFilterRecord, "DELETE SWITCH", deleteFilterParams, switchCmdDeleteFilter);
SWITCH_ENTRY_RECORD(showFilterRecord, "SHOW SWITCH", showFilterParams, switchCmdShowFilter);
SWITCH_RECORD(addHwFilterRecord, "ADD SWITCH", addHwFilterParams, switchCmdAddHwFilter);
SWITCH_RECORD(deleteHwFilterRecord, "DELETE SWITCH", deleteHwFilterParams, switchCmdDeleteHwFilter);
SWITCH_RECORD(showHwFilterRecord, "SHOW SWITCH", showHwFilterParams, switchCmdShowHwFilter);

#undef SWITCH_RECORD
#undef SWITCH_ENTRY_RECORD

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
    {"\003COUNTER", EXACT, 0x00, PLAIN, SWITCH, "Display the counters of the ports",
     afterPort<switchCmdShowPortCounter>},
    {"\004INTRUSION", EXACT, 0x00, PLAIN, SWITCH, "Display the intrusions of the ports",
     afterPort<switchCmdShowPortIntrusion>},
    {"\000", EXACT, 0x00, PLAIN, SWITCH, nullptr, afterPort<switchCmdShowPort>},
    END,
};
constexpr utlCmdValueTableT showPortValues{"SHOW SWITCH", &PORT_OPT_P, switchCmdPortParamsBegin, showPortTable};

// ACTIVATE SWITCH PORT=list, then AUTONEGOTIATE or LOCK.
constexpr utlCmdEntryT activatePortTable[] = {
    {"\004AUTONEGOTIATE", EXACT, 0x00, PLAIN, SWITCH, "Restart autonegotiation on the ports",
     afterPort<switchCmdActivatePortAutoneg>},
    {"\004LOCK", EXACT, 0x00, PLAIN, SWITCH, "Lock learning on the ports", afterPort<switchCmdActivatePortLock>},
    END,
};
constexpr utlCmdValueTableT activatePortValues{"ACTIVATE SWITCH", &PORT_P, switchCmdPortParamsBegin,
                                               activatePortTable};

}  // namespace

const utlCmdEntryT switchCmdActivateTable_g[] = {
    {"\002PORT", EXACT, 0x02, VALUE, SWITCH, "Start autonegotiation or lock learning on ports", &activatePortValues},
    END,
};

const utlCmdEntryT switchCmdAddTable_g[] = {
    {"\003FILTER", EXACT, 0x02, RECORD, SWITCH, "Add a static filter entry to a port", &addFilterRecord},
    {"\002TRUNK", EXACT, 0x02, RECORD, SWITCH, "Add ports to a trunk group", &addTrunkRecord},
    {"\003HWFILTER", EXACT, 0x02, RECORD, SWITCH, "Add a classifier rule to a hardware filter", &addHwFilterRecord},
    END,
};

const utlCmdEntryT switchCmdCreateTable_g[] = {
    {"\002TRUNK", EXACT, 0x02, RECORD, SWITCH, "Create a trunk group", &createTrunkRecord},
    END,
};

const utlCmdEntryT switchCmdDeleteTable_g[] = {
    {"\003FILTER", EXACT, 0x02, RECORD, SWITCH, "Delete static filter entries from a port", &deleteFilterRecord},
    {"\002TRUNK", EXACT, 0x02, RECORD, SWITCH, "Delete ports from a trunk group", &deleteTrunkRecord},
    {"\003HWFILTER", EXACT, 0x02, RECORD, SWITCH, "Delete hardware filters", &deleteHwFilterRecord},
    END,
};

const utlCmdEntryT switchCmdDestroyTable_g[] = {
    {"\002TRUNK", EXACT, 0x02, RECORD, SWITCH, "Destroy a trunk group", &destroyTrunkRecord},
    END,
};

const utlCmdEntryT switchCmdResetTable_g[] = {
    {"\000", EXACT, 0x02, PLAIN, SWITCH, nullptr, plain<switchCmdReset>},
    {"\002PORT", EXACT, 0x02, RECORD, SWITCH, "Reset ports or their counters", &resetPortRecord},
    END,
};

const utlCmdEntryT switchCmdDisableTable_g[] = {
    {"\003AGEINGTIMER", EXACT, 0x02, PLAIN, SWITCH, "Disable ageing of the forwarding database",
     plain<switchCmdDisableAgeingTimer>},
    {"\003DEBUG", EXACT, 0x02, RECORD, SWITCH, "Disable switch debug modes", &disableDebugRecord},
    {"\004HASH", EXACT, 0x02, RECORD, SWITCH, "Disable hashing on layers", &disableHashRecord},
    {"\002LEARNING", EXACT, 0x02, PLAIN, SWITCH, "Disable learning", plain<switchCmdDisableLearning>},
    {"\002MCLIMITING", EXACT, 0x02, PLAIN, SWITCH, "Disable multicast limiting", plain<switchCmdDisableMcLimiting>},
    {"\004MIRROR", EXACT, 0x02, RECORD, SWITCH, "Disable port mirroring", &disableMirrorRecord},
    {"\002PORT", EXACT, 0x02, RECORD, SWITCH, "Disable ports", &disablePortRecord},
    {"\004STPFORWARD", EXACT, 0x02, PLAIN, SWITCH, "Disable the forwarding of STP BPDUs",
     plain<switchCmdDisableStpForward>},
    END,
};

const utlCmdEntryT switchCmdEnableTable_g[] = {
    {"\003AGEINGTIMER", EXACT, 0x02, PLAIN, SWITCH, "Enable ageing of the forwarding database",
     plain<switchCmdEnableAgeingTimer>},
    {"\004BIST", EXACT, 0x02, RECORD, SWITCH, "Start the built-in self test of a switch chip", &enableBistRecord},
    {"\003DEBUG", EXACT, 0x02, RECORD, SWITCH, "Enable switch debug modes", &enableDebugRecord},
    {"\004HASH", EXACT, 0x02, RECORD, SWITCH, "Enable hashing on layers", &enableHashRecord},
    {"\002LEARNING", EXACT, 0x02, PLAIN, SWITCH, "Enable learning", plain<switchCmdEnableLearning>},
    {"\002MCLIMITING", EXACT, 0x02, PLAIN, SWITCH, "Enable multicast limiting", plain<switchCmdEnableMcLimiting>},
    {"\004MIRROR", EXACT, 0x02, RECORD, SWITCH, "Enable port mirroring", &enableMirrorRecord},
    {"\002PORT", EXACT, 0x02, RECORD, SWITCH, "Enable ports", &enablePortRecord},
    {"\004STPFORWARD", EXACT, 0x02, PLAIN, SWITCH, "Enable the forwarding of STP BPDUs",
     plain<switchCmdEnableStpForward>},
    END,
};

const utlCmdEntryT switchCmdSetTable_g[] = {
    {"\003AGEINGTIMER", EXACT, 0x02, RECORD, SWITCH, "Set the ageing time of the forwarding database",
     &setAgeingRecord},
    {"\006CPUTXPRIORITYOVERRIDE", EXACT, 0x02, RECORD, SWITCH, "Set the priority of frames the CPU sends",
     &setCpuTxPriorityRecord},
    {"\006CPUTXQUEUEOVERRIDE", EXACT, 0x02, RECORD, SWITCH, "Set the queue of frames the CPU sends",
     &setCpuTxQueueRecord},
    {"\004MIRROR", EXACT, 0x02, RECORD, SWITCH, "Set the mirror port", &setMirrorRecord},
    {"\002PORT", EXACT, 0x02, RECORD, SWITCH, "Set port settings", &setPortRecord},
    {"\003REGISTER", EXACT, 0x02, RECORD, SWITCH, "Write a switch chip register", &setRegisterRecord},
    {"\003HWLEARNDELAY", EXACT, 0x02, RECORD, SWITCH, "Set the delay of hardware route updates",
     &setHwLearnDelayRecord},
    {"\003HWROUTEUPDATE", EXACT, 0x02, RECORD, SWITCH, "Set the hardware route update queue allocation",
     &setHwRouteUpdateRecord},
    {"\002JUMBO", EXACT, 0x02, RECORD, SWITCH, "Turn jumbo frames on or off", &setJumboRecord},
    {"\004DLFLIMIT", EXACT, 0x02, RECORD, SWITCH, "Set the destination lookup failure limit", &setDlfLimitRecord},
    {"\004NESTEDTPID", EXACT, 0x02, RECORD, SWITCH, "Set the nested VLAN TPID", &setNestedTpidRecord},
    {"\003ENHANCEDMODE", EXACT, 0x02, RECORD, SWITCH, "Set the enhanced operating mode", &setEnhancedModeRecord},
    {"\007THRASHLIMIT", EXACT, 0x02, RECORD, SWITCH, "Set the MAC thrash limit", &setThrashLimitRecord},
    {"\002TRUNK", EXACT, 0x02, RECORD, SWITCH, "Set trunk group settings", &setTrunkRecord},
    END,
};

const utlCmdEntryT switchCmdShowTable_g[] = {
    {"\000", EXACT, 0x00, PLAIN, SWITCH, nullptr, plain<switchCmdShow>},
    {"\004BIST", EXACT, 0x00, RECORD, SWITCH, "Display the self test results", &showBistRecord},
    {"\003COUNTER", EXACT, 0x00, RECORD, SWITCH, "Display the switch counters", &showCounterRecord},
    {"\003DEBUG", EXACT, 0x00, PLAIN, SWITCH, "Display the enabled switch debug modes", plain<switchCmdShowDebug>},
    {"\003FDB", EXACT, 0x00, RECORD, SWITCH, "Display the forwarding database", &showFdbRecord},
    {"\003FILTER", EXACT, 0x00, RECORD, SWITCH, "Display the static filter entries", &showFilterRecord},
    {"\003HWFILTER", EXACT, 0x00, RECORD, SWITCH, "Display the hardware filters", &showHwFilterRecord},
    {"\002PORT", EXACT, 0x00, VALUE, SWITCH, "Display port information or counters", &showPortValues},
    {"\003REGISTER", EXACT, 0x02, RECORD, SWITCH, "Display switch chip registers", &showRegisterRecord},
    {"\002SWTABLE", EXACT, 0x02, RECORD, SWITCH, "Display a software table", &showSwTableRecord},
    {"\002TABLE", EXACT, 0x02, RECORD, SWITCH, "Display a switch chip table", &showTableRecord},
    {"\002TRUNK", EXACT, 0x00, RECORD, SWITCH, "Display the trunk groups", &showTrunkRecord},
    END,
};
