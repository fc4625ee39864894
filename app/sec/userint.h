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

// The lockout list: created empty at start-up, emptied at purge.
void userLockoutInit();
void userLockoutPurge();

// Sets the lockout and security-delay timeouts of the module's own lockout
// queue and of the TTY module's queues from the working settings.
void userQueueTimeoutsSet();

// The module's numbered message texts.
void userMessagesInstall();
// Sets the fixed timeout of the module's lockout queue (ticks of 100 ms).
void userLockoutQueueTimeoutSet(uint32_t ticks);
// Login state of the module: no security officer active.
void userLoginInit();
