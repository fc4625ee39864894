// The User module's own helpers, shared by its files.
#pragma once

#include <cstdint>

#include "user.h"

// The default manager password in force: the environment's setting when it
// holds 6 lower-case letters, else the built-in one.
const char *userManagerPasswordDefaultGet();
// The 16-byte MD5 digest of `length` bytes of text.
void userPasswordDigest(const char *text, uint32_t length, uint8_t *digest);
// 1 when the text is the account's password, else 0.
uint32_t userPasswordCheck(const userRecordT *record, const char *text, uint32_t length);

// The account database: fresh at start-up, back to "manager" alone at purge.
void userDatabaseInit();
void userDatabasePurge();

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
