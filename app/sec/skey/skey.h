// One-time passwords of S/KEY and OTP (the six-word passwords of RFC 1760
// and RFC 2289): the calculator the 802.1X supplicant answers EAP OTP
// requests with, and the SET SKEY / SHOW SKEY commands of module 112.
#pragma once

#include <cstdint>

struct utlCmdRecordT;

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

// The module's initialiser (module table slot 0): method S/KEY, hash MD4,
// its messages installed.
void skeyInit();
// The module's configuration lines (slot 2): one SET SKEY line when a
// setting differs from its start value.
void skeyConfigOutput(uint16_t handle);

// The records of SET SKEY and SHOW SKEY in the verb tables.
extern const utlCmdRecordT skeySetRecord_g;
extern const utlCmdRecordT skeyShowRecord_g;
