// dot3adAggPortStatsTable and dot3adAggPortDebugTable of the link
// aggregation MIB: a managed port's LACPDU counters, its machines' states
// and its change counters. Both have rows only while LACP runs.
#include <cstring>

#include "lacpmibint.h"

namespace {

// A machine state as the debug table numbers it; 0 for one it does not.
struct stateValueT {
    uint32_t state;
    uint32_t value;
};
constexpr stateValueT STATE_VALUES[] = {
    {LACP_RXM_CURRENT, 1},
    {LACP_RXM_EXPIRED, 2},
    {LACP_RXM_DEFAULTED, 3},
    {LACP_RXM_INITIALIZE, 4},
    {LACP_RXM_LACP_DISABLED, 5},
    {LACP_RXM_PORT_DISABLED, 6},
    {LACP_MUXM_DETACHED, 1},
    {LACP_MUXM_WAITING, 2},
    {LACP_MUXM_ATTACHED, 3},
    {LACP_MUXM_COLLECTING_DISTRIBUTING, 6},
    {LACP_ACDM_NO_ACTOR_CHURN, 1},
    {LACP_ACDM_INITIALISE, 1},
    {LACP_ACDM_ACTOR_CHURN, 2},
    {LACP_ACDM_ACTOR_CHURN_MONITOR, 3},
    {LACP_PCDM_NO_PARTNER_CHURN, 1},
    {LACP_PCDM_INITIALISE, 1},
    {LACP_PCDM_PARTNER_CHURN, 2},
    {LACP_PCDM_PARTNER_CHURN_MONITOR, 3},
};

uint32_t stateValue_f(uint32_t state)
{
    for (const stateValueT &entry : STATE_VALUES)
        if (entry.state == state)
            return entry.value;
    return 0;
}

// The row of a table that answers only while LACP runs.
uint32_t row_f(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
               lacpPortT **record, uint32_t *index)
{
    if (lacpMainLacpEnabledGet() == 0)
        return SNMP_HANDLER_END;
    return lacpMibPortRowGet(descriptor, binding, pduType, mode, record, index);
}

uint32_t counter_f(const lacpPortT *record, uint32_t kind)
{
    uint32_t value = 0;
    lacpPortCounterGet(record, kind, &value);
    return value;
}

}  // namespace

uint32_t lacpMibPortStatsTableGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                                  uint32_t mode, snmpValueT *value)
{
    lacpPortT *record = nullptr;
    uint32_t index = 0;
    const uint32_t status = row_f(descriptor, binding, pduType, mode, &record, &index);
    if (status != SNMP_HANDLER_OK)
        return status;
    // A SET only asks whether the row exists; the value is the request's.
    if (pduType == SNMP_PDU_SET)
        return SNMP_HANDLER_OK;
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpMibPortStatsTableGet( %u, %u )\r\n", index, descriptor->column);
    switch (descriptor->column) {
    case 1:
        lacpMibInteger(value, SNMP_TYPE_COUNTER32, record->pdusReceived);
        break;
    case 5:
        lacpMibInteger(value, SNMP_TYPE_COUNTER32, record->pdusInvalid);
        break;
    case 6:
        lacpMibInteger(value, SNMP_TYPE_COUNTER32, record->pdusTransmitted);
        break;
    case 2:
    case 3:
    case 4:
    case 7:
    case 8:
        lacpMibInteger(value, SNMP_TYPE_COUNTER32, 0);
        break;
    default:
        return SNMP_HANDLER_NO_INSTANCE;
    }
    return SNMP_HANDLER_OK;
}

uint32_t lacpMibPortDebugTableGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                                  uint32_t mode, snmpValueT *value)
{
    lacpPortT *record = nullptr;
    uint32_t index = 0;
    const uint32_t status = row_f(descriptor, binding, pduType, mode, &record, &index);
    if (status != SNMP_HANDLER_OK)
        return status;
    // A SET only asks whether the row exists; the value is the request's.
    if (pduType == SNMP_PDU_SET)
        return SNMP_HANDLER_OK;
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpMibPortDebugTableGet( %u, %u )\r\n", index, descriptor->column);
    uint32_t state = 0;
    switch (descriptor->column) {
    case 1:
        state = stateValue_f(record->rxState);
        break;
    case 2:
        lacpMibInteger(value, SNMP_TYPE_TIMETICKS, record->lastRxTime);
        return SNMP_HANDLER_OK;
    case 3:
        state = stateValue_f(record->muxState);
        break;
    case 4: {
        const char *reason = lacpPortMuxReasonText(record->muxReason);
        lacpMibOctets(value, reinterpret_cast<const uint8_t *>(reason), static_cast<uint32_t>(std::strlen(reason)));
        return SNMP_HANDLER_OK;
    }
    case 5:
        state = stateValue_f(record->actorChurnState);
        break;
    case 6:
        state = stateValue_f(record->partnerChurnState);
        break;
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
        // Actor and partner churn, sync transitions and changes: the
        // counter kinds in column order.
        lacpMibInteger(value, SNMP_TYPE_COUNTER32,
                       counter_f(record, descriptor->column - 7 + LACP_COUNT_ACTOR_CHURN));
        return SNMP_HANDLER_OK;
    default:
        return SNMP_HANDLER_NO_INSTANCE;
    }
    if (state == 0)
        return SNMP_HANDLER_NO_INSTANCE;
    lacpMibInteger(value, SNMP_TYPE_INTEGER, state);
    return SNMP_HANDLER_OK;
}
