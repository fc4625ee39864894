// The stored forms of account passwords: the MD5 digest of a manager-class
// account, the masked form of a user-class one, and the configuration texts
// of both (the digest as 32 hex digits and "ff", the masked form as the 64
// digits of userHexKeyEncode, and the older 32-digit masked form read back
// for configurations written by earlier images).
#include <cstring>

#include "user.h"
#include "user_hexkey.h"
#include "userint.h"
#include "utl_number.h"
#include "utlmd5.h"

namespace {

constexpr uint32_t DIGEST_SIZE = UTL_MD5_DIGEST_SIZE;
constexpr char DIGEST_FORM_TAIL[] = "ff";
constexpr char HEX_DIGITS[] = "0123456789abcdef";

// The cycle of the older form: the digit at USER_OLD_FORM_CYCLE[i] was
// moved to USER_OLD_FORM_CYCLE[i + 1] (the last to the first) on writing.
void oldFormCycleUndo_f(char *text)
{
    const char first = text[USER_OLD_FORM_CYCLE[0]];
    for (uint32_t i = 0; i + 1 < USER_OLD_FORM_CYCLE_LENGTH; ++i)
        text[USER_OLD_FORM_CYCLE[i]] = text[USER_OLD_FORM_CYCLE[i + 1]];
    text[USER_OLD_FORM_CYCLE[USER_OLD_FORM_CYCLE_LENGTH - 1]] = first;
}

// 1 when `text` holds exactly `length` characters before its NUL.
uint32_t lengthIs_f(const char *text, uint32_t length)
{
    return text != nullptr && strnlen(text, length + 1) == length ? 1 : 0;
}

// The older form's text converted and unmasked into `clear` (17 bytes);
// the clear length through `length`. 0 when the text is not 32 hex digits.
uint32_t oldFormDecode_f(const char *text, char *clear, uint32_t *length)
{
    if (lengthIs_f(text, USER_OLD_FORM_TEXT_LENGTH) == 0)
        return 0;
    char cycled[USER_OLD_FORM_TEXT_LENGTH + 1];
    std::memcpy(cycled, text, sizeof cycled);
    oldFormCycleUndo_f(cycled);
    uint8_t bytes[USER_OLD_FORM_SIZE];
    uint32_t count = 0;
    if (UtlHexToBytes(cycled, USER_OLD_FORM_TEXT_LENGTH, bytes, sizeof bytes, &count) == FALSE ||
        count != USER_OLD_FORM_SIZE)
        return 0;
    uint32_t i = 0;
    for (; i < USER_OLD_FORM_SIZE; ++i) {
        const char c = static_cast<char>(bytes[i] ^ USER_OLD_FORM_MASK[i]);
        if (c == '\0')
            break;
        clear[i] = c;
    }
    clear[i] = '\0';
    *length = i;
    return 1;
}

// A manager-class account keeps the digest of the clear text of a masked
// form it was given.
void maskedToDigest_f(userRecordT *record)
{
    char clear[USER_PASSWORD_SIZE + 1];
    uint32_t length = 0;
    userPasswordUnmask(record->password, &length, clear);
    std::memset(record->password, 0, sizeof record->password);
    userPasswordDigest(clear, length, record->password);
    record->passwordIsDigest = 1;
    std::memset(clear, 0, sizeof clear);
}

// The masked bytes of a configuration form are in record->password: keep
// them, or their digest for a manager-class account.
void maskedFormKeep_f(userRecordT *record)
{
    record->passwordIsDigest = 0;
    if (record->manager != 0)
        maskedToDigest_f(record);
}

}  // namespace

void userPasswordMask(const char *text, uint32_t length, uint8_t *output)
{
    for (uint32_t i = 0; i < USER_PASSWORD_SIZE; ++i) {
        const uint8_t byte = i < length ? static_cast<uint8_t>(text[i]) : 0;
        output[i] = byte ^ USER_PASSWORD_MASK[i];
    }
}

void userPasswordUnmask(const uint8_t *stored, uint32_t *length, char *text)
{
    uint32_t i = 0;
    for (; i < USER_PASSWORD_SIZE; ++i) {
        const char c = static_cast<char>(stored[i] ^ USER_PASSWORD_MASK[i]);
        if (c == '\0')
            break;
        text[i] = c;
    }
    text[i] = '\0';
    *length = i;
}

void userPasswordDigest(const char *text, uint32_t length, uint8_t *digest)
{
    utlMd5CtxT context;
    uint8_t result[DIGEST_SIZE];
    utlMd5Init(&context);
    utlMd5Update(&context, reinterpret_cast<const uint8_t *>(text), length);
    utlMd5Final(result, &context);
    std::memcpy(digest, result, DIGEST_SIZE);
}

uint32_t userPasswordCheck(const userRecordT *record, const char *text, uint32_t length)
{
    if (record == nullptr || text == nullptr)
        return 0;
    if (record->passwordIsDigest != 0) {
        uint8_t digest[DIGEST_SIZE];
        userPasswordDigest(text, length, digest);
        return std::memcmp(digest, record->password, DIGEST_SIZE) == 0 ? 1 : 0;
    }
    char clear[USER_PASSWORD_SIZE + 1];
    uint32_t clearLength = 0;
    userPasswordUnmask(record->password, &clearLength, clear);
    const uint32_t same = clearLength == length && std::memcmp(clear, text, length) == 0 ? 1 : 0;
    std::memset(clear, 0, sizeof clear);
    return same;
}

uint32_t userPasswordStore(userRecordT *record, const char *text, uint32_t length)
{
    if (record == nullptr || text == nullptr || length > USER_PASSWORD_SIZE)
        return 0;
    std::memset(record->password, 0, sizeof record->password);
    if (record->manager != 0) {
        userPasswordDigest(text, length, record->password);
        record->passwordIsDigest = 1;
    } else {
        userPasswordMask(text, length, record->password);
        record->passwordIsDigest = 0;
    }
    return 1;
}

uint32_t userPasswordClassChange(userRecordT *record)
{
    if (record == nullptr)
        return 0;
    if (record->manager != 0 && record->passwordIsDigest == 0)
        maskedToDigest_f(record);
    // A digest cannot give the clear text back: a user-class account needs
    // its password again.
    return record->manager == 0 && record->passwordIsDigest != 0 ? 0 : 1;
}

uint32_t userPasswordFormWrite(const userRecordT *record, char (&text)[USER_PASSWORD_FORM_MAX + 1])
{
    if (record->passwordIsDigest == 0) {
        userHexKeyEncode(record->password, text);
        return USER_PASSWORD_FORM_MASKED_LENGTH;
    }
    for (uint32_t i = 0; i < DIGEST_SIZE; ++i) {
        text[2 * i] = HEX_DIGITS[record->password[i] >> 4];
        text[2 * i + 1] = HEX_DIGITS[record->password[i] & 0x0f];
    }
    std::memcpy(text + 2 * DIGEST_SIZE, DIGEST_FORM_TAIL, sizeof DIGEST_FORM_TAIL);
    return USER_PASSWORD_FORM_DIGEST_LENGTH;
}

uint32_t userPasswordFormRead(userRecordT *record, const char *text, uint32_t length)
{
    if (record == nullptr || lengthIs_f(text, length) == 0)
        return USER_FORM_INVALID;
    if (length == USER_PASSWORD_FORM_DIGEST_LENGTH) {
        uint8_t digest[DIGEST_SIZE];
        uint32_t count = 0;
        if (UtlHexToBytes(text, 2 * DIGEST_SIZE, digest, sizeof digest, &count) == FALSE || count != DIGEST_SIZE)
            return USER_FORM_INVALID;
        std::memset(record->password, 0, sizeof record->password);
        std::memcpy(record->password, digest, DIGEST_SIZE);
        record->passwordIsDigest = 1;
        return USER_FORM_STORED;
    }
    if (length == USER_PASSWORD_FORM_MASKED_LENGTH) {
        uint8_t masked[USER_HEX_KEY_SIZE];
        if (!userHexKeyDecode(masked, text))
            return USER_FORM_INVALID;
        std::memcpy(record->password, masked, sizeof masked);
        maskedFormKeep_f(record);
        return USER_FORM_STORED;
    }
    if (length == USER_OLD_FORM_TEXT_LENGTH && userHexPasswordCheck(text) == 0) {
        userHexPasswordImport(record->password, text);
        maskedFormKeep_f(record);
        return USER_FORM_STORED;
    }
    return length <= USER_PASSWORD_SIZE ? USER_FORM_CLEAR : USER_FORM_INVALID;
}

uint32_t userHexPasswordImport(uint8_t *password, const char *text)
{
    char clear[USER_OLD_FORM_SIZE + 1];
    uint32_t length = 0;
    if (oldFormDecode_f(text, clear, &length) == 0)
        return 0;
    userPasswordMask(clear, length, password);
    std::memset(clear, 0, sizeof clear);
    return 1;
}

uint32_t userHexPasswordCheck(const char *text)
{
    char clear[USER_OLD_FORM_SIZE + 1];
    uint32_t length = 0;
    if (oldFormDecode_f(text, clear, &length) == 0)
        return 1;
    uint32_t printable = 1;
    for (uint32_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(clear[i]);
        if (c < 0x20 || c > 0x7e)
            printable = 0;
    }
    std::memset(clear, 0, sizeof clear);
    return printable != 0 ? 0 : 1;
}

void userPasswordDigestGet(const userRecordT *record, uint8_t *digest)
{
    if (record != nullptr)
        std::memcpy(digest, record->password, DIGEST_SIZE);
}
