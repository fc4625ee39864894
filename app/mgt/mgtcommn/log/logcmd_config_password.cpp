// Log-protocol passwords in configuration output. A password is written
// sealed, never in clear: "enc:" and the hex of a 4-byte nonce, the
// password XORed with a key stream and a 4-byte tag. Stream and tag are
// MD5 over the unit's 16-byte log key, the nonce and a counter (or the
// sealed bytes). The key is made at random the first time it is needed and
// kept in the log's own NVS block (instance LOG_KEY_INSTANCE), which no
// command displays; a unit without NVS keeps it for the run only.
#include <array>
#include <cstring>

#include "logcmd.h"
#include "shim_nvs.h"
#include "os_random.h"
#include "utlmd5.h"

namespace {

constexpr uint32_t KEY_SIZE = 16;
constexpr uint32_t LOG_KEY_INSTANCE = 1022;
constexpr uint32_t NONCE_SIZE = 4;
constexpr uint32_t TAG_SIZE = 4;
constexpr char PREFIX[] = "enc:";
constexpr uint32_t PREFIX_LENGTH = sizeof PREFIX - 1;
constexpr uint32_t PASSWORD_MAX = LOG_PASSWORD_SIZE - 1;
constexpr char HEX[] = "0123456789abcdef";

std::array<uint8_t, KEY_SIZE> key_f{};
bool keyKnown_f = false;

nvsBlockT keyBlock_f()
{
    return nvsBlockT{LOG_STORE_BLOCK_ID, LOG_KEY_INSTANCE, KEY_SIZE, NVS_CREATOR_LOG, {}, 0};
}

// The unit's key: read from NVS, else made and written there; nullptr when
// no key can be had.
const uint8_t *keyGet_f()
{
    if (keyKnown_f)
        return key_f.data();
    nvsBlockT block = keyBlock_f();
    if (logStoreNvsPresent() && nvsBlockRead(&block, key_f.data(), KEY_SIZE) == NVS_OK) {
        keyKnown_f = true;
        return key_f.data();
    }
    // The key is a secret: it comes from the unit's strong generator, and
    // a unit that cannot give one seals nothing.
    if (!OsRandomBytes(key_f.data(), KEY_SIZE))
        return nullptr;
    if (logStoreNvsPresent()) {
        block = keyBlock_f();
        if (nvsBlockCreate(&block, NVS_CREATE_NEW) == NVS_OK) {
            block = keyBlock_f();
            nvsBlockWrite(&block, key_f.data(), KEY_SIZE);
        }
    }
    keyKnown_f = true;
    return key_f.data();
}

// MD5 of key, nonce and the extra bytes. The caller has made sure the key
// exists (keyGet_f).
void digest_f(const uint8_t *nonce, const uint8_t *extra, uint32_t extraLength, uint8_t (&out)[UTL_MD5_DIGEST_SIZE])
{
    utlMd5CtxT md5;
    utlMd5Init(&md5);
    utlMd5Update(&md5, key_f.data(), KEY_SIZE);
    utlMd5Update(&md5, nonce, NONCE_SIZE);
    utlMd5Update(&md5, extra, extraLength);
    utlMd5Final(out, &md5);
}

// XORs length (at most 16) bytes with the key stream of the nonce.
void streamApply_f(const uint8_t *nonce, uint8_t *bytes, uint32_t length)
{
    const uint8_t counter = 0;
    uint8_t stream[UTL_MD5_DIGEST_SIZE];
    digest_f(nonce, &counter, 1, stream);
    for (uint32_t i = 0; i < length; ++i)
        bytes[i] ^= stream[i];
}

void tagMake_f(const uint8_t *nonce, const uint8_t *sealed, uint32_t length, uint8_t *tag)
{
    uint8_t extra[1 + PASSWORD_MAX];
    extra[0] = 1;
    std::memcpy(extra + 1, sealed, length);
    uint8_t digest[UTL_MD5_DIGEST_SIZE];
    digest_f(nonce, extra, 1 + length, digest);
    std::memcpy(tag, digest, TAG_SIZE);
}

int32_t hexValue_f(char letter)
{
    if (letter >= '0' && letter <= '9')
        return letter - '0';
    if (letter >= 'a' && letter <= 'f')
        return letter - 'a' + 10;
    if (letter >= 'A' && letter <= 'F')
        return letter - 'A' + 10;
    return -1;
}

}  // namespace

bool logCmdPasswordSeal(const char *clear, char *sealed, uint32_t size)
{
    const uint32_t length = static_cast<uint32_t>(strnlen(clear, PASSWORD_MAX + 1));
    const uint32_t bytes = NONCE_SIZE + length + TAG_SIZE;
    if (length > PASSWORD_MAX || size < PREFIX_LENGTH + 2 * bytes + 1 || keyGet_f() == nullptr)
        return false;
    uint8_t raw[NONCE_SIZE + PASSWORD_MAX + TAG_SIZE];
    if (!OsRandomBytes(raw, NONCE_SIZE))
        return false;
    std::memcpy(raw + NONCE_SIZE, clear, length);
    streamApply_f(raw, raw + NONCE_SIZE, length);
    tagMake_f(raw, raw + NONCE_SIZE, length, raw + NONCE_SIZE + length);
    std::memcpy(sealed, PREFIX, PREFIX_LENGTH);
    char *out = sealed + PREFIX_LENGTH;
    for (uint32_t i = 0; i < bytes; ++i) {
        *out++ = HEX[raw[i] >> 4];
        *out++ = HEX[raw[i] & 0x0f];
    }
    *out = '\0';
    return true;
}

bool logCmdPasswordOpen(const char *text, uint32_t length, char *clear, uint32_t size)
{
    if (length < PREFIX_LENGTH || strncasecmp(text, PREFIX, PREFIX_LENGTH) != 0) {
        // A typed password: 1 to 16 characters.
        if (length == 0 || length > PASSWORD_MAX || length >= size)
            return false;
        std::memcpy(clear, text, length);
        clear[length] = '\0';
        return true;
    }
    const uint32_t digits = length - PREFIX_LENGTH;
    if (keyGet_f() == nullptr || digits % 2 != 0 || digits / 2 <= NONCE_SIZE + TAG_SIZE ||
        digits / 2 > NONCE_SIZE + PASSWORD_MAX + TAG_SIZE)
        return false;
    const uint32_t bytes = digits / 2;
    uint8_t raw[NONCE_SIZE + PASSWORD_MAX + TAG_SIZE];
    for (uint32_t i = 0; i < bytes; ++i) {
        const int32_t high = hexValue_f(text[PREFIX_LENGTH + 2 * i]);
        const int32_t low = hexValue_f(text[PREFIX_LENGTH + 2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        raw[i] = static_cast<uint8_t>(high << 4 | low);
    }
    const uint32_t passwordLength = bytes - NONCE_SIZE - TAG_SIZE;
    uint8_t tag[TAG_SIZE];
    tagMake_f(raw, raw + NONCE_SIZE, passwordLength, tag);
    if (std::memcmp(tag, raw + NONCE_SIZE + passwordLength, TAG_SIZE) != 0 || passwordLength >= size)
        return false;
    streamApply_f(raw, raw + NONCE_SIZE, passwordLength);
    std::memcpy(clear, raw + NONCE_SIZE, passwordLength);
    clear[passwordLength] = '\0';
    return std::memchr(clear, '\0', passwordLength) == nullptr;
}
