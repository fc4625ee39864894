// The authentication service's own parts, shared by its files: the remote
// methods as their clients give them, the local database method, the
// address look-up of a request and the failure record.
#pragma once

#include <cstdint>

#include "user.h"

// A remote method of the service as its client gives it. A null routine is
// one the client does not have; a method whose `start` is null never starts.
struct userAuthMethodT {
    // Servers configured (RADIUS: alive or not; TACACS+: enabled with a
    // usable server).
    uint32_t (*serverCount)();
    // Takes the service's copy of a request: 1 when it started (the answer
    // comes through userAuthenticateDone), 0 when it could not.
    uint32_t (*start)(userAuthRequestT *request);
    // userLoginCheck's road for a name the local database does not hold:
    // USER_CHECK_ACCEPTED (taken for processing), USER_CHECK_SENT_TO_TACACS,
    // or USER_CHECK_UNKNOWN when the method did not take it.
    uint32_t (*checkStart)(uint32_t tty, uintptr_t context, uint32_t requester, const char *name,
                           const char *password);
    // The logoff of a session logged in through the method.
    void (*logoff)(uint32_t tty);
    // The end of a session: anything the method keeps for it is forgotten.
    void (*sessionEnded)(uint32_t tty);
    // The address found for a request answered by the method, announced to
    // its server: 3 sent (the answer completes `request`), else not sent.
    uint32_t (*addressAnnounce)(uint32_t tty, uint32_t address, userAuthRequestT *request);
};

// The remote methods in the order of their bits. The service asks them only
// through this table, so a test may put scripted methods in their place.
struct userAuthMethodsT {
    userAuthMethodT radius;
    userAuthMethodT tacacs;
    userAuthMethodT tacacsPlus;
};
extern userAuthMethodsT userAuthMethods_g;
// The clients' own entries, as start-up puts them into the table.
extern const userAuthMethodsT userAuthMethodsDefault_g;

// An answer of userAddressAnnounce: the server was asked, and its answer
// completes the request.
inline constexpr uint32_t USER_ANNOUNCE_SENT = 3;

// The records of requests and results: made once, kept across purges (a
// method may hold a request while the module is purged).
void userAuthInit();
// The service's own copy of a request with a cleared result of its own, as
// userAuthenticateRequest hands it to a method: freed, with its result,
// when the result is delivered (userAuthenticateDone). A method may only be
// handed such a copy.
userAuthRequestT *userAuthRequestCopy(const userAuthRequestT *request);
// The next method of the request (the service's own copy): each is taken
// at most once, in the order of the module; with none left the request
// fails with "No such user".
void userAuthenticateNext(userAuthRequestT *request);
// The local database method; `backupOnly` 1 takes only the RADIUS-backup
// accounts, 0 only the others. Ends with userAuthenticateDone, or later
// from the address look-up it started.
void userLocalAuthenticate(userAuthRequestT *request, uint32_t backupOnly);
// Starts the look-up of `name` for the request: 1 started (the answer ends
// the request through userAddressLookupDone, maybe before this returns),
// 0 not.
uint32_t userAuthLookupStart(userAuthRequestT *request, const char *name);
// A name look-up of the module answered: 1 when `handle` was the service's
// (the request has its answer), 0 for any other handle.
uint32_t userAuthLookupResolved(uint32_t handle, uint32_t found, uint32_t address);

// The log record of a failed authentication on `tty` (0: none) with the
// reason's text.
void userAuthFailureLog(uint32_t tty, const char *name, const char *reason);
// Log records of logins (type USER_LOG_TYPE).
inline constexpr uint32_t USER_LOG_LON = 1;
inline constexpr uint32_t USER_LOG_FAILED = 11;

// Logged-in kinds a session records.
inline constexpr uint8_t USER_LOGIN_LOCAL = 1;
inline constexpr uint8_t USER_LOGIN_TACACS = 2;
inline constexpr uint8_t USER_LOGIN_RADIUS = 3;
inline constexpr uint8_t USER_LOGIN_TACACS_PLUS = 4;

// RADIUS Service-Types a terminal login accepts, and the one that makes a
// security officer.
inline constexpr uint32_t USER_SERVICE_LOGIN = 1;
inline constexpr uint32_t USER_SERVICE_ADMINISTRATIVE = 6;
inline constexpr uint32_t USER_SERVICE_NAS_PROMPT = 7;

// Passwords are checked on their first characters only.
inline constexpr uint32_t USER_PASSWORD_CHECKED = 32;

// One more (1) or one fewer (2) security officer for userSecOffCountUpdate.
inline constexpr uint32_t USER_SEC_OFF_MORE = 1;
inline constexpr uint32_t USER_SEC_OFF_FEWER = 2;
