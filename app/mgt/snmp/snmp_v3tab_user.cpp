// The USM user records, their index order and the row-status rule.
#include "snmp_v3tab_user.h"

#include <cstring>

#include "snmp_engine.h"
#include "snmp_v3tab_int.h"

namespace {

snmpV3TableT users_f{};
uint32_t userSpinLock_f = 0;

usmUserT *user_f(snmpV3RowT *row)
{
    return reinterpret_cast<usmUserT *>(row);
}

bool valid_f(const usmUserT *user)
{
    return user != nullptr && snmpV3RowValid(&user->row, USM_USER_TAG);
}

struct nameKeyT {
    const char *name;
    uint32_t length;
};

bool nameMatch_f(const snmpV3RowT *row, const void *key)
{
    const auto *k = static_cast<const nameKeyT *>(key);
    return snmpV3NameEqual(reinterpret_cast<const usmUserT *>(row)->name, k->name, k->length);
}

void statusEnter_f(usmUserT *user, uint32_t status)
{
    user->row.status = status;
    if (status == SNMP_ROW_ACTIVE) {
        user->row.flags |= USM_USER_WAS_ACTIVE;
        user->row.age = SNMP_V3_ROW_LIFE;
    } else {
        snmpAgingTimerStart();
    }
}

// After a protocol change: not ready becomes notReady, a notReady user that
// became ready becomes notInService, the others keep their status.
void statusDerive_f(usmUserT *user)
{
    if (usmUserIsReady(user) == 0) {
        if (user->row.status != SNMP_ROW_NOT_READY)
            statusEnter_f(user, SNMP_ROW_NOT_READY);
    } else if (user->row.status == SNMP_ROW_NOT_READY) {
        statusEnter_f(user, SNMP_ROW_NOT_IN_SERVICE);
    }
}

}  // namespace

void usmUserTableInit()
{
    snmpV3TableCreate(&users_f, sizeof(usmUserT), USM_USER_TAG);
    userSpinLock_f = snmpV3SpinLockSeed();
}

uint32_t usmUserCreate(const char *name, uint32_t length, usmUserT **out)
{
    if (name == nullptr || out == nullptr)
        return SNMP_V3_GEN_ERR;
    if (length < 1 || length > SNMP_V3_NAME_MAX)
        return SNMP_V3_WRONG_LENGTH;
    if (usmUserFind(name, length) != nullptr)
        return SNMP_V3_INCONSISTENT_VALUE;
    const uint8_t *engineId = nullptr;
    uint32_t engineIdLength = 0;
    if (snmpEngineIdGet(&engineId, &engineIdLength) != 0 || engineId == nullptr ||
        engineIdLength > SNMP_ENGINE_ID_MAX)
        return SNMP_V3_GEN_ERR;
    usmUserT *user = user_f(snmpV3RowNew(&users_f));
    if (user == nullptr)
        return SNMP_V3_GEN_ERR;
    snmpV3NameCopy(user->name, name, length);
    snmpV3NameCopy(user->securityName, name, length);
    user->row.status = SNMP_ROW_NOT_READY;
    snmpV3IndexAppendOctets(&user->row, engineId, engineIdLength, true);
    snmpV3IndexAppendOctets(&user->row, name, length, true);
    snmpV3RowInsert(&users_f, &user->row);
    *out = user;
    return SNMP_V3_OK;
}

usmUserT *usmUserFind(const char *name, uint32_t length)
{
    if (name == nullptr)
        return nullptr;
    const nameKeyT key{name, length};
    return user_f(snmpV3RowFind(&users_f, nameMatch_f, &key));
}

usmUserT *usmUserFirst()
{
    return user_f(snmpV3RowFirst(&users_f));
}

usmUserT *usmUserNext(const uint32_t *oid, uint32_t length)
{
    return user_f(snmpV3RowNextByIndex(&users_f, oid, length));
}

usmUserT *usmUserNextByName(const char *name, uint32_t length)
{
    usmUserT *user = usmUserFind(name, length);
    return user == nullptr ? nullptr : user_f(snmpV3RowAfter(&users_f, &user->row));
}

uint32_t usmUserCount()
{
    return snmpV3RowCount(&users_f);
}

uint32_t usmUserDelete(usmUserT *user)
{
    if (!valid_f(user))
        return SNMP_V3_GEN_ERR;
    if (usmUserFind(user->name, static_cast<uint32_t>(std::strlen(user->name))) != user)
        return SNMP_V3_INCONSISTENT_VALUE;
    snmpV3RowFree(&users_f, &user->row);
    return SNMP_V3_OK;
}

void usmUserDeleteAll()
{
    while (usmUserT *user = usmUserFirst())
        usmUserDelete(user);
}

uint32_t usmUserIsReady(const usmUserT *user)
{
    if (!valid_f(user))
        return 0;
    const uint32_t flags = user->row.flags;
    const bool cloned = (flags & USM_USER_CLONED) != 0;
    if ((flags & USM_USER_AWAITS_CLONE) != 0 && !cloned)
        return 0;
    if (user->authProtocol != USM_AUTH_NONE &&
        (user->authKeyLength == 0 || (cloned && (flags & USM_USER_AUTH_KEY_CHANGED) == 0)))
        return 0;
    if (user->privProtocol != USM_PRIV_NONE &&
        (user->authProtocol == USM_AUTH_NONE || user->privKeyLength == 0 ||
         (cloned && (flags & USM_USER_PRIV_KEY_CHANGED) == 0)))
        return 0;
    return 1;
}

void usmUserReadyMark(usmUserT *user)
{
    if (valid_f(user) && user->row.status == SNMP_ROW_NOT_READY && usmUserIsReady(user) != 0)
        statusEnter_f(user, SNMP_ROW_NOT_IN_SERVICE);
}

uint32_t usmUserStatusSet(usmUserT *user, uint32_t status)
{
    if (!valid_f(user))
        return SNMP_V3_GEN_ERR;
    if ((status != SNMP_ROW_ACTIVE && status != SNMP_ROW_NOT_IN_SERVICE) || usmUserIsReady(user) == 0)
        return SNMP_V3_INCONSISTENT_VALUE;
    statusEnter_f(user, status);
    return SNMP_V3_OK;
}

uint32_t usmUserAuthProtocolSet(usmUserT *user, uint32_t protocol)
{
    if (!valid_f(user))
        return SNMP_V3_GEN_ERR;
    if (protocol > USM_AUTH_SHA)
        return SNMP_V3_BAD_VALUE;
    if ((user->row.flags & USM_USER_WAS_ACTIVE) != 0 && protocol == USM_AUTH_NONE &&
        user->privProtocol != USM_PRIV_NONE)
        return SNMP_V3_INCONSISTENT_VALUE;
    user->authProtocol = static_cast<uint8_t>(protocol);
    statusDerive_f(user);
    return SNMP_V3_OK;
}

uint32_t usmUserPrivProtocolSet(usmUserT *user, uint32_t protocol)
{
    if (!valid_f(user))
        return SNMP_V3_GEN_ERR;
    if (protocol > USM_PRIV_DES)
        return SNMP_V3_BAD_VALUE;
    if ((user->row.flags & USM_USER_WAS_ACTIVE) != 0 && protocol == USM_PRIV_DES &&
        user->authProtocol == USM_AUTH_NONE)
        return SNMP_V3_INCONSISTENT_VALUE;
    user->privProtocol = static_cast<uint8_t>(protocol);
    statusDerive_f(user);
    return SNMP_V3_OK;
}

uint32_t usmUserPublicSet(usmUserT *user, const uint8_t *value, uint32_t length)
{
    if (!valid_f(user) || (value == nullptr && length != 0))
        return SNMP_V3_GEN_ERR;
    if (length > USM_PUBLIC_MAX)
        return SNMP_V3_WRONG_LENGTH;
    if (length > 0)
        std::memcpy(user->publicValue, value, length);
    user->publicLength = length;
    return SNMP_V3_OK;
}

uint32_t usmUserAge(uint32_t seconds)
{
    return snmpV3TableAge(&users_f, seconds);
}

uint32_t usmUserSpinLockGet()
{
    return userSpinLock_f;
}

void usmUserSpinLockIncrement()
{
    userSpinLock_f = snmpV3SpinLockStep(userSpinLock_f);
}
