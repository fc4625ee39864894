// The key and digest algorithms of the user-based security model:
// password to key with localisation to an engine ID, keyChange, the
// 12-octet HMAC-MD5-96 and HMAC-SHA-96 digests and their comparison, and
// the privacy salt.
#pragma once

#include <cstdint>

#include "snmp_v3tab_user.h"

inline constexpr uint32_t USM_DIGEST_LENGTH = 12;
inline constexpr uint32_t USM_SALT_LENGTH = 8;
inline constexpr uint32_t USM_MD5_KEY_LENGTH = 16;
inline constexpr uint32_t USM_SHA_KEY_LENGTH = 20;
// The octets a password is stretched to before it is hashed.
inline constexpr uint32_t USM_PASSWORD_STRETCH = 1048576;

// Password to key, localised to the engine ID: 16 octets into key (room for
// USM_KEY_MAX) and *keyLength; 1, or 0 with nothing written for an empty
// password, a null argument or an engine ID above 32 octets.
uint32_t usmPasswordToKeyMd5(const char *password, const uint8_t *engineId,
                             uint32_t engineIdLength, uint8_t *key, uint32_t *keyLength);
// The same with SHA-1: 20 octets.
uint32_t usmPasswordToKeySha(const char *password, const uint8_t *engineId,
                             uint32_t engineIdLength, uint8_t *key, uint32_t *keyLength);
// keyChange with hash USM_AUTH_MD5 or USM_AUTH_SHA: half = valueLength / 2;
// the new key is the first half octets of hash(current key's first half,
// value's first half) XORed with the value's second half. The value is 32
// octets for MD5, 32 or 40 for SHA, and the current key at least half long.
// 1 with newKey (room for USM_KEY_MAX) and *newLength written, else 0 and
// nothing written.
uint32_t usmKeyChange(uint32_t hash, const uint8_t *currentKey, uint32_t currentLength,
                      const uint8_t *value, uint32_t valueLength, uint8_t *newKey,
                      uint32_t *newLength);
// The digest of the data under the key: the first 12 octets of HMAC-MD5
// (protocol USM_AUTH_MD5) or HMAC-SHA1 (USM_AUTH_SHA) into output; 1, or
// 0 with nothing written for any other protocol.
uint32_t usmHmacCompute(const uint8_t *data, uint32_t length, uint8_t *output,
                        const uint8_t *key, uint32_t keyLength, uint32_t protocol);
// 1 when the two 12-octet digests are equal; the time taken does not
// depend on where they differ.
uint32_t usmDigestEqual(const uint8_t *first, const uint8_t *second);
// 8 octets: the engine boots, then the salt counter after adding 1, each
// big-endian; returns 8, or 0 when outputLength is below 8.
uint32_t usmSaltBuild(uint8_t *output, uint32_t outputLength);
// The salt counter's start value (random at agent start).
void usmSaltCounterSet(uint32_t value);
