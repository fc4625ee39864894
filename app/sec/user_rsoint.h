// The remote security officer's records, shared by its files: the option,
// the permitted addresses with their login statistics, and the refused
// peers.
#pragma once

#include <cstdint>

#include "user.h"
#include "user_rso.h"
#include "userint.h"
#include "utldate.h"
#include "utllist.h"

// One permitted address: its key (the fields of its kind only) and the
// security-officer logins from addresses it matched. A date-time of kind
// UTL_DATE_TIME_KIND_NONE has not happened yet.
struct userRsoEntryT {
    userRsoKeyT key;
    utlDateTimeT lastFailedLogin;
    utlDateTimeT lastSuccessfulLogin;
    uint32_t failedLogins;
    uint32_t successfulLogins;
};

// One refused peer address, kept until restart.
struct userRsoAttemptT {
    userAddressT remoteAddress;
    uint32_t attempts;
    utlDateTimeT lastAttempt;
};

// Refused peers beyond this many are refused as before but not listed.
inline constexpr uint32_t USER_RSO_ATTEMPTS_MAX = 1000;

// Log records of the remote security officer (module 45).
inline constexpr uint32_t USER_RSO_LOG_TYPE = 29;
inline constexpr uint32_t USER_RSO_LOG_ADD = 1;
inline constexpr uint32_t USER_RSO_LOG_DEL = 2;
inline constexpr uint32_t USER_RSO_LOG_ENBLD = 3;
inline constexpr uint32_t USER_RSO_LOG_DSBLD = 4;
inline constexpr uint32_t USER_RSO_LOG_ACPT = 5;
inline constexpr uint32_t USER_RSO_LOG_RJCT = 6;
inline constexpr uint32_t USER_RSO_LOG_SEVERITY = 3;

// The option and both lists (items are record pointers, in order of
// addition).
struct userRsoStateT {
    uint32_t enabled;
    utlListT entries;
    utlListT attempts;
};
extern userRsoStateT userRso_g;

// The first entry, in list order, that the peer's address falls in; null
// for none and for an address that is not usable.
userRsoEntryT *userRsoEntryMatch(const userAddressT *peer);
// The IPv4 address of a peer as the print conversions take it.
uint32_t userRsoIpv4Of(const userAddressT *peer);
// The session's login name, or "" when it has none.
const char *userRsoLoginName(uint32_t tty);
// Prints one entry's address in the form of its kind.
void userRsoEntryPrint(uint16_t handle, const userRsoEntryT *entry);
// Every attempt record freed (start-up).
void userRsoAttemptsClear();
