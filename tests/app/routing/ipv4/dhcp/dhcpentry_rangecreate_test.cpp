// Range creation and the range's database file: a new block's file written
// at once on NVS and two seconds later on flash, a file that exists (or a
// replacement of it cut short) restored rather than overwritten, and a
// create refused whole when the new file cannot be written.
#include <cstring>

#include "dhcpentry_fixture.h"
#include "shim_file.h"
#include "shim_file_replace.h"

namespace {

constexpr uint32_t BASE_f = ipgAddr(198, 18, 50, 100);
constexpr char FLASH_FILE_f[] = "flash:c6123264.dhc";
constexpr char NVS_FILE_f[] = "nvs:c6123264.dhc";
constexpr char FILL_f[] = "nvs:fill.txt";
const std::vector<uint8_t> ID_f = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};

std::string Be32(uint32_t value)
{
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

// The header and records of a file of `count` addresses whose first one is
// bound to ID_f for 600 seconds.
std::string BoundFile(uint32_t count)
{
    std::string bytes = Be32(BASE_f) + Be32(count);
    for (uint32_t n = 0; n < count; ++n) {
        std::string record(DHCP_FILE_RECORD_SIZE, '\0');
        record[1] = static_cast<char>(DHCP_TYPE_DYNAMIC);
        if (n == 0) {
            record[2] = 1;
            record[3] = static_cast<char>(ID_f.size());
            std::memcpy(record.data() + 4, ID_f.data(), ID_f.size());
            record.replace(20, 4, Be32(600));
        }
        bytes += record;
    }
    return bytes;
}

class dhcpRangeCreateTest : public dhcpEntryTest {
protected:
    void SetUp() override
    {
        dhcpEntryTest::SetUp();
        for (const char *name : {FLASH_FILE_f, NVS_FILE_f, FILL_f}) {
            fileReplaceT replace{};
            fileReplacePrepare(name, &replace);
            fileDelete(replace.aside);
            fileDelete(replace.temporary);
            fileDelete(name);
        }
        ASSERT_EQ(dhcpPolicyCreate(CONSOLE_f, "base", 1, 3600, nullptr), 1u);
    }
    void TearDown() override
    {
        fileDelete(FILL_f);
        dhcpEntryTest::TearDown();
    }
    static uint32_t Create(uint32_t count)
    {
        dhcpRangeGivenT given{};
        given.name = "lan";
        given.policyName = "base";
        given.addressGiven = 1;
        given.address = BASE_f;
        given.numberGiven = 1;
        given.number = count;
        return dhcpRangeCreate(CONSOLE_f, &given);
    }
    static constexpr utlPrintHandleT CONSOLE_f = 16;
};

TEST_F(dhcpRangeCreateTest, ANewBlocksFileIsWrittenAtOnceOnNvsAndSoonOnFlash)
{
    dhcp_g.storageDevice = DHCP_STORAGE_NVS;
    ASSERT_EQ(Create(8), 1u);
    std::string file = FileContent(NVS_FILE_f);
    ASSERT_EQ(file.size(), DHCP_FILE_HEADER_SIZE + 8 * DHCP_FILE_RECORD_SIZE);
    EXPECT_EQ(file.substr(0, 8), Be32(BASE_f) + Be32(8));
    EXPECT_EQ(file.substr(DHCP_FILE_HEADER_SIZE + 20, 4), Be32(3600));
    EXPECT_EQ(dhcpRangeFind("lan")->fileWritePending, 0u);

    ASSERT_EQ(dhcpRangeDestroy(CONSOLE_f, "lan"), 1u);
    dhcp_g.storageDevice = DHCP_STORAGE_FLASH;
    ASSERT_EQ(Create(8), 1u);
    const dhcpRangeT *range = dhcpRangeFind("lan");
    EXPECT_EQ(range->fileWritePending, 1u);
    EXPECT_EQ(utlTimerRemainingGet(&range->fileWriteTimer), DHCP_FILE_FIRST_WRITE_SECONDS);
    EXPECT_EQ(FileContent(FLASH_FILE_f), "");
    Seconds(DHCP_FILE_FIRST_WRITE_SECONDS);
    file = FileContent(FLASH_FILE_f);
    EXPECT_EQ(file.size(), DHCP_FILE_HEADER_SIZE + 8 * DHCP_FILE_RECORD_SIZE);
    EXPECT_EQ(range->fileWritePending, 0u);
}

TEST_F(dhcpRangeCreateTest, AnExistingFileIsRestoredNotOverwritten)
{
    for (const uint32_t device : {DHCP_STORAGE_NVS, DHCP_STORAGE_FLASH}) {
        dhcpInit();
        dhcp_g.storageDevice = device;
        ASSERT_EQ(dhcpPolicyCreate(CONSOLE_f, "base", 1, 3600, nullptr), 1u);
        const char *name = device == DHCP_STORAGE_NVS ? NVS_FILE_f : FLASH_FILE_f;
        FileMake(name, BoundFile(4));
        ASSERT_EQ(Create(4), 1u) << device;
        const dhcpEntryT *entry = dhcpEntryAt(BASE_f);
        EXPECT_EQ(entry->state, DHCP_STATE_IN_USE) << device;
        const dhcpClientKeyT key = dhcpKeyOf(ID_f);
        EXPECT_EQ(dhcpEntryFindByClientId(&key), entry) << device;
        EXPECT_EQ(utlListCountGet(dhcpRangeFind("lan")->reclaimEntries), 3u) << device;
        EXPECT_EQ(dhcpRangeFind("lan")->fileWritePending, 0u) << device;
        EXPECT_EQ(FileContent(name), BoundFile(4)) << device;
    }
}

// The power went between the two renames of a replacement: the older file
// set aside, the complete new one under its temporary name, no file of the
// name. On NVS a blank file for a new block would be written over them.
TEST_F(dhcpRangeCreateTest, AReplacementCutShortIsRestored)
{
    dhcp_g.storageDevice = DHCP_STORAGE_NVS;
    fileReplaceT replace{};
    ASSERT_TRUE(fileReplacePrepare(NVS_FILE_f, &replace));
    FileMake(replace.aside, Be32(BASE_f) + Be32(4));
    FileMake(replace.temporary, BoundFile(4));
    ASSERT_EQ(Create(4), 1u);
    EXPECT_EQ(dhcpEntryAt(BASE_f)->state, DHCP_STATE_IN_USE);
    EXPECT_EQ(FileContent(NVS_FILE_f), BoundFile(4));
}

TEST_F(dhcpRangeCreateTest, ACreateWhoseFileCannotBeWrittenLeavesNothing)
{
    dhcp_g.storageDevice = DHCP_STORAGE_NVS;
    fileDescT *fill = nullptr;
    ASSERT_EQ(fileOpen(FILL_f, FILE_OPEN_WRITE, &fill, 0), FILE_OK);
    const std::string chunk(1024, 'x');
    uint32_t written = 0;
    while (written < 1024 && fileWrite(chunk.data(), static_cast<uint32_t>(chunk.size()), fill) == FILE_OK)
        ++written;
    fileClose(fill);
    ASSERT_LT(written, 1024u) << "the device never filled";
    const uint32_t entries = utlFreeListInUseGet(&dhcp_g.entryList);
    Debug();
    EXPECT_EQ(Create(200), 0u);
    EXPECT_NE(Debug().find("unable to write range database file"), std::string::npos);
    EXPECT_EQ(dhcpRangeFind("lan"), nullptr);
    EXPECT_EQ(utlFreeListInUseGet(&dhcp_g.entryList), entries);
    EXPECT_EQ(dhcpEntryFindByAddress(BASE_f), nullptr);
    EXPECT_EQ(FileContent(NVS_FILE_f), "");
}

}  // namespace
