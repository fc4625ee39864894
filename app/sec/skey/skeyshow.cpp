// SHOW SKEY: the configuration display, or a list of one-time passwords
// whose pass phrase is asked at a prompt that does not echo. The pass phrase
// lives only in this file's buffers until the list is printed.
#include <cctype>
#include <cstring>

#include "skeyint.h"
#include "tty.h"
#include "utl_memory.h"
#include "utlprint.h"

namespace {

constexpr const char *SHOW_SYNTAX_f = "\r\n     SHOW SKEY [SEQUENCE={1..9999} SEED=seed [NUMBER={1..99}]]";
constexpr const char *OTP_LENGTHS_f = "10-63";
constexpr const char *SKEY_LENGTHS_f = "more than 7";
constexpr uint32_t OTP_PASS_PHRASE_MIN_f = 10;
constexpr uint32_t OTP_PASS_PHRASE_MAX_f = 63;
constexpr uint32_t SKEY_PASS_PHRASE_MIN_f = 8;
constexpr uint32_t CONFIG_RULE_f = 27;
constexpr uint32_t LIST_RULE_f = 40;
constexpr uint32_t SEQUENCE_WIDTH_f = 3;
constexpr uint32_t INPUT_NORMAL_f = 0;

void configDisplay_f(uint16_t handle)
{
    utlPrint(handle, "\r\nCurrent S/Key Configuration\r\n%r\r\n", '-', CONFIG_RULE_f);
    utlPrint(handle, "\r\n    Password Calculation Method%r%s", '.', 5, skeyMethodName(skeyMethod_g));
    utlPrint(handle, "\r\n    Encryption Algorithm%r%s\r\n", '.', 12, skeyEncryptionName(skeyEncryption_g));
}

// A session on an asynchronous port is at the switch; any other is remote.
bool remote_f(uint16_t handle)
{
    uint16_t kind = 0;
    return ttySessionOwnerGet(handle, nullptr, &kind, nullptr) != 0 && kind != TTY_KIND_ASYN;
}

// The list itself, from the SHOW SKEY request and the pass phrase.
int32_t listAsk_f(cmdContextT *context, const skeyCmdParamsT *block)
{
    const uint16_t handle = context->handle;
    if (block->number > block->sequence) {
        skeyMsg(handle, SKEY_MSG_NUMBER);
        return 0;
    }
    if (remote_f(handle))
        skeyMsg(handle, SKEY_MSG_REMOTE);
    if (skeyIsAlphanumeric(block->seed) == 0) {
        skeyMsg(handle, SKEY_MSG_SEED);
        return 0;
    }
    skeyRequest_g = skeyRequestT{};
    skeyRequest_g.sequence = block->sequence;
    skeyRequest_g.number = block->number;
    std::memcpy(skeyRequest_g.seed, block->seed, sizeof skeyRequest_g.seed);
    // OTP seeds are case-insensitive; S/KEY keeps the seed as typed.
    if (skeyMethod_g == SKEY_METHOD_OTP)
        for (char &letter : skeyRequest_g.seed)
            letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    ttyInputHandlerSet(handle, skeyPasswordInput, INPUT_NORMAL_f);
    ttyPromptModeSet(handle, TTY_PROMPT_NONE);
    ttyEchoSet(handle, 0);
    utlPrintString(handle, skeyMethod_g == SKEY_METHOD_OTP ? "\r\nEnter OTP initialisation password : "
                                                           : "\r\nEnter S/KEY initialisation password : ");
    ttyPromptPrint(handle);
    return 1;
}

}  // namespace

int32_t skeyCmdShow(cmdContextT *context, const utlCmdRecordT *)
{
    const skeyCmdParamsT *block = skeyCmdParams(context);
    const bool list = block->given[SKEY_P_SEQUENCE] != 0 && block->given[SKEY_P_SEED] != 0;
    if (block->given[SKEY_P_SEQUENCE] == 0 && block->given[SKEY_P_SEED] == 0 && block->given[SKEY_P_NUMBER] == 0) {
        configDisplay_f(context->handle);
        return 1;
    }
    if (!list) {
        skeyMsg(context->handle, SKEY_MSG_SYNTAX, SHOW_SYNTAX_f);
        return 0;
    }
    return listAsk_f(context, block);
}

uint32_t skeyPasswordInput(uint32_t tty, const char *line)
{
    const uint16_t handle = static_cast<uint16_t>(tty);
    char passPhrase[SKEY_PASS_PHRASE_LENGTH_MAX + 1] = {};
    const uint32_t length = line != nullptr ? cmdLineLengthGet(line) : 0;
    if (length != 0)
        std::memcpy(passPhrase, line, length);
    ttyEchoSet(tty, 1);
    ttyPromptModeSet(tty, TTY_PROMPT_RESTORE);
    ttyInputHandlerSet(tty, nullptr, INPUT_NORMAL_f);
    uint32_t done = 0;
    if (skeyMethod_g == SKEY_METHOD_OTP && (length < OTP_PASS_PHRASE_MIN_f || length > OTP_PASS_PHRASE_MAX_f))
        skeyMsg(handle, SKEY_MSG_PASSWORD_LENGTH, OTP_LENGTHS_f);
    else if (skeyMethod_g != SKEY_METHOD_OTP && length < SKEY_PASS_PHRASE_MIN_f)
        skeyMsg(handle, SKEY_MSG_PASSWORD_LENGTH, SKEY_LENGTHS_f);
    else if ((done = skeyOtpListPrint(handle, skeyRequest_g.sequence, skeyRequest_g.number, skeyRequest_g.seed,
                                      passPhrase)) == 0)
        skeyMsg(handle, SKEY_MSG_FAILED);
    UtlMemWipe(passPhrase, sizeof passPhrase);
    return done;
}

uint32_t skeyOtpListPrint(uint16_t handle, uint32_t sequence, uint32_t number, const char *seed,
                          const char *passPhrase)
{
    if (number > sequence || sequence > SKEY_SEQUENCE_MAX)
        return 0;
    const uint32_t md5 = skeyEncryption_g == SKEY_ENCRYPTION_MD5 ? 1 : 0;
    uint8_t key[SKEY_KEY_SIZE];
    uint32_t done = skeyInitialKey(key, seed, passPhrase, md5);
    for (uint32_t step = 0; done == 1 && step < sequence - number; ++step)
        done = skeyHashStep(key, SKEY_KEY_SIZE, md5);
    if (done == 1) {
        utlPrint(handle, "Computing %s passwords using %s....\r\n\r\n", skeyMethodName(skeyMethod_g),
                 skeyEncryptionName(skeyEncryption_g));
        utlPrint(handle, "%r\r\nSeq No        One-Time Password\r\n%r\r\n", '-', LIST_RULE_f, '-', LIST_RULE_f);
        char words[SKEY_OTP_TEXT_SIZE];
        for (uint32_t at = sequence - number + 1; done == 1 && at <= sequence; ++at) {
            done = skeyHashStep(key, SKEY_KEY_SIZE, md5);
            if (done == 1)
                utlPrint(handle, "  %U      %s\r\n", at, SEQUENCE_WIDTH_f, skeyWordsEncode(key, words));
        }
        UtlMemWipe(words, sizeof words);
        if (done == 1)
            utlPrint(handle, "%r\r\n", '-', LIST_RULE_f);
    }
    UtlMemWipe(key, sizeof key);
    return done;
}
