// ifTable, ifXTable and the private interface rate table, answered from the
// interface records; the writes of ifAdminStatus and ifLinkUpDownTrapEnable.
#include <algorithm>
#include <cstring>

#include "mib_ii.h"
#include "mib_ii_int.h"

namespace {

// Object numbers of the columns.
enum : uint32_t {
    IF_INDEX = 20201,
    IF_DESCR,
    IF_TYPE,
    IF_MTU,
    IF_SPEED,
    IF_PHYS_ADDRESS,
    IF_ADMIN_STATUS,
    IF_OPER_STATUS,
    IF_LAST_CHANGE,
    IF_IN_OCTETS,
    IF_IN_UCAST_PKTS,
    IF_IN_NUCAST_PKTS,
    IF_IN_DISCARDS,
    IF_IN_ERRORS,
    IF_IN_UNKNOWN_PROTOS,
    IF_OUT_OCTETS,
    IF_OUT_UCAST_PKTS,
    IF_OUT_NUCAST_PKTS,
    IF_OUT_DISCARDS,
    IF_OUT_ERRORS,
    IF_OUT_QLEN,
    IF_SPECIFIC,
};
enum : uint32_t {
    IF_NAME = 31101,
    IF_IN_MULTICAST_PKTS,
    IF_IN_BROADCAST_PKTS,
    IF_OUT_MULTICAST_PKTS,
    IF_OUT_BROADCAST_PKTS,
    IF_HC_IN_OCTETS,
    IF_HC_IN_UCAST_PKTS,
    IF_HC_IN_MULTICAST_PKTS,
    IF_HC_IN_BROADCAST_PKTS,
    IF_HC_OUT_OCTETS,
    IF_HC_OUT_UCAST_PKTS,
    IF_HC_OUT_MULTICAST_PKTS,
    IF_HC_OUT_BROADCAST_PKTS,
    IF_LINK_UP_DOWN_TRAP_ENABLE,
    IF_HIGH_SPEED,
    IF_PROMISCUOUS_MODE,
    IF_CONNECTOR_PRESENT,
};
// The private interface rate table.
enum : uint32_t {
    RATE_INDEX = 101,
    RATE_IN_BITS,
    RATE_IN_PACKETS,
    RATE_OUT_BITS,
    RATE_OUT_PACKETS,
};

void counter_f(snmpValueT *value, uint32_t number)
{
    mibValueInteger(value, SNMP_TYPE_COUNTER32, number);
}

void counter64_f(snmpValueT *value, const ifCounter64T &counter)
{
    value->type = SNMP_TYPE_COUNTER64;
    value->u.counter64.high = counter.high;
    value->u.counter64.low = counter.low;
}

// The ifTable columns; false for a tag outside them.
bool ifTableValue_f(const ifRecordT *record, uint32_t tag, snmpValueT *value)
{
    const uint32_t counters[] = {
        record->ifInOctets,     record->ifInUcastPkts,    record->ifInNUcastPkts,
        record->ifInDiscards,   record->ifInErrors,       record->ifInUnknownProtos,
        record->ifOutOctets,    record->ifOutUcastPkts,   record->ifOutNUcastPkts,
        record->ifOutDiscards,  record->ifOutErrors,
    };
    if (tag >= IF_IN_OCTETS && tag <= IF_OUT_ERRORS) {
        counter_f(value, counters[tag - IF_IN_OCTETS]);
        return true;
    }
    switch (tag) {
    case IF_INDEX:
        mibValueInteger(value, SNMP_TYPE_INTEGER, record->ifIndex);
        return true;
    case IF_DESCR:
        mibValueOctets(value, record->ifDescr, std::min(record->ifDescrLength, IF_TEXT_MAX));
        return true;
    case IF_TYPE:
        mibValueInteger(value, SNMP_TYPE_INTEGER, record->ifType);
        return true;
    case IF_MTU:
        mibValueInteger(value, SNMP_TYPE_INTEGER, record->ifMtu);
        return true;
    case IF_SPEED:
        mibValueInteger(value, SNMP_TYPE_GAUGE32, record->ifSpeed);
        return true;
    case IF_PHYS_ADDRESS:
        mibValueOctets(value, record->ifPhysAddress,
                       std::min(record->ifPhysAddressLength, IF_PHYS_ADDRESS_MAX));
        return true;
    case IF_ADMIN_STATUS:
        mibValueInteger(value, SNMP_TYPE_INTEGER, record->ifAdminStatus);
        return true;
    case IF_OPER_STATUS:
        mibValueInteger(value, SNMP_TYPE_INTEGER, record->ifOperStatus);
        return true;
    case IF_LAST_CHANGE:
        mibValueInteger(value, SNMP_TYPE_TIMETICKS, record->ifLastChange);
        return true;
    case IF_OUT_QLEN:
        mibValueInteger(value, SNMP_TYPE_GAUGE32, record->ifOutQLen);
        return true;
    case IF_SPECIFIC:
        mibValueOid(value, record->ifSpecific, std::min(record->ifSpecificLength, IF_SPECIFIC_MAX));
        return true;
    default:
        return false;
    }
}

// The ifXTable columns; false for a tag outside them.
bool ifXTableValue_f(const ifRecordT *record, uint32_t tag, snmpValueT *value)
{
    const ifCounter64T *counters64[] = {
        &record->ifHCInOctets,        &record->ifHCInUcastPkts,
        &record->ifHCInMulticastPkts, &record->ifHCInBroadcastPkts,
        &record->ifHCOutOctets,       &record->ifHCOutUcastPkts,
        &record->ifHCOutMulticastPkts, &record->ifHCOutBroadcastPkts,
    };
    if (tag >= IF_HC_IN_OCTETS && tag <= IF_HC_OUT_BROADCAST_PKTS) {
        counter64_f(value, *counters64[tag - IF_HC_IN_OCTETS]);
        return true;
    }
    switch (tag) {
    case IF_NAME:
        mibValueOctets(value, record->ifName,
                       static_cast<uint32_t>(strnlen(record->ifName, IF_TEXT_MAX)));
        return true;
    case IF_IN_MULTICAST_PKTS:
        counter_f(value, record->ifInMulticastPkts);
        return true;
    case IF_IN_BROADCAST_PKTS:
        counter_f(value, record->ifInBroadcastPkts);
        return true;
    case IF_OUT_MULTICAST_PKTS:
        counter_f(value, record->ifOutMulticastPkts);
        return true;
    case IF_OUT_BROADCAST_PKTS:
        counter_f(value, record->ifOutBroadcastPkts);
        return true;
    case IF_LINK_UP_DOWN_TRAP_ENABLE:
        mibValueInteger(value, SNMP_TYPE_INTEGER, record->ifLinkUpDownTrapEnable);
        return true;
    case IF_HIGH_SPEED:
        mibValueInteger(value, SNMP_TYPE_GAUGE32, ifHighSpeedOf(record));
        return true;
    case IF_PROMISCUOUS_MODE:
        mibValueInteger(value, SNMP_TYPE_INTEGER, record->ifPromiscuousMode);
        return true;
    case IF_CONNECTOR_PRESENT:
        mibValueInteger(value, SNMP_TYPE_INTEGER, record->ifConnectorPresent);
        return true;
    default:
        return false;
    }
}

// The rate table's columns: the ifIndex and the smoothed rates.
bool rateValue_f(const ifRecordT *record, uint32_t tag, snmpValueT *value)
{
    switch (tag) {
    case RATE_INDEX:
        mibValueInteger(value, SNMP_TYPE_INTEGER, record->ifIndex);
        return true;
    case RATE_IN_BITS:
        mibValueInteger(value, SNMP_TYPE_GAUGE32, record->averageRates[IF_RATE_IN_BITS]);
        return true;
    case RATE_IN_PACKETS:
        mibValueInteger(value, SNMP_TYPE_GAUGE32, record->averageRates[IF_RATE_IN_PACKETS]);
        return true;
    case RATE_OUT_BITS:
        mibValueInteger(value, SNMP_TYPE_GAUGE32, record->averageRates[IF_RATE_OUT_BITS]);
        return true;
    case RATE_OUT_PACKETS:
        mibValueInteger(value, SNMP_TYPE_GAUGE32, record->averageRates[IF_RATE_OUT_PACKETS]);
        return true;
    default:
        return false;
    }
}

// The live record a set addresses, nullptr when there is none.
ifRecordT *setRecord_f(const snmpMibObjectT *descriptor, const snmpVarBindT *binding)
{
    mibInstanceT instance{};
    mibInstanceGet(descriptor, binding, &instance);
    ifRecordT *record = nullptr;
    mibIfRecordFind(&instance, SNMP_PDU_SET, SNMP_MODE_EXACT, &record);
    return record;
}

uint32_t adminStatusSet_f(ifRecordT *record, uint32_t status, uint32_t phase)
{
    if (phase == SNMP_SET_CHECK) {
        if (status < IF_STATUS_UP || status > IF_STATUS_TESTING)
            return SNMP_ERR_WRONG_VALUE;
        if (record->adminStatusFunction == nullptr && status != record->ifAdminStatus)
            return SNMP_ERR_WRONG_VALUE;
        return SNMP_ERR_NONE;
    }
    if (phase != SNMP_SET_COMMIT)
        return SNMP_ERR_NONE;
    if (record->adminStatusFunction == nullptr)
        return status == record->ifAdminStatus ? SNMP_ERR_NONE : SNMP_ERR_COMMIT_FAILED;
    record->ifAdminStatus = status;
    record->adminStatusFunction(record->ifIndex);
    return SNMP_ERR_NONE;
}

uint32_t trapEnableSet_f(ifRecordT *record, uint32_t enable, uint32_t phase)
{
    if (enable != IF_ENABLED && enable != IF_DISABLED)
        return SNMP_ERR_WRONG_VALUE;
    if (phase == SNMP_SET_COMMIT)
        record->ifLinkUpDownTrapEnable = enable;
    return SNMP_ERR_NONE;
}

}  // namespace

uint32_t mibIfGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                  uint32_t mode, snmpValueT *value)
{
    mibInstanceT instance{};
    mibInstanceGet(descriptor, binding, &instance);
    ifRecordT *record = nullptr;
    const uint32_t status = mibIfRecordFind(&instance, pduType, mode, &record);
    if (status != SNMP_HANDLER_OK)
        return status;
    if (pduType == SNMP_PDU_SET)
        return mibSetAccess(descriptor);
    if (!ifTableValue_f(record, descriptor->tag, value) &&
        !ifXTableValue_f(record, descriptor->tag, value) &&
        !rateValue_f(record, descriptor->tag, value)) {
        return SNMP_HANDLER_NO_INSTANCE;
    }
    if (pduType == SNMP_PDU_GETNEXT)
        mibBindingNameSet(descriptor, binding, &record->ifIndex, 1);
    return SNMP_HANDLER_OK;
}

uint32_t mibIfSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                  const snmpValueT *value, uint32_t phase)
{
    if (phase != SNMP_SET_CHECK && phase != SNMP_SET_COMMIT)
        return SNMP_ERR_NONE;
    ifRecordT *record = setRecord_f(descriptor, binding);
    if (record == nullptr)
        return SNMP_ERR_NO_CREATION;
    if (value->type != SNMP_TYPE_INTEGER)
        return SNMP_ERR_WRONG_TYPE;
    const auto number = static_cast<uint32_t>(value->u.integer);
    switch (descriptor->tag) {
    case IF_ADMIN_STATUS:
        return adminStatusSet_f(record, number, phase);
    case IF_LINK_UP_DOWN_TRAP_ENABLE:
        return trapEnableSet_f(record, number, phase);
    default:
        return SNMP_ERR_GEN;
    }
}

BOOL ifFirstEthernetAddressGet(uint8_t *address, uint32_t *length)
{
    for (uint32_t ifIndex = 1; ifIndex <= IF_INDEX_MAX; ++ifIndex) {
        const ifRecordT *record = ifTable[ifIndex];
        if (record == nullptr || record->ifPhysAddressLength == 0)
            continue;
        if (record->ifType != IF_TYPE_ETHERNET_CSMACD && record->ifType != IF_TYPE_ISO88023)
            continue;
        *length = std::min(record->ifPhysAddressLength, IF_PHYS_ADDRESS_MAX);
        std::memcpy(address, record->ifPhysAddress, *length);
        return TRUE;
    }
    return FALSE;
}
