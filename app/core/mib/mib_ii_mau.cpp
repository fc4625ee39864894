// The MAU tables of the interfaces that have a MAU: ifMauTable,
// ifMauAutoNegTable and ifJackTable, answered from the records' MAU words.
#include <algorithm>

#include "mib_ii.h"
#include "mib_ii_int.h"

namespace {

// ifMauTable and ifMauAutoNegTable columns, and ifJackType.
enum : uint32_t {
    MAU_IF_INDEX = 101,
    MAU_INDEX,
    MAU_TYPE,
    MAU_STATUS,
    MAU_MEDIA_AVAILABLE,
    MAU_MEDIA_AVAILABLE_STATE_EXITS,
    MAU_JABBER_STATE,
    MAU_JABBERING_STATE_ENTERS,
    MAU_FALSE_CARRIERS,
    MAU_TYPE_LIST,
    MAU_DEFAULT_TYPE,
    MAU_AUTONEG_SUPPORTED,
};
enum : uint32_t {
    AUTONEG_ADMIN_STATUS = 301,
    AUTONEG_REMOTE_SIGNALING = 302,
    AUTONEG_CAPABILITY = 304,
    AUTONEG_CAP_ADVERTISED,
    AUTONEG_CAP_RECEIVED,
    AUTONEG_RESTART,
    AUTONEG_CAPABILITY_BITS,
};
constexpr uint32_t JACK_TYPE = 2;

// dot3MauType: the MAU types' OID, the type number appended.
constexpr uint32_t MAU_TYPE_BASE[] = {1, 3, 6, 1, 2, 1, 26, 4};
constexpr uint32_t MAU_TYPE_BASE_LENGTH = 8;

// The one MAU index a record serves.
constexpr uint32_t MAU_INDEX_SERVED = 1;

bool hasMau_f(const ifRecordT *record)
{
    return record != nullptr && record->mau.present != 0 && record->mau.index == MAU_INDEX_SERVED;
}

// The row index of an interface: ifIndex, ifMauIndex[, jack index].
uint32_t rowIndex_f(const ifRecordT *record, bool jack, uint32_t *index)
{
    index[0] = record->ifIndex;
    index[1] = record->mau.index;
    index[2] = record->mau.jackIndex;
    return jack ? 3 : 2;
}

// The record whose row the request answers, nullptr with the status.
const ifRecordT *rowFind_f(const mibInstanceT *instance, uint32_t mode, bool jack,
                           uint32_t *status)
{
    const uint32_t length = jack ? 3 : 2;
    uint32_t index[3] = {};
    *status = SNMP_HANDLER_OK;
    if (mode == SNMP_MODE_EXACT) {
        if (instance->count != length || instance->subIds[0] < 1 ||
            instance->subIds[0] > IF_INDEX_MAX) {
            *status = SNMP_HANDLER_BAD_INDEX;
            return nullptr;
        }
        const ifRecordT *record = ifTable[instance->subIds[0]];
        if (!hasMau_f(record))
            return nullptr;
        rowIndex_f(record, jack, index);
        return std::equal(index, index + length, instance->subIds) ? record : nullptr;
    }
    const bool first = mode == SNMP_MODE_FIRST || instance->count == 0;
    const uint32_t from = first ? 1 : std::max<uint32_t>(instance->subIds[0], 1);
    for (uint32_t ifIndex = from; ifIndex <= IF_INDEX_MAX; ++ifIndex) {
        const ifRecordT *record = ifTable[ifIndex];
        if (!hasMau_f(record))
            continue;
        rowIndex_f(record, jack, index);
        if (first || snmpOidCompare(index, length, instance->subIds,
                                    std::min(instance->count, MIB_INSTANCE_MAX)) ==
                         SNMP_OID_LARGER) {
            return record;
        }
    }
    return nullptr;
}

void mauTypeOid_f(snmpValueT *value, uint32_t type)
{
    uint32_t oid[MAU_TYPE_BASE_LENGTH + 1] = {};
    std::copy_n(MAU_TYPE_BASE, MAU_TYPE_BASE_LENGTH, oid);
    oid[MAU_TYPE_BASE_LENGTH] = type;
    mibValueOid(value, oid, MAU_TYPE_BASE_LENGTH + 1);
}

bool mauValue_f(const ifMauT &mau, uint32_t ifIndex, uint32_t tag, snmpValueT *value)
{
    uint32_t number = 0;
    uint32_t type = SNMP_TYPE_INTEGER;
    switch (tag) {
    case MAU_IF_INDEX: number = ifIndex; break;
    case MAU_INDEX: number = mau.index; break;
    case MAU_TYPE: mauTypeOid_f(value, mau.type); return true;
    case MAU_STATUS: number = mau.status; break;
    case MAU_MEDIA_AVAILABLE: number = mau.mediaAvailable; break;
    case MAU_MEDIA_AVAILABLE_STATE_EXITS:
        number = mau.mediaAvailableStateExits;
        type = SNMP_TYPE_COUNTER32;
        break;
    case MAU_JABBER_STATE: number = mau.jabberState; break;
    case MAU_JABBERING_STATE_ENTERS:
        number = mau.jabberingStateEnters;
        type = SNMP_TYPE_COUNTER32;
        break;
    case MAU_FALSE_CARRIERS:
        number = mau.falseCarriers;
        type = SNMP_TYPE_COUNTER32;
        break;
    case MAU_TYPE_LIST: number = mau.typeList; break;
    case MAU_DEFAULT_TYPE: mauTypeOid_f(value, mau.defaultType); return true;
    case MAU_AUTONEG_SUPPORTED: number = mau.autoNegSupported; break;
    case AUTONEG_ADMIN_STATUS: number = mau.autoNegAdminStatus; break;
    case AUTONEG_REMOTE_SIGNALING: number = mau.autoNegRemoteSignaling; break;
    case AUTONEG_CAPABILITY: number = mau.autoNegCapability; break;
    case AUTONEG_CAP_ADVERTISED: number = mau.autoNegCapAdvertised; break;
    case AUTONEG_CAP_RECEIVED: number = mau.autoNegCapReceived; break;
    case AUTONEG_RESTART: number = mau.autoNegRestart; break;
    case AUTONEG_CAPABILITY_BITS: number = mau.autoNegCapabilityBits; break;
    default: return false;
    }
    mibValueInteger(value, type, number);
    return true;
}

uint32_t rowGet_f(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                  uint32_t mode, snmpValueT *value, bool jack)
{
    mibInstanceT instance{};
    mibInstanceGet(descriptor, binding, &instance);
    uint32_t status = SNMP_HANDLER_OK;
    const ifRecordT *record = rowFind_f(&instance, mode, jack, &status);
    if (status != SNMP_HANDLER_OK)
        return status;
    if (record == nullptr) {
        if (pduType == SNMP_PDU_SET)
            return SNMP_HANDLER_NO_CREATION;
        return pduType == SNMP_PDU_GETNEXT ? SNMP_HANDLER_END : SNMP_HANDLER_NO_INSTANCE;
    }
    if (pduType == SNMP_PDU_SET)
        return mibSetAccess(descriptor);
    if (jack) {
        if (descriptor->tag != JACK_TYPE)
            return SNMP_HANDLER_NO_INSTANCE;
        mibValueInteger(value, SNMP_TYPE_INTEGER, record->mau.jackType);
    } else if (!mauValue_f(record->mau, record->ifIndex, descriptor->tag, value)) {
        return SNMP_HANDLER_NO_INSTANCE;
    }
    if (pduType == SNMP_PDU_GETNEXT) {
        uint32_t index[3] = {};
        const uint32_t length = rowIndex_f(record, jack, index);
        mibBindingNameSet(descriptor, binding, index, length);
    }
    return SNMP_HANDLER_OK;
}

}  // namespace

uint32_t mibMauGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                   uint32_t mode, snmpValueT *value)
{
    return rowGet_f(descriptor, binding, pduType, mode, value, false);
}

uint32_t mibJackGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                    uint32_t mode, snmpValueT *value)
{
    return rowGet_f(descriptor, binding, pduType, mode, value, true);
}
