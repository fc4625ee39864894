// The form in which secrets (the stacking password, SNMPv3 keys) are kept in
// configuration lines: 64 hex digits of a 32-octet field encrypted under the
// unit's secret key. The key comes from QUILLON_SECRET_KEY; its default is
// one built-in value on every unit, so a configuration written on one unit
// is read back on any other. The cipher is a four-round Feistel network over
// the two 16-octet halves with HMAC-SHA1 as its round function, a keyed
// permutation of the whole field: every octet of the text depends on every
// octet of the secret.
#pragma once

#include <cstdint>

inline constexpr uint32_t USER_HEX_KEY_SIZE = 32;
inline constexpr uint32_t USER_HEX_KEY_TEXT_LENGTH = 64;
inline constexpr const char *USER_SECRET_KEY_ENV = "QUILLON_SECRET_KEY";

// Writes the 32 octets of key as 64 lower-case hex digits and a NUL.
void userHexKeyEncode(const uint8_t (&key)[USER_HEX_KEY_SIZE], char (&text)[USER_HEX_KEY_TEXT_LENGTH + 1]);
// Reads text written by userHexKeyEncode (digits of either case) back into
// key. False, with key untouched, unless text is exactly 64 hex digits.
bool userHexKeyDecode(uint8_t (&key)[USER_HEX_KEY_SIZE], const char *text);
