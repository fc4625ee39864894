// The User module's own helpers, shared by its files.
#pragma once

#include <cstdint>

#include "user.h"

// The default manager password in force: the environment's setting when it
// holds 6 lower-case letters, else the built-in one.
const char *userManagerPasswordDefaultGet();
// The 16-byte MD5 digest of `length` bytes of text.
void userPasswordDigest(const char *text, uint32_t length, uint8_t *digest);
// 1 when the text is the account's password (either stored form), else 0.
uint32_t userPasswordCheck(const userRecordT *record, const char *text, uint32_t length);

// The fixed values of the masked forms. Configurations written by any image
// hold passwords under them, so they never change. They hide a password
// from a casual look only: anyone who reads this file can undo them.
inline constexpr uint8_t USER_PASSWORD_MASK[USER_PASSWORD_SIZE] = {
    0x5c, 0x2e, 0xb1, 0x47, 0x93, 0x0d, 0xe8, 0x76, 0x3a, 0xc4, 0x19, 0x6f, 0xa2, 0x58, 0xd7, 0x81,
    0x34, 0xfb, 0x0e, 0x69, 0xc5, 0x92, 0x27, 0x4d, 0xb8, 0x13, 0x7a, 0xe6, 0x51, 0x9c, 0x2f, 0xd0};
// The older 16-byte form: its own mask, and the six digit positions its
// writer exchanged in a cycle (the digit at position i moved to i + 1).
inline constexpr uint32_t USER_OLD_FORM_SIZE = 16;
inline constexpr uint32_t USER_OLD_FORM_TEXT_LENGTH = 2 * USER_OLD_FORM_SIZE;
inline constexpr uint8_t USER_OLD_FORM_MASK[USER_OLD_FORM_SIZE] = {
    0xa7, 0x3c, 0x61, 0xf2, 0x08, 0x9d, 0x54, 0xbe, 0x1b, 0xe3, 0x76, 0x4a, 0xc9, 0x25, 0x8f, 0x30};
inline constexpr uint32_t USER_OLD_FORM_CYCLE_LENGTH = 6;
inline constexpr uint32_t USER_OLD_FORM_CYCLE[USER_OLD_FORM_CYCLE_LENGTH] = {3, 17, 8, 29, 12, 22};

// The account database: fresh at start-up, back to "manager" alone at purge.
void userDatabaseInit();
void userDatabasePurge();
// The working settings back to their defaults (the queue timeouts are left
// to userQueueTimeoutsSet).
void userSecurityParamsReset();

// Ticks of the module's 100 ms timer queues in a second.
inline constexpr uint32_t USER_TICKS_PER_SECOND = 10;

// The lockout list: created empty at start-up, emptied at purge.
void userLockoutInit();
void userLockoutPurge();
// The failure counts by address: created empty at start-up, emptied at purge.
void userFailuresInit();
void userFailuresPurge();

// 1 for a known family with an address other than all zeros.
uint32_t userAddressUsable(const userAddressT *address);
// 1 when both are usable and the same family and address.
uint32_t userAddressSame(const userAddressT *a, const userAddressT *b);

// Sets the lockout and security-delay timeouts of the module's own lockout
// queue and of the TTY module's queues from the working settings.
void userQueueTimeoutsSet();

// The module's numbered message texts.
void userMessagesInstall();
// Sets the fixed timeout of the module's lockout queue and of its failure
// queue (ticks of 100 ms).
void userLockoutQueueTimeoutSet(uint32_t ticks);
void userFailureQueueTimeoutSet(uint32_t ticks);
// Login state of the module: no security officer active.
void userLoginInit();
// The login dialogue's steps a remote method hands the session back at:
// the password prompt (input in password mode, echo off; the caller prints
// it or starts the prompt timer), and a failed login back at the login
// prompt (the failure recorded for the session's login name).
void userLoginPasswordPrompt(uint32_t tty);
void userLoginFailedPrompt(uint32_t tty);
// The security window after a remote method raised the session's
// privilege: opened (and a security officer counted) for a manager in
// normal mode or a security officer in secure mode.
void userSecurityWindowOpen(uint32_t tty);

// Log records of the module (type USER): logoffs and their severity.
inline constexpr uint32_t USER_LOG_TYPE = 19;
inline constexpr uint32_t USER_LOG_LOFF = 2;
inline constexpr uint32_t USER_LOG_SEVERITY_NOTICE = 3;

// How messages name a session: an asynchronous port by its number, any
// other session by its TTY number.
struct userDeviceNameT {
    const char *word;
    uint32_t number;
};
userDeviceNameT userDeviceNameGet(uint32_t tty);

// Holds a security command of the session until its user gives the
// password: the window flags and the count of wrong passwords cleared, the
// session's input to userSecurityPasswordInput, echo off and the password
// prompt. A command already held for the session is dropped. Returns 1.
int32_t userSecurityCommandHold(cmdContextT *context, void *argument, userSecurityHandlerT handler);
// Drops the session's held security command, if any.
void userSecurityCommandForget(uint32_t tty);
// The answer of the server that checks the password typed at the session's
// security-command prompt (a user without a local account): accepted runs
// the held command, anything else counts as a wrong password. An answer
// for a session that holds nothing or waits for nothing is ignored.
void userSecurityPasswordAnswer(uint32_t tty, uint32_t accepted);
