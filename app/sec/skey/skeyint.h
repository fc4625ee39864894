// The S/KEY module's own records and steps: the dictionary of the six-word
// format, the steps of the one-time password calculation, the settings, the
// pending SHOW SKEY request and the commands' parameter block and messages.
#pragma once

#include <array>
#include <cstdint>

#include "cmd.h"
#include "skey.h"

struct cmdContextT;
struct utlCmdParamT;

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

// Settings: the calculation method SHOW SKEY names and the hash of its list.
inline constexpr uint8_t SKEY_METHOD_SKEY = 0;
inline constexpr uint8_t SKEY_METHOD_OTP = 1;
inline constexpr uint8_t SKEY_ENCRYPTION_MD4 = 0;
inline constexpr uint8_t SKEY_ENCRYPTION_MD5 = 1;
extern uint8_t skeyMethod_g;
extern uint8_t skeyEncryption_g;
// "SKEY" or "OTP"; "MD4" or "MD5".
const char *skeyMethodName(uint32_t method);
const char *skeyEncryptionName(uint32_t encryption);

// The list SHOW SKEY asked for, waiting for the pass phrase: one for the
// system, the latest SHOW SKEY's.
inline constexpr uint32_t SKEY_NUMBER_MAX = 99;
struct skeyRequestT {
    uint32_t sequence;  // the highest sequence number listed, 1..9999
    char seed[SKEY_SEED_LENGTH_MAX + 1];
    uint32_t number;  // how many passwords are listed, 1..99
};
extern skeyRequestT skeyRequest_g;

// The commands' parameter numbers; bit 1 << number marks each given.
inline constexpr uint8_t SKEY_P_SEQUENCE = 0;
inline constexpr uint8_t SKEY_P_SEED = 1;
inline constexpr uint8_t SKEY_P_NUMBER = 2;
inline constexpr uint8_t SKEY_P_METHOD = 3;
inline constexpr uint8_t SKEY_P_ENCRYPTION = 4;
inline constexpr uint8_t SKEY_P_SKEY = 5;  // the command's keyword
inline constexpr uint32_t SKEY_P_COUNT = 6;

struct skeyCmdParamsT {
    uint8_t given[SKEY_P_COUNT];
    uint32_t sequence;
    char seed[SKEY_SEED_LENGTH_MAX + 1];
    uint32_t number;
    uint32_t method;
    uint32_t encryption;
};

// The records' callbacks: the block with its start values, and each
// parameter stored once (common message 0 for a second one).
int32_t skeyCmdParamsInit(cmdContextT *context, const utlCmdRecordT *record);
int32_t skeyCmdParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                          uint32_t size, uint32_t op);
skeyCmdParamsT *skeyCmdParams(cmdContextT *context);
// The handlers of SET SKEY and SHOW SKEY; 1 done, 0 refused.
int32_t skeyCmdSet(cmdContextT *context, const utlCmdRecordT *record);
int32_t skeyCmdShow(cmdContextT *context, const utlCmdRecordT *record);
// The session's line after SHOW SKEY's prompt: the pass phrase.
uint32_t skeyPasswordInput(uint32_t tty, const char *line);
// Prints the list of `number` passwords ending with the one for `sequence`;
// 1, or 0 with nothing printed when the key cannot be computed.
uint32_t skeyOtpListPrint(uint16_t handle, uint32_t sequence, uint32_t number, const char *seed,
                          const char *passPhrase);

// The module's messages.
inline constexpr uint32_t SKEY_MSG_SYNTAX = 256;
inline constexpr uint32_t SKEY_MSG_REMOTE = 257;
inline constexpr uint32_t SKEY_MSG_FAILED = 258;
inline constexpr uint32_t SKEY_MSG_NUMBER = 259;
inline constexpr uint32_t SKEY_MSG_PASSWORD_LENGTH = 260;
inline constexpr uint32_t SKEY_MSG_SEED = 261;
inline constexpr uint32_t SKEY_MSG_SUCCESS = 3;  // common: "Operation successful"
void skeyMessagesInstall();
// Prints module message `number` (common below 256) with its severity.
void skeyMsg(uint16_t handle, uint32_t number, ...);
