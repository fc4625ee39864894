// The TACACS+ client (module 111 "TACP"): terminal logins and ENABLE
// authenticated and authorised by TACACS+ servers over TCP (RFC 8907).
#pragma once

#include <cstdint>

#include "user.h"

inline constexpr uint32_t TACP_MODULE_ID = 111;
inline constexpr uint16_t TACP_PORT_DEFAULT = 49;

// Module table slot 0: state, free lists and queues, debug registration.
void tacpInit();
// Module table slot 2: the configuration lines.
void tacpConfigWrite(uint16_t handle);
// 1 when TACACS+ is enabled and at least one server is configured.
uint32_t tacpIsEnabled();
// 1 when TACACS+ is enabled and at least one server has answered.
uint32_t tacpIsUsable();
// 1 when a server uses local interface `number`.
uint32_t tacpLocalIntInUse(uint32_t number);

// ---------------------------------------------------------------- the authentication service's method

// Takes the service's copy of a request (the login dialogue's password
// prompt fetch with an empty password, or a typed password): 1 when the
// client took it, 0 when it could not. The copy is ended through
// userAuthenticateDone; a terminal login completes through
// userLoginSuccess or returns to the login prompt.
uint32_t tacpAuthenticateStart(userAuthRequestT *request);
// The logoff of a session logged in through TACACS+.
void tacpSessionLogoff(uint32_t tty);
// The session of `tty` is ending: its login entries are deleted.
void tacpSessionEnded(uint32_t tty);
// userLoginCheck's road for a name the local database does not hold: the
// password of a session logged in through TACACS+ (tacpUserPasswordCheck).
// USER_CHECK_ACCEPTED when it matches (a security-command check of
// requester 36 then hears userSecurityPasswordAnswer on the next tick),
// else USER_CHECK_UNKNOWN.
uint32_t tacpLoginCheckStart(uint32_t tty, uintptr_t context, uint32_t requester, const char *name,
                             const char *password);

// ---------------------------------------------------------------- queries

// The login dialogue's check of a name on a session: 1 when the entry of
// the TTY and name is logged in with exactly this password.
uint32_t tacpUserPasswordCheck(uint32_t tty, const char *name, const char *password);
// 3 (level 15 and up), 2 (7 to 14), 1 (1 to 6) or 0 for the first logged-in
// entry of the name; 0 without one.
uint32_t tacpUserPrivilegeGet(const char *name);
// 1 when the user of the name may use TELNET: the telnet level is set and
// the user's level reaches it.
uint32_t tacpUserTelnetAllowed(const char *name);
// The TELNET command's check for the session's user (logged in through
// TACACS+): tacpUserTelnetAllowed of its login name.
uint32_t tacpTelnetPrivilegeCheck(uint32_t tty);

// ---------------------------------------------------------------- ENABLE

// The ENABLE command of a TACACS+ user.
void tacpUserEnableUser(uint32_t tty, const char *name);

// ---------------------------------------------------------------- commands

// The tables under the TACPLUS keyword of ADD, DELETE, SET and SHOW, the
// records of ENABLE and DISABLE TACPLUS, and the handler of the bare ENABLE
// (tacp_cmd*.cpp).
extern const utlCmdEntryT tacpAddTable_g[];
extern const utlCmdEntryT tacpDeleteTable_g[];
extern const utlCmdEntryT tacpSetTable_g[];
extern const utlCmdEntryT tacpShowTable_g[];
extern const utlCmdRecordT tacpEnableRecord_g;
extern const utlCmdRecordT tacpDisableRecord_g;
// ENABLE without a keyword: the session's TACACS+ user asks for the
// privilege its server grants (tacpUserEnableUser).
int32_t tacpEnableCommand(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
