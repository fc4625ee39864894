// The MD4 digest: the test suite of RFC 1320 in one piece and in awkward
// parts, the one-shot limit, the context cleared at the end, and OpenSSL's
// MD4 (its legacy provider) on random data.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstdio>
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "utlmd4.h"

namespace {

using bytesT = std::vector<uint8_t>;

std::string Hex(const uint8_t (&digest)[UTL_MD4_DIGEST_SIZE])
{
    std::string text;
    char pair[3];
    for (const uint8_t byte : digest) {
        std::snprintf(pair, sizeof pair, "%02x", byte);
        text += pair;
    }
    return text;
}

// The digest of the bytes fed in parts of at most `part` bytes.
std::string Md4InParts(const bytesT &data, size_t part)
{
    utlMd4CtxT context;
    utlMd4Init(&context);
    for (size_t at = 0; at < data.size(); at += part)
        utlMd4Update(&context, data.data() + at, static_cast<uint32_t>(std::min(part, data.size() - at)));
    uint8_t digest[UTL_MD4_DIGEST_SIZE];
    utlMd4Final(digest, &context);
    return Hex(digest);
}

bytesT Bytes(const std::string &text)
{
    return bytesT(text.begin(), text.end());
}

TEST(UtlMd4, DigestsOfTheRfc1320TestSuite)
{
    const struct {
        const char *text;
        const char *digest;
    } cases[] = {
        {"", "31d6cfe0d16ae931b73c59d7e0c089c0"},
        {"a", "bde52cb31de33e46245e05fbdbd6fb24"},
        {"abc", "a448017aaf21d8525fc10ae87aa6729d"},
        {"message digest", "d9130a8164549fe818874806e1c7014b"},
        {"abcdefghijklmnopqrstuvwxyz", "d79e1c308aa5bbcdeea8ed63df412da9"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "043f8582f241db351ce627e153e7f0e4"},
        {"1234567890123456789012345678901234567890123456789012345678901234567890123456789"
         "0",
         "e33b4ddc9c38f2199c3e7b164fcc0536"},
    };
    for (const auto &c : cases) {
        const bytesT data = Bytes(c.text);
        uint8_t digest[UTL_MD4_DIGEST_SIZE];
        ASSERT_EQ(utlMd4Digest(data.data(), static_cast<uint32_t>(data.size()), digest), 1u);
        EXPECT_EQ(Hex(digest), c.digest) << '"' << c.text << '"';
        for (const size_t part : {1u, 7u, 63u, 64u})
            EXPECT_EQ(Md4InParts(data, part), c.digest) << '"' << c.text << "\" in " << part;
    }
}

TEST(UtlMd4, OneShotRefusesLongDataAndWritesNothing)
{
    const bytesT most(UTL_MD4_DIGEST_LENGTH_MAX, 'x');
    uint8_t digest[UTL_MD4_DIGEST_SIZE];
    ASSERT_EQ(utlMd4Digest(most.data(), UTL_MD4_DIGEST_LENGTH_MAX, digest), 1u);
    EXPECT_EQ(Hex(digest), Md4InParts(most, 100));
    const bytesT over(UTL_MD4_DIGEST_LENGTH_MAX + 1, 'x');
    uint8_t untouched[UTL_MD4_DIGEST_SIZE] = {};
    EXPECT_EQ(utlMd4Digest(over.data(), UTL_MD4_DIGEST_LENGTH_MAX + 1, untouched), 0u);
    EXPECT_EQ(Hex(untouched), std::string(32, '0'));
}

TEST(UtlMd4, FinalClearsTheContext)
{
    utlMd4CtxT context;
    const bytesT secret = Bytes("a pass phrase of forty bytes, or so ...");
    utlMd4Update(utlMd4Init(&context), secret.data(), static_cast<uint32_t>(secret.size()));
    uint8_t digest[UTL_MD4_DIGEST_SIZE];
    utlMd4Final(digest, &context);
    const auto *bytes = reinterpret_cast<const uint8_t *>(&context);
    EXPECT_EQ(std::count(bytes, bytes + sizeof context, 0), static_cast<long>(sizeof context));
}

// Lengths on both sides of the padding limits, fed in random parts, give
// OpenSSL's digest.
TEST(UtlMd4, AgreesWithOpenSslOnRandomData)
{
    OSSL_PROVIDER *legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    OSSL_PROVIDER *standard = OSSL_PROVIDER_load(nullptr, "default");
    EVP_MD *md4 = EVP_MD_fetch(nullptr, "MD4", nullptr);
    if (md4 == nullptr) {
        OSSL_PROVIDER_unload(standard);
        OSSL_PROVIDER_unload(legacy);
        GTEST_SKIP() << "OpenSSL has no MD4 here (no legacy provider)";
    }
    std::mt19937 random(1320);
    for (const size_t length : {0u, 55u, 56u, 63u, 64u, 65u, 119u, 120u, 1000u, 65536u, 300001u}) {
        bytesT data(length);
        for (uint8_t &byte : data)
            byte = static_cast<uint8_t>(random());
        uint8_t expected[UTL_MD4_DIGEST_SIZE];
        unsigned int size = 0;
        ASSERT_EQ(EVP_Digest(data.data(), data.size(), expected, &size, md4, nullptr), 1);
        ASSERT_EQ(size, UTL_MD4_DIGEST_SIZE);
        const size_t part = 1 + random() % 200;
        EXPECT_EQ(Md4InParts(data, part), Hex(expected)) << length << " in " << part;
    }
    EVP_MD_free(md4);
    OSSL_PROVIDER_unload(standard);
    OSSL_PROVIDER_unload(legacy);
}

}  // namespace
