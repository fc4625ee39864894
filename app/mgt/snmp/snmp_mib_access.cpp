// Answering one binding from the MIB tree: get, set check and the getnext
// walk along the next-object links, the exceptions of SNMPv2c and SNMPv3,
// a get on behalf of another module, and the generic scalar handler.
#include <cstring>

#include "snmp_mib.h"

namespace {

// RFC 2576's mapping of the statuses an access gives onto SNMPv1's: the
// access and creation refusals become noSuchName.
uint32_t versionStatus_f(uint32_t status, uint32_t version)
{
    if (version != SNMP_VERSION_1)
        return status;
    switch (status) {
    case SNMP_ERR_NO_ACCESS:
    case SNMP_ERR_NO_CREATION:
    case SNMP_ERR_NOT_WRITABLE:
        return SNMP_ERR_NO_SUCH_NAME;
    default:
        return status;
    }
}

bool hasExceptions_f(uint32_t version)
{
    return version != SNMP_VERSION_1;
}

// An exception value in place of an answer (SNMPv2c and SNMPv3), or the
// SNMPv1 status.
uint32_t exceptionAnswer_f(snmpVarBindT *binding, uint32_t type, uint32_t version)
{
    if (!hasExceptions_f(version))
        return SNMP_ERR_NO_SUCH_NAME;
    binding->value.type = type;
    return SNMP_ERR_NONE;
}

// The object node a get or set check addresses: the exact node, or the leaf
// the OID runs past (its instance lies below it); null when there is none.
snmpMibNodeT *objectNodeFind_f(const snmpVarBindT *binding)
{
    snmpMibNodeT *node = nullptr;
    snmpMibNodeT *previous = nullptr;
    const auto count = static_cast<int32_t>(binding->name.count);
    switch (snmpMibLookup(binding->name.subIds, count, &node, &previous)) {
    case SNMP_LOOKUP_EXACT:
        return node;
    case SNMP_LOOKUP_PAST_LEAF:
        return previous;
    default:
        return nullptr;
    }
}

uint32_t handlerCall_f(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                       uint32_t mode)
{
    return descriptor->handler(descriptor, binding, pduType, mode, &binding->value);
}

// SNMPv1 has no Counter64: RFC 3584 answers a get of one with noSuchName
// and has a getnext pass over it.
bool hiddenFromVersion_f(const snmpVarBindT *binding, uint32_t version)
{
    return version == SNMP_VERSION_1 && binding->value.type == SNMP_TYPE_COUNTER64;
}

uint32_t get_f(snmpVarBindT *binding, uint32_t version)
{
    const snmpMibNodeT *node = objectNodeFind_f(binding);
    if (node == nullptr || node->descriptor->handler == nullptr)
        return exceptionAnswer_f(binding, SNMP_TYPE_NO_SUCH_OBJECT, version);
    switch (handlerCall_f(node->descriptor, binding, SNMP_PDU_GET, SNMP_MODE_EXACT)) {
    case SNMP_HANDLER_OK:
        if (hiddenFromVersion_f(binding, version)) {
            binding->value = snmpValueT{};
            return SNMP_ERR_NO_SUCH_NAME;
        }
        return SNMP_ERR_NONE;
    case SNMP_HANDLER_NOT_WRITABLE:
        return versionStatus_f(SNMP_ERR_NOT_WRITABLE, version);
    case SNMP_HANDLER_NO_CREATION:
        return versionStatus_f(SNMP_ERR_NO_CREATION, version);
    default:
        if (!hasExceptions_f(version))
            return versionStatus_f(SNMP_ERR_NO_ACCESS, version);
        binding->value.type = SNMP_TYPE_NO_SUCH_INSTANCE;
        return SNMP_ERR_NONE;
    }
}

uint32_t setCheck_f(snmpVarBindT *binding, uint32_t version)
{
    const snmpMibNodeT *node = objectNodeFind_f(binding);
    if (node == nullptr || node->descriptor->handler == nullptr)
        return versionStatus_f(SNMP_ERR_NO_ACCESS, version);
    binding->descriptor = node->descriptor;
    switch (handlerCall_f(node->descriptor, binding, SNMP_PDU_SET, SNMP_MODE_EXACT)) {
    case SNMP_HANDLER_OK:
        return SNMP_ERR_NONE;
    case SNMP_HANDLER_NOT_WRITABLE:
        return versionStatus_f(SNMP_ERR_NOT_WRITABLE, version);
    case SNMP_HANDLER_NO_CREATION:
        return versionStatus_f(SNMP_ERR_NO_CREATION, version);
    default:
        return versionStatus_f(SNMP_ERR_NO_ACCESS, version);
    }
}

// The first object a getnext tries: the addressed column itself (mode 0)
// when the OID lies at or inside one, else the next object after the OID.
const snmpMibNodeT *getnextStart_f(const snmpVarBindT *binding, bool *inside)
{
    *inside = false;
    snmpMibNodeT *node = nullptr;
    snmpMibNodeT *previous = nullptr;
    const auto count = static_cast<int32_t>(binding->name.count);
    const uint32_t code = snmpMibLookup(binding->name.subIds, count, &node, &previous);
    switch (code) {
    case SNMP_LOOKUP_EXACT:
    case SNMP_LOOKUP_PAST_LEAF: {
        const snmpMibNodeT *object = code == SNMP_LOOKUP_EXACT ? node : previous;
        if (object->descriptor->column != 0 && snmpMibNodeIsObject(object)) {
            *inside = true;
            return object;
        }
        return object->nextObject;
    }
    case SNMP_LOOKUP_BETWEEN:
    case SNMP_LOOKUP_AFTER_LAST:
        if (node == snmpMibRootGet())
            return nullptr;
        return snmpMibNodeIsObject(node) ? node : node->nextObject;
    default:
        // A request without a name starts before every object.
        return snmpMibRootGet()->nextObject;
    }
}

uint32_t getnext_f(snmpVarBindT *binding, uint32_t version)
{
    const snmpOidT requested = binding->name;
    bool inside = false;
    const snmpMibNodeT *object = getnextStart_f(binding, &inside);
    while (object != nullptr) {
        const snmpMibObjectT *descriptor = object->descriptor;
        uint32_t mode = SNMP_MODE_NEXT;
        if (!inside && descriptor->column != 0) {
            mode = SNMP_MODE_FIRST;
        } else if (!inside) {
            mode = SNMP_MODE_EXACT;
            snmpOidSet(&binding->name, descriptor->oid, descriptor->oidLength);
        }
        inside = false;
        switch (handlerCall_f(descriptor, binding, SNMP_PDU_GETNEXT, mode)) {
        case SNMP_HANDLER_OK:
            if (!hiddenFromVersion_f(binding, version))
                return SNMP_ERR_NONE;
            // On past it: the column's next instance, or the next object.
            binding->value = snmpValueT{};
            inside = descriptor->column != 0;
            if (!inside)
                object = object->nextObject;
            continue;
        case SNMP_HANDLER_END:
            object = object->nextObject;
            continue;
        case SNMP_HANDLER_NO_INSTANCE:
            return exceptionAnswer_f(binding, SNMP_TYPE_NO_SUCH_INSTANCE, version);
        default:
            return versionStatus_f(SNMP_ERR_NO_ACCESS, version);
        }
    }
    // The end of the view answers under the name asked for.
    binding->name = requested;
    return exceptionAnswer_f(binding, SNMP_TYPE_END_OF_MIB_VIEW, version);
}

uint32_t access_f(snmpVarBindT *binding, uint32_t pduType, uint32_t version)
{
    // A name longer than the record holds cannot be looked up.
    if (binding == nullptr || binding->name.count > SNMP_OID_MAX)
        return SNMP_ERR_GEN;
    binding->descriptor = nullptr;
    switch (pduType) {
    case SNMP_PDU_GET:
        return get_f(binding, version);
    case SNMP_PDU_GETNEXT:
        return getnext_f(binding, version);
    case SNMP_PDU_SET:
        return setCheck_f(binding, version);
    default:
        return SNMP_ERR_GEN;
    }
}

// Moves an octet-string answer into the binding's own storage. Handlers
// may answer from a buffer of their module that the next binding's answer
// overwrites, and a Response is encoded only once every binding of the
// request has been answered.
void octetsHold_f(snmpVarBindT *binding)
{
    snmpValueT &value = binding->value;
    if ((value.type != SNMP_TYPE_OCTET_STRING && value.type != SNMP_TYPE_OPAQUE) || value.u.string.length == 0 ||
        value.u.string.length > SNMP_VARBIND_OCTETS_MAX || value.u.string.octets == binding->octets)
        return;
    std::memmove(binding->octets, value.u.string.octets, value.u.string.length);
    value.u.string.octets = binding->octets;
}

}  // namespace

uint32_t snmpMibObjectAccess(snmpVarBindT *binding, uint32_t pduType, uint32_t version)
{
    const uint32_t status = access_f(binding, pduType, version);
    if (status == SNMP_ERR_NONE && pduType != SNMP_PDU_SET)
        octetsHold_f(binding);
    return status;
}

uint32_t snmpMibObjectGet(const snmpOidT *oid, snmpValueT *value)
{
    if (oid == nullptr || value == nullptr || oid->count > SNMP_OID_MAX)
        return 0;
    snmpVarBindT scratch{};
    snmpOidSet(&scratch.name, oid->subIds, oid->count);
    // The value as the handler gave it: a copy held in the scratch binding would not outlive it.
    if (access_f(&scratch, SNMP_PDU_GET, SNMP_VERSION_2C) != SNMP_ERR_NONE)
        return 0;
    *value = scratch.value;
    return 1;
}

uint32_t snmpScalarHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                           uint32_t pduType, uint32_t mode, snmpValueT *value)
{
    if (descriptor == nullptr || binding == nullptr || value == nullptr ||
        mode != SNMP_MODE_EXACT ||
        snmpOidEqual(&binding->name, descriptor->oid, descriptor->oidLength) == 0)
        return SNMP_HANDLER_BAD_INDEX;
    if (pduType == SNMP_PDU_SET)
        return descriptor->access == SNMP_ACCESS_READ_WRITE ? SNMP_HANDLER_OK
                                                            : SNMP_HANDLER_NOT_WRITABLE;
    if (descriptor->data == nullptr)
        return SNMP_HANDLER_BAD_INDEX;
    value->type = descriptor->type;
    std::memcpy(&value->u.unsigned32, descriptor->data, sizeof(uint32_t));
    return SNMP_HANDLER_OK;
}
