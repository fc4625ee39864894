// Passwords, key changes and clones of USM users.
#include "snmp_usm_keys.h"

#include <cstring>

#include "snmp_engine.h"
#include "snmp_usm_crypto.h"
#include "snmp_v3tab_int.h"

namespace {

constexpr uint32_t MD5_KEY_CHANGE_LENGTH = 32;
constexpr uint32_t SHA_KEY_CHANGE_LENGTH = 40;
constexpr uint32_t PRIV_KEY_CHANGE_LENGTH = 32;

bool valid_f(const usmUserT *user)
{
    return user != nullptr && snmpV3RowValid(&user->row, USM_USER_TAG);
}

bool awaitsClone_f(const usmUserT *user)
{
    return (user->row.flags & USM_USER_AWAITS_CLONE) != 0 &&
           (user->row.flags & USM_USER_CLONED) == 0;
}

// The key of the password under the hash, localised to the local engine.
bool localisedKey_f(uint32_t hash, const char *password, uint8_t (&key)[USM_KEY_MAX],
                    uint32_t *length)
{
    const uint8_t *engineId = nullptr;
    uint32_t engineIdLength = 0;
    if (snmpEngineIdGet(&engineId, &engineIdLength) != 0)
        return false;
    if (hash == USM_AUTH_MD5)
        return usmPasswordToKeyMd5(password, engineId, engineIdLength, key, length) != 0;
    if (hash == USM_AUTH_SHA)
        return usmPasswordToKeySha(password, engineId, engineIdLength, key, length) != 0;
    return false;
}

uint32_t passwordSet_f(usmUserT *user, uint32_t protocol, uint32_t hash, const char *password,
                       uint32_t length, char (&storedPassword)[USM_PASSWORD_MAX + 1],
                       uint8_t (&storedKey)[USM_KEY_MAX], uint8_t *storedLength)
{
    if (protocol == 0)
        return SNMP_V3_INCONSISTENT_VALUE;
    if (password == nullptr || length < USM_PASSWORD_MIN || length > USM_PASSWORD_MAX ||
        std::memchr(password, '\0', length) != nullptr)
        return SNMP_V3_WRONG_LENGTH;
    char text[USM_PASSWORD_MAX + 1] = {};
    std::memcpy(text, password, length);
    uint8_t key[USM_KEY_MAX] = {};
    uint32_t keyLength = 0;
    const bool made = localisedKey_f(hash, text, key, &keyLength);
    if (made) {
        std::memcpy(storedPassword, text, sizeof text);
        std::memcpy(storedKey, key, sizeof key);
        *storedLength = static_cast<uint8_t>(keyLength);
        usmUserReadyMark(user);
    }
    std::memset(text, 0, sizeof text);
    std::memset(key, 0, sizeof key);
    return made ? SNMP_V3_OK : SNMP_V3_GEN_ERR;
}

uint32_t keyChange_f(usmUserT *user, uint32_t protocol, uint32_t wantedLength,
                     const uint8_t *value, uint32_t length, uint8_t (&key)[USM_KEY_MAX],
                     uint8_t *keyLength, uint32_t changedFlag)
{
    if (awaitsClone_f(user))
        return SNMP_V3_INCONSISTENT_NAME;
    if (protocol == 0)
        return SNMP_V3_OK;
    if (value == nullptr || length != wantedLength)
        return SNMP_V3_WRONG_LENGTH;
    uint8_t newKey[USM_KEY_MAX] = {};
    uint32_t newLength = 0;
    if (usmKeyChange(user->authProtocol, key, *keyLength, value, length, newKey, &newLength) == 0)
        return SNMP_V3_GEN_ERR;
    std::memset(key, 0, sizeof key);
    std::memcpy(key, newKey, newLength);
    *keyLength = static_cast<uint8_t>(newLength);
    std::memset(newKey, 0, sizeof newKey);
    user->row.flags |= changedFlag;
    usmUserReadyMark(user);
    return SNMP_V3_OK;
}

}  // namespace

uint32_t usmUserAuthPasswordSet(usmUserT *user, const char *password, uint32_t length)
{
    if (!valid_f(user))
        return SNMP_V3_GEN_ERR;
    return passwordSet_f(user, user->authProtocol, user->authProtocol, password, length,
                         user->authPassword, user->authKey, &user->authKeyLength);
}

uint32_t usmUserPrivPasswordSet(usmUserT *user, const char *password, uint32_t length)
{
    if (!valid_f(user))
        return SNMP_V3_GEN_ERR;
    if (user->privProtocol != USM_PRIV_NONE && user->authProtocol == USM_AUTH_NONE)
        return SNMP_V3_GEN_ERR;
    return passwordSet_f(user, user->privProtocol, user->authProtocol, password, length,
                         user->privPassword, user->privKey, &user->privKeyLength);
}

uint32_t usmUserAuthKeyChange(usmUserT *user, const uint8_t *value, uint32_t length)
{
    if (!valid_f(user))
        return SNMP_V3_GEN_ERR;
    const uint32_t wanted =
        user->authProtocol == USM_AUTH_SHA ? SHA_KEY_CHANGE_LENGTH : MD5_KEY_CHANGE_LENGTH;
    return keyChange_f(user, user->authProtocol, wanted, value, length, user->authKey,
                       &user->authKeyLength, USM_USER_AUTH_KEY_CHANGED);
}

uint32_t usmUserPrivKeyChange(usmUserT *user, const uint8_t *value, uint32_t length)
{
    if (!valid_f(user))
        return SNMP_V3_GEN_ERR;
    if (user->privProtocol != USM_PRIV_NONE && user->authProtocol == USM_AUTH_NONE)
        return SNMP_V3_GEN_ERR;
    return keyChange_f(user, user->privProtocol, PRIV_KEY_CHANGE_LENGTH, value, length,
                       user->privKey, &user->privKeyLength, USM_USER_PRIV_KEY_CHANGED);
}

uint32_t usmUserClone(const usmUserT *source, usmUserT *target)
{
    if (!valid_f(source) || !valid_f(target))
        return SNMP_V3_GEN_ERR;
    if (source->row.status != SNMP_ROW_ACTIVE)
        return SNMP_V3_INCONSISTENT_NAME;
    if (!awaitsClone_f(target))
        return SNMP_V3_OK;
    target->authProtocol = source->authProtocol;
    target->privProtocol = source->privProtocol;
    std::memcpy(target->authKey, source->authKey, sizeof target->authKey);
    target->authKeyLength = source->authKeyLength;
    std::memcpy(target->privKey, source->privKey, sizeof target->privKey);
    target->privKeyLength = source->privKeyLength;
    target->row.flags |= USM_USER_CLONED;
    usmUserReadyMark(target);
    return SNMP_V3_OK;
}
