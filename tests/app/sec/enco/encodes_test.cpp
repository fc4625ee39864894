// DES-CBC against the published test values and against OpenSSL's DES on
// random keys, IVs and lengths, and the argument checks.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <gtest/gtest.h>
#include <openssl/des.h>

#include <cstring>
#include <random>
#include <vector>

#include "encodes.h"

namespace {

std::vector<uint8_t> hex_f(const char *text)
{
    std::vector<uint8_t> out;
    for (; text[0] != '\0' && text[1] != '\0'; text += 2)
        out.push_back(static_cast<uint8_t>(std::stoul(std::string(text, 2), nullptr, 16)));
    return out;
}

// One block in CBC with a zero IV is the block cipher itself.
std::vector<uint8_t> ecb_f(const std::vector<uint8_t> &key, std::vector<uint8_t> block,
                           uint32_t direction)
{
    encoDesScheduleT schedule{};
    EXPECT_EQ(encoDesKeySchedule(key.data(), &schedule, direction), 1u);
    uint8_t iv[ENCO_DES_BLOCK] = {};
    if (direction == ENCO_DES_ENCRYPT)
        encoDesCbcEncrypt(&schedule, iv, block.data(), 8);
    else
        encoDesCbcDecrypt(&schedule, iv, block.data(), 8);
    return block;
}

TEST(EncoDes, KnownBlocks)
{
    struct CaseT {
        const char *key, *plain, *cipher;
    };
    const CaseT cases[] = {
        {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
        {"0101010101010101", "8000000000000000", "95F8A5E5DD31D900"},
        {"8001010101010101", "0000000000000000", "95A8D72813DAA94D"},
        {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},
        // The same key with its parity bits flipped gives the same cipher.
        {"0022446688AACCEE", "4E6F772069732074", "3FA40E8A984D4815"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ecb_f(hex_f(c.key), hex_f(c.plain), ENCO_DES_ENCRYPT), hex_f(c.cipher)) << c.key;
        EXPECT_EQ(ecb_f(hex_f(c.key), hex_f(c.cipher), ENCO_DES_DECRYPT), hex_f(c.plain)) << c.key;
    }
}

TEST(EncoDes, CbcExampleCarriesTheIv)
{
    const auto key = hex_f("0123456789ABCDEF");
    const char text[] = "Now is the time for all ";
    std::vector<uint8_t> data(text, text + 24);
    const auto cipher = hex_f("E5C7CDDE872BF27C43E934008C389C0F683788499A7C05F6");

    encoDesScheduleT encrypt{}, decrypt{};
    ASSERT_EQ(encoDesKeySchedule(key.data(), &encrypt, ENCO_DES_ENCRYPT), 1u);
    ASSERT_EQ(encoDesKeySchedule(key.data(), &decrypt, ENCO_DES_DECRYPT), 1u);
    // Two calls of 16 and 8 octets chain through the IV like one of 24.
    uint8_t iv[8] = {0x12, 0x34, 0x56, 0x78, 0x90, 0xAB, 0xCD, 0xEF};
    ASSERT_EQ(encoDesCbcEncrypt(&encrypt, iv, data.data(), 16), 1u);
    ASSERT_EQ(encoDesCbcEncrypt(&encrypt, iv, data.data() + 16, 8), 1u);
    EXPECT_EQ(data, cipher);
    EXPECT_EQ(0, std::memcmp(iv, cipher.data() + 16, 8));

    uint8_t iv2[8] = {0x12, 0x34, 0x56, 0x78, 0x90, 0xAB, 0xCD, 0xEF};
    ASSERT_EQ(encoDesCbcDecrypt(&decrypt, iv2, data.data(), 24), 1u);
    EXPECT_EQ(0, std::memcmp(data.data(), text, 24));
    EXPECT_EQ(0, std::memcmp(iv2, cipher.data() + 16, 8));
}

TEST(EncoDes, MatchesOpenSslOnRandomInput)
{
    std::mt19937 random(81);
    for (int round = 0; round < 200; ++round) {
        uint8_t key[8], iv[8];
        for (auto &o : key)
            o = static_cast<uint8_t>(random());
        for (auto &o : iv)
            o = static_cast<uint8_t>(random());
        std::vector<uint8_t> data(8 * (1 + random() % 40));
        for (auto &o : data)
            o = static_cast<uint8_t>(random());

        DES_cblock theirKey, theirIv;
        std::memcpy(theirKey, key, 8);
        std::memcpy(theirIv, iv, 8);
        DES_key_schedule theirSchedule;
        DES_set_key_unchecked(&theirKey, &theirSchedule);
        std::vector<uint8_t> expected(data.size());
        DES_ncbc_encrypt(data.data(), expected.data(), static_cast<long>(data.size()),
                         &theirSchedule, &theirIv, DES_ENCRYPT);

        encoDesScheduleT schedule{};
        encoDesKeySchedule(key, &schedule, ENCO_DES_ENCRYPT);
        auto ours = data;
        uint8_t ourIv[8];
        std::memcpy(ourIv, iv, 8);
        encoDesCbcEncrypt(&schedule, ourIv, ours.data(), static_cast<uint32_t>(ours.size()));
        ASSERT_EQ(ours, expected) << "round " << round;

        encoDesKeySchedule(key, &schedule, ENCO_DES_DECRYPT);
        std::memcpy(ourIv, iv, 8);
        encoDesCbcDecrypt(&schedule, ourIv, ours.data(), static_cast<uint32_t>(ours.size()));
        ASSERT_EQ(ours, data) << "round " << round;
    }
}

TEST(EncoDes, RefusesBadArgumentsAndChangesNothing)
{
    const uint8_t key[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    encoDesScheduleT schedule{};
    EXPECT_EQ(encoDesKeySchedule(nullptr, &schedule, ENCO_DES_ENCRYPT), 0u);
    EXPECT_EQ(encoDesKeySchedule(key, nullptr, ENCO_DES_ENCRYPT), 0u);
    EXPECT_EQ(encoDesKeySchedule(key, &schedule, 2), 0u);
    ASSERT_EQ(encoDesKeySchedule(key, &schedule, ENCO_DES_ENCRYPT), 1u);

    uint8_t data[20] = {};
    uint8_t iv[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(encoDesCbcEncrypt(&schedule, iv, data, 20), 0u);
    EXPECT_EQ(encoDesCbcDecrypt(&schedule, iv, data, 12), 0u);
    EXPECT_EQ(encoDesCbcEncrypt(nullptr, iv, data, 8), 0u);
    const uint8_t zero[20] = {};
    EXPECT_EQ(0, std::memcmp(data, zero, 20));
    EXPECT_EQ(iv[0], 9);
}

}  // namespace
