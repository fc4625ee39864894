// The decoders of stored passwords in configuration lines, fed any text.
// The first input byte chooses the account's class (bit 0 manager); the
// rest, as a C string, goes to userHexKeyDecode, userHexPasswordImport and
// userHexPasswordCheck, and with its full length (NULs included) to
// userPasswordFormRead. None may read past the text's NUL, and:
// - userHexKeyDecode accepts exactly 64 hexadecimal digits, and encoding
//   what it gave writes the same digits in lower case;
// - the older form is accepted exactly for 32 digits; its import yields at
//   most 16 characters, printable whenever userHexPasswordCheck accepts;
// - userPasswordFormRead leaves the account as it was unless it stored,
//   and stores a digest for a manager-class account or a 34-character text.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "user.h"
#include "user_hexkey.h"
#include "userint.h"

namespace {

bool allHex_f(const char *text, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        if (std::isxdigit(static_cast<unsigned char>(text[i])) == 0)
            return false;
    }
    return true;
}

void require_f(bool condition)
{
    if (!condition)
        std::abort();
}

void hexKey_f(const char *text, size_t length)
{
    uint8_t key[USER_HEX_KEY_SIZE];
    std::memset(key, 0xa5, sizeof key);
    const bool accepted = userHexKeyDecode(key, text);
    require_f(accepted == (length == USER_HEX_KEY_TEXT_LENGTH && allHex_f(text, length)));
    if (!accepted)
        return;
    char again[USER_HEX_KEY_TEXT_LENGTH + 1];
    userHexKeyEncode(key, again);
    for (size_t i = 0; i < length; ++i)
        require_f(again[i] == std::tolower(static_cast<unsigned char>(text[i])));
}

void oldForm_f(const char *text, size_t length)
{
    const bool valid = length == USER_OLD_FORM_TEXT_LENGTH && allHex_f(text, length);
    uint8_t stored[USER_PASSWORD_SIZE];
    std::memset(stored, 0x3c, sizeof stored);
    require_f(userHexPasswordImport(stored, text) == (valid ? 1u : 0u));
    const uint32_t check = userHexPasswordCheck(text);
    if (!valid) {
        require_f(check == 1);
        return;
    }
    char clear[USER_PASSWORD_SIZE + 1];
    uint32_t clearLength = 0;
    userPasswordUnmask(stored, &clearLength, clear);
    require_f(clearLength <= USER_OLD_FORM_SIZE);
    if (check == 0) {
        for (uint32_t i = 0; i < clearLength; ++i)
            require_f(clear[i] >= 0x20 && clear[i] <= 0x7e);
    }
}

void formRead_f(uint16_t manager, const char *text, size_t length)
{
    userRecordT record{};
    record.manager = manager;
    userPasswordStore(&record, "before", 6);
    const userRecordT before = record;
    const uint32_t answer = userPasswordFormRead(&record, text, static_cast<uint32_t>(length));
    require_f(answer == USER_FORM_INVALID || answer == USER_FORM_STORED || answer == USER_FORM_CLEAR);
    if (answer != USER_FORM_STORED) {
        require_f(std::memcmp(&record, &before, sizeof record) == 0);
        return;
    }
    if (manager != 0 || length == USER_PASSWORD_FORM_DIGEST_LENGTH)
        require_f(record.passwordIsDigest == 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint16_t manager = data[0] & 1;
    const size_t length = size - 1;
    // An exact-size copy with its NUL: a read past the NUL is a read past
    // the allocation.
    std::unique_ptr<char[]> text(new char[length + 1]);
    std::memcpy(text.get(), data + 1, length);
    text[length] = '\0';
    const size_t textLength = std::strlen(text.get());
    hexKey_f(text.get(), textLength);
    oldForm_f(text.get(), textLength);
    formRead_f(manager, text.get(), length);
    return 0;
}
