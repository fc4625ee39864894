// The command records of CREATE, SET, ADD, DELETE and DESTROY QOS
// PORTGROUP and the value table of SHOW QOS PORTGROUP[=groups], which
// leads on to nothing or to COUNTERS.
#include "qoscmd.h"
#include "qoscmdint.h"

namespace {

using namespace utlCmdRow;

constexpr uint8_t USER = 0x00;
constexpr uint32_t GROUP_MIN = 1;
// Printable characters and TAB.
constexpr uint32_t DESCRIPTION_CLASSES = 0x80;

constexpr const char *LIST_HELP = "a number, a range (e.g. 1-5) or a comma-separated list of numbers and ranges";
constexpr const char *PORTS_HELP = "ALL, a port, a range (e.g. 1-5) or a comma-separated list of ports and ranges";

constexpr utlKeywordT noneValues[] = {{"\004NONE", EXACT, 0, QOS_NONE}, {nullptr, 0, 0, 0}};

constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, {}, 0, 0, nullptr, nullptr};

constexpr utlCmdParamT groups_f(uint32_t flags, const char *help)
{
    return utlCmdParamT{"\005PORTGROUP", EXACT, 0, T_CUSTOM, QOS_P_PORTGROUP, flags,
                        utlCmdParamArgT(qosCmdNumberListOrAllParse), 0, 0, help, LIST_HELP};
}

constexpr utlCmdParamT GROUPS_P = groups_f(REQUIRED, "Port group numbers (1 to 32)");
constexpr utlCmdParamT GROUPS_OR_ALL_P = groups_f(REQUIRED, "Port group numbers, or ALL");
constexpr utlCmdParamT GROUP_P{"\005PORTGROUP", EXACT, 0, T_DECIMAL, QOS_P_PORTGROUP, REQUIRED | RANGE, {},
                               GROUP_MIN, QOS_PORT_GROUPS, "A port group number", nullptr};
constexpr utlCmdParamT PORTS_P{"\002PORT", EXACT, 0, T_CUSTOM, QOS_P_PORT, REQUIRED,
                               utlCmdParamArgT(qosCmdPortListParse), 0, 0, "Ports", PORTS_HELP};
constexpr utlCmdParamT POLICY_P{"\004POLICY", EXACT, 0, T_KEYWORD_OR_DECIMAL, QOS_P_POLICY, REQUIRED | RANGE,
                                noneValues, 0, QOS_POLICY_MAX, "The policy the group's ports share, or NONE",
                                nullptr};
constexpr utlCmdParamT DESCRIPTION_P{"\004DESCRIPTION", EXACT, 0, T_STRING, QOS_P_DESCRIPTION,
                                     UTL_CMD_PARAM_MAX | UTL_CMD_PARAM_CHAR_CLASSES, DESCRIPTION_CLASSES, 0,
                                     QOS_DESCRIPTION_SIZE - 1, "A description of up to 15 characters", nullptr};

constexpr utlCmdParamT createParams_f[] = {GROUPS_P, DESCRIPTION_P, PORTS_P, END_P};
constexpr utlCmdParamT setParams_f[] = {GROUPS_P, POLICY_P, DESCRIPTION_P, END_P};
constexpr utlCmdParamT membersParams_f[] = {GROUP_P, PORTS_P, END_P};
constexpr utlCmdParamT destroyParams_f[] = {GROUPS_OR_ALL_P, END_P};

constexpr utlCmdParamT SHOW_GROUPS_P = groups_f(0, "Port group numbers, or ALL; every group without a value");

// A list of groups, or nothing: the value store has set the block up.
int32_t show_f(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    return qosCmdPortGroupShow(context, nullptr);
}

constexpr utlCmdEntryT showTable_f[] = {
    {"\003COUNTERS", EXACT, USER, UTL_CMD_KIND_RECORD, QOS_MODULE_ID,
     "Display the traffic class counters of the groups", &qosCmdShowPortGroupCountersRecord_g},
    {"\000", EXACT, USER, UTL_CMD_KIND_HANDLER, QOS_MODULE_ID, nullptr, show_f},
    {nullptr, 0, 0, 0, 0, nullptr, nullptr},
};

constexpr utlCmdRecordT record_f(const char *name, const utlCmdParamT *params, utlCmdStoreT store,
                                 utlCmdExecuteT execute)
{
    return utlCmdRecordT{name, params, qosCmdParamsInit, store, execute, qosCmdListsEnd};
}

}  // namespace

const utlCmdRecordT qosCmdPortGroupCreateRecord_g =
    record_f("CREATE QOS PORTGROUP", createParams_f, qosCmdPortGroupParamStore, qosCmdPortGroupCreate);
const utlCmdRecordT qosCmdPortGroupSetRecord_g =
    record_f("SET QOS PORTGROUP", setParams_f, qosCmdPortGroupParamStore, qosCmdPortGroupSet);
const utlCmdRecordT qosCmdPortGroupAddRecord_g =
    record_f("ADD QOS PORTGROUP", membersParams_f, qosCmdPortGroupParamStore, qosCmdPortGroupAdd);
const utlCmdRecordT qosCmdPortGroupDeleteRecord_g =
    record_f("DELETE QOS PORTGROUP", membersParams_f, qosCmdPortGroupParamStore, qosCmdPortGroupDelete);
const utlCmdRecordT qosCmdPortGroupDestroyRecord_g =
    record_f("DESTROY QOS PORTGROUP", destroyParams_f, qosCmdDestroyParamStore, qosCmdPortGroupDestroy);

const utlCmdValueTableT qosCmdShowPortGroupValues_g{"SHOW QOS PORTGROUP", &SHOW_GROUPS_P,
                                                    qosCmdShowPortGroupValueStore, showTable_f};
