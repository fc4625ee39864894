// What every LACP MIB handler uses: the index a request names, the rows of
// the port and aggregator tables by interface index, the time the tables
// last changed, the DEV line of a MIB event, the value writers and the
// checks of a SET.
#include <algorithm>

#include "if_table.h"
#include "lacpmibint.h"
#include "switrunk.h"
#include "sys.h"

namespace {

uint32_t lastChanged_f = 0;

// The candidate with the smallest index above `after` (exact: equal to
// `index`), from a walk that hands each candidate's index to `consider`.
struct searchT {
    uint32_t mode;
    uint32_t index;
    uint32_t best = 0;  // 0 while none found
    bool done = false;
    // True when this candidate is the answer so far.
    bool Consider(uint32_t candidate)
    {
        if (mode == SNMP_MODE_EXACT) {
            if (candidate != index)
                return false;
            best = candidate;
            done = true;
            return true;
        }
        if (candidate <= index || candidate > LACP_MIB_INDEX_MAX || (best != 0 && candidate >= best))
            return false;
        best = candidate;
        // Nothing lies between the index and the next one up.
        done = candidate == index + 1;
        return true;
    }
    uint32_t Status() const
    {
        if (best != 0)
            return SNMP_HANDLER_OK;
        return mode == SNMP_MODE_EXACT ? SNMP_HANDLER_NO_INSTANCE : SNMP_HANDLER_END;
    }
};

void nameSet_f(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t index)
{
    snmpOidSet(&binding->name, descriptor->oid, descriptor->oidLength);
    snmpOidAppend(&binding->name, &index, 1);
}

}  // namespace

void lacpMibDebugPrint(uint32_t number, const char *text, const snmpOidT *oid, uint32_t pduType)
{
    if (lacpDebugEnabledGet(LACP_DEBUG_DEV) == 0)
        return;
    static char dotted[SNMP_OID_TEXT_MAX];
    dotted[0] = '\0';
    if (oid != nullptr)
        snmpOidFormat(oid->subIds, oid->count, dotted);
    switch (pduType) {
    case SNMP_PDU_GET:
        lacpDebugPrint(LACP_DEBUG_DEV, "lacpMib: %u: %s : GET %s\r\n", number, text, dotted);
        break;
    case SNMP_PDU_GETNEXT:
        lacpDebugPrint(LACP_DEBUG_DEV, "lacpMib: %u: %s : GET-NEXT %s\r\n", number, text, dotted);
        break;
    case SNMP_PDU_SET:
        lacpDebugPrint(LACP_DEBUG_DEV, "lacpMib: %u: %s : SET %s\r\n", number, text, dotted);
        break;
    default:
        lacpDebugPrint(LACP_DEBUG_DEV, "lacpMib: %u: %s : %u %s\r\n", number, text, pduType, dotted);
        break;
    }
}

uint32_t lacpMibIndexGet(const snmpMibObjectT *descriptor, const snmpVarBindT *binding, uint32_t pduType,
                         uint32_t mode, uint32_t *index)
{
    const uint32_t column = descriptor->oidLength;
    const uint32_t after = binding->name.count > column ? binding->name.count - column : 0;
    switch (mode) {
    case SNMP_MODE_EXACT:
        if (after == 1 && binding->name.subIds[column] >= 1 && binding->name.subIds[column] <= LACP_MIB_INDEX_MAX) {
            *index = binding->name.subIds[column];
            return SNMP_HANDLER_OK;
        }
        break;
    case SNMP_MODE_NEXT:
        *index = after == 0 ? 0 : binding->name.subIds[column];
        return SNMP_HANDLER_OK;
    case SNMP_MODE_FIRST:
        *index = 0;
        return SNMP_HANDLER_OK;
    default:
        break;
    }
    lacpMibDebugPrint(1, "Malformed oid", &binding->name, pduType);
    return SNMP_HANDLER_BAD_INDEX;
}

uint32_t lacpMibFindPortFromIfIndex(uint32_t mode, uint32_t index, lacpPortT **record, uint32_t *found)
{
    searchT search{mode, index};
    *record = nullptr;
    for (lacpPortT *candidate : lacpMain_g.ports[0]) {
        if (candidate == nullptr || candidate->portLacpEnabled == 0 || switchPortGet(candidate->port) == nullptr)
            continue;
        uint32_t ifIndex = 0;
        if (switchPortGetIfIndex(candidate->port, &ifIndex) == 0)
            continue;
        if (search.Consider(ifIndex))
            *record = candidate;
        if (search.done)
            break;
    }
    *found = search.best;
    return search.Status();
}

uint32_t lacpMibFindAggFromIfIndex(uint32_t mode, uint32_t index, lacpAggregatorT **aggregator, uint32_t *found)
{
    searchT search{mode, index};
    *aggregator = nullptr;
    for (uint32_t number = 0; number < LACP_PORTS_PER_INSTANCE && !search.done; ++number) {
        lacpAggregatorT *candidate = lacpMain_g.aggregators[0][number];
        if (candidate == nullptr || candidate->trunk == nullptr)
            continue;
        if (candidate->trunk->ifEntry == nullptr) {
            lacpDebugPrint(LACP_DEBUG_DEV, "lacpMibFindAggFromIfIndex: %u:%u ifEntry NULL\r\n", number, 0u);
            continue;
        }
        if (search.Consider(candidate->trunk->ifEntry->ifIndex))
            *aggregator = candidate;
    }
    *found = search.best;
    return search.Status();
}

uint32_t lacpMibPortRowGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                           uint32_t mode, lacpPortT **record, uint32_t *found)
{
    uint32_t index = 0;
    uint32_t status = lacpMibIndexGet(descriptor, binding, pduType, mode, &index);
    if (status != SNMP_HANDLER_OK)
        return status;
    status = lacpMibFindPortFromIfIndex(mode, index, record, found);
    if (status != SNMP_HANDLER_OK) {
        lacpMibDebugPrint(2, "couldn't find port", &binding->name, pduType);
        return status;
    }
    if (mode != SNMP_MODE_EXACT)
        nameSet_f(descriptor, binding, *found);
    return SNMP_HANDLER_OK;
}

uint32_t lacpMibAggRowGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
                          lacpAggregatorT **aggregator, uint32_t *found)
{
    uint32_t index = 0;
    uint32_t status = lacpMibIndexGet(descriptor, binding, pduType, mode, &index);
    if (status != SNMP_HANDLER_OK)
        return status;
    status = lacpMibFindAggFromIfIndex(mode, index, aggregator, found);
    if (status != SNMP_HANDLER_OK) {
        lacpMibDebugPrint(3, "couldn't find aggregation", &binding->name, pduType);
        return status;
    }
    if (mode != SNMP_MODE_EXACT)
        nameSet_f(descriptor, binding, *found);
    return SNMP_HANDLER_OK;
}

void lacpMibTablesChanged()
{
    lastChanged_f = sysUptimeTicksGet();
}

uint32_t lacpMibTablesLastChangedGet()
{
    return lastChanged_f;
}

void lacpMibInteger(snmpValueT *value, uint32_t type, uint32_t number)
{
    value->type = type;
    if (type == SNMP_TYPE_INTEGER)
        value->u.integer = static_cast<int32_t>(number);
    else
        value->u.unsigned32 = number;
}

void lacpMibOctets(snmpValueT *value, const uint8_t *octets, uint32_t length)
{
    value->type = SNMP_TYPE_OCTET_STRING;
    value->u.string = {octets, length};
}

uint32_t lacpMibSetCheck(const snmpMibObjectT *descriptor, const snmpValueT *value, const uint32_t *writable,
                         uint32_t count, uint32_t badColumn)
{
    if (value->type != descriptor->type)
        return SNMP_ERR_WRONG_TYPE;
    if (descriptor->access != SNMP_ACCESS_READ_WRITE)
        return LACP_MIB_ERR_READ_ONLY;
    if (std::find(writable, writable + count, descriptor->column) == writable + count)
        return badColumn;
    // A negative INTEGER is as far out of range as a large one.
    if (value->u.integer < 0 || value->u.integer > 0xFFFF)
        return SNMP_ERR_WRONG_VALUE;
    return SNMP_ERR_NONE;
}
