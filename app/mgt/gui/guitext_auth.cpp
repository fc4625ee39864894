// Basic authorisation credentials for the HTTP client's requests.
#include <cstring>

#include "guitext.h"
#include "http.h"
#include "utlbase64.h"

uint32_t httpBasicCredentialsEncode(const httpClientSessionT *client, char *out, uint32_t size)
{
    if (out == nullptr || size == 0)
        return 0;
    out[0] = '\0';
    if (client == nullptr)
        return 0;
    const size_t userLength = strnlen(client->userName, HTTP_USER_SIZE - 1);
    const size_t passwordLength = strnlen(client->password, HTTP_USER_SIZE - 1);
    if (userLength == 0 || passwordLength == 0)
        return 0;
    // "user:password" of at most 67 + 1 + 67 bytes.
    uint8_t plain[2 * (HTTP_USER_SIZE - 1) + 1];
    std::memcpy(plain, client->userName, userLength);
    plain[userLength] = ':';
    std::memcpy(plain + userLength + 1, client->password, passwordLength);
    const uint32_t plainLength = static_cast<uint32_t>(userLength + 1 + passwordLength);
    const int32_t written = utlBase64Encode(plain, plainLength, out, size - 1, UTL_BASE64_LINE_LONG);
    std::memset(plain, 0, sizeof plain);
    if (written < 0) {
        out[0] = '\0';
        return 0;
    }
    out[written] = '\0';
    return static_cast<uint32_t>(written);
}
