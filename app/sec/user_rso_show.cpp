// SHOW USER RSO and the remote security officer's configuration lines: the
// option, the permitted addresses with their login statistics, and the
// refused peers.
#include "user_rsoint.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t NO_NETMASK = 0xFFFFFFFF;
constexpr uint32_t RULE_LENGTH = 79;
// The illegal attempts' columns: the date starts at column 43, the count
// is right-aligned in 15.
constexpr uint32_t ATTEMPT_DATE_COLUMN = 43;
constexpr uint32_t ATTEMPT_COUNT_WIDTH = 15;
// An IPv6 address's text and its terminator.
constexpr uint32_t ADDRESS_TEXT_SIZE = 48;

void rule_f(uint16_t handle)
{
    utlPrint(handle, "%r\r\n", '-', RULE_LENGTH);
}

void entryStatisticsPrint_f(uint16_t handle, const userRsoEntryT *entry)
{
    userRsoEntryPrint(handle, entry);
    utlPrint(handle, "Failed logins ..................... %u\r\n", entry->failedLogins);
    utlPrint(handle, "Last failed login ................. %D %T\r\n", &entry->lastFailedLogin, &entry->lastFailedLogin);
    utlPrint(handle, "Successful logins ................. %u\r\n", entry->successfulLogins);
    utlPrint(handle, "Last successful login ............. %D %T\r\n", &entry->lastSuccessfulLogin,
             &entry->lastSuccessfulLogin);
    rule_f(handle);
}

void attemptPrint_f(uint16_t handle, const userRsoAttemptT *attempt)
{
    char address[ADDRESS_TEXT_SIZE];
    const uint32_t length = attempt->remoteAddress.family == USER_ADDRESS_IPV4
                                ? utlSprint(address, "%I", userRsoIpv4Of(&attempt->remoteAddress), 0u)
                                : utlSprint(address, "%I6", attempt->remoteAddress.bytes);
    utlPrint(handle, "%s%r%D %T %U\r\n", address, ' ', length < ATTEMPT_DATE_COLUMN ? ATTEMPT_DATE_COLUMN - length : 1u,
             &attempt->lastAttempt, &attempt->lastAttempt, attempt->attempts, ATTEMPT_COUNT_WIDTH);
}

void attemptsPrint_f(uint16_t handle)
{
    if (utlListCountGet(userRso_g.attempts) == 0)
        return;
    utlPrintString(handle, "\r\nIllegal Login Attempts\r\n");
    rule_f(handle);
    utlPrint(handle, "IP Address%rDate/Time%rAttempts\r\n", ' ', 33u, ' ', 19u);
    rule_f(handle);
    utlListIterT walk;
    utlListIterInit(&walk, userRso_g.attempts);
    while (uintptr_t item = utlListIterNext(&walk))
        attemptPrint_f(handle, reinterpret_cast<const userRsoAttemptT *>(item));
    rule_f(handle);
}

void entryConfigWrite_f(uint16_t handle, const userRsoKeyT *key)
{
    switch (key->kind) {
    case USER_RSO_KIND_IPV4:
        // The blank after the address stays when no mask follows.
        utlPrint(handle, "add user rso ip=%I ", key->ipAddress, 0u);
        if (key->netmask != NO_NETMASK)
            utlPrint(handle, "mask=%I", key->netmask, 0u);
        break;
    case USER_RSO_KIND_IPV4_RANGE:
        utlPrint(handle, "add user rso ip=%I-%I", key->rangeLow, 0u, key->rangeHigh, 0u);
        break;
    case USER_RSO_KIND_IPV6:
        utlPrint(handle, "add user rso ip=%I6/%u", key->prefix6, key->prefixLength);
        break;
    default:
        utlPrint(handle, "add user rso ip=%I6-%I6", key->range6Low, key->range6High);
        break;
    }
    utlPrintString(handle, "\r\n");
}

}  // namespace

void userRsoEntryPrint(uint16_t handle, const userRsoEntryT *entry)
{
    const userRsoKeyT &key = entry->key;
    switch (key.kind) {
    case USER_RSO_KIND_IPV4:
        utlPrint(handle, "\r\nRemote Security Officer ........... %I/%I\r\n", key.ipAddress, 0u, key.netmask, 0u);
        break;
    case USER_RSO_KIND_IPV4_RANGE:
        utlPrint(handle, "\r\nRemote Security Officer range from: %I\r\n", key.rangeLow, 0u);
        utlPrint(handle, "                                to: %I\r\n", key.rangeHigh, 0u);
        break;
    case USER_RSO_KIND_IPV6:
        utlPrint(handle, "\r\nRemote Security Officer ........... %I6/%u\r\n", key.prefix6, key.prefixLength);
        break;
    default:
        utlPrint(handle, "\r\nRemote Security Officer range from: %I6\r\n", key.range6Low);
        utlPrint(handle, "                                to: %I6\r\n", key.range6High);
        break;
    }
}

uint32_t userRsoShow(uint16_t handle, uint32_t all, const userRsoKeyT *key)
{
    utlPrint(handle, "\r\nRemote Security Officer Access is %s\r\n", userRso_g.enabled != 0 ? "enabled" : "disabled");
    if (all == 0) {
        const auto *entry = reinterpret_cast<const userRsoEntryT *>(
            key != nullptr ? utlListFindMatch(userRso_g.entries, reinterpret_cast<uintptr_t>(key)) : 0);
        if (entry == nullptr)
            return USER_RSO_NOT_FOUND;
        userRsoEntryPrint(handle, entry);
        return USER_RSO_OK;
    }
    if (utlListCountGet(userRso_g.entries) != 0) {
        utlPrintString(handle, "\r\nRemote Security Officer Log\r\n");
        rule_f(handle);
        utlListIterT walk;
        utlListIterInit(&walk, userRso_g.entries);
        while (uintptr_t item = utlListIterNext(&walk))
            entryStatisticsPrint_f(handle, reinterpret_cast<const userRsoEntryT *>(item));
    }
    attemptsPrint_f(handle);
    return USER_RSO_OK;
}

void userRsoConfigWrite(uint16_t handle)
{
    // Before the module's start-up there is no list, and nothing to write.
    if (userRso_g.entries == nullptr)
        return;
    if (userRso_g.enabled != 0)
        utlPrintString(handle, "enable user rso\r\n");
    utlListIterT walk;
    utlListIterInit(&walk, userRso_g.entries);
    while (uintptr_t item = utlListIterNext(&walk))
        entryConfigWrite_f(handle, &reinterpret_cast<const userRsoEntryT *>(item)->key);
}
