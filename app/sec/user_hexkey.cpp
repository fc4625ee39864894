// Encoding and decoding of stored secrets (see user_hexkey.h).
#include "user_hexkey.h"

#include <cstdlib>
#include <cstring>

#include "utlhmac.h"

namespace {

constexpr uint32_t HALF = USER_HEX_KEY_SIZE / 2;
constexpr uint32_t ROUNDS = 4;
// The key of units whose QUILLON_SECRET_KEY is not set.
constexpr char SECRET_KEY_DEFAULT[] = "quillon stored-secret key 1";

const char *secretKey_f(uint32_t *length)
{
    const char *configured = std::getenv(USER_SECRET_KEY_ENV);
    const char *key = (configured != nullptr && configured[0] != '\0') ? configured : SECRET_KEY_DEFAULT;
    *length = static_cast<uint32_t>(std::strlen(key));
    return key;
}

// half ^= the first 16 octets of HMAC-SHA1(key, round || other).
void roundMix_f(uint8_t *half, const uint8_t *other, uint8_t round)
{
    uint32_t keyLength = 0;
    const char *key = secretKey_f(&keyLength);
    uint8_t text[1 + HALF];
    text[0] = round;
    std::memcpy(text + 1, other, HALF);
    uint8_t digest[UTL_SHA1_DIGEST_SIZE];
    utlHmacSha1(text, sizeof text, digest, reinterpret_cast<const uint8_t *>(key), keyLength);
    for (uint32_t i = 0; i < HALF; i++)
        half[i] ^= digest[i];
}

int hexValue_f(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

void userHexKeyEncode(const uint8_t (&key)[USER_HEX_KEY_SIZE], char (&text)[USER_HEX_KEY_TEXT_LENGTH + 1])
{
    uint8_t block[USER_HEX_KEY_SIZE];
    std::memcpy(block, key, sizeof block);
    // Rounds alternate the half they change: even rounds the left from the
    // right, odd rounds the right from the left.
    for (uint8_t round = 0; round < ROUNDS; round++) {
        if (round % 2 == 0)
            roundMix_f(block, block + HALF, round);
        else
            roundMix_f(block + HALF, block, round);
    }
    static constexpr char DIGITS[] = "0123456789abcdef";
    for (uint32_t i = 0; i < USER_HEX_KEY_SIZE; i++) {
        text[2 * i] = DIGITS[block[i] >> 4];
        text[2 * i + 1] = DIGITS[block[i] & 0x0f];
    }
    text[USER_HEX_KEY_TEXT_LENGTH] = '\0';
}

bool userHexKeyDecode(uint8_t (&key)[USER_HEX_KEY_SIZE], const char *text)
{
    if (text == nullptr)
        return false;
    uint8_t block[USER_HEX_KEY_SIZE];
    for (uint32_t i = 0; i < USER_HEX_KEY_SIZE; i++) {
        int high = hexValue_f(text[2 * i]);
        if (high < 0)
            return false;
        int low = hexValue_f(text[2 * i + 1]);
        if (low < 0)
            return false;
        block[i] = static_cast<uint8_t>(high << 4 | low);
    }
    if (text[USER_HEX_KEY_TEXT_LENGTH] != '\0')
        return false;
    for (int round = ROUNDS - 1; round >= 0; round--) {
        if (round % 2 == 0)
            roundMix_f(block, block + HALF, static_cast<uint8_t>(round));
        else
            roundMix_f(block + HALF, block, static_cast<uint8_t>(round));
    }
    std::memcpy(key, block, sizeof block);
    return true;
}
