// The check of a security officer's login or security command against the
// remote security officer list, the refused peers it records, and the
// acceptance and rejection records of a login from a listed address.
#include "log.h"
#include "sys.h"
#include "tty.h"
#include "user_rsoint.h"
#include "utlfree.h"

namespace {

constexpr char LOG_SOURCE[] = "user_rso_check";
constexpr uint32_t CONSOLE_PORT = 0;

utlFreeListT attemptRecords_f;

// What decides a check: the session's kind, and the network peer that
// asks. A telnet session's own peer is the one that counts; a session of
// no network kind (or no session) counts the peer its request carries. A
// GUI session or a network server's request always came from a peer: one
// it does not name is refused as a telnet session without a peer is.
struct userRsoAskerT {
    uint32_t code;      // the code decided by the kind alone, or USER_RSO_ACCEPT to go on
    bool network;       // checked like telnet
    userAddressT peer;  // usable when known
};

userRsoAskerT askerOf_f(uint32_t tty, const userAddressT *requestPeer, uint32_t requester)
{
    userRsoAskerT asker{USER_RSO_ACCEPT, false, {}};
    uint32_t context = 0;
    uint16_t kind = 0;
    const bool session = ttySessionOwnerGet(tty, &context, &kind, nullptr) != 0;
    if (session && kind == TTY_KIND_ASYN) {
        asker.code = context == CONSOLE_PORT ? USER_RSO_CONSOLE : USER_RSO_OTHER_PORT;
        return asker;
    }
    if (session && kind == TTY_KIND_SSH) {
        asker.code = USER_RSO_SSH;
        return asker;
    }
    if (session && kind == TTY_KIND_NETWORK) {
        asker.network = true;
        userTtyPeerGet(tty, &asker.peer);
        return asker;
    }
    if (userAddressUsable(requestPeer) != 0) {
        asker.network = true;
        asker.peer = *requestPeer;
        return asker;
    }
    if ((session && kind == TTY_KIND_GUI) || requester == USER_REQUESTER_HTTP) {
        asker.network = true;
        return asker;
    }
    asker.code = USER_RSO_OTHER_SESSION;
    return asker;
}

userRsoAttemptT *attemptFind_f(const userAddressT *peer)
{
    utlListIterT walk;
    utlListIterInit(&walk, userRso_g.attempts);
    while (uintptr_t item = utlListIterNext(&walk)) {
        auto *attempt = reinterpret_cast<userRsoAttemptT *>(item);
        if (userAddressSame(&attempt->remoteAddress, peer) != 0)
            return attempt;
    }
    return nullptr;
}

// A refused peer: counted on its record, or listed while there is room.
void attemptRecord_f(const userAddressT *peer)
{
    userRsoAttemptT *attempt = attemptFind_f(peer);
    if (attempt == nullptr) {
        if (utlListCountGet(userRso_g.attempts) >= USER_RSO_ATTEMPTS_MAX)
            return;
        attempt = static_cast<userRsoAttemptT *>(utlFreeListGetZeroed(&attemptRecords_f));
        if (attempt == nullptr)
            return;
        attempt->remoteAddress = *peer;
        utlListAppendTail(userRso_g.attempts, reinterpret_cast<uintptr_t>(attempt));
    }
    ++attempt->attempts;
    rtcDateTimeGet(&attempt->lastAttempt);
}

uint32_t check_f(const userRsoAskerT &asker)
{
    if (!asker.network)
        return asker.code;
    if (userRso_g.enabled == 0)
        return USER_RSO_OPTION_OFF;
    if (userAddressUsable(&asker.peer) == 0)
        return USER_RSO_NO_PEER;
    if (userRsoEntryMatch(&asker.peer) != nullptr)
        return USER_RSO_ACCEPT;
    attemptRecord_f(&asker.peer);
    return USER_RSO_NO_MATCH;
}

// The acceptance or rejection of a network login from a listed address:
// the entry's count and time, and the record with the login name.
void loginRecord_f(uint32_t tty, const char *name, const userRsoAskerT &asker, bool accepted)
{
    if (!asker.network)
        return;
    userRsoEntryT *entry = userRsoEntryMatch(&asker.peer);
    if (entry == nullptr)
        return;
    if (accepted) {
        ++entry->successfulLogins;
        rtcDateTimeGet(&entry->lastSuccessfulLogin);
    } else {
        ++entry->failedLogins;
        rtcDateTimeGet(&entry->lastFailedLogin);
    }
    const uint32_t subtype = accepted ? USER_RSO_LOG_ACPT : USER_RSO_LOG_RJCT;
    if (asker.peer.family == USER_ADDRESS_IPV4) {
        logMessageGenerate(LOG_SOURCE, __LINE__, USER_MODULE_ID, USER_RSO_LOG_TYPE, subtype, USER_RSO_LOG_SEVERITY, name,
                           tty, 0,
                           accepted ? "Remote Security Officer access accepted from user %s at %I"
                                    : "Remote Security Officer access rejected from user %s at %I",
                           name, userRsoIpv4Of(&asker.peer), 0u);
    } else {
        logMessageGenerate(LOG_SOURCE, __LINE__, USER_MODULE_ID, USER_RSO_LOG_TYPE, subtype, USER_RSO_LOG_SEVERITY, name,
                           tty, 0,
                           accepted ? "Remote Security Officer access accepted from user %s at %I6"
                                    : "Remote Security Officer access rejected from user %s at %I6",
                           name, asker.peer.bytes);
    }
}

// A telnet session names its own user; a request without one names the
// account it asks for.
const char *nameOf_f(uint32_t tty, const char *requestName)
{
    uint16_t kind = 0;
    if (ttySessionOwnerGet(tty, nullptr, &kind, nullptr) != 0 && kind == TTY_KIND_NETWORK)
        return userRsoLoginName(tty);
    return requestName != nullptr ? requestName : "";
}

}  // namespace

void userRsoAttemptsClear()
{
    if (attemptRecords_f.magic == 0)
        utlFreeListCreateBounded(&attemptRecords_f, sizeof(userRsoAttemptT));
    while (uintptr_t item = utlListRemoveFirst(userRso_g.attempts))
        utlFreeListPut(&attemptRecords_f, reinterpret_cast<void *>(item));
}

uint32_t userRsoCheck(uint32_t tty)
{
    return check_f(askerOf_f(tty, nullptr, 0));
}

uint32_t userRsoRequestCheck(uint32_t tty, const userAddressT *peer, uint32_t requester)
{
    return check_f(askerOf_f(tty, peer, requester));
}

void userRsoAcceptRecord(uint32_t tty)
{
    loginRecord_f(tty, userRsoLoginName(tty), askerOf_f(tty, nullptr, 0), true);
}

void userRsoRejectRecord(uint32_t tty)
{
    loginRecord_f(tty, userRsoLoginName(tty), askerOf_f(tty, nullptr, 0), false);
}

void userRsoRequestRecord(uint32_t tty, const char *name, const userAddressT *peer, uint32_t accepted)
{
    loginRecord_f(tty, nameOf_f(tty, name), askerOf_f(tty, peer, 0), accepted != 0);
}
