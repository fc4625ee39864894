// User key files as other units write them: both header versions read and
// written byte for byte, and files that do not hold together refused whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "encokey_test_unit.h"

namespace {

constexpr uint32_t LAB_IPV4 = 0xC6120005;  // 198.18.0.5
const std::vector<uint8_t> LINK_LOCAL = {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};

TEST_F(encoKeyTest, BothVersionsReadBackAndWriteTheSameBytes)
{
    keyImageT v0;
    v0.keyId = 3;
    v0.description = "Lab DES";
    v0.module = 75;
    v0.ipv4 = LAB_IPV4;
    v0.body = {1, 2, 3, 4, 5, 6, 7, 8};
    keyImageT v1;
    v1.version = 1;
    v1.keyId = 4;
    v1.type = ENCO_KEY_TYPE_GENERAL;
    v1.keyLength = 5;
    v1.family = ENCO_KEY_FAMILY_IPV6;
    v1.ipv6 = LINK_LOCAL;
    v1.body = {'s', 'e', 'c', 'r', 't'};
    Make(KeyName(3), v0.Bytes());
    Make(KeyName(4), v1.Bytes());

    encoKeyRecordT record;
    ASSERT_EQ(encoKeyFileRead(3, ENCO_KEY_DEVICE_FLASH, &record, 0), 60u + 8u);
    EXPECT_EQ(record.family, ENCO_KEY_FAMILY_IPV4) << "a version-0 file is an IPv4 key";
    EXPECT_EQ(record.ipv4, LAB_IPV4);
    EXPECT_EQ(record.module, 75u);
    EXPECT_STREQ(record.description, "Lab DES");
    EXPECT_EQ(std::vector<uint8_t>(record.ipv6, record.ipv6 + 16), std::vector<uint8_t>(16, 0));
    EXPECT_EQ(std::vector<uint8_t>(record.body.bytes, record.body.bytes + 8), v0.body);
    fileDelete(KeyName(3).c_str());
    ASSERT_EQ(encoKeyFileWrite(3, ENCO_KEY_DEVICE_FLASH, &record, 0), 1u);
    EXPECT_EQ(Content(KeyName(3)), v0.Bytes()) << "written back with the 64-byte header";

    ASSERT_EQ(encoKeyFileRead(4, ENCO_KEY_DEVICE_FLASH, &record, 0), 80u + 5u);
    EXPECT_EQ(record.family, ENCO_KEY_FAMILY_IPV6);
    EXPECT_EQ(std::vector<uint8_t>(record.ipv6, record.ipv6 + 16), LINK_LOCAL);
    ASSERT_EQ(encoKeyFileWrite(4, ENCO_KEY_DEVICE_FLASH, &record, 0), 1u);
    EXPECT_EQ(Content(KeyName(4)), v1.Bytes()) << "written back with the 84-byte header";

    uint32_t found = 0;
    EXPECT_EQ(encoKeyFindByAddress(0, &found, 0, LINK_LOCAL.data()), 1u);
    EXPECT_EQ(found, 4u);
    EXPECT_EQ(encoKeyFindByAddress(LAB_IPV4, &found, 75, nullptr), 1u);
    EXPECT_EQ(found, 3u);
    EXPECT_EQ(encoKeyFindByAddress(LAB_IPV4, &found, 3, nullptr), 0u) << "owned by another module";
    EXPECT_EQ(encoKeyFindByAddress(LAB_IPV4 + 1, &found, 0, nullptr), 0u);

    EXPECT_EQ(encoKeyFileRead(4, ENCO_KEY_DEVICE_FLASH, &record, 1), 80u) << "header only";
    EXPECT_EQ(record.body.bytes[0], 0);
    EXPECT_EQ(encoUserKeyGet(4, &record), 1u);
    EXPECT_EQ(encoUserKeyGet(5, &record), 0u) << "no file";
}

TEST_F(encoKeyTest, FilesThatDoNotHoldTogetherAreRefusedWhole)
{
    keyImageT des;
    keyImageT rsa;
    rsa.version = 1;
    rsa.type = ENCO_KEY_TYPE_RSA_PUBLIC;
    rsa.keyLength = 1024;
    rsa.body = RsaPublicBody(32, 32);
    ASSERT_EQ(rsa.Bytes().size(), 84u + 524u);

    struct caseT {
        const char *what;
        std::string bytes;
    };
    std::string oversized = des.Bytes();
    oversized.resize(ENCO_KEY_FILE_MAX + 1, '\0');
    keyImageT wordsBeyond = rsa;
    wordsBeyond.body = RsaPublicBody(32, 65);
    keyImageT modulusShort = rsa;
    modulusShort.body = RsaPublicBody(32, 31);
    keyImageT otherKey = des;
    otherKey.keyId = 9;
    keyImageT badVersion = des;
    badVersion.version = 2;
    keyImageT desTooLong = des;
    desTooLong.keyLength = 9;
    desTooLong.body.push_back(0);
    const caseT cases[] = {
        {"over 102400 bytes", oversized},
        {"a truncated header", rsa.Bytes().substr(0, 40)},
        {"a modulus word count beyond its array", wordsBeyond.Bytes()},
        {"a modulus shorter than the key length", modulusShort.Bytes()},
        {"a body cut short", rsa.Bytes().substr(0, 84 + 300)},
        {"bytes after the body", des.Bytes() + "x"},
        {"the header of another key", otherKey.Bytes()},
        {"an unknown version", badVersion.Bytes()},
        {"a DES key of 9 bytes", desTooLong.Bytes()},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        Make(KeyName(1), c.bytes);
        encoKeyRecordT record;
        std::memset(&record, 0x5A, sizeof record);
        EXPECT_EQ(encoKeyFileRead(1, ENCO_KEY_DEVICE_FLASH, &record, 0), 0u);
        const auto *bytes = reinterpret_cast<const uint8_t *>(&record);
        EXPECT_TRUE(std::all_of(bytes, bytes + sizeof record, [](uint8_t b) { return b == 0; }))
            << "nothing half-loaded";
        encoKeyList(16);
        EXPECT_NE(Printed().find("No user key files found"), std::string::npos);
        encoKeyShow(16, 1);
        EXPECT_NE(Printed().find("Key file error"), std::string::npos);
    }
}

TEST_F(encoKeyTest, KeysOnNvsAreFoundAndBadIdsOrDevicesRefused)
{
    keyImageT general;
    general.version = 1;
    general.keyId = 8;
    general.type = ENCO_KEY_TYPE_GENERAL;
    general.keyLength = 3;
    general.digest = 0xD16E57;
    general.body = {'a', 'b', 'c'};
    fileDelete("nvs:enc8.ukf");
    Make("nvs:enc8.ukf", general.Bytes());
    encoKeyRecordT record;
    EXPECT_EQ(encoKeyFileExists(8, ENCO_KEY_DEVICE_FLASH), 0u);
    EXPECT_EQ(encoKeyFileExists(8, ENCO_KEY_DEVICE_NVS), 1u);
    ASSERT_NE(encoKeyFileRead(8, ENCO_KEY_DEVICE_NVS, &record, 0), 0u);
    uint32_t found = 0;
    EXPECT_EQ(encoKeyFindByDigest(0xD16E57, &found, 0), 1u) << "the walk covers NVS";
    EXPECT_EQ(found, 8u);
    EXPECT_EQ(encoKeyFileRead(8, 3, &record, 0), 0u);
    EXPECT_EQ(encoKeyFileWrite(8, 3, &record, 0), 0u);
    record.keyId = 0;
    EXPECT_EQ(encoKeyFileWrite(0, ENCO_KEY_DEVICE_FLASH, &record, 0), 0u);
    record.keyId = 65536;
    EXPECT_EQ(encoKeyFileWrite(65536, ENCO_KEY_DEVICE_FLASH, &record, 0), 0u);
    EXPECT_EQ(encoKeyFileExists(65536, ENCO_KEY_DEVICE_FLASH), 0u);
    fileDelete("nvs:enc8.ukf");
}

TEST_F(encoKeyTest, AWriteCutShortBetweenItsRenamesIsPutRightBeforeARead)
{
    keyImageT older;
    older.keyId = 5;
    keyImageT newer = older;
    newer.body = std::vector<uint8_t>(8, 0x22);
    // The older file set aside, the complete new one not yet renamed.
    Make("flash:enc5.ukf$$~", older.Bytes());
    Make("flash:enc5.ukf$$$", newer.Bytes());
    EXPECT_EQ(encoKeyFileExists(5, ENCO_KEY_DEVICE_FLASH), 1u);
    encoKeyRecordT record;
    ASSERT_EQ(encoUserKeyGet(5, &record), 1u);
    EXPECT_EQ(record.body.bytes[0], 0x22);
    EXPECT_FALSE(fileExists("flash:enc5.ukf$$~"));
}

TEST_F(encoKeyTest, NamesGiveTheirKeyIds)
{
    struct caseT {
        const char *name;
        uint32_t keyId;
    };
    const caseT cases[] = {
        {"enc12.ukf", 12}, {"flash:enc65535.ukf", 65535}, {"ENC7.UKF", 7}, {"enc0.ukf", 0},
        {"enc65536.ukf", 0}, {"enc.ukf", 0}, {"key12.ukf", 0}, {"enc01.ukf", 0}, {"enc1x.ukf", 0},
        {"enc1.ukf.old", 0}, {"enc1.uk", 0},
    };
    for (const caseT &c : cases)
        EXPECT_EQ(encoKeyIdFromName(c.name), c.keyId) << c.name;
}

}  // namespace
