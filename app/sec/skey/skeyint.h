// The S/KEY module's own records and steps: the dictionary of the six-word
// format and the steps of the one-time password calculation.
#pragma once

#include <array>
#include <cstdint>

#include "cmd.h"
#include "skey.h"

inline constexpr uint32_t SKEY_WORD_COUNT = 2048;
inline constexpr uint32_t SKEY_WORD_LENGTH_MAX = 4;
inline constexpr uint32_t SKEY_WORDS_PER_KEY = 6;
inline constexpr uint32_t SKEY_KEY_SIZE = 8;
// A pass phrase is at most an input line; the seed and it are joined in one
// work area before hashing.
inline constexpr uint32_t SKEY_PASS_PHRASE_LENGTH_MAX = CMD_LINE_LENGTH_LIMIT;
inline constexpr uint32_t SKEY_WORK_SIZE = SKEY_SEED_LENGTH_MAX + SKEY_PASS_PHRASE_LENGTH_MAX;

// One word of the dictionary: one to four upper-case letters, a shorter
// word filled with NUL characters.
using skeyWordT = std::array<char, SKEY_WORD_LENGTH_MAX>;
// The 2048 words of the standards, in their order: an 11-bit value selects
// one.
extern const std::array<skeyWordT, SKEY_WORD_COUNT> skeyDictionary_g;

// The function f of the standards: the MD5 (md5 1) or MD4 digest of length
// bytes of data folded to 64 bits and written over the first 8 bytes of
// data. Returns 1, or 0 when the digest cannot be computed.
uint32_t skeyHashStep(uint8_t *data, uint32_t length, uint32_t md5);
// The initial key: the seed and the pass phrase joined, seed first, as 7-bit
// characters, hashed once. Returns 1, or 0 when the seed is empty or longer
// than SKEY_SEED_LENGTH_MAX, the pass phrase longer than
// SKEY_PASS_PHRASE_LENGTH_MAX, or the hash step fails.
uint32_t skeyInitialKey(uint8_t (&key)[SKEY_KEY_SIZE], const char *seed, const char *passPhrase, uint32_t md5);
// Writes the six words of the key with its 2-bit checksum into out (at least
// SKEY_OTP_TEXT_SIZE bytes). Returns out.
char *skeyWordsEncode(const uint8_t (&key)[SKEY_KEY_SIZE], char *out);
// 1 when every character of the text is a letter or a digit.
uint32_t skeyIsAlphanumeric(const char *text);
