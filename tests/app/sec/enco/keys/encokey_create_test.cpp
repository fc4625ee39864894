// Keys created from typed values and from the random pool, listed, shown,
// changed and destroyed, as the ENCO commands drive the store.
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <cstring>
#include <string>

#include "encokey_test_unit.h"

namespace {

constexpr char ALPHABET[] = "abcdefghijklmnopqrstuvwxyz456789";

// The key group form of 8 bytes, built here from its definition.
std::string Group(const uint8_t *bytes)
{
    uint64_t value = 0;
    for (int index = 0; index < 8; ++index)
        value = value << 8 | bytes[index];
    std::string out;
    for (int index = 0; index < 12; ++index)
        out += ALPHABET[(value >> (59 - 5 * index)) & 31];
    out += ALPHABET[(value & 0xF) << 1];
    uint32_t x = 0;
    for (char c : out)
        x ^= static_cast<uint8_t>(c);
    out += ALPHABET[((x >> 3) ^ (x & 7)) & 31];
    return out;
}

// The digest of key bytes: MD5 by libcrypto, its words XORed.
uint32_t Digest(const uint8_t *bytes, size_t length)
{
    uint8_t md[16];
    unsigned int size = 0;
    EVP_Digest(bytes, length, md, &size, EVP_md5(), nullptr);
    uint32_t folded = 0;
    for (int at = 0; at < 16; at += 4)
        folded ^= static_cast<uint32_t>(md[at]) << 24 | md[at + 1] << 16 | md[at + 2] << 8 | md[at + 3];
    return folded;
}

encoKeyArgsT Args(uint32_t keyId, uint32_t type, const std::string &value)
{
    static std::string kept;
    kept = value;
    encoKeyArgsT args{};
    args.keyId = keyId;
    args.type = type;
    args.value = kept.c_str();
    args.valueLength = static_cast<uint32_t>(kept.size());
    return args;
}

void CreateFrom(const encoKeyArgsT &args) { encoKeyCreate(16, &args); }

TEST_F(encoKeyTest, HexAndGroupFormsOfADesKeyGiveTheSameFile)
{
    const uint8_t key[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    CreateFrom(Args(1, ENCO_KEY_TYPE_DES, "0x0123456789ABCDEF"));
    EXPECT_NE(Printed().find("Operation successful"), std::string::npos);
    std::string group = Group(key);
    for (char &c : group)
        c = static_cast<char>(std::toupper(c));  // upper case is accepted too
    CreateFrom(Args(2, ENCO_KEY_TYPE_DES, group));
    EXPECT_NE(Printed().find("Operation successful"), std::string::npos);
    std::string one = Content(KeyName(1));
    std::string two = Content(KeyName(2));
    ASSERT_EQ(one.size(), 64u + 8u);
    one[7] = two[7] = 0;  // the key ids differ
    EXPECT_EQ(one, two);
    encoKeyRecordT record;
    ASSERT_EQ(encoUserKeyGet(1, &record), 1u);
    EXPECT_EQ(record.digest, Digest(key, 8));
    EXPECT_EQ(std::memcmp(record.body.bytes, key, 8), 0);

    std::string changed = Group(key);
    changed[3] = changed[3] == 'a' ? 'b' : 'a';
    CreateFrom(Args(3, ENCO_KEY_TYPE_DES, changed));
    EXPECT_NE(Printed().find("Entered key was corrupted"), std::string::npos);
    EXPECT_FALSE(fileExists(KeyName(3).c_str()));

    CreateFrom(Args(1, ENCO_KEY_TYPE_DES, "0x0123456789ABCDEF"));
    EXPECT_NE(Printed().find("Key exists - existing key must be destroyed before creating a new key"),
              std::string::npos);
}

TEST_F(encoKeyTest, TypedValuesOfTheWrongLengthAreRefused)
{
    const uint8_t k[24] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    struct caseT {
        uint32_t type;
        std::string value;
        const char *message;  // null: created
    };
    const caseT cases[] = {
        {ENCO_KEY_TYPE_GENERAL, "0xABC", "Entered key string has invalid length"},
        {ENCO_KEY_TYPE_GENERAL, "0xAB", "Entered key string has invalid length"},
        {ENCO_KEY_TYPE_GENERAL, "0xABCD", nullptr},
        {ENCO_KEY_TYPE_GENERAL, std::string(64, 'g'), nullptr},
        {ENCO_KEY_TYPE_GENERAL, std::string(65, 'g'), "Entered key string has invalid length"},
        {ENCO_KEY_TYPE_GENERAL, "g", "Entered key string has invalid length"},
        {ENCO_KEY_TYPE_GENERAL, "0x" + std::string(130, 'A'), "Entered key string has invalid length"},
        {ENCO_KEY_TYPE_DES, "0x0123456789ABCD", "Entered key string has invalid length"},
        {ENCO_KEY_TYPE_DES, "", "Entered key string has invalid length"},
        {ENCO_KEY_TYPE_3DES2KEY, "0x" + std::string(32, 'F'), nullptr},
        {ENCO_KEY_TYPE_3DESINNER, Group(k) + Group(k + 8) + Group(k + 16), nullptr},
        {ENCO_KEY_TYPE_3DESOUTER, Group(k) + Group(k + 8), "Entered key string has invalid length"},
        {ENCO_KEY_TYPE_DES, "0x0123456789ABCDEG", "Entered key was corrupted"},
        {ENCO_KEY_TYPE_AES128, "0x" + std::string(32, 'F'), "Invalid or unknown Key type"},
    };
    uint32_t keyId = 10;
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.value);
        CreateFrom(Args(++keyId, c.type, c.value));
        const std::string printed = Printed();
        if (c.message == nullptr) {
            EXPECT_NE(printed.find("Operation successful"), std::string::npos) << printed;
            EXPECT_TRUE(fileExists(KeyName(keyId).c_str()));
        } else {
            EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
            EXPECT_FALSE(fileExists(KeyName(keyId).c_str()));
        }
    }
}

TEST_F(encoKeyTest, TheListGoesByIdRangeAndShowsNoSecret)
{
    for (uint32_t keyId : {100u, 2u, 10u}) {
        encoKeyArgsT args = Args(keyId, ENCO_KEY_TYPE_DES, "0x1122334455667788");
        encoKeyCreate(16, &args);
    }
    encoKeyArgsT lab = Args(7, ENCO_KEY_TYPE_GENERAL, "0xCAFEF00D");
    lab.description = "Lab secret";
    lab.moduleGiven = 1;
    lab.module = 75;
    lab.addressGiven = 1;
    lab.family = ENCO_KEY_FAMILY_IPV4;
    lab.ipv4 = 0xC6120007;
    encoKeyCreate(16, &lab);
    Printed();
    encoKeyList(16);
    const std::string list = Printed();
    const size_t two = list.find("    2  DES");
    const size_t ten = list.find("   10  DES");
    const size_t hundred = list.find("  100  DES");
    ASSERT_NE(two, std::string::npos) << list;
    ASSERT_NE(ten, std::string::npos) << list;
    ASSERT_NE(hundred, std::string::npos) << list;
    EXPECT_LT(two, ten);
    EXPECT_LT(ten, hundred);
    const uint8_t general[4] = {0xCA, 0xFE, 0xF0, 0x0D};
    char line[128];
    std::snprintf(line, sizeof line, "    7  GENERAL        4 %08X Lab secret               SSH  ", Digest(general, 4));
    EXPECT_NE(list.find(line), std::string::npos) << list;
    EXPECT_NE(list.find("198.18.0.7"), std::string::npos);

    encoKeyShow(16, 7);
    const std::string shown = Printed();
    EXPECT_EQ(shown.find("CAFEF00D"), std::string::npos) << "the secret is not shown";
    EXPECT_EQ(shown.find("cafef00d"), std::string::npos);
    EXPECT_NE(shown.find("IP Address:\r\n"), std::string::npos);

    encoKeyArgsT set{};
    set.keyId = 7;
    set.description = "Renamed";
    encoKeySet(16, &set);
    EXPECT_NE(Printed().find("Operation successful"), std::string::npos);
    encoKeyRecordT record;
    ASSERT_EQ(encoUserKeyGet(7, &record), 1u);
    EXPECT_STREQ(record.description, "Renamed");
    EXPECT_EQ(record.module, 75u) << "what was not given stays";

    encoKeyDestroy(16, 7);
    EXPECT_NE(Printed().find("Operation successful"), std::string::npos);
    EXPECT_FALSE(fileExists(KeyName(7).c_str()));
    encoKeyDestroy(16, 7);
    EXPECT_NE(Printed().find("Invalid Key or Key not found"), std::string::npos);
}

TEST_F(encoKeyTest, RandomKeysTakeTheirTypesLength)
{
    struct caseT {
        uint32_t type;
        uint32_t length;
        uint32_t fileSize;  // 0: refused
        const char *message;
    };
    const caseT cases[] = {
        {ENCO_KEY_TYPE_DES, 0, 64 + 8, "Operation successful"},
        {ENCO_KEY_TYPE_3DESOUTER, 0, 64 + 24, "Operation successful"},
        {ENCO_KEY_TYPE_GENERAL, 64, 64 + 64, "Operation successful"},
        {ENCO_KEY_TYPE_GENERAL, 65, 0, "Specified length is invalid"},
        {ENCO_KEY_TYPE_RSA_PRIVATE, 255, 0, "Specified length is invalid"},
        {ENCO_KEY_TYPE_RSA_PRIVATE, 2049, 0, "Specified length is invalid"},
        {ENCO_KEY_TYPE_AES256, 0, 0, "Invalid or unknown Key type"},
    };
    uint32_t keyId = 20;
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.type * 10000 + c.length);
        encoKeyArgsT args{};
        args.keyId = ++keyId;
        args.type = c.type;
        args.length = c.length;
        encoKeyCreateRandom(16, &args);
        EXPECT_NE(Printed().find(c.message), std::string::npos);
        EXPECT_EQ(Content(KeyName(keyId)).size(), c.fileSize);
    }
    encoKeyRecordT one;
    encoKeyRecordT two;
    ASSERT_EQ(encoUserKeyGet(21, &one), 1u);
    encoKeyArgsT again{};
    again.keyId = 30;
    again.type = ENCO_KEY_TYPE_DES;
    encoKeyCreateRandom(16, &again);
    ASSERT_EQ(encoUserKeyGet(30, &two), 1u);
    EXPECT_NE(std::memcmp(one.body.bytes, two.body.bytes, 8), 0) << "two random keys differ";
}

}  // namespace
