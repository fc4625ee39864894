// The self-test and the identity texts.
#include <cstring>

#include "fat_fixture.h"

using namespace fattest;

TEST_F(FatTest, SelfTestPassesAndLeavesNothingBehind)
{
    Formatted(DRIVE_B, NVS_SECTORS);
    Formatted(DRIVE_C, FLASH_SECTORS);
    FileWrite("B:\\Prefer.INS", Bytes(50, 1));
    for (int32_t drive : {DRIVE_B, DRIVE_C}) {
        uint32_t total = 0;
        uint32_t freeBefore = 0;
        uint32_t freeAfter = 0;
        ASSERT_TRUE(fatFreeSpace(drive, &total, &freeBefore));
        EXPECT_TRUE(fatSelfTest(drive)) << drive << " error " << fatErrorGet();
        ASSERT_TRUE(fatFreeSpace(drive, &total, &freeAfter));
        EXPECT_EQ(freeAfter, freeBefore);
        RunT fsck = Fsck(drive);
        EXPECT_EQ(fsck.status, 0) << fsck.output;
    }
    EXPECT_EQ(FileRead("B:\\Prefer.INS"), Bytes(50, 1));
    EXPECT_FALSE(fatSelfTest(DRIVE_D));
    EXPECT_EQ(fatErrorGet(), FAT_ERR_BAD_DRIVE);
}

TEST(FatIdentity, TextsFitTheirBuffersAndAreCutWhenSmaller)
{
    const struct {
        fatIdentityT which;
        size_t size;
    } texts[] = {
        {fatIdentityT::BuildDate, FAT_IDENTITY_DATE_SIZE},
        {fatIdentityT::BuildTime, FAT_IDENTITY_DATE_SIZE},
        {fatIdentityT::LegalNotice, FAT_IDENTITY_TEXT_SIZE},
        {fatIdentityT::Name, FAT_IDENTITY_TEXT_SIZE},
        {fatIdentityT::Version, FAT_IDENTITY_VERSION_SIZE},
    };
    for (const auto &text : texts) {
        std::vector<char> buffer(text.size + 1, 'x');
        ASSERT_TRUE(fatIdentityGet(text.which, buffer.data(), text.size));
        size_t length = std::strlen(buffer.data());
        EXPECT_GT(length, 0u);
        EXPECT_LT(length, text.size);  // whole, with room for the terminator
        char small[4];
        ASSERT_TRUE(fatIdentityGet(text.which, small, sizeof small));
        EXPECT_EQ(std::strlen(small), 3u);
    }
    char one[1];
    EXPECT_FALSE(fatIdentityGet(static_cast<fatIdentityT>(9), one, sizeof one));
    EXPECT_EQ(fatErrorGet(), FAT_ERR_INVALID);
}
