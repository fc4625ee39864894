// The security model's key algorithms against the published password-to-key
// values and OpenSSL's hashes: localised keys, keyChange, the 12-octet
// digests, their comparison, and the salt.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstring>
#include <string>
#include <vector>

#include "snmp_usm_crypto.h"

namespace {

std::vector<uint8_t> hex_f(const char *text)
{
    std::vector<uint8_t> out;
    for (; text[0] != '\0' && text[1] != '\0'; text += 2)
        out.push_back(static_cast<uint8_t>(std::stoul(std::string(text, 2), nullptr, 16)));
    return out;
}

const std::vector<uint8_t> engine_k = hex_f("000000000000000000000002");

TEST(UsmCrypto, PasswordToLocalisedKey)
{
    uint8_t key[USM_KEY_MAX] = {};
    uint32_t length = 0;
    ASSERT_EQ(usmPasswordToKeyMd5("maplesyrup", engine_k.data(), 12, key, &length), 1u);
    EXPECT_EQ(std::vector<uint8_t>(key, key + length), hex_f("526f5eed9fcce26f8964c2930787d82b"));
    ASSERT_EQ(usmPasswordToKeySha("maplesyrup", engine_k.data(), 12, key, &length), 1u);
    EXPECT_EQ(std::vector<uint8_t>(key, key + length),
              hex_f("6695febc9288e36282235fc7151f128497b38f3f"));

    // A password longer than the 64-octet chunk wraps across chunks.
    const std::string longPassword(70, 'x');
    ASSERT_EQ(usmPasswordToKeyMd5(longPassword.c_str(), engine_k.data(), 12, key, &length), 1u);
    EXPECT_EQ(length, 16u);

    length = 99;
    EXPECT_EQ(usmPasswordToKeyMd5("", engine_k.data(), 12, key, &length), 0u);
    EXPECT_EQ(usmPasswordToKeySha(nullptr, engine_k.data(), 12, key, &length), 0u);
    EXPECT_EQ(usmPasswordToKeySha("maplesyrup", engine_k.data(), 33, key, &length), 0u);
    EXPECT_EQ(length, 99u);
}

// The delta a manager sends: hash(old key half, random) XOR new key.
std::vector<uint8_t> keyChangeValue_f(const EVP_MD *md, const std::vector<uint8_t> &oldKey,
                                      const std::vector<uint8_t> &random,
                                      const std::vector<uint8_t> &newKey)
{
    std::vector<uint8_t> input(oldKey.begin(), oldKey.begin() + random.size());
    input.insert(input.end(), random.begin(), random.end());
    uint8_t digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    EVP_Digest(input.data(), input.size(), digest, &digestLength, md, nullptr);
    std::vector<uint8_t> value = random;
    for (size_t i = 0; i < random.size(); ++i)
        value.push_back(digest[i] ^ newKey[i]);
    return value;
}

TEST(UsmCrypto, KeyChangeGivesTheManagersNewKey)
{
    struct CaseT {
        uint32_t hash;
        const EVP_MD *md;
        uint32_t oldLength, valueLength;
    };
    const CaseT cases[] = {
        {USM_AUTH_MD5, EVP_md5(), 16, 32},
        {USM_AUTH_SHA, EVP_sha1(), 20, 40},
        // A SHA user's 16-octet privacy key changes with a 32-octet value.
        {USM_AUTH_SHA, EVP_sha1(), 20, 32},
    };
    for (const auto &c : cases) {
        std::vector<uint8_t> oldKey(c.oldLength), random(c.valueLength / 2), newKey(c.valueLength / 2);
        for (size_t i = 0; i < oldKey.size(); ++i)
            oldKey[i] = static_cast<uint8_t>(i * 7 + 1);
        for (size_t i = 0; i < random.size(); ++i) {
            random[i] = static_cast<uint8_t>(0xA0 + i);
            newKey[i] = static_cast<uint8_t>(0x33 * i);
        }
        const auto value = keyChangeValue_f(c.md, oldKey, random, newKey);
        uint8_t out[USM_KEY_MAX] = {};
        uint32_t outLength = 0;
        ASSERT_EQ(usmKeyChange(c.hash, oldKey.data(), c.oldLength, value.data(), c.valueLength,
                               out, &outLength),
                  1u);
        EXPECT_EQ(std::vector<uint8_t>(out, out + outLength), newKey) << c.valueLength;
    }

    uint8_t key[20] = {}, value[40] = {}, out[USM_KEY_MAX] = {};
    uint32_t outLength = 0;
    EXPECT_EQ(usmKeyChange(USM_AUTH_MD5, key, 16, value, 40, out, &outLength), 0u);
    EXPECT_EQ(usmKeyChange(USM_AUTH_SHA, key, 20, value, 36, out, &outLength), 0u);
    EXPECT_EQ(usmKeyChange(USM_AUTH_SHA, key, 16, value, 40, out, &outLength), 0u)
        << "a key shorter than half the value";
    EXPECT_EQ(usmKeyChange(3, key, 20, value, 32, out, &outLength), 0u);
    EXPECT_EQ(outLength, 0u);
}

TEST(UsmCrypto, TruncatedDigestsAndTheirComparison)
{
    const std::string text = "a message to sign";
    const auto *data = reinterpret_cast<const uint8_t *>(text.data());
    const auto key = hex_f("6695febc9288e36282235fc7151f128497b38f3f");
    struct CaseT {
        uint32_t protocol;
        const EVP_MD *md;
        uint32_t keyLength;
    };
    for (const CaseT c : {CaseT{USM_AUTH_MD5, EVP_md5(), 16}, CaseT{USM_AUTH_SHA, EVP_sha1(), 20}}) {
        uint8_t expected[EVP_MAX_MD_SIZE];
        unsigned int expectedLength = 0;
        HMAC(c.md, key.data(), static_cast<int>(c.keyLength), data, text.size(), expected,
             &expectedLength);
        uint8_t ours[16] = {};
        ASSERT_EQ(usmHmacCompute(data, static_cast<uint32_t>(text.size()), ours, key.data(),
                                 c.keyLength, c.protocol),
                  1u);
        EXPECT_EQ(0, std::memcmp(ours, expected, USM_DIGEST_LENGTH));
        EXPECT_EQ(ours[12], 0) << "only 12 octets are written";
        EXPECT_EQ(usmDigestEqual(ours, expected), 1u);
        for (uint32_t at : {0u, 11u}) {
            expected[at] ^= 0x01;
            EXPECT_EQ(usmDigestEqual(ours, expected), 0u) << at;
            expected[at] ^= 0x01;
        }
    }
    uint8_t untouched[12] = {};
    EXPECT_EQ(usmHmacCompute(data, 4, untouched, key.data(), 16, 3), 0u);
    EXPECT_EQ(untouched[0], 0);
}

TEST(UsmCrypto, SaltIsBootsThenAnAdvancingCounter)
{
    usmSaltCounterSet(0xFFFFFFFE);
    uint8_t first[8] = {}, second[8] = {};
    ASSERT_EQ(usmSaltBuild(first, 8), 8u);
    ASSERT_EQ(usmSaltBuild(second, 8), 8u);
    EXPECT_EQ(0, std::memcmp(first, second, 4)) << "the same boots";
    EXPECT_EQ(std::vector<uint8_t>(first + 4, first + 8), hex_f("ffffffff"));
    EXPECT_EQ(std::vector<uint8_t>(second + 4, second + 8), hex_f("00000000"));
    EXPECT_EQ(usmSaltBuild(first, 7), 0u);
}

}  // namespace
