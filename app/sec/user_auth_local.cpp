// The local database method of the authentication service: the account,
// its calling number, the password in clear or as a challenge response, a
// security officer's remote check in secure mode, the session marked
// logged in, and the attributes the caller wants.
#include <cstring>

#include "mono_app_main.h"
#include "tty.h"
#include "user.h"
#include "user_authint.h"
#include "user_rso.h"
#include "userint.h"
#include "utlmd5.h"

namespace {

// A failure counted on the account: terminal logins apart from the rest.
void failureCount_f(const userAuthRequestT *request, userRecordT *record)
{
    if (request->requester == USER_REQUESTER_LOGIN)
        ++record->loginFails;
    else
        ++record->authenticationFails;
}

// Calling numbers match when they agree from their last characters back
// over the shorter one.
bool callingNumberMatches_f(const char *account, const char *caller)
{
    const size_t accountLength = std::strlen(account);
    const size_t callerLength = std::strlen(caller);
    const size_t shorter = accountLength < callerLength ? accountLength : callerLength;
    return std::memcmp(account + accountLength - shorter, caller + callerLength - shorter, shorter) == 0;
}

// MD5 over the identifier, the clear password and the challenge, against
// the 16-byte response. A digest-only account has no clear password.
bool challengeMatches_f(const userAuthRequestT *request, const userRecordT *record)
{
    if (record->passwordIsDigest != 0)
        return false;
    char clear[USER_PASSWORD_SIZE + 1];
    uint32_t length = 0;
    userPasswordUnmask(record->password, &length, clear);
    utlMd5CtxT context;
    utlMd5Init(&context);
    utlMd5Update(&context, &request->chapId, 1);
    utlMd5Update(&context, reinterpret_cast<const uint8_t *>(clear), length);
    utlMd5Update(&context, request->challenge, request->challengeLength);
    uint8_t digest[UTL_MD5_DIGEST_SIZE];
    utlMd5Final(digest, &context);
    std::memset(clear, 0, sizeof clear);
    return std::memcmp(digest, request->password, UTL_MD5_DIGEST_SIZE) == 0;
}

bool passwordMatches_f(const userAuthRequestT *request, const userRecordT *record)
{
    uint32_t length = static_cast<uint32_t>(std::strlen(request->password));
    if (length > USER_PASSWORD_CHECKED)
        length = USER_PASSWORD_CHECKED;
    return userPasswordCheck(record, request->password, length) != 0;
}

// The name the address is looked up by: the login name with its first "@"
// made ".", or without one the login name, "." and the domain.
void lookupName_f(const userAuthRequestT *request, char (&name)[USER_NAME_MAX + USER_AUTH_DOMAIN_MAX + 2])
{
    std::strcpy(name, request->name);
    if (char *at = std::strchr(name, '@'); at != nullptr) {
        *at = '.';
        return;
    }
    std::strcat(name, ".");
    std::strcat(name, request->domain);
}

// The attributes of the account: true when the address look-up has the
// request now.
bool attributes_f(userAuthRequestT *request, const userRecordT *record)
{
    userAuthResultT *result = request->result;
    const uint32_t wanted = request->attributesWanted;
    if ((wanted & USER_ATTR_IPX) != 0 && record->ipxNetwork != 0)
        result->ipxNetwork = record->ipxNetwork;
    if ((wanted & USER_ATTR_APPLE) != 0 && record->appleNetwork != 0) {
        result->appleNetwork = record->appleNetwork;
        if (record->appleZoneSet != 0) {
            std::strcpy(result->appleZone, record->appleZone);
            result->appleZoneLength = static_cast<uint32_t>(std::strlen(record->appleZone));
        }
    }
    if ((wanted & USER_ATTR_ADDRESS) == 0)
        return false;
    result->netmask = 0xFFFFFFFF;
    result->mtu = USER_MTU_DEFAULT;
    if (record->ipAddress != 0) {
        result->ipAddress = record->ipAddress;
        result->netmask = record->netmask;
        result->mtu = record->mtu;
        return false;
    }
    if (request->domain[0] == '\0')
        return false;
    char name[USER_NAME_MAX + USER_AUTH_DOMAIN_MAX + 2];
    lookupName_f(request, name);
    return userAuthLookupStart(request, name) != 0;
}

// A security officer's login in secure mode: the remote security officer
// list decides over a matching password. True when accepted.
bool officerAccepted_f(const userAuthRequestT *request, const userRecordT *record, bool matches)
{
    if (!matches) {
        userRsoRequestRecord(request->tty, record->name, &request->peer, 0);
        return false;
    }
    switch (userRsoRequestCheck(request->tty, &request->peer, request->requester)) {
    case USER_RSO_ACCEPT:
        userRsoRequestRecord(request->tty, record->name, &request->peer, 1);
        return true;
    case USER_RSO_OTHER_SESSION:
    case USER_RSO_CONSOLE:
    case USER_RSO_SSH:
        return true;
    case USER_RSO_NO_PEER:
    case USER_RSO_NO_MATCH:
    case USER_RSO_OPTION_OFF:
        userRsoRequestRecord(request->tty, record->name, &request->peer, 0);
        return false;
    default:
        return false;
    }
}

// The account's answer without the attributes: code and source in the result.
void check_f(userAuthRequestT *request, userRecordT *record)
{
    userAuthResultT *result = request->result;
    result->code = USER_AUTH_NO_SUCH_USER;
    if (record->disabled != 0) {
        failureCount_f(request, record);
        return;
    }
    if (record->callingNumber[0] != '\0' && request->callingNumber[0] != '\0' &&
        !callingNumberMatches_f(record->callingNumber, request->callingNumber)) {
        failureCount_f(request, record);
        return;
    }
    std::strcpy(result->callbackNumber, record->callbackNumber);
    result->code = USER_AUTH_BAD_PASSWORD;
    if (record->manager != 0 && request->requester == USER_REQUESTER_PPP) {
        failureCount_f(request, record);
        return;
    }
    if (request->authType == USER_AUTH_TYPE_CHAP) {
        if (!challengeMatches_f(request, record)) {
            failureCount_f(request, record);
            return;
        }
    } else {
        if (record->login == 0 && request->requester == USER_REQUESTER_LOGIN) {
            result->code = USER_AUTH_NO_SUCH_USER;
            failureCount_f(request, record);
            return;
        }
        bool accepted = passwordMatches_f(request, record);
        if (monoAppSecurityMode_g != 0 && record->securityOfficer != 0)
            accepted = officerAccepted_f(request, record, accepted);
        if (!accepted) {
            failureCount_f(request, record);
            return;
        }
    }
    result->code = USER_AUTH_OK;
    result->source = USER_METHOD_LOCAL;
}

// An accepted account: the session logged in with it and the account's
// counts.
void accepted_f(const userAuthRequestT *request, userRecordT *record)
{
    const uint32_t tty = request->tty;
    const uint32_t requester = request->requester;
    if (tty != 0 && requester != USER_REQUESTER_PPP && requester != USER_REQUESTER_L2TP) {
        ttyLoggedInSet(tty, USER_LOGIN_LOCAL);
        ttySetUserEntry(tty, record);
    }
    if (requester == USER_REQUESTER_LOGIN)
        ++record->logins;
    else
        ++record->authentications;
    if (tty != 0 && userRadiusBackupCount() != 0)
        ttyPromptTimerStart(tty);
}

}  // namespace

void userLocalAuthenticate(userAuthRequestT *request, uint32_t backupOnly)
{
    userRecordT *record = userFindByName(request->name);
    if (record == nullptr || (record->radiusBackup != 0 ? 1u : 0u) != backupOnly) {
        request->result->code = USER_AUTH_NO_SUCH_USER;
        userAuthenticateDone(request->result, request);
        return;
    }
    check_f(request, record);
    if (request->result->code == USER_AUTH_OK) {
        accepted_f(request, record);
        // The look-up's answer ends the request, maybe already.
        if (attributes_f(request, record))
            return;
    }
    userAuthenticateDone(request->result, request);
}
