// Failed logins counted per session (per peer address for a network login),
// the device lockout after too many, the login-failure trap and the lockout
// timers' queues.
#include <cstring>

#include "log.h"
#include "snmp_trap.h"
#include "tty_int.h"
#include "tty_login.h"
#include "user.h"
#include "utlprint.h"

namespace {

constexpr char LOCKOUT_TEXT[] = "\r\n\r\nInfo. This device is locked out temporarily (login-lockout).\r\n";
constexpr uint32_t LOG_LEVEL_LOCKOUT = 0;

// The login-failure objects are arcs 1 to 3 under one node of the private
// MIB, the trap arc 11 under the same node.
constexpr uint32_t TRAP_NODE[] = {1, 3, 6, 1, 4, 1, 61000, 36, 1};
constexpr uint32_t TRAP_NODE_LENGTH = sizeof TRAP_NODE / sizeof TRAP_NODE[0];
constexpr uint32_t ARC_NAME = 1;
constexpr uint32_t ARC_ADDRESS = 2;
constexpr uint32_t ARC_COUNT = 3;
constexpr uint32_t ARC_TRAP = 11;
constexpr uint32_t TRAP_BINDINGS = 3;

void oidMake_f(snmpOidT *oid, uint32_t arc)
{
    std::memcpy(oid->subIds, TRAP_NODE, sizeof TRAP_NODE);
    oid->subIds[TRAP_NODE_LENGTH] = arc;
    oid->count = TRAP_NODE_LENGTH + 1;
}

// Locks the device: the peer of a network login counted by address goes on
// the lockout list (its count starts again after the lockout), any other
// session starts its own lockout timer.
void lockout_f(ttySessionT *session, const userAddressT *peer)
{
    session->lockedOut = 1;
    if (peer != nullptr) {
        userLockoutAddressAdd(peer);
        userLoginFailureClear(peer);
    } else {
        utlTimerStart(&session->lockoutTimer);
    }
}

// Prints the lockout line on a session: everything printed so far goes to
// the owner now, since the session's end would throw queued output away.
void lockoutNotice_f(uint32_t tty)
{
    utlPrint(tty, "%s", LOCKOUT_TEXT);
    utlPrintFlush();
    ttyOutputDrain(tty);
}

// Ends a locked-out session. The count is cleared first: its owner may
// destroy the record while it closes (or already did, on a failed write).
void lockedOutEnd_f(uint32_t tty)
{
    ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr)
        return;
    session->loginFailures = 0;
    ttySessionEnd(tty);
}

// The other network sessions of a locked-out address still at the login
// dialogue end with the lockout line: a failure counts when it is made, so
// parallel connections get no more wrong passwords in than the limit.
// Sessions logged in from the address keep their login, and a reverse-telnet
// connection joined to its port without a login is no login dialogue.
void addressSessionsEnd_f(uint32_t tty)
{
    for (uint32_t other = 0; other < TTY_TABLE_SIZE; ++other) {
        const ttySessionT *session = ttySessionTable_g[other];
        if (other == tty || session == nullptr || session->kind != TTY_KIND_NETWORK ||
            session->loginMethod != TTY_LOGIN_NONE || session->connected != 0)
            continue;
        userAddressT peer{};
        if (userTtyPeerCountedGet(other, &peer) == 0 || userLockoutAddressCheck(&peer) == 0)
            continue;
        lockoutNotice_f(other);
        lockedOutEnd_f(other);
    }
}

// The number of hexadecimal digits of a value (at least one): the
// hexadecimal conversion prints exactly the digits its width argument asks.
int32_t hexDigits_f(uint32_t value)
{
    int32_t digits = 1;
    while ((value >>= 4) != 0)
        ++digits;
    return digits;
}

}  // namespace

void ttyLoginAttemptRecord(uint32_t tty, uint32_t result, const char *name)
{
    ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr)
        return;
    // A network login's failures count against its peer's address, across
    // its connections; any other session counts its own.
    userAddressT peer{};
    const bool byAddress = session->kind == TTY_KIND_NETWORK && userTtyPeerCountedGet(tty, &peer) != 0;
    if (result == TTY_LOGIN_SUCCEEDED) {
        // A login clears its address's count; a logoff, after it, does not.
        session->loginFailures = 0;
        if (byAddress && session->loginMethod != TTY_LOGIN_NONE)
            userLoginFailureClear(&peer);
        return;
    }
    if (result != TTY_LOGIN_FAILED)
        return;
    ++session->loginFailures;
    const userSecurityParamsT *params = userSecurityParamsGet();
    const uint32_t failures = byAddress ? userLoginFailureAdd(&peer) : session->loginFailures;
    if (failures == params->managerPasswordFail)
        ttyLoginFailureTrap(name, userTtyPeerAddressGet(tty), failures);
    if (failures < params->loginFail)
        return;
    lockout_f(session, byAddress ? &peer : nullptr);
    lockoutNotice_f(tty);
    logTextGenerate(LOG_LEVEL_LOCKOUT, "Device 0x%x is locked out because of login failure", tty,
                    hexDigits_f(tty));
    ++userCountersGet()->loginLockouts;
    lockedOutEnd_f(tty);
    if (byAddress)
        addressSessionsEnd_f(tty);
}

void ttyLoginFailureTrap(const char *name, uint32_t address, uint32_t count)
{
    snmpVarBindListT list{};
    if (snmpVarBindListAlloc(&list, TRAP_BINDINGS) == 0)
        return;
    snmpNotifyBindT &user = *list.bindings[0];
    oidMake_f(&user.name, ARC_NAME);
    user.value.type = SNMP_TYPE_OCTET_STRING;
    user.value.u.string.octets = reinterpret_cast<const uint8_t *>(name != nullptr ? name : "");
    user.value.u.string.length = name != nullptr ? static_cast<uint32_t>(std::strlen(name)) : 0;
    snmpNotifyBindT &peer = *list.bindings[1];
    oidMake_f(&peer.name, ARC_ADDRESS);
    peer.value.type = SNMP_TYPE_IP_ADDRESS;
    peer.value.u.address[0] = static_cast<uint8_t>(address >> 24);
    peer.value.u.address[1] = static_cast<uint8_t>(address >> 16);
    peer.value.u.address[2] = static_cast<uint8_t>(address >> 8);
    peer.value.u.address[3] = static_cast<uint8_t>(address);
    snmpNotifyBindT &failures = *list.bindings[2];
    oidMake_f(&failures.name, ARC_COUNT);
    failures.value.type = SNMP_TYPE_INTEGER;
    failures.value.u.integer = static_cast<int32_t>(count);
    snmpOidT trap{};
    oidMake_f(&trap, ARC_TRAP);
    snmpTrapSend(&trap, 0, &list);
    snmpVarBindListFree(&list);
}

uint32_t ttyLockedOutGet(uint32_t tty)
{
    const ttySessionT *session = ttySessionFind(tty);
    return session != nullptr ? session->lockedOut : 0;
}

void ttyLockedOutClear(uint32_t tty)
{
    if (ttySessionT *session = ttySessionFind(tty); session != nullptr)
        session->lockedOut = 0;
}

void ttyLockoutTimerStart(uint32_t tty)
{
    ttySessionT *session = ttySessionFind(tty);
    if (session != nullptr && utlTimerIsRunning(&session->lockoutTimer) == 0)
        utlTimerStart(&session->lockoutTimer);
}

void ttySecureDelayTimerStart(uint32_t tty)
{
    if (ttySessionT *session = ttySessionFind(tty); session != nullptr)
        utlTimerStart(&session->secureDelayTimer);
}

void ttySecureDelayTimerStop(uint32_t tty)
{
    if (ttySessionT *session = ttySessionFind(tty); session != nullptr)
        utlTimerStop(&session->secureDelayTimer);
}

void ttyLockoutQueueTimeoutSet(uint32_t ticks)
{
    utlTimerQueueTimeoutSet(&ttyLockoutQueue_g, ticks);
}

void ttySecurityQueueTimeoutSet(uint32_t ticks)
{
    utlTimerQueueTimeoutSet(&ttySecurityQueue_g, ticks);
}
