// usmUserTable: the index (engine ID and user name, each with its length),
// the columns a get reads, and the set phases of the writable columns with
// the RowStatus rules. A user created by SNMP waits for a clone from an
// active user, and is ready only after its keys have been changed.
#include <cstring>
#include <initializer_list>

#include "snmp_mib_tables.h"
#include "snmp_mib_v3_table.h"
#include "snmp_usm_keys.h"
#include "snmp_v3tab.h"
#include "snmp_v3tab_user.h"
#include "snmp_vacm_request.h"

namespace {

constexpr uint32_t ENTRY[] = {1, 3, 6, 1, 6, 3, 15, 1, 2, 2, 1};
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

// The instance: the engine ID (decoded, not compared: users are found by
// name) and the name.
uint32_t indexDecode_f(const uint32_t *instance, uint32_t count, void *key)
{
    auto *index = static_cast<indexT *>(key);
    if (count > INSTANCE_MAX)
        return SNMP_V3_WRONG_LENGTH;
    const uint32_t engineLength = instance[0];
    if (engineLength < 5 || engineLength > SNMP_V3_INDEX_MAX / 2 || 1 + engineLength >= count)
        return SNMP_V3_WRONG_LENGTH;
    for (uint32_t i = 1; i <= engineLength; ++i)
        if (instance[i] > 0xFF)
            return SNMP_V3_WRONG_LENGTH;
    uint32_t at = 1 + engineLength;
    const uint32_t status = snmpV3IndexNameDecode(instance, count, &at, index->name, &index->nameLength);
    if (status != SNMP_V3_OK)
        return status;
    return at == count ? SNMP_V3_OK : SNMP_V3_WRONG_LENGTH;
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

// The column's value; false when the user has no instance of it.
bool columnValue_f(uint32_t column, const snmpV3RowT *row, snmpValueT *value)
{
    const auto *user = reinterpret_cast<const usmUserT *>(row);
    switch (column) {
    case SECURITY_NAME:
        if (user->securityName[0] == '\0')
            return false;
        snmpV3TextValue(value, user->securityName);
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
        snmpV3TextValue(value, "");
        return true;
    case PUBLIC:
        value->type = SNMP_TYPE_OCTET_STRING;
        value->u.string.octets = user->publicValue;
        value->u.string.length = user->publicLength;
        return true;
    case STORAGE_TYPE:
        snmpV3IntegerValue(value, user->row.storageType);
        return true;
    case STATUS:
        snmpV3IntegerValue(value, user->row.status);
        return true;
    default:
        return false;
    }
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

usmUserT *user_f(snmpV3RowT *row)
{
    return reinterpret_cast<usmUserT *>(row);
}

snmpV3RowT *find_f(const void *key)
{
    const auto *index = static_cast<const indexT *>(key);
    return reinterpret_cast<snmpV3RowT *>(usmUserFind(index->name, index->nameLength));
}

// A user created by SNMP waits for its clone.
uint32_t create_f(const void *key, snmpV3RowT **row)
{
    const auto *index = static_cast<const indexT *>(key);
    usmUserT *user = nullptr;
    const uint32_t status = usmUserCreate(index->name, index->nameLength, &user);
    if (status == SNMP_V3_OK)
        user->row.flags |= USM_USER_AWAITS_CLONE;
    *row = reinterpret_cast<snmpV3RowT *>(user);
    return status;
}

uint32_t statusSet_f(snmpV3RowT *row, uint32_t status)
{
    return usmUserStatusSet(user_f(row), status);
}

uint32_t remove_f(snmpV3RowT *row)
{
    return usmUserDelete(user_f(row));
}

snmpV3RowT *first_f()
{
    return reinterpret_cast<snmpV3RowT *>(usmUserFirst());
}

snmpV3RowT *next_f(const uint32_t *oid, uint32_t length)
{
    return reinterpret_cast<snmpV3RowT *>(usmUserNext(oid, length));
}

uint32_t columnSet_f(uint32_t column, snmpV3RowT *row, const snmpValueT *value, uint32_t phase)
{
    switch (phase) {
    case SNMP_SET_CHECK:
        return columnCheck_f(column, user_f(row), value);
    case SNMP_SET_CHECK + 1:
        return columnConsistency_f(column, user_f(row), value);
    default:
        return columnWrite_f(column, user_f(row), value);
    }
}

// StorageType has a rule of its own here: no generic storage column.
const snmpV3TableOpsT userOps_f = {STATUS,  0,        indexDecode_f, find_f,        create_f,   statusSet_f,
                                   remove_f, first_f, next_f,        columnValue_f, columnSet_f};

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
        descriptor.data = const_cast<snmpV3TableOpsT *>(&userOps_f);
        descriptor.handler = snmpV3TableHandler;
        descriptor.setFunction = access == SNMP_ACCESS_READ_WRITE ? snmpV3TableSet : nullptr;
    }
    return descriptor;
}

#define USM_COLUMN(number, type, access) object_f({2, 1, number}, type, access, number)

}  // namespace

static_assert(SNMP_V3_ROW_NEW == USM_USER_NEW, "the table layer marks new users as the user table does");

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
