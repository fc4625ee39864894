// The stored form of secrets: a round trip under the default and a set key,
// the text differs from the plain digits, and malformed texts are refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "user_hexkey.h"

namespace {

struct SecretKeySetting {
    explicit SecretKeySetting(const char *value)
    {
        if (value != nullptr)
            setenv(USER_SECRET_KEY_ENV, value, 1);
        else
            unsetenv(USER_SECRET_KEY_ENV);
    }
    ~SecretKeySetting() { unsetenv(USER_SECRET_KEY_ENV); }
};

std::string encoded(const uint8_t (&key)[USER_HEX_KEY_SIZE])
{
    char text[USER_HEX_KEY_TEXT_LENGTH + 1];
    userHexKeyEncode(key, text);
    return text;
}

}  // namespace

TEST(UserHexKeyTest, RoundTripsUnderEachKeyAndDependsOnIt)
{
    uint8_t secret[USER_HEX_KEY_SIZE] = {'s', 'e', 'c', 'r', 'e', 't'};
    std::string underDefault;
    {
        SecretKeySetting setting(nullptr);
        underDefault = encoded(secret);
        ASSERT_EQ(underDefault.size(), USER_HEX_KEY_TEXT_LENGTH);
        EXPECT_EQ(underDefault.find_first_not_of("0123456789abcdef"), std::string::npos);
        // Not the plain digits of the secret ("736563726574...").
        EXPECT_NE(underDefault.substr(0, 12), "736563726574");
        uint8_t back[USER_HEX_KEY_SIZE] = {};
        ASSERT_TRUE(userHexKeyDecode(back, underDefault.c_str()));
        EXPECT_EQ(std::memcmp(back, secret, sizeof back), 0);
        // Upper-case digits read the same.
        std::string upper = underDefault;
        for (char &c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        std::memset(back, 0, sizeof back);
        ASSERT_TRUE(userHexKeyDecode(back, upper.c_str()));
        EXPECT_EQ(std::memcmp(back, secret, sizeof back), 0);
        // One changed octet of the secret changes the whole text's halves.
        uint8_t other[USER_HEX_KEY_SIZE];
        std::memcpy(other, secret, sizeof other);
        other[31] ^= 1;
        std::string otherText = encoded(other);
        EXPECT_NE(otherText.substr(0, 32), underDefault.substr(0, 32));
        EXPECT_NE(otherText.substr(32), underDefault.substr(32));
    }
    SecretKeySetting setting("another unit key");
    std::string underSetting = encoded(secret);
    EXPECT_NE(underSetting, underDefault);
    uint8_t back[USER_HEX_KEY_SIZE] = {};
    ASSERT_TRUE(userHexKeyDecode(back, underSetting.c_str()));
    EXPECT_EQ(std::memcmp(back, secret, sizeof back), 0);
}

TEST(UserHexKeyTest, RefusesTextsThatAreNotTheFormAndLeavesTheKey)
{
    const std::string good(64, 'a');
    std::string nonHex = good;
    nonHex[40] = 'g';
    std::string blank = good;
    blank[0] = ' ';
    const std::string cases[] = {"", "abc", std::string(63, 'a'), std::string(65, 'a'), nonHex, blank};
    for (const std::string &text : cases) {
        uint8_t key[USER_HEX_KEY_SIZE];
        std::memset(key, 0x5a, sizeof key);
        EXPECT_FALSE(userHexKeyDecode(key, text.c_str())) << text;
        for (uint8_t octet : key)
            EXPECT_EQ(octet, 0x5a) << text;
    }
    uint8_t key[USER_HEX_KEY_SIZE];
    EXPECT_FALSE(userHexKeyDecode(key, nullptr));
    EXPECT_TRUE(userHexKeyDecode(key, good.c_str()));
}
