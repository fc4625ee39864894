// usmUserTable: the index (engine ID and user name, each with its length),
// the columns a get reads, and the set phases of the writable columns with
// the RowStatus rules. A user created by SNMP waits for a clone from an
// active user, and is ready only after its keys have been changed.
#include <cstring>
#include <initializer_list>

#include "snmp_mib_tables.h"
#include "snmp_usm_keys.h"
#include "snmp_v3tab.h"
#include "snmp_v3tab_user.h"
#include "snmp_vacm_request.h"

namespace {

constexpr uint32_t ENTRY[] = {1, 3, 6, 1, 6, 3, 15, 1, 2, 2, 1};
constexpr uint32_t ENTRY_LENGTH = 11;
constexpr uint32_t COLUMN_LENGTH = ENTRY_LENGTH + 1;
constexpr uint32_t INSTANCE_MAX = 66;
constexpr uint32_t KEY_CHANGE_MD5 = 32;
constexpr uint32_t KEY_CHANGE_SHA = 40;
constexpr uint32_t KEY_CHANGE_PRIV = 32;
constexpr uint32_t STORAGE_READ_ONLY = 5;
// An OID naming a usmUserEntry instance: the entry and a column, then the
// index.
constexpr uint32_t CLONE_FROM_PREFIX = 12;

enum columnT : uint32_t {
    SECURITY_NAME = 3,
    CLONE_FROM,
    AUTH_PROTOCOL,
    AUTH_KEY_CHANGE,
    OWN_AUTH_KEY_CHANGE,
    PRIV_PROTOCOL,
    PRIV_KEY_CHANGE,
    OWN_PRIV_KEY_CHANGE,
    PUBLIC,
    STORAGE_TYPE,
    STATUS,
};

enum rowStatusT : int32_t {
    ROW_ACTIVE = 1,
    ROW_NOT_IN_SERVICE,
    ROW_NOT_READY,
    ROW_CREATE_AND_GO,
    ROW_CREATE_AND_WAIT,
    ROW_DESTROY,
};

// usmNoAuthProtocol .. usmHMACSHAAuthProtocol and usmNoPrivProtocol,
// usmDESPrivProtocol: 1.3.6.1.6.3.10.1.{1,2}.n for stored value n - 1.
constexpr uint32_t PROTOCOL_BASE[] = {1, 3, 6, 1, 6, 3, 10, 1};
constexpr uint32_t PROTOCOL_BASE_LENGTH = 8;
constexpr uint32_t AUTH_FAMILY = 1;
constexpr uint32_t PRIV_FAMILY = 2;
const uint32_t zeroDotZero_f[] = {0, 0};

struct indexT {
    char name[SNMP_V3_NAME_MAX + 1];
    uint32_t nameLength;
};

// The instance after the column's OID: 0 decoded, else wrongLength or
// inconsistentName.
uint32_t indexDecode_f(const snmpOidT *oid, indexT *index)
{
    if (oid->count <= COLUMN_LENGTH)
        return SNMP_V3_WRONG_LENGTH;
    const uint32_t *instance = oid->subIds + COLUMN_LENGTH;
    const uint32_t count = oid->count - COLUMN_LENGTH;
    if (count > INSTANCE_MAX)
        return SNMP_V3_WRONG_LENGTH;
    const uint32_t engineLength = instance[0];
    if (engineLength < 5 || engineLength > SNMP_V3_INDEX_MAX / 2 || 1 + engineLength >= count)
        return SNMP_V3_WRONG_LENGTH;
    for (uint32_t i = 1; i <= engineLength; ++i)
        if (instance[i] > 0xFF)
            return SNMP_V3_WRONG_LENGTH;
    const uint32_t nameLength = instance[1 + engineLength];
    if (nameLength < 1 || nameLength > SNMP_V3_NAME_MAX || 2 + engineLength + nameLength != count)
        return SNMP_V3_WRONG_LENGTH;
    for (uint32_t i = 0; i < nameLength; ++i) {
        const uint32_t character = instance[2 + engineLength + i];
        if (character < 33 || character > 126)
            return SNMP_V3_INCONSISTENT_NAME;
        index->name[i] = static_cast<char>(character);
    }
    index->name[nameLength] = '\0';
    index->nameLength = nameLength;
    return SNMP_V3_OK;
}

void protocolOid_f(snmpValueT *value, uint32_t family, uint32_t stored)
{
    value->type = SNMP_TYPE_OID;
    snmpOidSet(&value->u.oid, PROTOCOL_BASE, PROTOCOL_BASE_LENGTH);
    value->u.oid.subIds[value->u.oid.count++] = family;
    value->u.oid.subIds[value->u.oid.count++] = stored + 1;
}

// The stored protocol an OID names in the family, or -1.
int32_t protocolOf_f(const snmpValueT *value, uint32_t family, uint32_t count)
{
    const snmpOidT &oid = value->u.oid;
    if (oid.count != PROTOCOL_BASE_LENGTH + 2 ||
        snmpOidCompare(oid.subIds, PROTOCOL_BASE_LENGTH, PROTOCOL_BASE, PROTOCOL_BASE_LENGTH) !=
            SNMP_OID_EQUAL ||
        oid.subIds[PROTOCOL_BASE_LENGTH] != family || oid.subIds[PROTOCOL_BASE_LENGTH + 1] < 1 ||
        oid.subIds[PROTOCOL_BASE_LENGTH + 1] > count)
        return -1;
    return static_cast<int32_t>(oid.subIds[PROTOCOL_BASE_LENGTH + 1] - 1);
}

void emptyString_f(snmpValueT *value)
{
    value->type = SNMP_TYPE_OCTET_STRING;
    value->u.string.octets = reinterpret_cast<const uint8_t *>("");
    value->u.string.length = 0;
}

// The column's value; false when the user has no instance of it.
bool columnValue_f(const snmpMibObjectT *descriptor, const usmUserT *user, snmpValueT *value)
{
    switch (descriptor->tag) {
    case SECURITY_NAME:
        if (user->securityName[0] == '\0')
            return false;
        value->type = SNMP_TYPE_OCTET_STRING;
        value->u.string.octets = reinterpret_cast<const uint8_t *>(user->securityName);
        value->u.string.length = static_cast<uint32_t>(std::strlen(user->securityName));
        return true;
    case CLONE_FROM:
        value->type = SNMP_TYPE_OID;
        snmpOidSet(&value->u.oid, zeroDotZero_f, 2);
        return true;
    case AUTH_PROTOCOL:
        if (user->authProtocol > USM_AUTH_SHA)
            return false;
        protocolOid_f(value, AUTH_FAMILY, user->authProtocol);
        return true;
    case PRIV_PROTOCOL:
        if (user->privProtocol > USM_PRIV_DES)
            return false;
        protocolOid_f(value, PRIV_FAMILY, user->privProtocol);
        return true;
    case AUTH_KEY_CHANGE:
    case OWN_AUTH_KEY_CHANGE:
    case PRIV_KEY_CHANGE:
    case OWN_PRIV_KEY_CHANGE:
        emptyString_f(value);
        return true;
    case PUBLIC:
        value->type = SNMP_TYPE_OCTET_STRING;
        value->u.string.octets = user->publicValue;
        value->u.string.length = user->publicLength;
        return true;
    case STORAGE_TYPE:
        value->type = SNMP_TYPE_INTEGER;
        value->u.integer = static_cast<int32_t>(user->row.storageType);
        return true;
    case STATUS:
        value->type = SNMP_TYPE_INTEGER;
        value->u.integer = static_cast<int32_t>(user->row.status);
        return true;
    default:
        return false;
    }
}

void instanceNameSet_f(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                       const usmUserT *user)
{
    snmpOidSet(&binding->name, descriptor->oid, descriptor->oidLength);
    for (uint32_t i = 0; i < user->row.indexLength; ++i)
        binding->name.subIds[binding->name.count++] = user->row.index[i];
}

bool writesRowCreationOrDestroy_f(const snmpMibObjectT *descriptor, const snmpValueT *value)
{
    return descriptor->tag == STATUS && value->type == SNMP_TYPE_INTEGER &&
           (value->u.integer == ROW_CREATE_AND_GO || value->u.integer == ROW_CREATE_AND_WAIT ||
            value->u.integer == ROW_DESTROY);
}

uint32_t handler_f(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                   uint32_t mode, snmpValueT *value)
{
    if (descriptor == nullptr || binding == nullptr || value == nullptr)
        return SNMP_HANDLER_BAD_INDEX;
    if (pduType == SNMP_PDU_SET) {
        indexT index{};
        if (indexDecode_f(&binding->name, &index) != SNMP_V3_OK)
            return writesRowCreationOrDestroy_f(descriptor, &binding->value)
                       ? SNMP_HANDLER_NO_CREATION
                       : SNMP_HANDLER_NO_INSTANCE;
        return descriptor->access == SNMP_ACCESS_READ_WRITE ? SNMP_HANDLER_OK
                                                            : SNMP_HANDLER_NOT_WRITABLE;
    }
    if (mode == SNMP_MODE_EXACT) {
        indexT index{};
        const usmUserT *user = indexDecode_f(&binding->name, &index) == SNMP_V3_OK
                                   ? usmUserFind(index.name, index.nameLength)
                                   : nullptr;
        if (user == nullptr || !columnValue_f(descriptor, user, value))
            return SNMP_HANDLER_NO_INSTANCE;
        return SNMP_HANDLER_OK;
    }
    const usmUserT *user = nullptr;
    if (mode == SNMP_MODE_FIRST) {
        user = usmUserFirst();
    } else {
        const uint32_t count =
            binding->name.count > descriptor->oidLength ? binding->name.count - descriptor->oidLength : 0;
        user = usmUserNext(binding->name.subIds + descriptor->oidLength, count);
    }
    for (; user != nullptr; user = usmUserNext(user->row.index, user->row.indexLength)) {
        if (columnValue_f(descriptor, user, value)) {
            instanceNameSet_f(descriptor, binding, user);
            return SNMP_HANDLER_OK;
        }
    }
    return SNMP_HANDLER_END;
}

// ---------------------------------------------------------------- set

uint32_t cloneSourceFind_f(const snmpValueT *value, const usmUserT **source)
{
    const snmpOidT &oid = value->u.oid;
    if (oid.count < CLONE_FROM_PREFIX + 2)
        return SNMP_V3_INCONSISTENT_NAME;
    const uint32_t engineLength = oid.subIds[CLONE_FROM_PREFIX];
    if (engineLength > SNMP_V3_NAME_MAX || CLONE_FROM_PREFIX + 1 + engineLength >= oid.count)
        return SNMP_V3_INCONSISTENT_NAME;
    const uint32_t nameAt = CLONE_FROM_PREFIX + 1 + engineLength;
    const uint32_t nameLength = oid.subIds[nameAt];
    if (nameLength < 1 || nameLength > SNMP_V3_NAME_MAX || nameAt + 1 + nameLength > oid.count)
        return SNMP_V3_INCONSISTENT_NAME;
    char name[SNMP_V3_NAME_MAX + 1] = {};
    for (uint32_t i = 0; i < nameLength; ++i) {
        if (oid.subIds[nameAt + 1 + i] > 0xFF)
            return SNMP_V3_INCONSISTENT_NAME;
        name[i] = static_cast<char>(oid.subIds[nameAt + 1 + i]);
    }
    *source = usmUserFind(name, nameLength);
    if (*source == nullptr || (*source)->row.status != SNMP_ROW_ACTIVE)
        return SNMP_V3_INCONSISTENT_NAME;
    return SNMP_V3_OK;
}

uint32_t keyChangeLengthCheck_f(uint32_t protocol, uint32_t wanted, const snmpValueT *value)
{
    return protocol == 0 || value->u.string.length == wanted ? SNMP_V3_OK : SNMP_V3_WRONG_LENGTH;
}

uint32_t authKeyChangeLength_f(const usmUserT *user)
{
    return user->authProtocol == USM_AUTH_SHA ? KEY_CHANGE_SHA : KEY_CHANGE_MD5;
}

// Phase 0 of a column other than the status, on an existing user.
uint32_t columnCheck_f(uint32_t column, usmUserT *user, const snmpValueT *value)
{
    switch (column) {
    case CLONE_FROM: {
        const usmUserT *source = nullptr;
        return cloneSourceFind_f(value, &source);
    }
    case AUTH_PROTOCOL:
        return protocolOf_f(value, AUTH_FAMILY, 3) < 0 ? SNMP_V3_WRONG_VALUE : SNMP_V3_OK;
    case PRIV_PROTOCOL:
        return protocolOf_f(value, PRIV_FAMILY, 2) < 0 ? SNMP_V3_WRONG_VALUE : SNMP_V3_OK;
    case AUTH_KEY_CHANGE:
        return keyChangeLengthCheck_f(user->authProtocol, authKeyChangeLength_f(user), value);
    case OWN_AUTH_KEY_CHANGE:
    case OWN_PRIV_KEY_CHANGE: {
        const uint32_t status =
            column == OWN_AUTH_KEY_CHANGE
                ? keyChangeLengthCheck_f(user->authProtocol, authKeyChangeLength_f(user), value)
                : keyChangeLengthCheck_f(user->privProtocol, KEY_CHANGE_PRIV, value);
        if (status != SNMP_V3_OK)
            return status;
        snmpV3OwnKeyUserSet(user->name, static_cast<uint32_t>(std::strlen(user->name)));
        return SNMP_V3_OWN_KEY_CHANGE;
    }
    case PRIV_KEY_CHANGE:
        return keyChangeLengthCheck_f(user->privProtocol, KEY_CHANGE_PRIV, value);
    case PUBLIC:
        return value->u.string.length > USM_PUBLIC_MAX ? SNMP_V3_WRONG_LENGTH : SNMP_V3_OK;
    case STORAGE_TYPE:
        if (value->u.integer == SNMP_STORAGE_VOLATILE)
            return SNMP_V3_OK;
        if (value->u.integer == STORAGE_READ_ONLY &&
            (user->authProtocol != USM_AUTH_NONE || user->privProtocol != USM_PRIV_NONE) &&
            (user->row.flags & USM_USER_WAS_ACTIVE) == 0)
            return SNMP_V3_INCONSISTENT_VALUE;
        return SNMP_V3_WRONG_VALUE;
    default:
        return SNMP_V3_OK;
    }
}

// Phase 1: the checks that depend on the user's state.
uint32_t columnConsistency_f(uint32_t column, const usmUserT *user, const snmpValueT *value)
{
    const bool wasActive = (user->row.flags & USM_USER_WAS_ACTIVE) != 0;
    switch (column) {
    case AUTH_PROTOCOL: {
        const int32_t protocol = protocolOf_f(value, AUTH_FAMILY, 3);
        if (wasActive && protocol != USM_AUTH_NONE && protocol != user->authProtocol)
            return SNMP_V3_INCONSISTENT_VALUE;
        if (protocol == USM_AUTH_NONE && user->privProtocol != USM_PRIV_NONE)
            return SNMP_V3_INCONSISTENT_VALUE;
        return SNMP_V3_OK;
    }
    case PRIV_PROTOCOL: {
        const int32_t protocol = protocolOf_f(value, PRIV_FAMILY, 2);
        if (protocol == USM_PRIV_DES &&
            ((wasActive && user->privProtocol != USM_PRIV_DES) || user->authProtocol == USM_AUTH_NONE))
            return SNMP_V3_INCONSISTENT_VALUE;
        return SNMP_V3_OK;
    }
    case OWN_AUTH_KEY_CHANGE:
    case OWN_PRIV_KEY_CHANGE:
        return user->row.status == SNMP_ROW_ACTIVE ? SNMP_V3_OK : SNMP_V3_INCONSISTENT_VALUE;
    default:
        return SNMP_V3_OK;
    }
}

// Phase 2: the write.
uint32_t columnWrite_f(uint32_t column, usmUserT *user, const snmpValueT *value)
{
    const uint8_t *octets = value->u.string.octets;
    const uint32_t length = value->u.string.length;
    switch (column) {
    case CLONE_FROM: {
        const usmUserT *source = nullptr;
        const uint32_t status = cloneSourceFind_f(value, &source);
        return status != SNMP_V3_OK ? status : usmUserClone(source, user);
    }
    case AUTH_PROTOCOL:
        return usmUserAuthProtocolSet(user, static_cast<uint32_t>(protocolOf_f(value, AUTH_FAMILY, 3)));
    case PRIV_PROTOCOL:
        return usmUserPrivProtocolSet(user, static_cast<uint32_t>(protocolOf_f(value, PRIV_FAMILY, 2)));
    case AUTH_KEY_CHANGE:
    case OWN_AUTH_KEY_CHANGE:
        return usmUserAuthKeyChange(user, octets, length);
    case PRIV_KEY_CHANGE:
    case OWN_PRIV_KEY_CHANGE:
        return usmUserPrivKeyChange(user, octets, length);
    case PUBLIC:
        return usmUserPublicSet(user, octets, length);
    default:
        return SNMP_V3_OK;
    }
}

uint32_t statusCheck_f(usmUserT *user, const indexT &index, int32_t status)
{
    if (user == nullptr) {
        switch (status) {
        case ROW_CREATE_AND_GO:
        case ROW_CREATE_AND_WAIT: {
            usmUserT *created = nullptr;
            if (usmUserCreate(index.name, index.nameLength, &created) != SNMP_V3_OK)
                return SNMP_ERR_NO_CREATION;
            created->row.flags |= USM_USER_AWAITS_CLONE | USM_USER_NEW;
            return SNMP_V3_OK;
        }
        case ROW_DESTROY:
            return SNMP_V3_OK;
        case ROW_NOT_READY:
            return SNMP_V3_WRONG_VALUE;
        default:
            return SNMP_V3_INCONSISTENT_VALUE;
        }
    }
    if (status < ROW_ACTIVE || status > ROW_DESTROY || status == ROW_NOT_READY)
        return SNMP_V3_WRONG_VALUE;
    if ((status == ROW_CREATE_AND_GO || status == ROW_CREATE_AND_WAIT) &&
        (user->row.flags & USM_USER_NEW) == 0)
        return SNMP_V3_INCONSISTENT_VALUE;
    return SNMP_V3_OK;
}

uint32_t statusAction_f(usmUserT *user, int32_t status)
{
    if (user == nullptr)
        return SNMP_V3_OK;
    switch (status) {
    case ROW_ACTIVE:
    case ROW_NOT_IN_SERVICE:
        return usmUserStatusSet(user, static_cast<uint32_t>(status));
    case ROW_CREATE_AND_GO: {
        const uint32_t result = usmUserStatusSet(user, SNMP_ROW_ACTIVE);
        user->row.flags &= ~USM_USER_NEW;
        if (result != SNMP_V3_OK)
            usmUserDelete(user);
        return result;
    }
    case ROW_CREATE_AND_WAIT:
        user->row.flags &= ~USM_USER_NEW;
        return SNMP_V3_OK;
    case ROW_DESTROY:
        return usmUserDelete(user);
    case ROW_NOT_READY:
        return SNMP_V3_OK;
    default:
        return SNMP_V3_WRONG_VALUE;
    }
}

uint32_t setFunction_f(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                       const snmpValueT *value, uint32_t phase)
{
    if (descriptor == nullptr || binding == nullptr || value == nullptr)
        return SNMP_V3_GEN_ERR;
    indexT index{};
    const uint32_t decoded = indexDecode_f(&binding->name, &index);
    if (decoded != SNMP_V3_OK)
        return phase == SNMP_SET_FINISH ? SNMP_V3_OK : decoded;
    if (value->type != descriptor->type)
        return phase == SNMP_SET_FINISH ? SNMP_V3_OK : SNMP_ERR_WRONG_TYPE;
    usmUserT *user = usmUserFind(index.name, index.nameLength);
    const uint32_t column = descriptor->tag;
    if (column == STATUS) {
        if (phase == SNMP_SET_CHECK)
            return statusCheck_f(user, index, value->u.integer);
        if (phase == SNMP_SET_FINISH)
            return statusAction_f(user, value->u.integer);
        if (user == nullptr && (value->u.integer == ROW_CREATE_AND_GO ||
                                value->u.integer == ROW_CREATE_AND_WAIT))
            return SNMP_ERR_NO_CREATION;
        return SNMP_V3_OK;
    }
    if (user == nullptr)
        return phase == SNMP_SET_FINISH ? SNMP_V3_OK : SNMP_V3_INCONSISTENT_VALUE;
    switch (phase) {
    case SNMP_SET_CHECK:
        return columnCheck_f(column, user, value);
    case SNMP_SET_CHECK + 1:
        return columnConsistency_f(column, user, value);
    case SNMP_SET_COMMIT:
        return columnWrite_f(column, user, value);
    default:
        return SNMP_V3_OK;
    }
}

constexpr snmpMibObjectT object_f(std::initializer_list<uint32_t> tail, uint8_t type = 0,
                                  uint8_t access = SNMP_ACCESS_NONE, uint32_t column = 0)
{
    snmpMibObjectT descriptor{};
    uint8_t length = 0;
    for (uint32_t subId : ENTRY)
        descriptor.oid[length++] = subId;
    length = static_cast<uint8_t>(length - 2);
    for (uint32_t subId : tail)
        descriptor.oid[length++] = subId;
    descriptor.oidLength = length;
    descriptor.type = type;
    descriptor.access = access;
    descriptor.column = column != 0 ? 1 : 0;
    descriptor.tag = column;
    if (column != 0) {
        descriptor.handler = handler_f;
        descriptor.setFunction = access == SNMP_ACCESS_READ_WRITE ? setFunction_f : nullptr;
    }
    return descriptor;
}

#define USM_COLUMN(number, type, access) object_f({2, 1, number}, type, access, number)

}  // namespace

const snmpMibObjectT mibUsmUserObjects_g[] = {
    object_f({2}),
    object_f({2, 1}),
    USM_COLUMN(SECURITY_NAME, SNMP_TYPE_OCTET_STRING, SNMP_ACCESS_READ),
    USM_COLUMN(CLONE_FROM, SNMP_TYPE_OID, SNMP_ACCESS_READ_WRITE),
    USM_COLUMN(AUTH_PROTOCOL, SNMP_TYPE_OID, SNMP_ACCESS_READ_WRITE),
    USM_COLUMN(AUTH_KEY_CHANGE, SNMP_TYPE_OCTET_STRING, SNMP_ACCESS_READ_WRITE),
    USM_COLUMN(OWN_AUTH_KEY_CHANGE, SNMP_TYPE_OCTET_STRING, SNMP_ACCESS_READ_WRITE),
    USM_COLUMN(PRIV_PROTOCOL, SNMP_TYPE_OID, SNMP_ACCESS_READ_WRITE),
    USM_COLUMN(PRIV_KEY_CHANGE, SNMP_TYPE_OCTET_STRING, SNMP_ACCESS_READ_WRITE),
    USM_COLUMN(OWN_PRIV_KEY_CHANGE, SNMP_TYPE_OCTET_STRING, SNMP_ACCESS_READ_WRITE),
    USM_COLUMN(PUBLIC, SNMP_TYPE_OCTET_STRING, SNMP_ACCESS_READ_WRITE),
    USM_COLUMN(STORAGE_TYPE, SNMP_TYPE_INTEGER, SNMP_ACCESS_READ_WRITE),
    USM_COLUMN(STATUS, SNMP_TYPE_INTEGER, SNMP_ACCESS_READ_WRITE),
    {},
};

#undef USM_COLUMN
