// One-time passwords of S/KEY and OTP (the six-word passwords of RFC 1760
// and RFC 2289): the calculator the 802.1X supplicant answers EAP OTP
// requests with, and the SET SKEY / SHOW SKEY commands of module 112.
#pragma once

#include <cstdint>

inline constexpr uint32_t SKEY_MODULE_ID = 112;
// Room for six words of up to four letters, five spaces and a terminator.
inline constexpr uint32_t SKEY_OTP_TEXT_SIZE = 30;
inline constexpr uint32_t SKEY_SEQUENCE_MAX = 9999;
inline constexpr uint32_t SKEY_SEED_LENGTH_MAX = 16;

// Writes the six-word one-time password for sequence number `sequence` of
// `seed` and `passPhrase` into `out` (at least SKEY_OTP_TEXT_SIZE bytes),
// hashed with MD5 when md5 is 1, else MD4. The seed's letters are turned
// into lower case in place. Returns out, or nullptr with out empty when the
// seed is not 1 to SKEY_SEED_LENGTH_MAX letters and digits, the sequence
// number exceeds SKEY_SEQUENCE_MAX, the pass phrase is longer than an input
// line (301 characters) or the computation fails.
char *skeyOtpCompute(char *out, uint32_t sequence, char *seed, const char *passPhrase, uint32_t md5);
