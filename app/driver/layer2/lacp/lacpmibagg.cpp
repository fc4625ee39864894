// The aggregator objects of the link aggregation MIB: dot3adAggTable, its
// port list table and dot3adTablesLastChanged, and the SET of the
// aggregator's system priority and admin key.
#include <iterator>

#include "lacpmibint.h"
#include "switrunk.h"

namespace {

constexpr uint32_t PORT_LIST_SIZE = 64;
constexpr uint32_t AGG_WRITABLE[] = {3, 6};
constexpr uint32_t AGG_BAD_COLUMN = SNMP_ERR_NO_SUCH_NAME;
constexpr uint32_t LAST_CHANGED[] = {1, 2, 840, 10006, 300, 43, 1, 3, 0};

// One port list per aggregator: a response that carries several
// aggregators' lists holds each in its own place until it is encoded.
uint8_t portLists_f[LACP_PORTS_PER_INSTANCE][PORT_LIST_SIZE];

const lacpPortT *owner_f(const lacpAggregatorT *aggregator)
{
    return lacpMainPortRecordGet(lacpAggrPortGet(aggregator));
}

}  // namespace

uint32_t lacpMibAggTableGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
                            snmpValueT *value)
{
    lacpAggregatorT *aggregator = nullptr;
    uint32_t index = 0;
    const uint32_t status = lacpMibAggRowGet(descriptor, binding, pduType, mode, &aggregator, &index);
    if (status != SNMP_HANDLER_OK)
        return status;
    // A SET only asks whether the row exists; the value is the request's.
    if (pduType == SNMP_PDU_SET)
        return SNMP_HANDLER_OK;
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpMibAggTableGet( %u )\r\n", index);
    const lacpPortT *owner = owner_f(aggregator);
    lacpPortCheck(owner, "lacpmibagg", __LINE__);
    switch (descriptor->column) {
    case 1:
        lacpMibInteger(value, SNMP_TYPE_INTEGER, index);
        break;
    case 2:
    case 4:
        lacpMibOctets(value, lacpMain_g.systemMac, sizeof lacpMain_g.systemMac);
        break;
    case 3:
        lacpMibInteger(value, SNMP_TYPE_INTEGER, lacpMain_g.systemPriority);
        break;
    case 5:
        lacpMibInteger(value, SNMP_TYPE_INTEGER, lacpAggrIsIndividual(aggregator) != 0 ? 2 : 1);
        break;
    case 6:
        lacpMibInteger(value, SNMP_TYPE_INTEGER, lacpAggrAdminKeyGet(aggregator));
        break;
    case 7:
        lacpMibInteger(value, SNMP_TYPE_INTEGER, lacpAggrOperKeyGet(aggregator));
        break;
    case 8:
        lacpMibOctets(value, owner->partnerSystem, sizeof owner->partnerSystem);
        break;
    case 9:
        lacpMibInteger(value, SNMP_TYPE_INTEGER, lacpAggrPartnerSystemPriorityGet(aggregator));
        break;
    case 10:
        lacpMibInteger(value, SNMP_TYPE_INTEGER, lacpAggrPartnerKeyGet(aggregator));
        break;
    case 11:
        lacpMibInteger(value, SNMP_TYPE_INTEGER, lacpAggrCollectorMaxDelayGet(aggregator));
        break;
    default:
        return SNMP_HANDLER_NO_INSTANCE;
    }
    return SNMP_HANDLER_OK;
}

uint32_t lacpMibPortListTableGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                                 uint32_t mode, snmpValueT *value)
{
    lacpAggregatorT *aggregator = nullptr;
    uint32_t index = 0;
    const uint32_t status = lacpMibAggRowGet(descriptor, binding, pduType, mode, &aggregator, &index);
    if (status != SNMP_HANDLER_OK)
        return status;
    // A SET only asks whether the row exists; the value is the request's.
    if (pduType == SNMP_PDU_SET)
        return SNMP_HANDLER_OK;
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpMibPortListTableGet( %u, %u )\r\n", index, descriptor->column);
    if (descriptor->column != 1)
        return SNMP_HANDLER_NO_INSTANCE;
    switchPortMapT ports{};
    switchPortMapOr(&aggregator->selected, &aggregator->standby, &ports);
    uint8_t *list = portLists_f[lacpPortNumberOf(lacpAggrPortGet(aggregator))];
    uint32_t length = 0;
    switchPortMapToMibPortList(&ports, list, PORT_LIST_SIZE, &length);
    lacpMibOctets(value, list, length);
    return SNMP_HANDLER_OK;
}

uint32_t lacpMibAggTableLastChangedGet(const snmpMibObjectT *, snmpVarBindT *binding, uint32_t pduType,
                                       uint32_t mode, snmpValueT *value)
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpMibAggTableLastChangedGet( )\r\n");
    if (mode != SNMP_MODE_EXACT || snmpOidEqual(&binding->name, LAST_CHANGED, std::size(LAST_CHANGED)) == 0) {
        lacpMibDebugPrint(4, "Malformed oid", &binding->name, pduType);
        return SNMP_HANDLER_BAD_INDEX;
    }
    if (pduType == SNMP_PDU_SET)
        return SNMP_HANDLER_OK;
    lacpMibInteger(value, SNMP_TYPE_TIMETICKS, lacpMibTablesLastChangedGet());
    return SNMP_HANDLER_OK;
}

uint32_t lacpMibAggTableSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, const snmpValueT *value,
                            uint32_t phase)
{
    const auto number = static_cast<uint32_t>(value->u.integer);
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpMibAggTableSet( phase:%u, v32:%u, v16:%u )\r\n", phase, number,
                   number & 0xFFFF);
    if (phase == SNMP_SET_CHECK)
        return lacpMibSetCheck(descriptor, value, AGG_WRITABLE, std::size(AGG_WRITABLE), AGG_BAD_COLUMN);
    if (phase != SNMP_SET_COMMIT)
        return SNMP_ERR_NONE;
    uint32_t index = 0;
    if (lacpMibIndexGet(descriptor, binding, SNMP_PDU_SET, SNMP_MODE_EXACT, &index) != SNMP_HANDLER_OK)
        return SNMP_ERR_NO_SUCH_NAME;
    lacpAggregatorT *aggregator = nullptr;
    uint32_t found = 0;
    if (lacpMibFindAggFromIfIndex(SNMP_MODE_EXACT, index, &aggregator, &found) != SNMP_HANDLER_OK) {
        lacpMibDebugPrint(5, "couldn't find aggregation", &binding->name, SNMP_PDU_SET);
        return SNMP_ERR_NO_SUCH_NAME;
    }
    if (descriptor->column == 3)
        lacpMainSystemPrioritySet(static_cast<uint16_t>(number));
    else
        lacpAggrAdminKeySet(aggregator, static_cast<uint16_t>(number));
    // Only a SET that changed something moves the change time.
    lacpMibTablesChanged();
    return SNMP_ERR_NONE;
}
