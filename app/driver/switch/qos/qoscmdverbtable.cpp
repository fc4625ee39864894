// The QoS keywords' tables under SHOW, ENABLE and DISABLE. SHOW QOS is a
// user command; ENABLE and DISABLE QOS DEBUG need manager privilege.
#include "qoscmd.h"

namespace {

constexpr uint8_t EXACT = 1;
constexpr uint8_t USER = 0x00;
constexpr uint8_t MANAGER = 0x02;

constexpr utlCmdEntryT END_E{nullptr, 0, 0, 0, 0, nullptr, nullptr};

constexpr utlCmdEntryT show_f(const char *keyword, const char *help, const utlCmdRecordT *record)
{
    return utlCmdEntryT{keyword, EXACT, USER, UTL_CMD_KIND_RECORD, QOS_MODULE_ID, help, record};
}

}  // namespace

// PORTGROUP comes before PORT so that the longer keyword is tried first.
const utlCmdEntryT qosCmdShowTable_g[] = {
    show_f("\004POLICY", "Display QoS policies", &qosCmdShowPolicyRecord_g),
    show_f("\002TRAFFICCLASS", "Display QoS traffic classes", &qosCmdShowTrafficClassRecord_g),
    show_f("\002FLOWGROUP", "Display QoS flow groups", &qosCmdShowFlowGroupRecord_g),
    show_f("\003RED", "Display RED curves", &qosCmdShowRedRecord_g),
    show_f("\005DEFAULTPRIORITY", "Display the user priority each queue gives", &qosCmdShowDefaultPriorityRecord_g),
    show_f("\004PRIO2QUEUEMAP", "Display the egress queue of each user priority", &qosCmdShowPrioToQueueMapRecord_g),
    show_f("\006QUEUE2PRIOMAP", "Display the new user priority of each queue and bandwidth class",
           &qosCmdShowQueueToPrioMapRecord_g),
    show_f("\005DSCPMAP", "Display the DSCP premarking and remarking tables", &qosCmdShowDscpMapRecord_g),
    show_f("\003FABRIC", "Display the QoS settings of the switch fabric", &qosCmdShowFabricRecord_g),
    {"\005PORTGROUP", EXACT, USER, UTL_CMD_KIND_VALUE_TABLE, QOS_MODULE_ID, "Display QoS port groups or their counters",
     &qosCmdShowPortGroupValues_g},
    {"\002PORT", EXACT, USER, UTL_CMD_KIND_VALUE_TABLE, QOS_MODULE_ID,
     "Display the QoS settings, egress queues or counters of ports", &qosCmdShowPortValues_g},
    END_E,
};

const utlCmdEntryT qosCmdEnableTable_g[] = {
    {"\003DEBUG", EXACT, MANAGER, UTL_CMD_KIND_RECORD, QOS_MODULE_ID, "Turn on QoS debugging",
     &qosCmdDebugEnableRecord_g},
    END_E,
};

const utlCmdEntryT qosCmdDisableTable_g[] = {
    {"\003DEBUG", EXACT, MANAGER, UTL_CMD_KIND_RECORD, QOS_MODULE_ID, "Turn off QoS debugging",
     &qosCmdDebugDisableRecord_g},
    END_E,
};
