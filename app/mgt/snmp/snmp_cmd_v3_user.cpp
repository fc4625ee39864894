// ADD, SET and DELETE SNMP USER: USM users with their protocols and
// passwords, and their group membership (the security-to-group entry).
#include <cstring>

#include "cmd.h"
#include "snmp_cmd_int.h"
#include "snmp_engine.h"
#include "snmp_usm_crypto.h"
#include "snmp_usm_keys.h"
#include "user.h"
#include "utlparam.h"

namespace {

constexpr char AUTHPROTOCOL_f[] = "AUTHPROTOCOL";
constexpr char AUTHPASSWORD_f[] = "AUTHPASSWORD";
constexpr char PRIVPROTOCOL_f[] = "PRIVPROTOCOL";
constexpr char PRIVPASSWORD_f[] = "PRIVPASSWORD";
constexpr char BOTH_PASSWORDS_f[] = "\r\n                  AUTHPASSWORD and PRIVPASSWORD";
constexpr uint32_t MD5_KEY_LENGTH_f = 16;
constexpr uint32_t SHA_KEY_LENGTH_f = 20;

uint32_t len_f(const char *text)
{
    return static_cast<uint32_t>(std::strlen(text));
}

int32_t fail_f(const cmdContextT *context, uint32_t number)
{
    snmpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, number);
    return 0;
}

vacmSecurityToGroupKeyT groupKey_f(const usmUserT *user)
{
    return vacmSecurityToGroupKeyT{SNMP_SECURITY_MODEL_USM, user->securityName, len_f(user->securityName)};
}

void groupWarn_f(const cmdContextT *context, const char *group)
{
    if (vacmGroupFirstByName(group, len_f(group)) == nullptr)
        snmpCmdMessage(context, UTL_MSG_SEVERITY_WARNING, SNMP_MSG_GROUP_NAME_NOT_FOUND, group);
}

// A typed password longer than a person may type.
bool tooLong_f(cmdContextT *context, const char *password, const char *name)
{
    if (context->cmdFromScript != 0 || len_f(password) <= SNMP_CMD_PASSWORD_TYPED_MAX)
        return false;
    utlCmdParamError(context, SNMP_CMSG_TOO_LONG, name, SNMP_CMD_PASSWORD_TYPED_MAX);
    return true;
}

using passwordSetT = uint32_t (*)(usmUserT *user, const char *password, uint32_t length);

// A localised key from a configuration line, for a user whose keys came
// over SNMP: the length must be one the protocol's hash gives.
bool keyStore_f(usmUserT *user, const snmpUserSecretT &secret, bool privacy)
{
    const uint32_t hashLength = user->authProtocol == USM_AUTH_SHA ? SHA_KEY_LENGTH_f : MD5_KEY_LENGTH_f;
    if (secret.keyLength != hashLength && !(privacy && secret.keyLength == MD5_KEY_LENGTH_f))
        return false;
    std::memcpy(privacy ? user->privKey : user->authKey, secret.key, secret.keyLength);
    (privacy ? user->privKeyLength : user->authKeyLength) = static_cast<uint8_t>(secret.keyLength);
    usmUserReadyMark(user);
    return true;
}

// A script's password longer than a user holds: its localised key alone,
// as for a user whose keys came over SNMP (the configuration then writes
// the key).
bool longPasswordApply_f(usmUserT *user, const char *password, bool privacy)
{
    const uint8_t *engineId = nullptr;
    uint32_t engineIdLength = 0;
    if (snmpEngineIdGet(&engineId, &engineIdLength) != 0)
        return false;
    snmpUserSecretT secret{};
    const bool made = user->authProtocol == USM_AUTH_SHA
                          ? usmPasswordToKeySha(password, engineId, engineIdLength, secret.key, &secret.keyLength) != 0
                          : usmPasswordToKeyMd5(password, engineId, engineIdLength, secret.key, &secret.keyLength) != 0;
    const bool ok = made && keyStore_f(user, secret, privacy);
    std::memset(&secret, 0, sizeof secret);
    return ok;
}

// The password of ADD SNMP USER: a script line's 64 characters are the
// stored form, a password or a localised key.
bool secretApply_f(const cmdContextT *context, usmUserT *user, const char *text, passwordSetT set, bool privacy)
{
    if (context->cmdFromScript != 0 && len_f(text) > USM_PASSWORD_MAX && len_f(text) < SNMP_CMD_PASSWORD_MAX)
        return longPasswordApply_f(user, text, privacy);
    if (context->cmdFromScript == 0 || len_f(text) != SNMP_CMD_PASSWORD_MAX)
        return set(user, text, len_f(text)) == SNMP_V3_OK;
    snmpUserSecretT secret{};
    bool ok = snmpUserSecretDecode(text, &secret);
    if (ok)
        ok = secret.keyLength != 0 ? keyStore_f(user, secret, privacy)
                                   : set(user, secret.password, len_f(secret.password)) == SNMP_V3_OK;
    std::memset(&secret, 0, sizeof secret);
    return ok;
}

// Steps 3 to 5 of ADD SNMP USER: the protocols and passwords fit together.
bool addChecks_f(cmdContextT *context, const snmpCmdAreaT *area)
{
    const snmpCmdV3AreaT &v3 = area->v3;
    const bool authPassword = area->seen[SNMP_P_AUTHPASSWORD] != 0;
    const bool privPassword = area->seen[SNMP_P_PRIVPASSWORD] != 0;
    if (v3.authProtocol != USM_AUTH_NONE) {
        if (!authPassword) {
            utlCmdParamError(context, SNMP_CMSG_REQUIRED, AUTHPASSWORD_f);
            return false;
        }
        if (tooLong_f(context, v3.authPassword, AUTHPASSWORD_f))
            return false;
    } else if (v3.privProtocol != USM_PRIV_NONE || authPassword) {
        snmpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, SNMP_MSG_AUTH_NONE);
        return false;
    }
    if (v3.privProtocol != USM_PRIV_NONE && !privPassword) {
        utlCmdParamError(context, SNMP_CMSG_REQUIRED, PRIVPASSWORD_f);
        return false;
    }
    if (v3.privProtocol == USM_PRIV_NONE && privPassword) {
        snmpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, SNMP_MSG_PRIV_NONE);
        return false;
    }
    return !tooLong_f(context, v3.privPassword, PRIVPASSWORD_f);
}

// The security-to-group entry of a new user, active; false leaves none.
bool membershipAdd_f(usmUserT *user, const char *group)
{
    const vacmSecurityToGroupKeyT key = groupKey_f(user);
    vacmSecurityToGroupT *entry = vacmSecurityToGroupFind(&key);
    if (entry == nullptr && vacmSecurityToGroupCreate(&key, &entry) != SNMP_V3_OK)
        return false;
    if (vacmSecurityToGroupGroupNameSet(entry, group, len_f(group)) != SNMP_V3_OK ||
        vacmSecurityToGroupStatusSet(entry, SNMP_ROW_ACTIVE) != SNMP_V3_OK) {
        vacmSecurityToGroupDelete(&key);
        return false;
    }
    return true;
}

}  // namespace

int32_t snmpCmdAddUser(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const snmpCmdAreaT *area = snmpCmdArea(context);
    const snmpCmdV3AreaT &v3 = area->v3;
    const uint32_t nameLength = len_f(v3.user);
    if (usmUserFind(v3.user, nameLength) != nullptr) {
        snmpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, SNMP_MSG_USER_EXISTS, v3.user);
        return 0;
    }
    const bool group = area->seen[SNMP_P_GROUP] != 0;
    if (group)
        groupWarn_f(context, v3.group);
    if (!addChecks_f(context, area))
        return 0;
    usmUserT *user = nullptr;
    if (usmUserCreate(v3.user, nameLength, &user) != SNMP_V3_OK)
        return fail_f(context, SNMP_MSG_USER_ADD_FAILED);
    bool ok = true;
    if (v3.authProtocol != USM_AUTH_NONE) {
        ok = usmUserAuthProtocolSet(user, v3.authProtocol) == SNMP_V3_OK &&
             secretApply_f(context, user, v3.authPassword, usmUserAuthPasswordSet, false);
        if (ok && v3.privProtocol != USM_PRIV_NONE)
            ok = usmUserPrivProtocolSet(user, v3.privProtocol) == SNMP_V3_OK &&
                 secretApply_f(context, user, v3.privPassword, usmUserPrivPasswordSet, true);
    }
    ok = ok && usmUserStatusSet(user, SNMP_ROW_ACTIVE) == SNMP_V3_OK;
    ok = ok && (!group || membershipAdd_f(user, v3.group));
    if (!ok) {
        usmUserDelete(user);
        return fail_f(context, SNMP_MSG_USER_ADD_FAILED);
    }
    return snmpCmdSuccess(context);
}

int32_t snmpCmdSetUser(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const snmpCmdAreaT *area = snmpCmdArea(context);
    const snmpCmdV3AreaT &v3 = area->v3;
    usmUserT *user = usmUserFind(v3.user, len_f(v3.user));
    if (user == nullptr) {
        snmpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, SNMP_MSG_USER_NOT_FOUND, v3.user);
        return 0;
    }
    const bool group = area->seen[SNMP_P_GROUP] != 0;
    const bool authProtocol = area->seen[SNMP_P_AUTHPROTOCOL] != 0;
    const bool authPassword = area->seen[SNMP_P_AUTHPASSWORD] != 0;
    const bool privProtocol = area->seen[SNMP_P_PRIVPROTOCOL] != 0;
    const bool privPassword = area->seen[SNMP_P_PRIVPASSWORD] != 0;
    if (!group && !authProtocol && !authPassword && !privProtocol && !privPassword)
        return fail_f(context, SNMP_MSG_NO_ACTION);
    const bool wasActive = user->row.status == SNMP_ROW_ACTIVE;
    const bool privDesNoPassword = privProtocol && v3.privProtocol == USM_PRIV_DES && !privPassword;

    if (authProtocol && v3.authProtocol != USM_AUTH_NONE) {
        if (!authPassword) {
            const bool both = user->privProtocol != USM_PRIV_NONE && privDesNoPassword;
            utlCmdParamError(context, SNMP_CMSG_NEEDS, AUTHPROTOCOL_f, both ? BOTH_PASSWORDS_f : AUTHPASSWORD_f);
            return 0;
        }
        if (privDesNoPassword) {
            utlCmdParamError(context, SNMP_CMSG_NEEDS, PRIVPROTOCOL_f, PRIVPASSWORD_f);
            return 0;
        }
        if (user->privProtocol != USM_PRIV_NONE && !privProtocol && !privPassword) {
            utlCmdParamError(context, SNMP_CMSG_REQUIRED, PRIVPASSWORD_f);
            return 0;
        }
        if (user->authProtocol != v3.authProtocol && usmUserAuthProtocolSet(user, v3.authProtocol) != SNMP_V3_OK)
            return fail_f(context, SNMP_MSG_USER_SET_FAILED);
    } else if (authProtocol) {
        if (privProtocol && v3.privProtocol == USM_PRIV_NONE && user->privProtocol != USM_PRIV_NONE &&
            usmUserPrivProtocolSet(user, USM_PRIV_NONE) != SNMP_V3_OK)
            return fail_f(context, SNMP_MSG_USER_SET_FAILED);
        if (user->privProtocol != USM_PRIV_NONE)
            return fail_f(context, SNMP_MSG_AUTH_NONE_UNDER_PRIV);
        if (user->authProtocol != USM_AUTH_NONE && usmUserAuthProtocolSet(user, USM_AUTH_NONE) != SNMP_V3_OK)
            return fail_f(context, SNMP_MSG_USER_SET_FAILED);
    }
    if (authPassword) {
        if (user->authProtocol == USM_AUTH_NONE)
            return fail_f(context, SNMP_MSG_AUTH_NONE);
        if (usmUserAuthPasswordSet(user, v3.authPassword, len_f(v3.authPassword)) != SNMP_V3_OK)
            return fail_f(context, SNMP_MSG_USER_SET_FAILED);
    }
    if (privProtocol) {
        if (privDesNoPassword) {
            utlCmdParamError(context, SNMP_CMSG_NEEDS, PRIVPROTOCOL_f, PRIVPASSWORD_f);
            return 0;
        }
        if (user->privProtocol != v3.privProtocol && usmUserPrivProtocolSet(user, v3.privProtocol) != SNMP_V3_OK)
            return fail_f(context, SNMP_MSG_USER_SET_FAILED);
    }
    if (privPassword) {
        if (user->privProtocol == USM_PRIV_NONE)
            return fail_f(context, SNMP_MSG_PRIV_NONE);
        if (usmUserPrivPasswordSet(user, v3.privPassword, len_f(v3.privPassword)) != SNMP_V3_OK)
            return fail_f(context, SNMP_MSG_USER_SET_FAILED);
    }
    if (wasActive)
        usmUserStatusSet(user, SNMP_ROW_ACTIVE);
    if (group) {
        groupWarn_f(context, v3.group);
        const vacmSecurityToGroupKeyT key = groupKey_f(user);
        vacmSecurityToGroupT *entry = vacmSecurityToGroupFind(&key);
        const bool created = entry == nullptr;
        if (created && vacmSecurityToGroupCreate(&key, &entry) != SNMP_V3_OK)
            return fail_f(context, SNMP_MSG_USER_SET_FAILED);
        if (vacmSecurityToGroupGroupNameSet(entry, v3.group, len_f(v3.group)) != SNMP_V3_OK ||
            (created && vacmSecurityToGroupStatusSet(entry, SNMP_ROW_ACTIVE) != SNMP_V3_OK)) {
            if (created)
                vacmSecurityToGroupDelete(&key);
            return fail_f(context, SNMP_MSG_USER_SET_FAILED);
        }
    }
    return snmpCmdSuccess(context);
}

int32_t snmpCmdDeleteUser(cmdContextT *context, const utlCmdRecordT *)
{
    const snmpCmdV3AreaT &v3 = snmpCmdArea(context)->v3;
    usmUserT *user = usmUserFind(v3.user, len_f(v3.user));
    if (user == nullptr) {
        snmpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, SNMP_MSG_USER_NOT_FOUND, v3.user);
        return 0;
    }
    const vacmSecurityToGroupKeyT key = groupKey_f(user);
    vacmSecurityToGroupDelete(&key);
    if (usmUserDelete(user) != SNMP_V3_OK)
        return fail_f(context, SNMP_MSG_USER_DELETE_FAILED);
    return snmpCmdSuccess(context);
}
