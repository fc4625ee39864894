// dot3adAggPortTable of the link aggregation MIB: a managed port's actor
// and partner parameters, its aggregator and its states, and the SET of
// the system priority, the port's admin key and its port priority.
#include <iterator>

#include "lacpmibint.h"

namespace {

constexpr uint32_t PORT_WRITABLE[] = {2, 4, 15};
constexpr uint32_t PORT_BAD_COLUMN = SNMP_ERR_GEN;
constexpr uint8_t NO_SYSTEM[6] = {};
constexpr uint8_t ADMIN_STATE = LACP_ACTOR_STATE_INITIAL;

// The display number of the owner port of the port's selected aggregator
// while the port is selected (attached, for `attachedOnly`); else 0.
uint32_t aggregatorOf_f(const lacpPortT *record, bool attachedOnly)
{
    if (record->selectedAggregator == nullptr || record->selected == LACP_UNSELECTED)
        return 0;
    if (attachedOnly && record->attached == 0)
        return 0;
    return switchPortGetDisplayNum(lacpAggrPortGet(record->selectedAggregator));
}

uint32_t value_f(const lacpPortT *record, uint32_t index, uint32_t column, snmpValueT *value)
{
    const auto integer = [value](uint32_t number) { lacpMibInteger(value, SNMP_TYPE_INTEGER, number); };
    switch (column) {
    case 1:
        integer(index);
        break;
    case 2:
        integer(lacpMain_g.systemPriority);
        break;
    case 3:
        lacpMibOctets(value, lacpMain_g.systemMac, sizeof lacpMain_g.systemMac);
        break;
    case 4:
        integer(record->actorAdminKey);
        break;
    case 5:
        integer(lacpPortActorKeyGet(record));
        break;
    case 6:
    case 10:
    case 16:
    case 18:
        integer(0);
        break;
    case 7:
        integer(record->partnerSystemPriority);
        break;
    case 8:
        lacpMibOctets(value, NO_SYSTEM, sizeof NO_SYSTEM);
        break;
    case 9:
        lacpMibOctets(value, record->partnerSystem, sizeof record->partnerSystem);
        break;
    case 11:
        integer(record->partnerKey);
        break;
    case 12:
        integer(aggregatorOf_f(record, false));
        break;
    case 13:
        integer(aggregatorOf_f(record, true));
        break;
    case 14:
        integer(lacpPortActorPortNumberGet(record));
        break;
    case 15:
        integer(record->actorPortPriority);
        break;
    case 17:
        integer(record->partnerPortNumber);
        break;
    case 19:
        integer(record->partnerPortPriority);
        break;
    case 20:
        lacpMibOctets(value, &ADMIN_STATE, 1);
        break;
    case 21:
        lacpMibOctets(value, &record->actorState, 1);
        break;
    case 22:
    case 23:
        lacpMibOctets(value, &record->partnerState, 1);
        break;
    case 24:
        integer(lacpPortIsIndividual(record) != 0 ? 2 : 1);
        break;
    default:
        return SNMP_HANDLER_NO_INSTANCE;
    }
    return SNMP_HANDLER_OK;
}

}  // namespace

uint32_t lacpMibPortTableGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                             uint32_t mode, snmpValueT *value)
{
    lacpPortT *record = nullptr;
    uint32_t index = 0;
    const uint32_t status = lacpMibPortRowGet(descriptor, binding, pduType, mode, &record, &index);
    if (status != SNMP_HANDLER_OK)
        return status;
    // A SET only asks whether the row exists; the value is the request's.
    if (pduType == SNMP_PDU_SET)
        return SNMP_HANDLER_OK;
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpMibPortTableGet( %u, %u )\r\n", index, descriptor->column);
    return value_f(record, index, descriptor->column, value);
}

uint32_t lacpMibPortTableSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, const snmpValueT *value,
                             uint32_t phase)
{
    const auto number = static_cast<uint32_t>(value->u.integer);
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpMibPortTableSet( phase:%u, value:%u )\r\n", phase, number);
    if (phase == SNMP_SET_CHECK)
        return lacpMibSetCheck(descriptor, value, PORT_WRITABLE, std::size(PORT_WRITABLE), PORT_BAD_COLUMN);
    if (phase != SNMP_SET_COMMIT)
        return SNMP_ERR_NONE;
    uint32_t index = 0;
    if (lacpMibIndexGet(descriptor, binding, SNMP_PDU_SET, SNMP_MODE_EXACT, &index) != SNMP_HANDLER_OK)
        return SNMP_ERR_NO_SUCH_NAME;
    lacpPortT *record = nullptr;
    uint32_t found = 0;
    if (lacpMibFindPortFromIfIndex(SNMP_MODE_EXACT, index, &record, &found) != SNMP_HANDLER_OK) {
        lacpMibDebugPrint(6, "couldn't find port", &binding->name, SNMP_PDU_SET);
        return SNMP_ERR_GEN;
    }
    const auto setting = static_cast<uint16_t>(number);
    switchPortMapT port{};
    switchPortMapAddPort(&port, record->port);
    switch (descriptor->column) {
    case 2:
        lacpMainSystemPrioritySet(setting);
        break;
    case 4:
        lacpMainSetPorts(&port, 1, setting, 0, 0, 0, 0, 0, 0);
        break;
    default:
        lacpMainSetPorts(&port, 0, 0, 1, setting, 0, 0, 0, 0);
        break;
    }
    // Only a SET that changed something moves the change time.
    lacpMibTablesChanged();
    return SNMP_ERR_NONE;
}
