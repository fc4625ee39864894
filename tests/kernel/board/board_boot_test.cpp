// The boot information getters and the release banner, over block images
// written to a temporary board directory.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "board_boot.h"
#include "utl_wire.h"

namespace {

constexpr uint32_t ENTRY_1 = 0x00012345;
constexpr uint32_t ENTRY_1_CHECK = 0x676688AA;
constexpr uint32_t ENTRY_2 = 0xFFF00100;
constexpr uint32_t ENTRY_2_CHECK = 0xAC616483;

// A boot information image, written field by field.
struct blockImageT {
    std::array<uint8_t, BOOT_INFO_SIZE> bytes{};

    blockImageT &Word(uint32_t offset, uint32_t value)
    {
        UtlWirePutU32(bytes.data() + offset, value);
        return *this;
    }
    blockImageT &Text(uint32_t offset, const std::string &text)
    {
        std::copy(text.begin(), text.end(), bytes.begin() + offset);
        return *this;
    }
};

// A complete block: boot loader 3.1.0, release 1.2.3 beta build 45 built
// 16 Dec 2025 13:14:15, both entry points checked.
blockImageT FullBlock()
{
    blockImageT block;
    block.Word(0x000, 1).Word(0x004, 3).Word(0x008, 1);
    block.Word(0x02C, BOOT_SELECTION_PREFERRED);
    block.Word(0x030, 1).Word(0x034, 2).Word(0x038, 3).Word(0x03C, 45).Word(0x040, 1);
    block.Word(0x044, 13).Word(0x048, 14).Word(0x04C, 15);
    block.Word(0x050, 16).Word(0x054, 12).Word(0x058, 2025);
    block.Text(0x05C, "fallback.pkg");
    block.Word(0x164, 512).Word(0x168, 255);
    block.bytes[0x16C] = 'x';
    block.Word(0x170, 0x424C6901).Word(0x174, 400);
    block.Word(0x178, ENTRY_1).Word(0x17C, ENTRY_1_CHECK);
    block.Word(0x180, ENTRY_2).Word(0x184, ENTRY_2_CHECK);
    return block;
}

class BootInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/boot_info_test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory_ = pattern;
        ASSERT_EQ(setenv("QUILLON_BOARD_DIR", pattern, 1), 0);
    }
    void TearDown() override
    {
        unsetenv("QUILLON_BOARD_DIR");
        std::filesystem::remove_all(directory_);
        BootInfoLoad();
    }
    // Writes the first length bytes of the block as the board's file and
    // has the kernel read it again.
    void Install(const blockImageT &block, size_t length = BOOT_INFO_SIZE)
    {
        const std::string path = directory_ + "/bootinfo.bin";
        std::FILE *file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(std::fwrite(block.bytes.data(), 1, length, file), length);
        ASSERT_EQ(std::fclose(file), 0);
        BootInfoLoad();
    }

    std::string directory_;
};

// What every getter gives for an invalid block.
void ExpectDefaults()
{
    bootRecordT record;
    EXPECT_EQ(BootInfoBootRecordGet(&record), FALSE);
    EXPECT_EQ(record.major, 0u);
    EXPECT_EQ(record.minor, 0u);
    EXPECT_EQ(record.maintenance, 0u);
    EXPECT_EQ(record.build, 0u);
    EXPECT_EQ(record.kind, 0u);
    EXPECT_EQ(record.built.day, 1u);
    EXPECT_EQ(record.built.month, 1u);
    EXPECT_EQ(record.built.year, 1980u);
    EXPECT_EQ(record.built.hour, 0u);
    EXPECT_EQ(record.built.dayOfWeek, 2u);  // a Tuesday
    uint32_t value = 99;
    EXPECT_EQ(BootInfoBootSelectionGet(&value), FALSE);
    EXPECT_EQ(value, BOOT_SELECTION_FALLBACK);
    char name[BOOT_INFO_FALLBACK_NAME_SIZE] = "stale";
    EXPECT_EQ(BootInfoFallbackNameGet(name), FALSE);
    EXPECT_STREQ(name, "");
    uint8_t key = 99;
    EXPECT_EQ(BootInfoBootKeyGet(&key), FALSE);
    EXPECT_EQ(key, 0u);
    value = 99;
    EXPECT_EQ(BootInfoUdsValueAGet(&value), FALSE);
    EXPECT_EQ(value, 0u);
    value = 99;
    EXPECT_EQ(BootInfoUdsValueBGet(&value), FALSE);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(BootInfoEntryPoint1Get(), 0u);
    EXPECT_EQ(BootInfoEntryPoint2Get(), 0u);
}

TEST_F(BootInfoTest, ValidBlockGivesEveryField)
{
    Install(FullBlock());
    bootRecordT record;
    ASSERT_EQ(BootInfoBootRecordGet(&record), TRUE);
    EXPECT_EQ(record.major, 1u);
    EXPECT_EQ(record.minor, 2u);
    EXPECT_EQ(record.maintenance, 3u);
    EXPECT_EQ(record.build, 45u);
    EXPECT_EQ(record.kind, 1u);
    EXPECT_EQ(record.built.hundredths, 0u);
    EXPECT_EQ(record.built.hour, 13u);
    EXPECT_EQ(record.built.minute, 14u);
    EXPECT_EQ(record.built.second, 15u);
    EXPECT_EQ(record.built.day, 16u);
    EXPECT_EQ(record.built.month, 12u);
    EXPECT_EQ(record.built.year, 2025u);
    EXPECT_EQ(record.built.dayOfWeek, 2u);  // 16 Dec 2025 is a Tuesday
    uint32_t value = 0;
    EXPECT_EQ(BootInfoBootSelectionGet(&value), TRUE);
    EXPECT_EQ(value, BOOT_SELECTION_PREFERRED);
    char name[BOOT_INFO_FALLBACK_NAME_SIZE];
    EXPECT_EQ(BootInfoFallbackNameGet(name), TRUE);
    EXPECT_STREQ(name, "fallback.pkg");
    uint8_t key = 0;
    EXPECT_EQ(BootInfoBootKeyGet(&key), TRUE);
    EXPECT_EQ(key, 'x');
    EXPECT_EQ(BootInfoUdsValueAGet(&value), TRUE);
    EXPECT_EQ(value, 512u);
    EXPECT_EQ(BootInfoUdsValueBGet(&value), TRUE);
    EXPECT_EQ(value, 255u);
    EXPECT_EQ(BootInfoEntryPoint1Get(), ENTRY_1);
    EXPECT_EQ(BootInfoEntryPoint2Get(), ENTRY_2);
}

// Blocks that are valid except for the extension: the entry points read 0
// (or only the one whose check word is wrong), every other field is used.
TEST_F(BootInfoTest, EntryPointsNeedTheExtension)
{
    struct caseT {
        const char *name;
        uint32_t offset;
        uint32_t value;
        uint32_t entry1;
        uint32_t entry2;
    };
    const caseT cases[] = {
        {"boot loader major 2", 0x004, 2, 0, 0},
        {"block length 399", 0x174, 399, 0, 0},
        {"block length 401", 0x174, 401, ENTRY_1, ENTRY_2},
        {"wrong magic", 0x170, 0x424C6902, 0, 0},
        {"wrong check word 1", 0x17C, ENTRY_1_CHECK ^ 1, 0, ENTRY_2},
        {"wrong check word 2", 0x184, ENTRY_2_CHECK + 1, ENTRY_1, 0},
        {"boot loader major 7", 0x004, 7, ENTRY_1, ENTRY_2},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        Install(FullBlock().Word(c.offset, c.value));
        EXPECT_EQ(BootInfoEntryPoint1Get(), c.entry1);
        EXPECT_EQ(BootInfoEntryPoint2Get(), c.entry2);
        bootRecordT record;
        EXPECT_EQ(BootInfoBootRecordGet(&record), TRUE);
        EXPECT_EQ(record.build, 45u);
        uint32_t value = 0;
        EXPECT_EQ(BootInfoUdsValueBGet(&value), TRUE);
        EXPECT_EQ(value, 255u);
        uint8_t key = 0;
        EXPECT_EQ(BootInfoBootKeyGet(&key), TRUE);
        EXPECT_EQ(key, 'x');
    }
}

TEST_F(BootInfoTest, UdsValueBOnlyBelow281)
{
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0, 0}, {280, 280}, {281, 0}, {0xFFFFFFFF, 0}};
    for (const auto &[stored, expected] : cases) {
        SCOPED_TRACE(stored);
        Install(FullBlock().Word(0x168, stored));
        uint32_t value = 99;
        EXPECT_EQ(BootInfoUdsValueBGet(&value), TRUE);
        EXPECT_EQ(value, expected);
    }
}

TEST_F(BootInfoTest, InvalidBlocksGiveTheDefaults)
{
    {
        SCOPED_TRACE("no file");
        BootInfoLoad();
        ExpectDefaults();
    }
    const std::pair<const char *, uint32_t> markers[] = {{"marker 0", 0}, {"marker 2", 2},
                                                         {"marker 0x01000000", 0x01000000}};
    for (const auto &[name, marker] : markers) {
        SCOPED_TRACE(name);
        Install(FullBlock().Word(0x000, marker));
        ExpectDefaults();
    }
    {
        SCOPED_TRACE("short file");
        Install(FullBlock(), BOOT_INFO_SIZE - 1);
        ExpectDefaults();
    }
    {
        SCOPED_TRACE("no board directory");
        Install(FullBlock());
        setenv("QUILLON_BOARD_DIR", (directory_ + "/missing").c_str(), 1);
        BootInfoLoad();
        ExpectDefaults();
    }
}

TEST_F(BootInfoTest, FieldsNarrowByTruncation)
{
    Install(FullBlock()
                .Word(0x034, 0x00010002)
                .Word(0x038, 0xABCD0003)
                .Word(0x044, 0x10D)
                .Word(0x050, 0x110)
                .Word(0x058, 0x000107E9));
    bootRecordT record;
    ASSERT_EQ(BootInfoBootRecordGet(&record), TRUE);
    EXPECT_EQ(record.minor, 2u);
    EXPECT_EQ(record.maintenance, 3u);
    EXPECT_EQ(record.built.hour, 13u);
    EXPECT_EQ(record.built.day, 16u);
    EXPECT_EQ(record.built.year, 2025u);
}

// A name that fills its field without a NUL is cut to 259 characters.
TEST_F(BootInfoTest, FallbackNameIsBounded)
{
    Install(FullBlock().Text(0x05C, std::string(BOOT_INFO_FALLBACK_NAME_SIZE + 8, 'n')));
    char name[BOOT_INFO_FALLBACK_NAME_SIZE + 8];
    std::fill(std::begin(name), std::end(name), '#');
    EXPECT_EQ(BootInfoFallbackNameGet(name), TRUE);
    EXPECT_EQ(std::string(name), std::string(BOOT_INFO_FALLBACK_NAME_SIZE - 1, 'n'));
    EXPECT_EQ(name[BOOT_INFO_FALLBACK_NAME_SIZE], '#');
}

TEST_F(BootInfoTest, NullOutputsAreRefused)
{
    Install(FullBlock());
    EXPECT_EQ(BootInfoBootRecordGet(nullptr), FALSE);
    EXPECT_EQ(BootInfoBootSelectionGet(nullptr), FALSE);
    EXPECT_EQ(BootInfoFallbackNameGet(nullptr), FALSE);
    EXPECT_EQ(BootInfoBootKeyGet(nullptr), FALSE);
    EXPECT_EQ(BootInfoUdsValueAGet(nullptr), FALSE);
    EXPECT_EQ(BootInfoUdsValueBGet(nullptr), FALSE);
    EXPECT_EQ(BootBannerFormat(nullptr, 100), 0u);
}

TEST(BootRecordTest, StoredFormIsBigEndianFieldByField)
{
    bootRecordT record{};
    record.major = 0x01020304;
    record.minor = 0x0506;
    record.maintenance = 0x0708;
    record.build = 0x090A0B0C;
    record.kind = 2;
    record.built.hour = 13;
    record.built.minute = 14;
    record.built.second = 15;
    record.built.month = 12;
    record.built.day = 16;
    record.built.year = 2025;
    record.built.dayOfWeek = 2;
    std::array<uint8_t, BOOT_RECORD_SIZE> bytes{};
    BootRecordEncode(&record, bytes.data());
    const std::array<uint8_t, BOOT_RECORD_SIZE> expected = {
        1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 0, 0, 2,
        0, 13, 14, 15, 0, 0, 0, 12, 16, 0, 0x07, 0xE9, 0, 0, 0, 2};
    EXPECT_EQ(bytes, expected);
    bootRecordT decoded;
    BootRecordDecode(bytes.data(), &decoded);
    std::array<uint8_t, BOOT_RECORD_SIZE> again{};
    BootRecordEncode(&decoded, again.data());
    EXPECT_EQ(again, expected);
}

const std::string RULE = std::string(79, '-') + "\r\n";
const std::string WARNING =
    "\r\n WARNING: Fallback software will not allow normal network operation\r\n\r\n";

TEST_F(BootInfoTest, BannerFollowsTheBootInformation)
{
    struct caseT {
        const char *name;
        blockImageT block;
        std::string line;
        bool warning;
    };
    const caseT cases[] = {
        {"beta", FullBlock(), "                Quorvalent v1.2.3-B45, built 16-Dec-2025", false},
        {"alpha", FullBlock().Word(0x040, 0),
         "                Quorvalent v1.2.3-A45, built 16-Dec-2025", false},
        {"other kind", FullBlock().Word(0x040, 7),
         "                Quorvalent v1.2.3-B45, built 16-Dec-2025", false},
        {"release", FullBlock().Word(0x040, 2),
         "                Quorvalent v1.2.3-45, built 16-Dec-2025", false},
        {"fallback image", FullBlock().Word(0x02C, BOOT_SELECTION_FALLBACK),
         "                Quorvalent Fallback v1.2.3-B45, built 16-Dec-2025", true},
        {"invalid block", FullBlock().Word(0x000, 0),
         "                Quorvalent Fallback v0.0.0-A0, built 01-Jan-1980", true},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        Install(c.block);
        const std::string expected =
            "done\r\n\r\n" + RULE + c.line + "\r\n" + RULE + (c.warning ? WARNING : "");
        char banner[512 + 1];
        const uint32_t length = BootBannerFormat(banner, 512);
        EXPECT_EQ(std::string(banner), expected);
        EXPECT_EQ(length, expected.size());
    }
}

TEST_F(BootInfoTest, BannerIsCutToTheBuffer)
{
    Install(FullBlock());
    char banner[20 + 1];
    EXPECT_EQ(BootBannerFormat(banner, 20), 20u);
    EXPECT_EQ(std::string(banner), "done\r\n\r\n" + std::string(12, '-'));
}

}  // namespace
