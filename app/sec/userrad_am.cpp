// The RADIUS access manager: one session per port or supplicant that port
// authentication authenticates. A session sends the Access-Request, then,
// with accounting, the accounting Start after an Accept and the Stop when
// the supplicant logs off, is authenticated again or is removed. A LogOn,
// LogOff or Destroy that arrives while a packet is outstanding is kept in
// the pending flags and carried out when that packet completes; a session
// is freed only once nothing of it is outstanding.
#include <cstring>

#include "mono.h"
#include "sys.h"
#include "userradint.h"
#include "utlfree.h"
#include "utlrandom.h"
#include "utlsprint.h"

// An EAP packet is kept in one pool buffer.
static_assert(RADIUS_AM_EAP_MAX <= MONO_APP_BUFFER_USER_SIZE);

utlQueueT radiusSessions_g;
uint32_t (*radiusAMUptimeTicks_g)() = sysUptimeTicksGet;

namespace {

utlFreeListT sessionRecords_f;

// Authentication type of the user-name-and-password requests, and the TTY
// of the sessions' accounting requests (none).
constexpr uint32_t AUTH_TYPE_PAP_f = 0;
constexpr uint32_t TTY_NONE_f = 0;

void record_f(radiusAMT *session, const char *operation, uint8_t state, uint32_t result)
{
    session->amState = state;
    session->lastResult = result;
    radiusAMTrace(operation, session, result);
}

// The session's requests still out: each is stopped and freed when
// `cancel` is set (so that an older exchange cannot answer a newer one);
// their number. A request whose answer is being handled is already off
// the queue: the client frees it after its completion routine.
uint32_t requests_f(radiusAMT *session, uint32_t cancel)
{
    uint32_t count = 0;
    utlQueueT *link = radiusRequests_g.next;
    while (link != nullptr && link != &radiusRequests_g) {
        auto *request = reinterpret_cast<radiusRequestT *>(link);
        link = link->next;
        if (request->completionArg == reinterpret_cast<uintptr_t>(session) &&
            (request->completion == radiusAMAuthSent || request->completion == radiusAMStartSent ||
             request->completion == radiusAMStopSent)) {
            ++count;
            if (cancel) {
                radiusRequestFree(request);
            }
        }
    }
    return count;
}

void requestsCancel_f(radiusAMT *session)
{
    requests_f(session, 1);
}

// A session that waits for a packet no longer out (after a Challenge, or
// once the client dropped its requests) has nothing to wait for: it is
// logged off, so that what the owner asks now is done and not kept
// pending for ever.
void settle_f(radiusAMT *session)
{
    if (session->amState != RADIUS_AM_LOGGED_OFF && session->amState != RADIUS_AM_LOGGED_ON &&
        requests_f(session, 0) == 0) {
        session->amState = RADIUS_AM_LOGGED_OFF;
        session->stopPending = 0;
        session->reauthPending = 0;
    }
}

void free_f(radiusAMT *session)
{
    record_f(session, "radiusAMDestroy", RADIUS_AM_LOGGED_OFF, session->lastResult);
    utlQueueRemove(&session->links);
    if (session->eapPacket != nullptr)
        monoAppBufferFree(session->eapPacket);
    // The free list keeps the record: no password stays in it.
    std::memset(session->password, 0, sizeof session->password);
    utlFreeListPut(&sessionRecords_f, session);
}

// What follows a Stop that was answered, given up or could not be sent.
void afterStop_f(radiusAMT *session)
{
    if (session->destroyPending) {
        free_f(session);
    } else if (session->reauthPending) {
        radiusAMAuthSend(session);
    }
}

// Sends the Stop; 0 when it could not go (the session is then logged off
// with result 4 and the caller carries on with what waited for it).
uint32_t stopSend_f(radiusAMT *session)
{
    uint32_t seconds = radiusAMSessionSeconds(session->startTime, radiusAMUptimeTicks_g());
    session->stopPending = 0;
    uint32_t sent = radiusAcctStopSend(TTY_NONE_f, session->acctUserName, session->acctSessionId, 0, 0, 0, 0, seconds,
                                       session->nasPort, session->nasPortType, radiusAMStopSent,
                                       reinterpret_cast<uintptr_t>(session));
    if (sent) {
        record_f(session, "radiusAMStopSend", RADIUS_AM_SENDING_STOP, RADIUS_AM_DONE);
    } else {
        record_f(session, "radiusAMStopSend", RADIUS_AM_LOGGED_OFF, RADIUS_AM_FAILED);
    }
    return sent;
}

void destroy_f(radiusAMT *session)
{
    settle_f(session);
    switch (session->amState) {
    case RADIUS_AM_LOGGED_OFF:
        free_f(session);
        return;
    case RADIUS_AM_LOGGED_ON:
        session->destroyPending = 1;
        if (!stopSend_f(session)) {
            free_f(session);
        }
        return;
    case RADIUS_AM_SENDING_AUTH:
        // Its owner is gone: an answer kept for later would reach whatever
        // the owner made next for the same port and station.
        requestsCancel_f(session);
        free_f(session);
        return;
    default:
        session->destroyPending = 1;
        session->stopPending = 1;
        radiusAMTrace("radiusAMDestroy", session, session->lastResult);
        return;
    }
}

void store_f(radiusAMT *session, uintptr_t context, const char *userName, uint32_t passwordIsName,
             const uint8_t *mac, uint32_t eapLength, const uint8_t *eapPacket, uint32_t stateLength,
             const uint8_t *state)
{
    session->context = context;
    if (userName != nullptr) {
        std::strcpy(session->userName, userName);
    }
    if (passwordIsName) {
        std::strcpy(session->password, session->userName);
    } else {
        session->password[0] = '\0';
    }
    if (mac != nullptr) {
        std::memcpy(session->mac, mac, sizeof(session->mac));
    } else {
        std::memset(session->mac, 0, sizeof(session->mac));
    }
    session->eapLength = eapPacket != nullptr ? eapLength : 0;
    if (session->eapLength != 0)
        std::memcpy(session->eapPacket, eapPacket, session->eapLength);
    session->stateLength = state != nullptr ? stateLength : 0;
    if (session->stateLength != 0)
        std::memcpy(session->stateValue, state, session->stateLength);
}

}  // namespace

uint32_t radiusAMSessionSeconds(uint32_t start, uint32_t now)
{
    // The tick count wraps after 42949672 seconds: a wrap adds them back.
    uint32_t startSeconds = start / SYS_UPTIME_TICKS_PER_SECOND;
    uint32_t nowSeconds = now / SYS_UPTIME_TICKS_PER_SECOND;
    if (now < start) {
        nowSeconds += 0xFFFFFFFFu / SYS_UPTIME_TICKS_PER_SECOND;
    }
    return nowSeconds - startSeconds;
}

void radiusAMInit()
{
    if (sessionRecords_f.magic == 0) {
        utlFreeListCreate(&sessionRecords_f, sizeof(radiusAMT));
        utlQueueInitNoLock(&radiusSessions_g);
        utlRandomBytesGet(reinterpret_cast<uint8_t *>(&radiusAcctSessionCounter_g),
                          sizeof(radiusAcctSessionCounter_g));
    }
}

const char *radiusAMStateName(uint8_t state)
{
    static const char *const names[] = {"loggedOff", "sendingAuth", "sendingStart", "loggedOn", "sendingStop"};
    return state < sizeof(names) / sizeof(names[0]) ? names[state] : "?";
}

radiusAMT *radiusAMCreate(uint32_t ownerModule, uintptr_t eapContext, uint32_t nasPort, uint32_t nasPortType,
                          uint32_t eapMode, uint32_t accounting, const char *namePrefix)
{
    auto *session = static_cast<radiusAMT *>(utlFreeListGetZeroed(&sessionRecords_f));
    if (session == nullptr) {
        return nullptr;
    }
    session->ownerModule = ownerModule;
    session->eapContext = eapContext;
    session->nasPort = nasPort;
    session->nasPortType = nasPortType;
    session->eapMode = eapMode;
    session->accounting = accounting;
    utlSnprint(session->traceName, sizeof(session->traceName), "%s%u", namePrefix != nullptr ? namePrefix : "",
               nasPort);
    utlQueueAppend(&radiusSessions_g, &session->links);
    record_f(session, "radiusAMCreate", RADIUS_AM_LOGGED_OFF, RADIUS_AM_DONE);
    return session;
}

uint32_t radiusAMLogOn(radiusAMT *session, uintptr_t context, const char *userName, uint32_t passwordIsName,
                       const uint8_t *mac, uint32_t eapLength, const uint8_t *eapPacket, uint32_t stateLength,
                       const uint8_t *state)
{
    if (radiusServerNext(nullptr, RADIUS_KIND_AUTH, 1) == nullptr) {
        record_f(session, "radiusAMLogOn", session->amState, RADIUS_AM_NO_SERVER);
        return session->lastResult;
    }
    if ((userName != nullptr && std::strlen(userName) > RADIUS_TEXT_MAX) ||
        (eapPacket != nullptr && eapLength > RADIUS_AM_EAP_MAX) || (state != nullptr && stateLength > RADIUS_AM_STATE_MAX)) {
        record_f(session, "radiusAMLogOn", session->amState, RADIUS_AM_TOO_LONG);
        return session->lastResult;
    }
    if (eapPacket != nullptr && eapLength != 0 && session->eapPacket == nullptr) {
        session->eapPacket = static_cast<uint8_t *>(monoAppBufferTryGet());
        if (session->eapPacket == nullptr) {
            record_f(session, "radiusAMLogOn", session->amState, RADIUS_AM_FAILED);
            return session->lastResult;
        }
    }
    settle_f(session);
    switch (session->amState) {
    case RADIUS_AM_SENDING_START:
        store_f(session, context, userName, passwordIsName, mac, eapLength, eapPacket, stateLength, state);
        session->reauthPending = 1;
        session->stopPending = 1;
        record_f(session, "radiusAMLogOn", session->amState, RADIUS_AM_IN_PROGRESS);
        break;
    case RADIUS_AM_LOGGED_ON:
        store_f(session, context, userName, passwordIsName, mac, eapLength, eapPacket, stateLength, state);
        session->reauthPending = 1;
        if (stopSend_f(session)) {
            record_f(session, "radiusAMLogOn", session->amState, RADIUS_AM_IN_PROGRESS);
            break;
        }
        // The Stop could not go: the new authentication starts now.
        radiusAMAuthSend(session);
        record_f(session, "radiusAMLogOn", session->amState, session->lastResult);
        break;
    case RADIUS_AM_SENDING_STOP:
        store_f(session, context, userName, passwordIsName, mac, eapLength, eapPacket, stateLength, state);
        session->reauthPending = 1;
        record_f(session, "radiusAMLogOn", session->amState, RADIUS_AM_IN_PROGRESS);
        break;
    default:
        // loggedOff, or sendingAuth: the supplicant's answer to a Challenge
        // or a fresh start, which replaces an exchange still out.
        requestsCancel_f(session);
        store_f(session, context, userName, passwordIsName, mac, eapLength, eapPacket, stateLength, state);
        radiusAMAuthSend(session);
        record_f(session, "radiusAMLogOn", session->amState, session->lastResult);
        break;
    }
    return session->lastResult;
}

uint32_t radiusAMLogOff(radiusAMT *session)
{
    settle_f(session);
    switch (session->amState) {
    case RADIUS_AM_SENDING_START:
        session->stopPending = 1;
        session->reauthPending = 0;
        record_f(session, "radiusAMLogOff", session->amState, RADIUS_AM_IN_PROGRESS);
        break;
    case RADIUS_AM_SENDING_STOP:
        session->reauthPending = 0;
        record_f(session, "radiusAMLogOff", session->amState, RADIUS_AM_IN_PROGRESS);
        break;
    case RADIUS_AM_LOGGED_ON:
        if (stopSend_f(session)) {
            record_f(session, "radiusAMLogOff", RADIUS_AM_SENDING_STOP, RADIUS_AM_IN_PROGRESS);
        } else {
            record_f(session, "radiusAMLogOff", session->amState, session->lastResult);
        }
        break;
    default:
        // An Access-Request still out is dropped: its answer would log the
        // supplicant on again.
        requestsCancel_f(session);
        session->reauthPending = 0;
        record_f(session, "radiusAMLogOff", RADIUS_AM_LOGGED_OFF, RADIUS_AM_DONE);
        break;
    }
    return session->lastResult;
}

void radiusAMDestroy(radiusAMT *session)
{
    destroy_f(session);
}

void radiusAMAuthSend(radiusAMT *session)
{
    session->reauthPending = 0;
    uint32_t sent;
    if (session->eapMode) {
        sent = radiusEapRequestSend(session->userName, session->ownerModule, session->context, session->nasPort,
                                    session->nasPortType, session->eapContext, session->mac, session->eapLength,
                                    session->eapPacket, session->stateLength != 0 ? session->stateValue : nullptr,
                                    session->stateLength,
                                    radiusAMAuthSent, reinterpret_cast<uintptr_t>(session));
    } else {
        sent = radiusPapRequestSend(session->userName, session->password, AUTH_TYPE_PAP_f, session->ownerModule,
                                    session->context, session->nasPort, session->nasPortType, session->mac,
                                    radiusAMAuthSent, reinterpret_cast<uintptr_t>(session));
    }
    if (sent == RADIUS_SEND_OK) {
        record_f(session, "radiusAMAuthSend", RADIUS_AM_SENDING_AUTH, RADIUS_AM_DONE);
    } else {
        record_f(session, "radiusAMAuthSend", RADIUS_AM_LOGGED_OFF, sent);
    }
}

void radiusAMAuthSent(radiusRequestT *, const uint8_t *response, uint32_t length, uintptr_t argument)
{
    auto *session = reinterpret_cast<radiusAMT *>(argument);
    uint8_t code = response != nullptr && length > 0 ? response[0] : 0;
    if (session->destroyPending) {
        record_f(session, "radiusAMAuthSent", RADIUS_AM_LOGGED_OFF, session->lastResult);
        free_f(session);
    } else if (code == RADIUS_CODE_ACCESS_CHALLENGE) {
        record_f(session, "radiusAMAuthSent", RADIUS_AM_SENDING_AUTH, RADIUS_AM_DONE);
    } else if (code != RADIUS_CODE_ACCESS_ACCEPT) {
        record_f(session, "radiusAMAuthSent", RADIUS_AM_LOGGED_OFF, RADIUS_AM_FAILED);
    } else if (session->accounting) {
        record_f(session, "radiusAMAuthSent", RADIUS_AM_SENDING_START, RADIUS_AM_DONE);
        radiusAMStartSend(session);
    } else {
        record_f(session, "radiusAMAuthSent", RADIUS_AM_LOGGED_OFF, RADIUS_AM_DONE);
    }
}

void radiusAMStartSend(radiusAMT *session)
{
    radiusAcctSessionIdNext(session->userName, session->acctSessionId);
    std::strcpy(session->acctUserName, session->userName);
    session->startTime = radiusAMUptimeTicks_g();
    uint32_t sent = radiusAcctStartSend(TTY_NONE_f, session->userName, session->acctSessionId,
                                        RADIUS_ACCT_AUTHENTIC_RADIUS, session->nasPort,
                                        session->nasPortType, radiusAMStartSent,
                                        reinterpret_cast<uintptr_t>(session));
    if (sent) {
        record_f(session, "radiusAMStartSend", RADIUS_AM_SENDING_START, RADIUS_AM_DONE);
    } else {
        record_f(session, "radiusAMStartSend", RADIUS_AM_LOGGED_OFF, RADIUS_AM_FAILED);
    }
}

void radiusAMStartSent(radiusRequestT *, const uint8_t *response, uint32_t, uintptr_t argument)
{
    auto *session = reinterpret_cast<radiusAMT *>(argument);
    if (response != nullptr) {
        record_f(session, "radiusAMStartSent", RADIUS_AM_LOGGED_ON, RADIUS_AM_DONE);
    } else {
        record_f(session, "radiusAMStartSent", RADIUS_AM_LOGGED_OFF, RADIUS_AM_FAILED);
    }
    if (session->stopPending) {
        // A Stop only for a Start the server has heard of.
        if (response != nullptr && stopSend_f(session)) {
            return;  // its completion carries on
        }
        session->stopPending = 0;
    }
    if (session->destroyPending) {
        free_f(session);
    } else if (session->reauthPending) {
        radiusAMAuthSend(session);
    }
}

void radiusAMStopSend(radiusAMT *session)
{
    stopSend_f(session);
}

void radiusAMStopSent(radiusRequestT *, const uint8_t *, uint32_t, uintptr_t argument)
{
    auto *session = reinterpret_cast<radiusAMT *>(argument);
    record_f(session, "radiusAMStopSent", RADIUS_AM_LOGGED_OFF, RADIUS_AM_DONE);
    afterStop_f(session);
}
