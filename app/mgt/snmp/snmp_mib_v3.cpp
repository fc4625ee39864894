// The scalars of the SNMPv3 framework MIBs: snmpSetSerialNo, the engine
// group, the message processing's and the security model's counters, the
// two context counters that stay 0, and the spin locks of the user, view
// and target tables.
#include <initializer_list>

#include "snmp_engine.h"
#include "snmp_mib_tables.h"
#include "snmp_serial.h"
#include "snmp_usm.h"
#include "snmp_v3.h"
#include "snmp_v3tab.h"
#include "snmp_v3tab_user.h"

namespace {

const uint32_t zero_f = 0;

enum scalarTagT : uint32_t {
    TAG_SERIAL = 1,
    TAG_ENGINE_ID,
    TAG_ENGINE_BOOTS,
    TAG_ENGINE_TIME,
    TAG_ENGINE_MAX_SIZE,
    TAG_TARGET_SPIN_LOCK,
    TAG_USER_SPIN_LOCK,
    TAG_VIEW_SPIN_LOCK,
};

constexpr snmpMibObjectT object_f(std::initializer_list<uint32_t> tail, uint8_t type = 0,
                                  uint8_t access = SNMP_ACCESS_NONE, uint32_t tag = 0,
                                  const uint32_t *word = nullptr,
                                  snmpMibHandlerT handler = nullptr,
                                  snmpMibSetFunctionT setFunction = nullptr)
{
    snmpMibObjectT descriptor{};
    constexpr uint32_t BASE[] = {1, 3, 6, 1, 6};
    uint8_t length = 0;
    for (uint32_t subId : BASE)
        descriptor.oid[length++] = subId;
    for (uint32_t subId : tail)
        descriptor.oid[length++] = subId;
    descriptor.oidLength = length;
    descriptor.type = type;
    descriptor.access = access;
    descriptor.tag = tag;
    descriptor.data = const_cast<uint32_t *>(word);
    descriptor.handler = handler;
    descriptor.setFunction = setFunction;
    return descriptor;
}

uint32_t lockGet_f(uint32_t tag)
{
    switch (tag) {
    case TAG_SERIAL:
        return snmpSetSerialNoGet();
    case TAG_TARGET_SPIN_LOCK:
        return snmpTargetSpinLockGet();
    case TAG_USER_SPIN_LOCK:
        return usmUserSpinLockGet();
    default:
        return vacmViewSpinLockGet();
    }
}

void lockIncrement_f(uint32_t tag)
{
    switch (tag) {
    case TAG_SERIAL:
        snmpSetSerialNoIncrement();
        break;
    case TAG_TARGET_SPIN_LOCK:
        snmpTargetSpinLockIncrement();
        break;
    case TAG_USER_SPIN_LOCK:
        usmUserSpinLockIncrement();
        break;
    default:
        vacmViewSpinLockIncrement();
        break;
    }
}

uint32_t scalarHandler_f(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                         uint32_t pduType, uint32_t mode, snmpValueT *value)
{
    if (descriptor == nullptr || binding == nullptr || value == nullptr ||
        mode != SNMP_MODE_EXACT ||
        snmpOidEqual(&binding->name, descriptor->oid, descriptor->oidLength) == 0)
        return SNMP_HANDLER_BAD_INDEX;
    if (pduType == SNMP_PDU_SET)
        return descriptor->access == SNMP_ACCESS_READ_WRITE ? SNMP_HANDLER_OK
                                                            : SNMP_HANDLER_NOT_WRITABLE;
    value->type = descriptor->type;
    switch (descriptor->tag) {
    case TAG_ENGINE_ID:
        if (snmpEngineIdGet(&value->u.string.octets, &value->u.string.length) != 0)
            return SNMP_HANDLER_NO_INSTANCE;
        break;
    case TAG_ENGINE_BOOTS:
        value->u.unsigned32 = snmpEngineBootsGet();
        break;
    case TAG_ENGINE_TIME:
        value->u.unsigned32 = snmpEngineTimeGet();
        break;
    case TAG_ENGINE_MAX_SIZE:
        value->u.unsigned32 = snmpEngineMaxMsgSizeGet();
        break;
    default:
        value->u.unsigned32 = lockGet_f(descriptor->tag);
        break;
    }
    return SNMP_HANDLER_OK;
}

// TestAndIncr: the value must be the lock's; the write advances the lock.
uint32_t spinLockSet_f(const snmpMibObjectT *descriptor, snmpVarBindT *,
                       const snmpValueT *value, uint32_t phase)
{
    if (descriptor == nullptr || value == nullptr)
        return SNMP_ERR_GEN;
    switch (phase) {
    case SNMP_SET_CHECK:
        if (value->type != SNMP_TYPE_INTEGER)
            return SNMP_ERR_WRONG_TYPE;
        return value->u.integer < 0 ? SNMP_ERR_WRONG_VALUE : SNMP_ERR_NONE;
    case SNMP_SET_CHECK + 1:
        return value->u.unsigned32 != lockGet_f(descriptor->tag) ? SNMP_V3_INCONSISTENT_VALUE
                                                                 : SNMP_ERR_NONE;
    case SNMP_SET_COMMIT:
        lockIncrement_f(descriptor->tag);
        return SNMP_ERR_NONE;
    default:
        return SNMP_ERR_NONE;
    }
}

constexpr snmpMibObjectT scalar_f(std::initializer_list<uint32_t> tail, uint8_t type, uint32_t tag)
{
    return object_f(tail, type, SNMP_ACCESS_READ, tag, nullptr, scalarHandler_f);
}

constexpr snmpMibObjectT lock_f(std::initializer_list<uint32_t> tail, uint32_t tag)
{
    return object_f(tail, SNMP_TYPE_INTEGER, SNMP_ACCESS_READ_WRITE, tag, nullptr, scalarHandler_f,
                    spinLockSet_f);
}

constexpr snmpMibObjectT counter_f(std::initializer_list<uint32_t> tail, const uint32_t *word)
{
    return object_f(tail, SNMP_TYPE_COUNTER32, SNMP_ACCESS_READ, 0, word, snmpScalarHandler);
}

}  // namespace

const snmpMibObjectT mibSnmpV3Objects_g[] = {
    object_f({}),
    object_f({3}),
    // snmpSetSerialNo (SNMPv2-MIB's snmpSet group).
    object_f({3, 1}),
    object_f({3, 1, 1}),
    object_f({3, 1, 1, 6}),
    object_f({3, 1, 1, 6, 1}),
    lock_f({3, 1, 1, 6, 1, 0}, TAG_SERIAL),
    // snmpEngine.
    object_f({3, 10}),
    object_f({3, 10, 2}),
    object_f({3, 10, 2, 1}),
    object_f({3, 10, 2, 1, 1}),
    scalar_f({3, 10, 2, 1, 1, 0}, SNMP_TYPE_OCTET_STRING, TAG_ENGINE_ID),
    object_f({3, 10, 2, 1, 2}),
    scalar_f({3, 10, 2, 1, 2, 0}, SNMP_TYPE_INTEGER, TAG_ENGINE_BOOTS),
    object_f({3, 10, 2, 1, 3}),
    scalar_f({3, 10, 2, 1, 3, 0}, SNMP_TYPE_INTEGER, TAG_ENGINE_TIME),
    object_f({3, 10, 2, 1, 4}),
    scalar_f({3, 10, 2, 1, 4, 0}, SNMP_TYPE_INTEGER, TAG_ENGINE_MAX_SIZE),
    // snmpMPDStats.
    object_f({3, 11}),
    object_f({3, 11, 2}),
    object_f({3, 11, 2, 1}),
    object_f({3, 11, 2, 1, 1}),
    counter_f({3, 11, 2, 1, 1, 0}, &snmpMpdStats_g.unknownSecurityModels),
    object_f({3, 11, 2, 1, 2}),
    counter_f({3, 11, 2, 1, 2, 0}, &snmpMpdStats_g.invalidMsgs),
    object_f({3, 11, 2, 1, 3}),
    counter_f({3, 11, 2, 1, 3, 0}, &snmpMpdStats_g.unknownPduHandlers),
    // The target MIB's scalars.
    object_f({3, 12}),
    object_f({3, 12, 1}),
    object_f({3, 12, 1, 1}),
    lock_f({3, 12, 1, 1, 0}, TAG_TARGET_SPIN_LOCK),
    object_f({3, 12, 1, 4}),
    counter_f({3, 12, 1, 4, 0}, &zero_f),
    object_f({3, 12, 1, 5}),
    counter_f({3, 12, 1, 5, 0}, &zero_f),
    // usmStats and usmUserSpinLock.
    object_f({3, 15}),
    object_f({3, 15, 1}),
    object_f({3, 15, 1, 1}),
    object_f({3, 15, 1, 1, 1}),
    counter_f({3, 15, 1, 1, 1, 0}, &usmStats_g.unsupportedSecLevels),
    object_f({3, 15, 1, 1, 2}),
    counter_f({3, 15, 1, 1, 2, 0}, &usmStats_g.notInTimeWindows),
    object_f({3, 15, 1, 1, 3}),
    counter_f({3, 15, 1, 1, 3, 0}, &usmStats_g.unknownUserNames),
    object_f({3, 15, 1, 1, 4}),
    counter_f({3, 15, 1, 1, 4, 0}, &usmStats_g.unknownEngineIds),
    object_f({3, 15, 1, 1, 5}),
    counter_f({3, 15, 1, 1, 5, 0}, &usmStats_g.wrongDigests),
    object_f({3, 15, 1, 1, 6}),
    counter_f({3, 15, 1, 1, 6, 0}, &usmStats_g.decryptionErrors),
    object_f({3, 15, 1, 2}),
    object_f({3, 15, 1, 2, 1}),
    lock_f({3, 15, 1, 2, 1, 0}, TAG_USER_SPIN_LOCK),
    // vacmViewSpinLock.
    object_f({3, 16}),
    object_f({3, 16, 1}),
    object_f({3, 16, 1, 5}),
    object_f({3, 16, 1, 5, 1}),
    lock_f({3, 16, 1, 5, 1, 0}, TAG_VIEW_SPIN_LOCK),
    {},
};
