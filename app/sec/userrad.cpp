// The RADIUS method of the authentication service: a terminal login's (or
// another requester's) name and password sent as an Access-Request for the
// service's copy of the request, and the copy ended when its session goes.
#include <cstring>

#include "tty.h"
#include "user_authint.h"
#include "userradint.h"

namespace {

constexpr uint32_t REQUESTER_ISDN_CALL_CONTROL_f = 37;

bool sessionUsable_f(uint32_t tty)
{
    return tty != 0 && ttySessionExists(tty);
}

// A 4-byte value of the attribute; false for another length.
}  // namespace

uint32_t userRadiusServerCount()
{
    uint32_t count = 0;
    for (const radiusServerT *server = radiusServerNext(nullptr, RADIUS_KIND_AUTH, 0); server != nullptr;
         server = radiusServerNext(server, RADIUS_KIND_AUTH, 0))
        ++count;
    return count;
}

uint32_t userRadiusAuthenticateStart(userAuthRequestT *authRequest)
{
    if (authRequest == nullptr)
        return 0;
    radiusServerT *server = radiusServerNext(nullptr, RADIUS_KIND_AUTH, 1);
    const bool chap = authRequest->authType == USER_AUTH_TYPE_CHAP;
    const size_t nameLength = strnlen(authRequest->name, sizeof authRequest->name);
    const size_t passwordLength = strnlen(authRequest->password, sizeof authRequest->password);
    if (server == nullptr || nameLength == 0 || nameLength > RADIUS_TEXT_MAX ||
        (!chap && passwordLength > RADIUS_TEXT_MAX))
        return 0;
    radiusRequestT *request = radiusRequestNew();
    if (request == nullptr)
        return 0;
    std::memcpy(request->userName, authRequest->name, nameLength);
    request->owner = USER_MODULE_ID;
    request->ownerContext = reinterpret_cast<uintptr_t>(authRequest);
    request->code = RADIUS_CODE_ACCESS_REQUEST;
    request->tty = authRequest->tty;
    request->server = server;
    const uint32_t requester = authRequest->requester;
    if (requester == USER_REQUESTER_PPP || requester == REQUESTER_ISDN_CALL_CONTROL_f ||
        requester == USER_REQUESTER_L2TP)
        std::strncpy(request->callingStationId, authRequest->callingNumber, RADIUS_TEXT_MAX);
    if (chap) {
        request->authType = USER_AUTH_TYPE_CHAP;
        request->chapId = authRequest->chapId;
        std::memcpy(request->password, authRequest->password, RADIUS_AUTHENTICATOR_SIZE);
        request->passwordLength = RADIUS_AUTHENTICATOR_SIZE;
        uint32_t challengeLength = authRequest->challengeLength;
        if (challengeLength > RADIUS_TEXT_MAX)
            challengeLength = RADIUS_TEXT_MAX;
        std::memcpy(request->chapChallenge, authRequest->challenge, challengeLength);
        request->chapChallengeLength = challengeLength;
    } else {
        std::memcpy(request->password, authRequest->password, passwordLength);
        request->passwordLength = static_cast<uint32_t>(passwordLength);
    }
    if (sessionUsable_f(request->tty)) {
        ttyPromptModeSet(request->tty, TTY_PROMPT_NONE);
        ttyEchoSet(request->tty, false);
    }
    radiusRequestSend(request);
    return 1;
}

void radiusLoginDrop(radiusRequestT *request)
{
    // The service's copy ends without the session: nothing of the answer
    // may reach a terminal, and no further method runs for it.
    auto *authRequest = reinterpret_cast<userAuthRequestT *>(request->ownerContext);
    radiusRequestFree(request);
    if (authRequest == nullptr || authRequest->result == nullptr)
        return;
    authRequest->tty = 0;
    authRequest->methods = 0;
    authRequest->result->code = USER_AUTH_NO_ANSWER;
    authRequest->result->source = USER_METHOD_RADIUS;
    userAuthenticateDone(authRequest->result, authRequest);
}

void userRadiusSessionEnded(uint32_t tty)
{
    if (tty == 0)
        return;
    // Ending a copy may run the service's callbacks: start again from the
    // head after each.
    radiusRequestT *request = radiusRequestListNext(nullptr);
    while (request != nullptr) {
        if (request->owner == USER_MODULE_ID && request->tty == tty) {
            radiusLoginDrop(request);
            request = radiusRequestListNext(nullptr);
        } else {
            request = radiusRequestListNext(request);
        }
    }
}
