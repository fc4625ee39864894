// The range database file: its name, the bytes written for a range and for
// a new block, restoring bindings from it, the files that restore nothing
// or only part, coalesced writes on flash, and a write that cannot complete
// or was cut short leaving the older file whole.
#include <cstring>

#include "dhcpentry_fixture.h"
#include "shim_file.h"
#include "shim_file_replace.h"

namespace {

constexpr uint32_t BASE_f = ipgAddr(198, 18, 50, 100);
constexpr char FLASH_FILE_f[] = "flash:c6123264.dhc";
constexpr char NVS_FILE_f[] = "nvs:c6123264.dhc";
const std::vector<uint8_t> ID_f = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};

std::string Be32(uint32_t value)
{
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

std::string Header(uint32_t first, uint32_t count) { return Be32(first) + Be32(count); }

// One record: type, identifier type and length, 16 identifier bytes, lease.
std::string Record(uint16_t type, const std::vector<uint8_t> &id = {}, uint32_t lease = 0, uint8_t idType = 1)
{
    std::string record(DHCP_FILE_RECORD_SIZE, '\0');
    record[0] = static_cast<char>(type >> 8);
    record[1] = static_cast<char>(type);
    if (!id.empty()) {
        record[2] = static_cast<char>(idType);
        record[3] = static_cast<char>(id.size());
        std::memcpy(record.data() + 4, id.data(), id.size());
    }
    record.replace(20, 4, Be32(lease));
    return record;
}

class dhcpFileTest : public dhcpEntryTest {
protected:
    void SetUp() override
    {
        dhcpEntryTest::SetUp();
        for (const char *name : {FLASH_FILE_f, NVS_FILE_f, "nvs:fill.txt"}) {
            fileReplaceT replace{};
            fileReplacePrepare(name, &replace);
            fileDelete(replace.aside);
            fileDelete(name);
        }
    }
    void TearDown() override
    {
        fileDelete("nvs:fill.txt");
        dhcpEntryTest::TearDown();
    }
    // The range as a restart leaves it: the module afresh, the range made
    // again (every entry reclaiming) and its file read.
    dhcpRangeT *Restart(uint32_t count, uint32_t *read)
    {
        const uint32_t device = dhcp_g.storageDevice;
        dhcpInit();
        dhcp_g.storageDevice = device;
        dhcpRangeT *range = Range("lan", BASE_f, count);
        *read = dhcpRangeFileRead(range);
        return range;
    }
};

TEST_F(dhcpFileTest, TheNameIsTheFirstAddressInLowerCaseHexOnItsDevice)
{
    char name[DHCP_FILE_NAME_SIZE];
    dhcpRangeFileNameBuild(nullptr, ipgAddr(10, 11, 12, 173), name);
    EXPECT_STREQ(name, "0a0b0cad.dhc");
    dhcp_g.storageDevice = DHCP_STORAGE_NVS;
    const dhcpRangeT *range = Range("lan", BASE_f, 1);
    dhcpRangeFileNameBuild(range, 0, name);
    EXPECT_STREQ(name, "nvs:c6123264.dhc");
    dhcpRangeFileNameBuild(nullptr, 1, name);
    EXPECT_STREQ(name, "nvs:00000001.dhc");
}

TEST_F(dhcpFileTest, ARangeIsWrittenAsAHeaderAndOneRecordPerEntry)
{
    dhcpRangeT *range = Range("lan", BASE_f, 4);
    Bind(dhcpEntryAt(BASE_f + 1), ID_f, 3600);
    Bind(dhcpEntryAt(BASE_f + 2), {0x02, 0x03}, DHCP_LEASE_INFINITE, DHCP_TYPE_STATIC);
    dhcpEntryAt(BASE_f + 3)->state = DHCP_STATE_OFFERED;
    dhcpEntryAt(BASE_f + 3)->clientIdLength = 6;
    ASSERT_EQ(dhcpRangeFileWrite(range, 0, 0, 0), 1u);
    // The offered address is not in use: no identifier is written for it.
    EXPECT_EQ(FileContent(FLASH_FILE_f), Header(BASE_f, 4) + Record(DHCP_TYPE_DYNAMIC) +
                                             Record(DHCP_TYPE_DYNAMIC, ID_f, 3600) +
                                             Record(DHCP_TYPE_STATIC, {0x02, 0x03}, DHCP_LEASE_INFINITE) +
                                             Record(DHCP_TYPE_DYNAMIC));
    // A new block before its entries exist: one record per address.
    dhcp_g.storageDevice = DHCP_STORAGE_NVS;
    ASSERT_EQ(dhcpRangeFileWrite(nullptr, BASE_f, 2, DHCP_LEASE_INFINITE), 1u);
    EXPECT_EQ(FileContent(NVS_FILE_f), Header(BASE_f, 2) + Record(DHCP_TYPE_PERMANENT, {}, DHCP_LEASE_INFINITE) +
                                           Record(DHCP_TYPE_PERMANENT, {}, DHCP_LEASE_INFINITE));
    ASSERT_EQ(dhcpRangeFileWrite(nullptr, BASE_f, 1, 7200), 1u);
    EXPECT_EQ(FileContent(NVS_FILE_f), Header(BASE_f, 1) + Record(DHCP_TYPE_DYNAMIC, {}, 7200));
    // No block of 0 or more than 256 addresses.
    EXPECT_EQ(dhcpRangeFileWrite(nullptr, BASE_f, 0, 7200), 0u);
    EXPECT_EQ(dhcpRangeFileWrite(nullptr, BASE_f, 257, 7200), 0u);
    EXPECT_EQ(FileContent(NVS_FILE_f), Header(BASE_f, 1) + Record(DHCP_TYPE_DYNAMIC, {}, 7200));
}

TEST_F(dhcpFileTest, ARestartRestoresTheBindingsWithTheirFullLease)
{
    dhcpRangeT *range = Range("lan", BASE_f, 4);
    Bind(dhcpEntryAt(BASE_f + 1), ID_f, 3600);
    Bind(dhcpEntryAt(BASE_f + 3), {0x07}, DHCP_LEASE_INFINITE);
    ASSERT_EQ(dhcpRangeFileWrite(range, 0, 0, 0), 1u);
    uint32_t read = 0;
    range = Restart(4, &read);
    EXPECT_EQ(read, 1u);
    const dhcpEntryT *leased = dhcpEntryAt(BASE_f + 1);
    EXPECT_EQ(leased->state, DHCP_STATE_IN_USE);
    EXPECT_EQ(leased->leaseTime, 3600u);
    EXPECT_EQ(leased->clientIdType, 1);
    EXPECT_EQ(utlTimerRemainingGet(&leased->timer), 3600u);
    dhcpClientKeyT key = dhcpKeyOf(ID_f);
    EXPECT_EQ(dhcpEntryFindByClientId(&key), leased);
    const dhcpEntryT *forever = dhcpEntryAt(BASE_f + 3);
    EXPECT_EQ(forever->state, DHCP_STATE_IN_USE);
    EXPECT_EQ(utlTimerIsRunning(&forever->timer), 0u);
    key = dhcpKeyOf({0x07});
    EXPECT_EQ(dhcpEntryFindByClientId(&key), forever);
    EXPECT_EQ(dhcpEntryAt(BASE_f)->state, DHCP_STATE_RECLAIMING);
    EXPECT_EQ(utlListCountGet(range->reclaimEntries), 2u);
    // The 3600-second lease ends 3600 seconds after the restart.
    Seconds(3599);
    EXPECT_EQ(leased->state, DHCP_STATE_IN_USE);
    Seconds(1);
    EXPECT_EQ(leased->state, DHCP_STATE_RECLAIMING);
    EXPECT_EQ(forever->state, DHCP_STATE_IN_USE);
}

TEST_F(dhcpFileTest, ABadHeaderOrAnotherBlocksFileRestoresNothing)
{
    const std::string records = Record(DHCP_TYPE_DYNAMIC, ID_f, 60) + Record(DHCP_TYPE_DYNAMIC, {9}, 60);
    struct caseT {
        const char *what;
        std::string bytes;
    };
    const caseT cases[] = {
        {"count 0", Header(BASE_f, 0) + records},
        {"count 257", Header(BASE_f, 257) + records},
        {"first address 0", Header(0, 2) + records},
        {"another block's first address", Header(BASE_f + 1, 2) + records},
        {"a header cut short", Header(BASE_f, 2).substr(0, 7)},
        {"an empty file", ""},
    };
    for (const caseT &c : cases) {
        FileMake(FLASH_FILE_f, c.bytes);
        uint32_t read = 1;
        const dhcpRangeT *range = Restart(2, &read);
        EXPECT_EQ(read, 0u) << c.what;
        EXPECT_EQ(utlListCountGet(range->reclaimEntries), 2u) << c.what;
        EXPECT_EQ(dhcpEntryAt(BASE_f)->state, DHCP_STATE_RECLAIMING) << c.what;
    }
    fileDelete(FLASH_FILE_f);
    uint32_t read = 1;
    Restart(2, &read);
    EXPECT_EQ(read, 0u) << "no file";
}

TEST_F(dhcpFileTest, RecordsBeyondTheRangeStaticRecordsAndACutRecordRestoreNoMore)
{
    // Eight bound records for a range that now has four addresses; the
    // second is static.
    std::string bytes = Header(BASE_f, 8);
    for (uint8_t n = 0; n < 8; ++n)
        bytes += Record(n == 1 ? DHCP_TYPE_STATIC : DHCP_TYPE_DYNAMIC, {static_cast<uint8_t>(0x40 + n)}, 600);
    FileMake(FLASH_FILE_f, bytes);
    uint32_t read = 0;
    const dhcpRangeT *range = Restart(4, &read);
    EXPECT_EQ(read, 1u);
    EXPECT_EQ(dhcpEntryAt(BASE_f)->state, DHCP_STATE_IN_USE);
    EXPECT_EQ(dhcpEntryAt(BASE_f + 1)->state, DHCP_STATE_RECLAIMING);
    EXPECT_EQ(dhcpEntryAt(BASE_f + 1)->clientIdLength, 0);
    EXPECT_EQ(dhcpEntryAt(BASE_f + 3)->state, DHCP_STATE_IN_USE);
    EXPECT_EQ(dhcpEntryAt(BASE_f + 3)->clientId[0], 0x43);
    EXPECT_EQ(utlListCountGet(range->reclaimEntries), 1u);
    dhcpClientKeyT key = dhcpKeyOf({0x44});
    EXPECT_EQ(dhcpEntryFindByClientId(&key), nullptr);
    // A record cut short: the ones before it stay restored.
    FileMake(FLASH_FILE_f, bytes.substr(0, DHCP_FILE_HEADER_SIZE + 3 * DHCP_FILE_RECORD_SIZE + 10));
    range = Restart(4, &read);
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(dhcpEntryAt(BASE_f)->state, DHCP_STATE_IN_USE);
    EXPECT_EQ(dhcpEntryAt(BASE_f + 2)->state, DHCP_STATE_IN_USE);
    EXPECT_EQ(dhcpEntryAt(BASE_f + 3)->state, DHCP_STATE_RECLAIMING);
    // An identifier length no identifier has is a damaged record.
    std::string damaged = Header(BASE_f, 1) + Record(DHCP_TYPE_DYNAMIC, ID_f, 600);
    damaged[DHCP_FILE_HEADER_SIZE + DHCP_FILE_RECORD_ID_LENGTH] = 17;
    FileMake(FLASH_FILE_f, damaged);
    Restart(1, &read);
    EXPECT_EQ(dhcpEntryAt(BASE_f)->state, DHCP_STATE_RECLAIMING);
}

TEST_F(dhcpFileTest, OnFlashChangesAreWrittenOncePerFiveMinutesOrWhenOneIsPending)
{
    dhcpRangeT *range = Range("lan", BASE_f, 2);
    Bind(dhcpEntryAt(BASE_f), ID_f, 600);
    dhcpRangeFileSave(range);
    EXPECT_EQ(range->fileWritePending, 1u);
    EXPECT_EQ(FileContent(FLASH_FILE_f), "") << "not written yet";
    Seconds(DHCP_FILE_WRITE_SECONDS - 1);
    EXPECT_EQ(FileContent(FLASH_FILE_f), "");
    Seconds(1);
    EXPECT_EQ(range->fileWritePending, 0u);
    const std::string first = Header(BASE_f, 2) + Record(DHCP_TYPE_DYNAMIC, ID_f, 600) + Record(DHCP_TYPE_DYNAMIC);
    EXPECT_EQ(FileContent(FLASH_FILE_f), first);
    // A second change while one is pending is written at once.
    Bind(dhcpEntryAt(BASE_f + 1), {0x09}, 60);
    dhcpRangeFileSave(range);
    EXPECT_EQ(FileContent(FLASH_FILE_f), first);
    dhcpRangeFileSave(range);
    EXPECT_EQ(FileContent(FLASH_FILE_f),
              Header(BASE_f, 2) + Record(DHCP_TYPE_DYNAMIC, ID_f, 600) + Record(DHCP_TYPE_DYNAMIC, {0x09}, 60));
    // On NVS every change is written at once.
    dhcp_g.storageDevice = DHCP_STORAGE_NVS;
    range->fileWritePending = 0;
    dhcpRangeFileSave(range);
    EXPECT_EQ(range->fileWritePending, 0u);
    EXPECT_EQ(FileContent(NVS_FILE_f).size(), DHCP_FILE_HEADER_SIZE + 2 * DHCP_FILE_RECORD_SIZE);
}

TEST_F(dhcpFileTest, AWriteThatCannotCompleteLeavesTheOlderFileWhole)
{
    dhcp_g.storageDevice = DHCP_STORAGE_NVS;
    dhcpRangeT *range = Range("lan", BASE_f, 200);
    Bind(dhcpEntryAt(BASE_f), ID_f, 600);
    ASSERT_EQ(dhcpRangeFileWrite(range, 0, 0, 0), 1u);
    const std::string older = FileContent(NVS_FILE_f);
    ASSERT_EQ(older.size(), DHCP_FILE_HEADER_SIZE + 200 * DHCP_FILE_RECORD_SIZE);
    // Fill the device.
    fileDescT *fill = nullptr;
    ASSERT_EQ(fileOpen("nvs:fill.txt", FILE_OPEN_WRITE, &fill, 0), FILE_OK);
    const std::string chunk(1024, 'x');
    uint32_t written = 0;
    while (written < 1024 && fileWrite(chunk.data(), static_cast<uint32_t>(chunk.size()), fill) == FILE_OK)
        ++written;
    fileClose(fill);
    ASSERT_LT(written, 1024u) << "the device never filled";
    Bind(dhcpEntryAt(BASE_f + 1), {0x09}, 60);
    EXPECT_EQ(dhcpRangeFileWrite(range, 0, 0, 0), 0u);
    EXPECT_EQ(FileContent(NVS_FILE_f), older);
    uint32_t read = 0;
    Restart(200, &read);
    EXPECT_EQ(read, 1u);
    EXPECT_EQ(dhcpEntryAt(BASE_f)->state, DHCP_STATE_IN_USE);
}

TEST_F(dhcpFileTest, AReplacementCutShortIsFinishedBeforeTheFileIsRead)
{
    dhcpRangeT *range = Range("lan", BASE_f, 2);
    Bind(dhcpEntryAt(BASE_f), ID_f, 600);
    ASSERT_EQ(dhcpRangeFileWrite(range, 0, 0, 0), 1u);
    // The power went between the two renames: the older file set aside,
    // the complete new one under its temporary name, no file of the name.
    fileReplaceT replace{};
    ASSERT_TRUE(fileReplacePrepare(FLASH_FILE_f, &replace));
    FileMake(replace.temporary, FileContent(FLASH_FILE_f));
    ASSERT_EQ(fileRename(FLASH_FILE_f, replace.aside), FILE_OK);
    uint32_t read = 0;
    Restart(2, &read);
    EXPECT_EQ(read, 1u);
    EXPECT_EQ(dhcpEntryAt(BASE_f)->state, DHCP_STATE_IN_USE);
    // A partial file left under the temporary name is not taken.
    FileMake(replace.temporary, Header(BASE_f, 2));
    Restart(2, &read);
    EXPECT_EQ(read, 1u);
    EXPECT_EQ(dhcpEntryAt(BASE_f)->state, DHCP_STATE_IN_USE);
}

}  // namespace
