// What the SSH key and user files share among themselves: the key rules,
// the stored keys' settings, the regeneration timer and the decision of
// the login check.
#pragma once

#include <cstdint>

struct encoKeyRecordT;
struct sshSessionT;
struct sshUserT;

// Sizes the server accepts for its keys, in bits, and the least the host
// key must exceed the server key by.
inline constexpr uint32_t SSH_HOST_KEY_BITS_MIN = 640;
inline constexpr uint32_t SSH_HOST_KEY_BITS_MAX = 2048;
inline constexpr uint32_t SSH_SERVER_KEY_BITS_MIN = 512;
inline constexpr uint32_t SSH_SERVER_KEY_BITS_MAX = 1920;
inline constexpr uint32_t SSH_KEY_BITS_GAP = 128;
// Consecutive failed logins that disable an SSH user.
inline constexpr uint32_t SSH_USER_LOCKOUT = 5;

// A key's size in bits: 32 times its modulus word count.
uint32_t sshKeyBits(const encoKeyRecordT *key);
// Checks the host and server keys of the store against the key rules and
// stores their numbers and sizes with the key lifetime: 1 stored, 0 after
// message 264, 265 or 263 to the handle with every setting as before.
uint32_t sshServerKeysSet(uint32_t handle, uint32_t hostKey, uint32_t serverKey, uint32_t lifetime);
// The regeneration timer: set up once, and started afresh with the key
// lifetime (stopped when the lifetime is 0).
void sshKeyTimerInit();
void sshKeyTimerRestart();
// Stops the regeneration timer.
void sshKeyTimerStop();

// What the login check found.
struct sshUserCheckT {
    sshUserT *user;          // the user found, null when none counts as found
    const char *reason;      // why the login was refused, "" when accepted
    uint32_t justLocked;     // 1 when this attempt disabled the user
    encoKeyRecordT *userKey; // RSA: the user's stored key when it matched
};
// The decision of the login check for the session's user and a method
// (0 name only, 3 password text, 2 the client's modulus bytes), counting
// failures: 1 accepted (for RSA: the key matches, the challenge is due and
// the caller frees userKey with sshKeyFree), 0 refused.
uint32_t sshUserCheck(sshSessionT *session, uint32_t method, const uint8_t *data, uint32_t length,
                      sshUserCheckT *result);
