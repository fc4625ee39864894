// The authentication service: a caller's request is copied, handed from
// method to method in the module's order (TACACS+ for terminal logins, the
// local database, RADIUS and TACACS; RADIUS before the local database while
// RADIUS-backup accounts exist), and its result delivered to the caller's
// callback, possibly before userAuthenticateRequest returns.
#include <cstring>

#include "log.h"
#include "tty.h"
#include "user.h"
#include "user_authint.h"
#include "userint.h"
#include "utlfree.h"
#include "utlprint.h"

namespace {

constexpr char LOG_SOURCE[] = "user_auth";
constexpr char TEXT_BACKUP[] = "\r\n\r\nInfo: Backup authentication";
constexpr const char *codeTexts_f[] = {"Not authenticated", "Ok", "No such user", "Bad password"};
constexpr uint32_t CODE_TEXTS = sizeof codeTexts_f / sizeof codeTexts_f[0];

utlFreeListT requestList_f;
utlFreeListT resultList_f;

// 1 when the text ends inside its field of `size` bytes.
bool terminated_f(const char *text, uint32_t size)
{
    return std::memchr(text, '\0', size) != nullptr;
}

// The result to the caller, then the result and the service's copy of the
// request freed (the copy is null when the request was never copied).
void deliver_f(const userAuthRequestT *request, userAuthResultT *result, userAuthRequestT *copy)
{
    request->callback(request->callbackArg, result);
    utlFreeListPut(&resultList_f, result);
    if (copy == nullptr)
        return;
    // The free list keeps the record: nothing secret stays in it.
    std::memset(copy->password, 0, sizeof copy->password);
    std::memset(copy->challenge, 0, sizeof copy->challenge);
    utlFreeListPut(&requestList_f, copy);
}

// The attributes preset from the terminal session the request names.
void sessionAttributes_f(const userAuthRequestT *request, userAuthResultT *result)
{
    if (request->tty == 0)
        return;
    if ((request->attributesWanted & USER_ATTR_ADDRESS) != 0) {
        uint32_t netmask = 0;
        uint32_t mtu = USER_MTU_DEFAULT;
        ttyAddressGet(request->tty, &result->ipAddress, &netmask, &mtu);
        result->netmask = 0xFFFFFFFF;
        result->mtu = mtu;
    }
    if ((request->attributesWanted & USER_ATTR_IPX) != 0)
        ttyIpxNetworkGet(request->tty, &result->ipxNetwork);
}

// Hands the request to a remote method: 1 when the method took it.
bool methodStart_f(const userAuthMethodT &method, userAuthRequestT *request)
{
    return method.start != nullptr && method.start(request) != 0;
}

bool serversConfigured_f(const userAuthMethodT &method)
{
    return method.serverCount != nullptr && method.serverCount() != 0;
}

// Takes the method's bit: true when it was set.
bool take_f(userAuthRequestT *request, uint32_t method)
{
    if ((request->methods & method) == 0)
        return false;
    request->methods &= ~method;
    return true;
}

}  // namespace

void userAuthInit()
{
    if (requestList_f.magic == 0)
        utlFreeListCreate(&requestList_f, sizeof(userAuthRequestT));
    if (resultList_f.magic == 0)
        utlFreeListCreate(&resultList_f, sizeof(userAuthResultT));
}

const char *userAuthCodeText(uint32_t code)
{
    return code < CODE_TEXTS ? codeTexts_f[code] : "";
}

void userAuthFailureLog(uint32_t tty, const char *name, const char *reason)
{
    const userDeviceNameT device = userDeviceNameGet(tty);
    logMessageGenerate(LOG_SOURCE, __LINE__, USER_MODULE_ID, USER_LOG_TYPE, USER_LOG_FAILED, USER_LOG_SEVERITY_NOTICE,
                       name, tty, 0, "%s login failed on %s%u, reason:%s", name, device.word, device.number, reason);
}

namespace {

// The failure of a request: a terminal's login names its device; an HTTP
// request names no terminal, so it is named by its module and its client.
void requestFailureLog_f(const userAuthRequestT *request, const char *name, const char *reason)
{
    if (request->requester != USER_REQUESTER_HTTP) {
        userAuthFailureLog(request->tty, name, reason);
        return;
    }
    const userAddressT &peer = request->peer;
    if (peer.family != USER_ADDRESS_IPV4) {
        logMessageGenerate(LOG_SOURCE, __LINE__, USER_MODULE_ID, USER_LOG_TYPE, USER_LOG_FAILED,
                           USER_LOG_SEVERITY_NOTICE, name, 0, 0, "%s login failed over HTTP, reason:%s", name, reason);
        return;
    }
    const uint32_t address = static_cast<uint32_t>(peer.bytes[0]) << 24 | static_cast<uint32_t>(peer.bytes[1]) << 16 |
                             static_cast<uint32_t>(peer.bytes[2]) << 8 | peer.bytes[3];
    logMessageGenerate(LOG_SOURCE, __LINE__, USER_MODULE_ID, USER_LOG_TYPE, USER_LOG_FAILED, USER_LOG_SEVERITY_NOTICE,
                       name, 0, 0, "%s login failed over HTTP from %I, reason:%s", name, address, 0u, reason);
}

// A cleared result for the request: its authentication type, requester and
// name (a name that does not end inside its field names no account: it is
// refused, never cut to one), and the attributes preset from its session.
userAuthResultT *resultNew_f(const userAuthRequestT *request)
{
    auto *result = static_cast<userAuthResultT *>(utlFreeListGetZeroed(&resultList_f));
    result->authType = request->authType;
    result->requester = request->requester;
    sessionAttributes_f(request, result);
    if (terminated_f(request->name, sizeof request->name))
        std::strcpy(result->name, request->name);
    return result;
}

// The service's own copy of the request, holding `result`: the methods
// reduced to the known ones (TACACS cannot answer a challenge) and every
// length and text kept inside its field.
userAuthRequestT *copy_f(const userAuthRequestT *request, userAuthResultT *result)
{
    auto *copy = static_cast<userAuthRequestT *>(utlFreeListGet(&requestList_f));
    *copy = *request;
    copy->methods &= USER_METHODS_ALL;
    if (copy->authType == USER_AUTH_TYPE_CHAP)
        copy->methods &= ~USER_METHOD_TACACS;
    if (copy->challengeLength > USER_AUTH_CHALLENGE_MAX)
        copy->challengeLength = USER_AUTH_CHALLENGE_MAX;
    copy->domain[USER_AUTH_DOMAIN_MAX] = '\0';
    copy->callingNumber[USER_CALLING_NUMBER_MAX] = '\0';
    copy->result = result;
    return copy;
}

}  // namespace

void userAuthenticateRequest(const userAuthRequestT *request)
{
    if (request == nullptr || request->callback == nullptr)
        return;
    userAuthResultT *result = resultNew_f(request);
    if (request->methods == 0) {
        result->code = USER_AUTH_OK;
        deliver_f(request, result, nullptr);
        return;
    }
    const bool challenge = request->authType == USER_AUTH_TYPE_CHAP;
    if (result->name[0] == '\0') {
        result->code = USER_AUTH_NO_SUCH_USER;
        deliver_f(request, result, nullptr);
        return;
    }
    if (!challenge && (!terminated_f(request->password, sizeof request->password) || request->password[0] == '\0')) {
        result->code = USER_AUTH_BAD_PASSWORD;
        deliver_f(request, result, nullptr);
        return;
    }
    userAuthenticateNext(copy_f(request, result));
}

userAuthRequestT *userAuthRequestCopy(const userAuthRequestT *request)
{
    return copy_f(request, resultNew_f(request));
}

void userAuthenticateNext(userAuthRequestT *request)
{
    userAuthResultT *result = request->result;
    const userAuthMethodsT &methods = userAuthMethods_g;
    // TACACS+ answers only terminal logins with a clear password.
    if (take_f(request, USER_METHOD_TACACS_PLUS) && serversConfigured_f(methods.tacacsPlus) &&
        request->requester == USER_REQUESTER_LOGIN && request->authType != USER_AUTH_TYPE_CHAP &&
        methodStart_f(methods.tacacsPlus, request))
        return;
    if (userRadiusBackupCount() != 0 && serversConfigured_f(methods.radius)) {
        // RADIUS first: the backup accounts serve only when it gave no answer.
        if (take_f(request, USER_METHOD_RADIUS) && methodStart_f(methods.radius, request))
            return;
        if (take_f(request, USER_METHOD_LOCAL)) {
            const bool noAnswer = result->code == USER_AUTH_NO_ANSWER;
            if (noAnswer && request->tty != 0)
                utlPrint(request->tty, TEXT_BACKUP);
            userLocalAuthenticate(request, noAnswer ? 1 : 0);
            return;
        }
    } else {
        if (take_f(request, USER_METHOD_LOCAL)) {
            userLocalAuthenticate(request, 0);
            return;
        }
        if (take_f(request, USER_METHOD_RADIUS) && methodStart_f(methods.radius, request))
            return;
    }
    if (take_f(request, USER_METHOD_TACACS) && methodStart_f(methods.tacacs, request))
        return;
    result->code = USER_AUTH_NO_SUCH_USER;
    result->source = 0;
    result->serviceType = 0;
    if (request->requester != USER_REQUESTER_ISAKMP)
        requestFailureLog_f(request, result->name, userAuthCodeText(result->code));
    deliver_f(request, result, request);
}

void userAuthenticateDone(userAuthResultT *result, userAuthRequestT *request)
{
    if (result->code != USER_AUTH_OK && result->code != USER_AUTH_BAD_PASSWORD) {
        userAuthenticateNext(request);
        return;
    }
    if (result->code == USER_AUTH_BAD_PASSWORD && request->requester != USER_REQUESTER_ISAKMP)
        requestFailureLog_f(request, result->name, userAuthCodeText(result->code));
    // A terminal login counts as a login when its dialogue takes the answer.
    if (result->code == USER_AUTH_OK && request->requester != USER_REQUESTER_LOGIN)
        ++userCountersGet()->authentications;
    if (result->code == USER_AUTH_OK && request->requester == USER_REQUESTER_PPP) {
        uint8_t kind = 0;
        ttyLoggedInGet(request->tty, &kind);
        const userDeviceNameT device = userDeviceNameGet(request->tty);
        logMessageGenerate(LOG_SOURCE, __LINE__, USER_MODULE_ID, USER_LOG_TYPE, USER_LOG_LON,
                           USER_LOG_SEVERITY_NOTICE, result->name, request->tty, 0, "%s PPP %slogin on %s%u",
                           result->name, kind == USER_LOGIN_TACACS ? "TACACS " : "", device.word, device.number);
    }
    deliver_f(request, result, request);
}
