// The extended TACACS client over UDP port 49: LOGIN requests of the
// authentication service and of userLoginCheck, the LOGOUT, SLIPON and
// SLIPOFF announcements of a TACACS session, retransmission round the
// servers on the module's TACACS queue, and the answers.
//
// An answer is taken only for a request that waits for one, with the nonce
// of its last transmission, from the address and port that transmission
// went to. Each nonce is drawn from the random pool, so a host that sees no
// request cannot guess one. The protocol itself carries the password
// unprotected: anyone on the path reads it.
#include <cstring>

#include "ip.h"
#include "log.h"
#include "tty.h"
#include "tty_login.h"
#include "userint.h"
#include "user_tacacsint.h"
#include "utlfree.h"
#include "utlmsg.h"
#include "utlprint.h"
#include "utlrandom.h"

namespace {

constexpr char LOG_SOURCE_f[] = "user_tacacs";
constexpr char UDP_OWNER_f[] = "TACACS";
constexpr uint32_t LOG_TACQ_f = 9;
constexpr uint32_t LOG_TACR_f = 10;
constexpr uint32_t LOG_SEVERITY_f = 2;
constexpr uint8_t LOGIN_TACACS_f = 2;
constexpr uint32_t MODE_NAME_f = 2;

// Type names as the log records give them.
constexpr const char *LOG_TYPE_NAMES_f[TACACS_TYPE_MAX + 1] = {
    "none", "login", "answer", "change", "follow", "connect", "enable", "logout", "reload", "slipon", "slipoff",
    "slipaddr",
};

utlQueueT requests_f;
utlFreeListT requestRecords_f;
utlTimerQueueT retransmitQueue_f;
ipUdpPortT *port_f = nullptr;
uint32_t dropped_f = 0;

userTacacsRequestT *requestOf_f(utlQueueT *link)
{
    return link == &requests_f ? nullptr : reinterpret_cast<userTacacsRequestT *>(link);
}

userTacacsRequestT *requestNext_f(const userTacacsRequestT *previous)
{
    if (requests_f.next == nullptr)
        return nullptr;
    return requestOf_f(previous == nullptr ? requests_f.next : previous->links.next);
}

bool awaitingAnswer_f(const userTacacsRequestT *request)
{
    return utlTimerIsRunning(&request->timer) != 0;
}

// A nonce no waiting request uses, so that an answer finds one request.
uint16_t nonceNew_f()
{
    for (;;) {
        uint8_t bytes[2];
        utlRandomBytesGet(bytes, sizeof bytes);
        const auto nonce = static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
        bool used = false;
        for (const userTacacsRequestT *r = requestNext_f(nullptr); r != nullptr && !used; r = requestNext_f(r))
            used = awaitingAnswer_f(r) && r->nonce == nonce;
        if (!used)
            return nonce;
    }
}

void requestFree_f(userTacacsRequestT *request)
{
    utlTimerStop(&request->timer);
    tacacsRequestRetriesClear(request);
    utlQueueRemove(&request->links);
    std::memset(request->password, 0, sizeof request->password);
    utlFreeListPut(&requestRecords_f, request);
}

// A new request on the queue; nullptr when the name or password does not
// fit the packet's fields.
userTacacsRequestT *requestCreate_f(uint32_t tty, uint32_t requester, uintptr_t owner, const char *name,
                                    const char *password)
{
    const size_t nameLength = name != nullptr ? std::strlen(name) : 0;
    const size_t passwordLength = password != nullptr ? std::strlen(password) : 0;
    if (nameLength == 0 || nameLength > USER_NAME_MAX || passwordLength > USER_AUTH_PASSWORD_MAX)
        return nullptr;
    auto *request = static_cast<userTacacsRequestT *>(utlFreeListGetZeroed(&requestRecords_f));
    std::memcpy(request->name, name, nameLength);
    if (passwordLength > 0)
        std::memcpy(request->password, password, passwordLength);
    request->tty = tty;
    request->requester = requester;
    request->owner = owner;
    request->state = TACACS_STATE_NOT_LOGGED_IN;
    request->type = TACACS_TYPE_LOGIN;
    utlTimerInitInQueue(&request->timer, &retransmitQueue_f, nullptr, reinterpret_cast<uintptr_t>(request));
    utlQueueAppend(&requests_f, &request->links);
    return request;
}

bool sessionUsable_f(uint32_t tty)
{
    return tty != 0 && ttySessionExists(tty);
}

// The session waits for the server: no prompt, no echo.
void sessionWait_f(uint32_t tty)
{
    if (!sessionUsable_f(tty))
        return;
    ttyPromptModeSet(tty, TTY_PROMPT_NONE);
    ttyEchoSet(tty, false);
}

// Back to the login-name prompt after a failed login, the failure recorded.
void loginPromptAgain_f(uint32_t tty, const char *name)
{
    if (!sessionUsable_f(tty))
        return;
    ttyInputHandlerSet(tty, userLoginInput, MODE_NAME_f);
    ttyEchoSet(tty, true);
    ttyLoginNameSet(tty, "");
    ttyLoginAttemptRecord(tty, TTY_LOGIN_FAILED, name);
    if (!ttySessionExists(tty))
        return;
    ttyPromptModeSet(tty, TTY_PROMPT_LOGIN);
    ttyPromptPrint(tty);
}

void authenticationEnd_f(userTacacsRequestT *request, uint32_t code)
{
    auto *authRequest = reinterpret_cast<userAuthRequestT *>(request->owner);
    request->owner = 0;
    if (authRequest == nullptr || authRequest->result == nullptr)
        return;
    authRequest->result->code = code;
    authRequest->result->source = USER_METHOD_TACACS;
    userAuthenticateDone(authRequest->result, authRequest);
}

// The waiting SLIPON's authentication request gets its answer.
void addressRequestEnd_f(userTacacsRequestT *request, uint32_t code)
{
    userAuthRequestT *authRequest = request->addressRequest;
    request->addressRequest = nullptr;
    if (authRequest == nullptr || authRequest->result == nullptr)
        return;
    authRequest->result->code = code;
    authRequest->result->source = USER_METHOD_TACACS;
    if (code != USER_AUTH_OK)
        authRequest->result->ipAddress = 0;
    userAuthenticateDone(authRequest->result, authRequest);
}

// No server has attempts left: the request ends, and a LOGIN tells its
// requester; a SLIPON's waiting authentication request is refused its
// address.
void giveUp_f(userTacacsRequestT *request)
{
    ++userCountersGet()->tacacsReqFails;
    const uint8_t type = request->type;
    const uint32_t requester = request->requester;
    const uint32_t tty = request->tty;
    char name[USER_NAME_MAX + 1];
    std::memcpy(name, request->name, sizeof name);
    if (type == TACACS_TYPE_SLIPON)
        addressRequestEnd_f(request, USER_AUTH_BAD_PASSWORD);
    if (type == TACACS_TYPE_LOGIN && request->state == TACACS_STATE_NOT_LOGGED_IN) {
        if (requester == 0) {
            // A terminal login through the service hears why before the
            // service goes on to its next method.
            const auto *authRequest = reinterpret_cast<const userAuthRequestT *>(request->owner);
            if (authRequest != nullptr && authRequest->requester == USER_REQUESTER_LOGIN && sessionUsable_f(tty))
                utlMsgPrint(tty, utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, USER_MODULE_ID, USER_MSG_TACACS_TIMEOUT));
            authenticationEnd_f(request, USER_AUTH_NO_SUCH_USER);
        } else if (requester == USER_REQUESTER_LOGIN) {
            requestFree_f(request);
            loginPromptAgain_f(tty, name);
            if (sessionUsable_f(tty))
                utlMsgPrint(tty, utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, USER_MODULE_ID, USER_MSG_TACACS_TIMEOUT));
            return;
        } else if (requester == USER_REQUESTER_TTY) {
            requestFree_f(request);
            userSecurityPasswordAnswer(tty, 0);
            return;
        }
    }
    requestFree_f(request);
}

uint32_t receive_f(const uint8_t *ipHeader, uint32_t, uint32_t, void *)
{
    const ipUdpDatagramT datagram = ipUdpDatagramOf(ipHeader);
    userTacacsReceive(datagram.data, datagram.length, datagram.source, datagram.sourcePort);
    return 1;
}

void queryLog_f(const userTacacsRequestT *request)
{
    logMessageGenerate(LOG_SOURCE_f, __LINE__, USER_MODULE_ID, USER_LOG_TYPE, LOG_TACQ_f, LOG_SEVERITY_f,
                       request->name, request->tty, 0, "TACACS %s query to %I (%u) for %s on lport%u, dhost %I",
                       LOG_TYPE_NAMES_f[request->type], request->server->address, 0u,
                       static_cast<uint32_t>(request->nonce), request->name, request->tty, request->destinationHost,
                       0u);
}

void timeout_f(uintptr_t argument)
{
    auto *request = reinterpret_cast<userTacacsRequestT *>(argument);
    if (request->attempt != nullptr && request->attempt->attemptsLeft > 0)
        --request->attempt->attemptsLeft;
    ++userCountersGet()->tacacsReqTimeouts;
    // The request is given up as soon as the server just tried has used
    // its attempts, even when another server still has some.
    if (request->attempt == nullptr || request->attempt->attemptsLeft == 0) {
        giveUp_f(request);
        return;
    }
    userTacacsSend(request);
}

// A new packet type starts a fresh round of attempts at every server.
void announce_f(userTacacsRequestT *request, uint8_t type)
{
    utlTimerStop(&request->timer);
    tacacsRequestRetriesClear(request);
    request->server = nullptr;
    request->type = type;
    userTacacsSend(request);
}

// The end of a session's TACACS login: LOGOUT or SLIPOFF.
void logoutSend_f(userTacacsRequestT *request)
{
    const uint8_t type = request->state == TACACS_STATE_LOGGED_IN ? TACACS_TYPE_LOGOUT : TACACS_TYPE_SLIPOFF;
    if (type == TACACS_TYPE_LOGOUT)
        request->state = TACACS_STATE_NOT_LOGGED_IN;
    request->tty = 0;
    announce_f(request, type);
}

userTacacsRequestT *sessionRequest_f(uint32_t tty)
{
    for (userTacacsRequestT *request = requestNext_f(nullptr); request != nullptr; request = requestNext_f(request))
        if (tty != 0 && request->tty == tty)
            return request;
    return nullptr;
}

// The password typed at a security-command prompt of a session logged in
// already: the held command hears the answer and the check ends with it
// (the session's own login request carries its logout).
void passwordCheckAnswer_f(userTacacsRequestT *request, bool accepted)
{
    const uint32_t tty = request->tty;
    if (!accepted)
        ++userCountersGet()->tacacsLoginRejs;
    requestFree_f(request);
    userSecurityPasswordAnswer(tty, accepted ? 1 : 0);
}

void loginAnswer_f(userTacacsRequestT *request, bool accepted)
{
    const uint32_t tty = request->tty;
    if (request->requester == USER_REQUESTER_TTY) {
        passwordCheckAnswer_f(request, accepted);
        return;
    }
    if (!accepted) {
        if (sessionUsable_f(tty))
            ttyLoggedInSet(tty, 0);
        ++userCountersGet()->tacacsLoginRejs;
        char name[USER_NAME_MAX + 1];
        std::memcpy(name, request->name, sizeof name);
        const uint32_t requester = request->requester;
        if (requester == 0)
            authenticationEnd_f(request, USER_AUTH_BAD_PASSWORD);
        requestFree_f(request);
        if (requester == USER_REQUESTER_LOGIN)
            loginPromptAgain_f(tty, name);
        return;
    }
    // The password is not needed again: LOGOUT and SLIP packets carry none.
    std::memset(request->password, 0, sizeof request->password);
    request->state = TACACS_STATE_LOGGED_IN;
    if (sessionUsable_f(tty)) {
        ttySetUserEntry(tty, nullptr);
        ttyLoggedInSet(tty, LOGIN_TACACS_f);
    }
    if (request->requester == USER_REQUESTER_LOGIN) {
        if (sessionUsable_f(tty))
            userLoginSuccess(tty, request->name, 0);
        return;
    }
    if (request->requester != 0)
        return;
    auto *authRequest = reinterpret_cast<userAuthRequestT *>(request->owner);
    if (authRequest != nullptr && authRequest->result != nullptr &&
        (authRequest->attributesWanted & USER_ATTR_ADDRESS) != 0 && authRequest->result->ipAddress != 0) {
        // The address is announced first; that answer completes the request.
        authRequest->result->code = USER_AUTH_OK;
        authRequest->result->source = USER_METHOD_TACACS;
        request->owner = 0;
        request->addressRequest = authRequest;
        request->destinationHost = authRequest->result->ipAddress;
        announce_f(request, TACACS_TYPE_SLIPON);
        return;
    }
    authenticationEnd_f(request, USER_AUTH_OK);
    // Only a session's logoff sends the LOGOUT later: a caller without a
    // session (or whose session ended while waiting) gets it at once, and
    // its answer or give-up frees the request.
    if (request->state == TACACS_STATE_LOGGED_IN && !awaitingAnswer_f(request) && !sessionUsable_f(request->tty))
        logoutSend_f(request);
}

void slipOnAnswer_f(userTacacsRequestT *request, bool accepted)
{
    if (!accepted) {
        ++userCountersGet()->tacacsLoginRejs;
        if (request->requester == USER_REQUESTER_LOGIN && sessionUsable_f(request->tty)) {
            ttyEchoSet(request->tty, true);
            utlMsgPrint(request->tty,
                        utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, USER_MODULE_ID, USER_MSG_TACACS_REFUSED_ADDRESS));
        }
        request->destinationHost = 0;
        request->type = TACACS_TYPE_LOGIN;
        addressRequestEnd_f(request, USER_AUTH_BAD_PASSWORD);
        return;
    }
    // The login part ends at once while the address stays announced.
    request->state = TACACS_STATE_ADDRESS_ANNOUNCED;
    userAuthRequestT *waiting = request->addressRequest;
    request->addressRequest = nullptr;
    announce_f(request, TACACS_TYPE_LOGOUT);
    if (waiting != nullptr && waiting->result != nullptr) {
        waiting->result->code = USER_AUTH_OK;
        waiting->result->source = USER_METHOD_TACACS;
        userAuthenticateDone(waiting->result, waiting);
    }
}

void answerHandle_f(userTacacsRequestT *request, const tacacsPacketT &packet)
{
    const bool accepted = packet.response == TACACS_RESPONSE_ACCEPTED;
    switch (request->type) {
    case TACACS_TYPE_LOGIN:
        loginAnswer_f(request, accepted);
        return;
    case TACACS_TYPE_SLIPON:
        slipOnAnswer_f(request, accepted);
        return;
    case TACACS_TYPE_LOGOUT:
        if (request->state == TACACS_STATE_ADDRESS_ANNOUNCED) {
            request->state = TACACS_STATE_LOGIN_ENDED;
            return;
        }
        [[fallthrough]];
    case TACACS_TYPE_SLIPOFF: {
        const uint32_t tty = request->tty;
        const uint32_t requester = request->requester;
        requestFree_f(request);
        if (requester == USER_REQUESTER_LOGIN && sessionUsable_f(tty))
            userLogoff(tty);
        return;
    }
    default:
        return;
    }
}

void drop_f(uint32_t source, const char *why, const uint8_t *data, uint32_t length)
{
    ++dropped_f;
    tacacsErrorDebugPrint(source, why, data, length);
}

}  // namespace

void userTacacsInit()
{
    if (requestRecords_f.magic == 0) {
        utlFreeListCreate(&requestRecords_f, sizeof(userTacacsRequestT));
        utlQueueInitNoLock(&requests_f);
    }
    tacacsServersInit();
    userTacacsPurge();
    utlTimerQueueInit(&retransmitQueue_f, UTL_TIMER_TICK_100MS, timeout_f,
                      USER_SECURITY_PARAMS_DEFAULT.tacacsTimeout * USER_TICKS_PER_SECOND);
    tacacsDebugInit();
}

void userTacacsPurge()
{
    // A request still waiting for its server ends as if the server had not
    // answered, so that its login or authentication hears of it.
    while (userTacacsRequestT *request = requestNext_f(nullptr)) {
        if (awaitingAnswer_f(request)) {
            utlTimerStop(&request->timer);
            giveUp_f(request);
        } else {
            requestFree_f(request);
        }
    }
    tacacsServersPurge();
    tacacsPortClose();
    dropped_f = 0;
}

void userTacacsQueueTimeoutSet(uint32_t ticks)
{
    utlTimerQueueTimeoutSet(&retransmitQueue_f, ticks);
}

uint32_t tacacsPortOpen()
{
    if (port_f == nullptr)
        port_f = ipUdpOpen(receive_f, 0, USER_TACACS_PORT, UDP_OWNER_f);
    return port_f != nullptr ? 1 : 0;
}

void tacacsPortClose()
{
    if (port_f == nullptr)
        return;
    ipUdpClose(port_f);
    port_f = nullptr;
}

uint32_t tacacsAnswersDroppedGet()
{
    return dropped_f;
}

const userTacacsRequestT *tacacsRequestListNext(const userTacacsRequestT *previous)
{
    return requestNext_f(previous);
}

uint32_t tacacsRequestCount()
{
    uint32_t count = 0;
    for (const userTacacsRequestT *r = requestNext_f(nullptr); r != nullptr; r = requestNext_f(r))
        ++count;
    return count;
}

uint32_t userTacacsSend(userTacacsRequestT *request)
{
    // Transmissions go round the servers in list order; a request that
    // finds no server with attempts left ends at once.
    if (tacacsServerNext(request) == nullptr) {
        giveUp_f(request);
        return 0;
    }
    request->nonce = nonceNew_f();
    uint8_t packet[TACACS_PACKET_MAX];
    tacacsPacketT fields{};
    fields.version = TACACS_VERSION;
    fields.type = request->type;
    fields.nonce = request->nonce;
    fields.nameLength = static_cast<uint8_t>(std::strlen(request->name));
    fields.name = reinterpret_cast<const uint8_t *>(request->name);
    if (request->state == TACACS_STATE_NOT_LOGGED_IN && request->type == TACACS_TYPE_LOGIN) {
        fields.passwordLength = static_cast<uint8_t>(std::strlen(request->password));
        fields.password = reinterpret_cast<const uint8_t *>(request->password);
    }
    if (request->type == TACACS_TYPE_SLIPON || request->type == TACACS_TYPE_SLIPOFF ||
        request->type == TACACS_TYPE_SLIPADDR)
        fields.destinationHost = request->destinationHost;
    fields.line = static_cast<uint16_t>(request->tty);
    const uint32_t length = tacacsPacketEncode(&fields, packet);
    ++userCountersGet()->tacacsLoginReqs;
    if (tacacsPortOpen() != 0) {
        tacacsPacketDebugPrint(tacacsDebugTtyGet(), request->server->address, packet, length, 1);
        ipUdpSend(packet, request->server->address, 0, 0, USER_TACACS_PORT, USER_TACACS_PORT, 0, length, 1,
                  nullptr);
    }
    std::memset(packet, 0, sizeof packet);
    queryLog_f(request);
    utlTimerStart(&request->timer);
    return 1;
}

void userTacacsReceive(const uint8_t *data, uint32_t length, uint32_t sourceAddress, uint16_t sourcePort)
{
    tacacsPacketT packet{};
    if (data == nullptr || tacacsPacketDecode(data, length, &packet) == 0) {
        drop_f(sourceAddress, "short", data, data != nullptr ? length : 0);
        return;
    }
    if (packet.version != TACACS_VERSION) {
        drop_f(sourceAddress, "wrong version", data, length);
        return;
    }
    tacacsPacketDebugPrint(tacacsDebugTtyGet(), sourceAddress, data, length, 0);
    userTacacsRequestT *request = requestNext_f(nullptr);
    while (request != nullptr && !(awaitingAnswer_f(request) && request->nonce == packet.nonce))
        request = requestNext_f(request);
    if (request == nullptr) {
        drop_f(sourceAddress, "unknown", data, length);
        return;
    }
    if (request->server == nullptr || request->server->address != sourceAddress || sourcePort != USER_TACACS_PORT) {
        drop_f(sourceAddress, "from another sender", data, length);
        return;
    }
    utlTimerStop(&request->timer);
    if (sessionUsable_f(request->tty)) {
        ttyPromptModeSet(request->tty, TTY_PROMPT_RESTORE);
        ttyEchoSet(request->tty, true);
    }
    logMessageGenerate(LOG_SOURCE_f, __LINE__, USER_MODULE_ID, USER_LOG_TYPE, LOG_TACR_f, LOG_SEVERITY_f,
                       request->name, request->tty, 0, "TACACS %s %s from %I (%u) for %s on lport%u",
                       LOG_TYPE_NAMES_f[request->type],
                       packet.response == TACACS_RESPONSE_ACCEPTED ? "accepted" : "rejected", sourceAddress, 0u,
                       static_cast<uint32_t>(packet.nonce), request->name, request->tty);
    answerHandle_f(request, packet);
}

uint32_t userTacacsStart(userAuthRequestT *request)
{
    if (request == nullptr || tacacsServerListNext(nullptr) == nullptr)
        return 0;
    userTacacsRequestT *tacacs =
        requestCreate_f(request->tty, 0, reinterpret_cast<uintptr_t>(request), request->name, request->password);
    if (tacacs == nullptr)
        return 0;
    sessionWait_f(request->tty);
    userTacacsSend(tacacs);
    return 1;
}

uint32_t userTacacsLoginCheckStart(uint32_t tty, uintptr_t context, uint32_t requester, const char *name,
                                   const char *password)
{
    if (tacacsServerListNext(nullptr) == nullptr)
        return USER_CHECK_UNKNOWN;
    userTacacsRequestT *request = requestCreate_f(tty, requester, context, name, password);
    if (request == nullptr)
        return USER_CHECK_UNKNOWN;
    sessionWait_f(tty);
    userTacacsSend(request);
    return USER_CHECK_SENT_TO_TACACS;
}

uint32_t userTacacsSlipOn(uint32_t tty, uint32_t address, userAuthRequestT *request)
{
    uint8_t kind = 0;
    ttyLoggedInGet(tty, &kind);
    if (kind == 1)
        return 1;
    userTacacsRequestT *tacacs = sessionRequest_f(tty);
    if (kind != LOGIN_TACACS_f || tacacs == nullptr || tacacs->state != TACACS_STATE_LOGGED_IN ||
        awaitingAnswer_f(tacacs))
        return 2;
    tacacs->destinationHost = address;
    tacacs->addressRequest = request;
    announce_f(tacacs, TACACS_TYPE_SLIPON);
    return 3;
}

void userTacacsLogoff(uint32_t tty)
{
    userTacacsRequestT *request = sessionRequest_f(tty);
    if (request == nullptr || request->state == TACACS_STATE_NOT_LOGGED_IN || awaitingAnswer_f(request))
        return;
    logoutSend_f(request);
}

void userTacacsSessionEnded(uint32_t tty)
{
    while (userTacacsRequestT *request = sessionRequest_f(tty)) {
        if (request->state != TACACS_STATE_NOT_LOGGED_IN && !awaitingAnswer_f(request)) {
            logoutSend_f(request);
            continue;
        }
        // A login still waiting: the service's request gets its answer
        // later without the session; any other caller's is forgotten.
        if (request->requester == 0 || request->state != TACACS_STATE_NOT_LOGGED_IN) {
            request->tty = 0;
            continue;
        }
        requestFree_f(request);
    }
}

void tacacsRequestsOfServerEnd(const tacacsServerT *server)
{
    userTacacsRequestT *request = requestNext_f(nullptr);
    while (request != nullptr) {
        userTacacsRequestT *next = requestNext_f(request);
        if (request->server == server) {
            if (awaitingAnswer_f(request)) {
                utlTimerStop(&request->timer);
                giveUp_f(request);
            } else {
                requestFree_f(request);
            }
            // Ending a request may end others (a service's next method);
            // start again from the head.
            next = requestNext_f(nullptr);
        }
        request = next;
    }
}
