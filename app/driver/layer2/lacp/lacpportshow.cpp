// The display blocks SHOW LACP PORT prints for one managed port: its LACPDU
// counters, and the actor and partner side by side in the two-column
// counter layout, with the machines' states on the DEV debug option.
#include "if_table.h"
#include "lacpint.h"
#include "utllayout.h"

namespace {

constexpr const char *SOURCE = "lacpport";

const char *yesNo_f(uint32_t value)
{
    return value != 0 ? "Yes" : "No";
}

const char *selectedText_f(const lacpPortT *record)
{
    if (lacpMainLacpEnabledGet() == 0)
        return "Unselected";
    switch (record->selected) {
    case LACP_UNSELECTED: return "Unselected";
    case LACP_SELECTED: return "Selected";
    case LACP_STANDBY: return "Standby";
    default: return "-";
    }
}

// The state-byte rows: label, bit, text when set, text when clear.
struct stateRowT {
    const char *label;
    uint8_t bit;
    const char *set;
    const char *clear;
};
constexpr stateRowT STATE_ROWS[] = {
    {"Mode", LACP_BIT_ACTIVITY, "Active", "Passive"},
    {"Periodic", LACP_BIT_TIMEOUT, "Fast", "Slow"},
    {"Individual", LACP_BIT_AGGREGATION, "No", "Yes"},
    {"Synchronised", LACP_BIT_SYNCHRONIZATION, "Yes", "No"},
    {"Collecting", LACP_BIT_COLLECTING, "Yes", "No"},
    {"Distributing", LACP_BIT_DISTRIBUTING, "Yes", "No"},
    {"Defaulted", LACP_BIT_DEFAULTED, "Yes", "No"},
    {"Expired", LACP_BIT_EXPIRED, "Yes", "No"},
};

const char *stateText_f(uint8_t state, const stateRowT &row)
{
    return (state & row.bit) != 0 ? row.set : row.clear;
}

// The reasons that keep LACP off the port, in display order; 1 when the
// display ends after them.
uint32_t disabledReasons_f(utlPrintHandleT handle, const lacpPortT *record)
{
    if (record->disabledForReason == 0)
        return 0;
    const struct {
        uint32_t on;
        const char *text;
    } reasons[] = {
        {record->mirrorPort, "\r\n  Port is LACP Disabled - Mirror Port\r\n"},
        {record->halfDuplex, "\r\n  Port is LACP Disabled - Half Duplex Link\r\n"},
        {record->inManualTrunk, "\r\n  Port is LACP Disabled - Port in a Manual Trunk\r\n"},
        {record->portAuthorisation,
         "\r\n  Port is LACP Disabled - Port in Port Authorisation (802.1x)\r\n"},
    };
    for (const auto &reason : reasons)
        if (reason.on != 0)
            utlPrint(handle, "%s", reason.text);
    return lacpDebugEnabledGet(LACP_DEBUG_DEV) == 0 ? 1 : 0;
}

void devStates_f(const lacpPortT *record)
{
    utlPrintHandleT dev = lacpDebugHandleGet(LACP_DEBUG_DEV);
    utlPrint(dev, "\r\n  Receive State            %s", lacpPortStateName(record->rxState));
    utlPrint(dev, "\r\n  Periodic State           %s", lacpPortStateName(record->periodicState));
    utlPrint(dev, "\r\n  Mux State                %s", lacpPortStateName(record->muxState));
    utlPrint(dev, "\r\n  Actor Churn State        %s", lacpPortStateName(record->actorChurnState));
    utlPrint(dev, "\r\n  Partner Churn State      %s",
             lacpPortStateName(record->partnerChurnState));
    char uptime[64] = {};
    sysUptimeFormat(record->lastRxTime, uptime);
    utlPrint(dev, uptime[0] == ' ' ? "\r\n  Last Rx time    %s" : "\r\n  Last Rx time             %s",
             uptime);
    utlPrint(dev, "\r\n  Mux Change Reason        %s", lacpPortMuxReasonText(record->muxReason));
    utlPrint(dev, "\r\n  Actor Churn Count        %u", record->actorChurnCount);
    utlPrint(dev, "\r\n  Partner Churn Count      %u", record->partnerChurnCount);
    utlPrint(dev, "\r\n  Actor Sync Trans Count   %u", record->actorSyncTransitions);
    utlPrint(dev, "\r\n  Partner Sync Trans Count %u", record->partnerSyncTransitions);
    if (record->selectedAggregator != nullptr)
        utlPrint(dev, "\r\n  Selected Aggr            %P",
                 switchPortGetDisplayNum(lacpAggrPortGet(record->selectedAggregator)));
    else
        utlPrint(dev, "\r\n  Selected Aggr            -");
    utlPrint(dev, "\r\n  Attached                 %u", record->attached);
}

}  // namespace

void lacpPortShowCounters(utlPrintHandleT handle, const lacpPortT *record)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    printCounterVar(handle, 1, 0, nullptr, "Port", "%P", switchPortGetDisplayNum(record->port));
    printCounterLabelCol1(handle, 0, nullptr, "Received");
    printCounterLabelCol2(handle, 0, nullptr, "Transmitted");
    printCounterVar(handle, 1, 0, nullptr, "LACP Pkts", "%u", record->pdusReceived);
    printCounterVar(handle, 2, 0, nullptr, "LACP Pkts", "%u", record->pdusTransmitted);
    printCounterVar(handle, 1, 0, nullptr, "Invalid LACP Pkts", "%u", record->pdusInvalid);
    utlPrint(handle, "\r\n");
}

void lacpPortShow(utlPrintHandleT handle, const lacpPortT *record)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    switchPortT *switchPort = nullptr;
    if (lacpPortSwitchPortGet(record, &switchPort) != 0)
        return;
    printCounterVar(handle, 1, 0, nullptr, "Actor Port", "%P",
                    switchPortGetDisplayNum(record->port));
    if (disabledReasons_f(handle, record) != 0)
        return;
    char trunk[17] = {};
    if (switchPortGetTrunkName(record->port, trunk, sizeof trunk) == 0)
        trunk[0] = '-', trunk[1] = '\0';
    printCounterVar(handle, 1, 0, nullptr, "Trunk Group", "%s", trunk);
    printCounterLabelCol2(handle, 0, nullptr, "Partner Information");
    printCounterVar(handle, 1, 0, nullptr, "Selected", "%s", selectedText_f(record));
    printCounterVar(handle, 2, 0, nullptr, "Partner Sys Priority", "%u",
                    record->partnerSystemPriority);
    printCounterVar(handle, 1, 0, nullptr, "Port Priority", "%u", record->actorPortPriority);
    printCounterVar(handle, 2, 0, nullptr, "Partner System", "%E", record->partnerSystem);
    printCounterVar(handle, 1, 0, nullptr, "LACP Port Number", "%u",
                    lacpPortActorPortNumberGet(record));
    printCounterVar(handle, 2, 0, nullptr, "Port Key", "%u", record->partnerKey);
    printCounterVar(handle, 1, 0, nullptr, "Port Key", "%u", lacpPortActorKeyGet(record));
    printCounterVar(handle, 2, 0, nullptr, "Port Priority", "%u", record->partnerPortPriority);
    printCounterVar(handle, 1, 0, nullptr, "Admin Key", "%u", record->actorAdminKey);
    printCounterVar(handle, 2, 0, nullptr, "Port Number", "%u", record->partnerPortNumber);
    for (const stateRowT &row : STATE_ROWS) {
        printCounterVar(handle, 1, 0, nullptr, row.label, "%s",
                        stateText_f(record->actorState, row));
        printCounterVar(handle, 2, 0, nullptr, row.label, "%s",
                        stateText_f(record->partnerState, row));
    }
    printCounterVar(handle, 1, 0, nullptr, "Actor Churn", "%s", yesNo_f(record->actorChurn));
    printCounterVar(handle, 1, 0, nullptr, "Partner Churn", "%s", yesNo_f(record->partnerChurn));
    if (lacpDebugEnabledGet(LACP_DEBUG_DEV) != 0)
        devStates_f(record);
    utlPrint(handle, "\r\n");
}
