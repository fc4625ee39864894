// The TACACS+ login logic's own operations, shared by its files: the
// steps of an authentication, authorisation and its completion, and the
// service's copies of requests the client holds for the login dialogue.
#pragma once

#include <cstdint>

#include "tacpint.h"

// Tenths of a second per second on tick queue 0.
inline constexpr uint32_t TACP_TICKS_PER_SECOND = 10;
// The time a user has to type the password after the server's prompt.
inline constexpr uint32_t TACP_PASSWORD_WAIT = 600;
// Privilege levels that make a manager and a security officer.
inline constexpr uint8_t TACP_LEVEL_MANAGER = 7;
inline constexpr uint8_t TACP_LEVEL_OFFICER = 15;
inline constexpr uint8_t TACP_LEVEL_USER = 1;
inline constexpr uint8_t TACP_LOGGED_IN = 4;
// The request types of an entry (the request's authType).
inline constexpr uint32_t TACP_REQUEST_LOGIN = 0;
inline constexpr uint32_t TACP_REQUEST_ENABLE = 2;
inline constexpr uint32_t TACP_REQUEST_CHPASS = 3;
// onLastServer: the last server of the list is being asked; a request
// that starts at the first server writes TACP_FIRST_SERVER.
inline constexpr uint8_t TACP_ON_LAST_SERVER = 1;
inline constexpr uint8_t TACP_FIRST_SERVER = 2;

// ---------------------------------------------------------------- exchanges (tacp_login.cpp)

// 1 for the request types the client takes: login, enable, change password.
bool tacpRequestTypeTaken(uint32_t authType);
// The session of the entry's current exchange on its server, or nullptr.
tacpSessionT *tacpEntrySession(const tacpUserT *entry);
// Starts the entry's authentication at its current server (START).
void tacpAuthenStartRetry(tacpUserT *entry);
// Sends the CONTINUE the entry's last REPLY asked for on the session.
void tacpAuthenContinue(tacpSessionT *session);
// The entry moves to the next server and starts again there.
void tacpAuthenNextServer(tacpUserT *entry);
// The entry takes the request's password, requester and type.
void tacpUserRequestCopy(tacpUserT *entry, const userAuthRequestT *request);
// The session's server prompt text freed (none is shown any more).
void tacpPromptTextFree(uint32_t tty);
// The entry's timer restarted with `ticks`.
void tacpEntryTimerRestart(tacpUserT *entry, uint32_t ticks);

// ---------------------------------------------------------------- authorisation (tacp_author.cpp)

// The authorisation REQUEST of the entry at its current server: 1 queued.
uint32_t tacpAuthorMakeRequest(tacpUserT *entry);

// ---------------------------------------------------------------- completion (tacp_login_end.cpp)

void tacpAuthenSuccess(tacpUserT *entry);
void tacpAuthenFail(tacpUserT *entry);
void tacpUserLoginTerminate(tacpUserT *entry);
// An ENABLE of a logged-in entry ends without a raise: the session's
// command prompt back, and the entry lives for its login's timeout again.
void tacpEnableEnd(tacpUserT *entry);
// The session's password prompt again (the server's text when it gave
// one), echo off: the login dialogue takes the next line.
void tacpPasswordPromptAgain(uint32_t tty);

// ---------------------------------------------------------------- ENABLE (tacp_enable.cpp)

uint32_t tacpEnableHandler(uint32_t tty, const char *line);

// ---------------------------------------------------------------- the service's copies (tacp_method.cpp)

// The copy of the service the client holds for the dialogue of `tty`,
// taken out of its keeping (nullptr when none): the caller ends it.
userAuthRequestT *tacpHeldTake(uint32_t tty);
// Ends a taken copy (nothing for nullptr): USER_AUTH_OK, the dialogue
// completes the login; USER_AUTH_BAD_PASSWORD, a failed login and back to
// the login prompt.
void tacpHeldEnd(userAuthRequestT *copy, uint32_t code);
// The dialogue of `tty` no longer waits for the held copy (it was given the
// password prompt, or the login it was for ended): the copy ends without
// reaching the dialogue.
void tacpHeldWithdraw(uint32_t tty);
