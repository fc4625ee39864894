// The command records of the counter commands: the COUNTERS sub-records of
// SHOW QOS PORT and SHOW QOS PORTGROUP (user level) and the table under
// RESET QOS (manager level), PORT=ports or PORTGROUP=groups followed by
// COUNTERS.
#include "qoscmd.h"
#include "qoscmdint.h"

namespace {

using namespace utlCmdRow;

constexpr uint8_t T_RANGE_LIST = 33;
constexpr uint8_t MANAGER = 0x02;
constexpr const char *LIST_HELP = "a number, a range (e.g. 1-5) or a comma-separated list of numbers and ranges";

constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, {}, 0, 0, nullptr, nullptr};
constexpr utlCmdParamT COUNTERS_P{"\003COUNTERS", EXACT, 0, T_FLAG, QOS_P_COUNTERS, NO_VALUE, {}, 0, 0,
                                  "The ports' counters", nullptr};
constexpr utlCmdParamT TRAFFICCLASS_P{"\002TRAFFICCLASS", EXACT, 0, T_CUSTOM, QOS_P_TRAFFICCLASS, 0,
                                      utlCmdParamArgT(qosCmdTrafficClassListParse), 0, 0,
                                      "Traffic class counters: all without a value",
                                      "ALL, DEFAULT, or a comma-separated list of traffic classes and ranges"};
constexpr utlCmdParamT EGRESSQUEUE_P{"\003EGRESSQUEUE", EXACT, 0, T_RANGE_LIST, QOS_P_EGRESSQUEUE, 0, {}, 0, 0,
                                     "Egress queue lengths: all eight without a value", LIST_HELP};

constexpr utlCmdParamT showPortParams_f[] = {COUNTERS_P, TRAFFICCLASS_P, EGRESSQUEUE_P, END_P};
constexpr utlCmdParamT classParams_f[] = {COUNTERS_P, TRAFFICCLASS_P, END_P};

// The value before COUNTERS has set the block up: no initialiser here.
constexpr utlCmdRecordT resetCounters_f{"RESET QOS COUNTERS", classParams_f, nullptr, qosCmdCounterParamStore,
                                        qosCmdCountersReset, qosCmdListsEnd};

constexpr utlCmdEntryT END_E{nullptr, 0, 0, 0, 0, nullptr, nullptr};
constexpr utlCmdEntryT resetSubTable_f[] = {
    {"\003COUNTERS", EXACT, MANAGER, UTL_CMD_KIND_RECORD, QOS_MODULE_ID, "Clear traffic class counters",
     &resetCounters_f},
    END_E,
};

constexpr utlCmdParamT resetPort_P{"\002PORT", EXACT, 0, T_CUSTOM, QOS_P_PORT, REQUIRED,
                                   utlCmdParamArgT(qosCmdPortListParse), 0, 0, "Ports, or ALL",
                                   "ALL, a port, a range (e.g. 1-5) or a comma-separated list of ports and ranges"};
constexpr utlCmdParamT resetPortGroup_P{"\005PORTGROUP", EXACT, 0, T_CUSTOM, QOS_P_PORTGROUP, REQUIRED,
                                        utlCmdParamArgT(qosCmdNumberListOrAllParse), 0, 0, "Port groups, or ALL",
                                        LIST_HELP};
constexpr utlCmdValueTableT resetPortValues_f{"RESET QOS PORT", &resetPort_P, qosCmdResetValueStore,
                                              resetSubTable_f};
constexpr utlCmdValueTableT resetPortGroupValues_f{"RESET QOS PORTGROUP", &resetPortGroup_P, qosCmdResetValueStore,
                                                   resetSubTable_f};

}  // namespace

const utlCmdRecordT qosCmdShowPortCountersRecord_g{"SHOW QOS PORT COUNTERS", showPortParams_f, nullptr,
                                                   qosCmdShowPortParamStore, qosCmdCountersShow, qosCmdListsEnd};
const utlCmdRecordT qosCmdShowPortGroupCountersRecord_g{"SHOW QOS PORTGROUP COUNTERS", classParams_f, nullptr,
                                                        qosCmdShowPortParamStore, qosCmdCountersShow,
                                                        qosCmdListsEnd};

// PORTGROUP comes before PORT so that the longer keyword is tried first.
const utlCmdEntryT qosCmdResetTable_g[] = {
    {"\005PORTGROUP", EXACT, MANAGER, UTL_CMD_KIND_VALUE_TABLE, QOS_MODULE_ID,
     "Clear the traffic class counters of port groups", &resetPortGroupValues_f},
    {"\002PORT", EXACT, MANAGER, UTL_CMD_KIND_VALUE_TABLE, QOS_MODULE_ID,
     "Clear the traffic class counters of ports", &resetPortValues_f},
    END_E,
};
