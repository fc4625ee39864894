// The stored form of SNMPv3 user secrets in configuration lines.
#include <cstring>

#include "snmp_cmd_v3.h"
#include "user_hexkey.h"

void snmpUserSecretEncode(const char *password, const uint8_t *key, uint32_t keyLength,
                          char (&text)[SNMP_CMD_PASSWORD_MAX + 1])
{
    uint8_t field[USER_HEX_KEY_SIZE] = {};
    const size_t passwordLength = password == nullptr ? 0 : std::strlen(password);
    if (passwordLength > 0) {
        std::memcpy(field, password, passwordLength < sizeof field ? passwordLength : sizeof field);
    } else if (key != nullptr && keyLength > 0 && keyLength <= sizeof field - 2) {
        field[1] = static_cast<uint8_t>(keyLength);
        std::memcpy(field + 2, key, keyLength);
    }
    userHexKeyEncode(field, text);
    std::memset(field, 0, sizeof field);
}

bool snmpUserSecretDecode(const char *text, snmpUserSecretT *secret)
{
    uint8_t field[USER_HEX_KEY_SIZE] = {};
    if (text == nullptr || std::strlen(text) != USER_HEX_KEY_TEXT_LENGTH || !userHexKeyDecode(field, text))
        return false;
    *secret = snmpUserSecretT{};
    if (field[0] == 0) {
        const uint32_t length = field[1];
        if (length == 0 || length > sizeof field - 2 || length > sizeof secret->key) {
            std::memset(field, 0, sizeof field);
            return false;
        }
        std::memcpy(secret->key, field + 2, length);
        secret->keyLength = length;
    } else {
        std::memcpy(secret->password, field, sizeof field);
        secret->password[sizeof field] = '\0';
    }
    std::memset(field, 0, sizeof field);
    return true;
}
