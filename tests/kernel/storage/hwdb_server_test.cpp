// The hardware-database server on its framework thread and the board's
// flash model, driven through the real client: records written, replaced,
// listed, deleted, compacted and erased; short and oversized buffers;
// damaged, torn and corrupted logs; a full area; flash faults injected at
// the append, the retirement and the compaction's rewrite; a flash driver
// not yet started.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fallback_server_test_unit.h"

namespace {

constexpr uint32_t AREA_SIZE = 128 * 1024;

std::vector<uint8_t> Pattern(uint32_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (uint32_t index = 0; index < size; ++index)
        bytes[index] = static_cast<uint8_t>(index * 3 + seed);
    return bytes;
}

std::vector<uint8_t> Area() { return StorageTestUnit::FlashRead(STORAGE_TEST_DATABASE, AREA_SIZE); }

class HwdbServer : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(HwdbIfaceErase(HWDB_AREA), HWDB_STATUS_SUCCESS); }

    void TearDown() override { BoardModelFlashFaultsClear(); }

    static hwdbStatusT Write(const char *name, const std::vector<uint8_t> &data)
    {
        return HwdbIfaceRecordWrite(HWDB_AREA, name, data.data(),
                                    static_cast<uint32_t>(data.size()));
    }

    static hwdbStatusT Read(const char *name, std::vector<uint8_t> *data, uint32_t size = AREA_SIZE)
    {
        data->assign(size, 0);
        uint32_t length = 0;
        const hwdbStatusT status =
            HwdbIfaceRecordRead(HWDB_AREA, name, data->data(), size, &length);
        data->resize(length);
        return status;
    }

    struct recordT {
        hwdbStatusT status;
        std::string name;
        uint32_t state;
        std::vector<uint8_t> data;
    };

    static recordT ReadAt(uint32_t position, uint32_t nameSize = HWDB_NAME_SIZE)
    {
        recordT record{};
        char name[HWDB_NAME_SIZE] = "";
        record.data.assign(AREA_SIZE, 0);
        uint32_t length = 0;
        record.status = HwdbIfaceRecordReadAt(HWDB_AREA, position, name, nameSize, &record.state,
                                              record.data.data(), AREA_SIZE, &length);
        record.name = name;
        record.data.resize(length);
        return record;
    }

    // The names and states of the records from position 1 until the first
    // status other than success.
    static std::vector<std::pair<std::string, uint32_t>> Listing()
    {
        std::vector<std::pair<std::string, uint32_t>> listing;
        for (uint32_t position = 1;; ++position) {
            const recordT record = ReadAt(position);
            if (record.status != HWDB_STATUS_SUCCESS)
                return listing;
            listing.emplace_back(record.name, record.state);
        }
    }
};

using listingT = std::vector<std::pair<std::string, uint32_t>>;
constexpr uint32_t LIVE = HWDB_RECORD_STATE_LIVE;
constexpr uint32_t DELETED = HWDB_RECORD_STATE_DELETED;

TEST_F(HwdbServer, RecordsWrittenReplacedListedDeletedCompactedAndErased)
{
    uint32_t size = 0;
    ASSERT_EQ(HwdbIfaceAreaSizeGet(HWDB_AREA, &size), HWDB_STATUS_SUCCESS);
    EXPECT_EQ(size, AREA_SIZE);
    EXPECT_EQ(HwdbIfaceCheck(HWDB_AREA), HWDB_STATUS_NOT_IMPLEMENTED);
    EXPECT_EQ(HwdbIfaceRepair(HWDB_AREA), HWDB_STATUS_NOT_IMPLEMENTED);
    std::vector<uint8_t> data;
    EXPECT_EQ(Read("BoardPersonality", &data), HWDB_STATUS_NOT_FOUND);
    EXPECT_EQ(ReadAt(1).status, HWDB_STATUS_NOT_FOUND);

    const std::vector<uint8_t> first = Pattern(100, 1);
    const std::vector<uint8_t> second = Pattern(200, 2);
    ASSERT_EQ(Write("Other", Pattern(10, 3)), HWDB_STATUS_SUCCESS);
    ASSERT_EQ(Write("BoardPersonality", first), HWDB_STATUS_SUCCESS);
    ASSERT_EQ(Write("BoardPersonality", second), HWDB_STATUS_SUCCESS);
    ASSERT_EQ(Write("Third", Pattern(20, 4)), HWDB_STATUS_SUCCESS);
    ASSERT_EQ(Read("BoardPersonality", &data), HWDB_STATUS_SUCCESS);
    EXPECT_EQ(data, second);
    EXPECT_EQ(Listing(), (listingT{{"Other", LIVE},
                                   {"BoardPersonality", DELETED},
                                   {"BoardPersonality", LIVE},
                                   {"Third", LIVE}}));
    EXPECT_EQ(ReadAt(2).data, first);

    // The record as laid out in the area: header, key part, value part.
    const std::vector<uint8_t> area = Area();
    EXPECT_EQ(UtlWireGetU32(area.data()), 0x48574403u);
    const uint32_t length = UtlWireGetU32(area.data() + 4);
    EXPECT_EQ(length, 56u); // value part at 20 + 8 + 6 rounded up, then 8 + 10 rounded up
    EXPECT_EQ(UtlWireGetU32(area.data() + 8), 0xFFFFFFFFu);
    EXPECT_EQ(UtlWireGetU32(area.data() + 12), 20u);
    EXPECT_EQ(UtlWireGetU32(area.data() + 16), 36u);
    EXPECT_EQ(UtlWireGetU32(area.data() + 20), 6u);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(area.data() + 28)), "Other");
    EXPECT_EQ(UtlWireGetU32(area.data() + 36), 10u);
    EXPECT_EQ(UtlWireGetU32(area.data() + length + 8), 0xFF000001u);

    EXPECT_EQ(HwdbIfaceRecordDelete(HWDB_AREA, "Other"), HWDB_STATUS_SUCCESS);
    EXPECT_EQ(Read("Other", &data), HWDB_STATUS_NOT_FOUND);
    EXPECT_EQ(HwdbIfaceRecordDelete(HWDB_AREA, "Other"), HWDB_STATUS_NOT_FOUND);

    // Compaction keeps the live records only, in their order.
    ASSERT_EQ(HwdbIfaceCompact(HWDB_AREA), HWDB_STATUS_SUCCESS);
    EXPECT_EQ(Listing(), (listingT{{"BoardPersonality", LIVE}, {"Third", LIVE}}));
    ASSERT_EQ(Read("BoardPersonality", &data), HWDB_STATUS_SUCCESS);
    EXPECT_EQ(data, second);
    ASSERT_EQ(Read("Third", &data), HWDB_STATUS_SUCCESS);
    EXPECT_EQ(data, Pattern(20, 4));

    ASSERT_EQ(HwdbIfaceErase(HWDB_AREA), HWDB_STATUS_SUCCESS);
    EXPECT_EQ(ReadAt(1).status, HWDB_STATUS_NOT_FOUND);
    EXPECT_EQ(Area(), std::vector<uint8_t>(AREA_SIZE, 0xFF));
}

// A short buffer gets the first bytes and status 7 without a CRC check; a
// buffer size far beyond the value costs the server no more than the value.
TEST_F(HwdbServer, BuffersAreBoundedByTheCallerAndByTheRecord)
{
    const std::vector<uint8_t> value = Pattern(100, 4);
    ASSERT_EQ(Write("BoardPersonality", value), HWDB_STATUS_SUCCESS);
    // A damaged byte behind the first 50 is not seen by a 50-byte read.
    const uint32_t valueAt = 48 + 8; // value part at 20 + 8 + 17 rounded up
    std::vector<uint8_t> byte = StorageTestUnit::FlashRead(STORAGE_TEST_DATABASE + valueAt + 80, 1);
    byte[0] ^= 0x40;
    StorageTestUnit::FlashPut(STORAGE_TEST_DATABASE + valueAt + 80, byte);
    std::vector<uint8_t> data;
    EXPECT_EQ(Read("BoardPersonality", &data, 50), HWDB_STATUS_TRUNCATED);
    EXPECT_EQ(data, std::vector<uint8_t>(value.begin(), value.begin() + 50));
    EXPECT_EQ(Read("BoardPersonality", &data, 0), HWDB_STATUS_TRUNCATED);
    EXPECT_EQ(Read("BoardPersonality", &data), HWDB_STATUS_CRC_MISMATCH);
    byte[0] ^= 0x40;
    StorageTestUnit::FlashPut(STORAGE_TEST_DATABASE + valueAt + 80, byte);

    // Sizes the server would fail (or trap) to allocate.
    data.assign(200, 0);
    uint32_t length = 0;
    EXPECT_EQ(HwdbIfaceRecordRead(HWDB_AREA, "BoardPersonality", data.data(), 0xFFFFFFF0, &length),
              HWDB_STATUS_SUCCESS);
    EXPECT_EQ(length, 100u);
    char name[HWDB_NAME_SIZE];
    uint32_t state = 0;
    EXPECT_EQ(HwdbIfaceRecordReadAt(HWDB_AREA, 1, name, 6, &state, data.data(), 0xFFFFFFF0,
                                    &length),
              HWDB_STATUS_TRUNCATED);
    EXPECT_STREQ(name, "Board");
    EXPECT_EQ(length, 100u);
    EXPECT_EQ(std::vector<uint8_t>(data.begin(), data.begin() + 100), value);
}

TEST_F(HwdbServer, ForeignAreaAndPositionZeroAreRefused)
{
    std::vector<uint8_t> data(4);
    uint32_t length = 0;
    EXPECT_EQ(HwdbIfaceRecordRead(1, "a", data.data(), 4, &length), HWDB_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(HwdbIfaceRecordWrite(1, "a", data.data(), 4), HWDB_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(HwdbIfaceErase(1), HWDB_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(ReadAt(0).status, HWDB_STATUS_INVALID_ARGUMENT);
}

// Every length of a damaged record is refused before use: the status of a
// damaged record (or of its key checksum), never a wrong read or a walk
// that does not end. Record "abc" at offset 0: header words at 0 to 16, key
// length 20, key CRC 24, key 28, value length 32, value CRC 36, value 40.
TEST_F(HwdbServer, DamagedRecordsStopTheWalkAndCompactionErasesNothing)
{
    const struct {
        uint32_t offset;
        uint32_t value;
        hwdbStatusT expected;
    } damages[] = {
        {0, 0x48574404, HWDB_STATUS_DAMAGED},       // magic
        {4, 0x00000000, HWDB_STATUS_DAMAGED},       // record length 0: the walk would not move
        {4, 0xFFFFFFF0, HWDB_STATUS_DAMAGED},       // record length past the area
        {4, 0x00000006, HWDB_STATUS_DAMAGED},       // record length not a multiple of 4
        {4, 0x00000028, HWDB_STATUS_DAMAGED},       // record length shorter than its parts
        {12, 0x00000015, HWDB_STATUS_DAMAGED},      // key part offset
        {16, 0x00000024, HWDB_STATUS_DAMAGED},      // value part offset
        {20, 0xFFFFFFFF, HWDB_STATUS_DAMAGED},      // key length
        {20, 0x00000000, HWDB_STATUS_DAMAGED},      // key length
        {20, 0x00000022, HWDB_STATUS_DAMAGED},      // key length 34
        {24, 0x12345678, HWDB_STATUS_CRC_MISMATCH}, // key CRC
        {32, 0x7FFFFFFF, HWDB_STATUS_DAMAGED},      // value length: no allocation from it
    };
    for (const auto &damage : damages) {
        ASSERT_EQ(HwdbIfaceErase(HWDB_AREA), HWDB_STATUS_SUCCESS);
        ASSERT_EQ(Write("abc", Pattern(50, 6)), HWDB_STATUS_SUCCESS);
        ASSERT_EQ(Write("def", Pattern(8, 7)), HWDB_STATUS_SUCCESS);
        StorageTestUnit::FlashWordPut(STORAGE_TEST_DATABASE + damage.offset, damage.value);
        const std::vector<uint8_t> area = Area();
        std::vector<uint8_t> data;
        // The damaged record hides everything behind it.
        EXPECT_EQ(Read("def", &data), damage.expected) << damage.offset << ":" << damage.value;
        EXPECT_EQ(ReadAt(1).status, damage.expected) << damage.offset << ":" << damage.value;
        EXPECT_EQ(Write("ghi", Pattern(4, 8)), damage.expected);
        EXPECT_EQ(HwdbIfaceCompact(HWDB_AREA), damage.expected);
        EXPECT_EQ(Area(), area);
    }
    ASSERT_EQ(HwdbIfaceErase(HWDB_AREA), HWDB_STATUS_SUCCESS);
    EXPECT_EQ(Write("abc", Pattern(4, 9)), HWDB_STATUS_SUCCESS);
}

// A corrupted value gives 9 on reading and stops a compaction before the
// erase.
TEST_F(HwdbServer, CorruptedValueGivesNineAndCompactionKeepsTheArea)
{
    ASSERT_EQ(Write("abc", Pattern(50, 5)), HWDB_STATUS_SUCCESS);
    std::vector<uint8_t> byte = StorageTestUnit::FlashRead(STORAGE_TEST_DATABASE + 47, 1);
    byte[0] ^= 0x20;
    StorageTestUnit::FlashPut(STORAGE_TEST_DATABASE + 47, byte);
    const std::vector<uint8_t> area = Area();
    std::vector<uint8_t> data;
    EXPECT_EQ(Read("abc", &data), HWDB_STATUS_CRC_MISMATCH);
    EXPECT_EQ(ReadAt(1).status, HWDB_STATUS_CRC_MISMATCH);
    EXPECT_EQ(HwdbIfaceCompact(HWDB_AREA), HWDB_STATUS_CRC_MISMATCH);
    EXPECT_EQ(Area(), area);
}

// A record cut during its append: one whose header was programmed before
// the cut stops the walk but does not hide the records in front of it; the
// bytes of an append cut before its magic are not a record at all, refuse
// the next append until a compaction clears them.
TEST_F(HwdbServer, TornTailHidesNothingInFrontOfIt)
{
    ASSERT_EQ(Write("BoardPersonality", Pattern(256, 1)), HWDB_STATUS_SUCCESS);
    const uint32_t end = UtlWireGetU32(Area().data() + 4);
    // Header words of a 300-byte record, nothing behind them.
    for (const auto &[at, word] : {std::pair<uint32_t, uint32_t>{0, 0x48574403},
                                   {4, 300}, {8, 0xFFFFFFFF}, {12, 20}, {16, 56}})
        StorageTestUnit::FlashWordPut(STORAGE_TEST_DATABASE + end + at, word);
    std::vector<uint8_t> data;
    ASSERT_EQ(Read("BoardPersonality", &data), HWDB_STATUS_SUCCESS);
    EXPECT_EQ(data, Pattern(256, 1));
    EXPECT_EQ(Read("Other", &data), HWDB_STATUS_DAMAGED);
    EXPECT_EQ(Write("BoardPersonality", Pattern(256, 2)), HWDB_STATUS_DAMAGED);
    ASSERT_EQ(Read("BoardPersonality", &data), HWDB_STATUS_SUCCESS);
    EXPECT_EQ(data, Pattern(256, 1));

    // Without its magic the record is not in the log.
    StorageTestUnit::FlashWordPut(STORAGE_TEST_DATABASE + end, 0xFFFFFFFF);
    EXPECT_EQ(Listing(), (listingT{{"BoardPersonality", LIVE}}));
    EXPECT_EQ(Write("BoardPersonality", Pattern(256, 2)), HWDB_STATUS_FAILURE);
    ASSERT_EQ(Read("BoardPersonality", &data), HWDB_STATUS_SUCCESS);
    EXPECT_EQ(data, Pattern(256, 1));
    ASSERT_EQ(HwdbIfaceCompact(HWDB_AREA), HWDB_STATUS_SUCCESS);
    ASSERT_EQ(Write("BoardPersonality", Pattern(256, 2)), HWDB_STATUS_SUCCESS);
    EXPECT_EQ(Listing(), (listingT{{"BoardPersonality", DELETED}, {"BoardPersonality", LIVE}}));
}

// The room is checked before anything is written: a record that does not
// fit fails and leaves the older record of its key the one read;
// compaction gives the retired space back.
TEST_F(HwdbServer, FullAreaKeepsTheOlderRecord)
{
    const std::vector<uint8_t> kept = Pattern(1000, 10);
    ASSERT_EQ(Write("keep", kept), HWDB_STATUS_SUCCESS);
    uint32_t fillers = 0;
    while (Write(("filler-" + std::to_string(fillers)).c_str(), Pattern(10000, 11)) ==
           HWDB_STATUS_SUCCESS)
        ASSERT_LT(++fillers, 20u);
    EXPECT_GE(fillers, 10u);
    const std::vector<uint8_t> area = Area();
    const std::vector<uint8_t> bigger = Pattern(20000, 12);
    EXPECT_EQ(Write("keep", bigger), HWDB_STATUS_FAILURE);
    EXPECT_EQ(Area(), area);
    std::vector<uint8_t> data;
    ASSERT_EQ(Read("keep", &data), HWDB_STATUS_SUCCESS);
    EXPECT_EQ(data, kept);

    for (const char *name : {"filler-0", "filler-1", "filler-2"})
        ASSERT_EQ(HwdbIfaceRecordDelete(HWDB_AREA, name), HWDB_STATUS_SUCCESS);
    ASSERT_EQ(HwdbIfaceCompact(HWDB_AREA), HWDB_STATUS_SUCCESS);
    EXPECT_EQ(ReadAt(1).name, "keep");
    EXPECT_EQ(ReadAt(2).name, "filler-3");
    ASSERT_EQ(Write("keep", bigger), HWDB_STATUS_SUCCESS);
    ASSERT_EQ(Read("keep", &data), HWDB_STATUS_SUCCESS);
    EXPECT_EQ(data, bigger);
}

// The new record is appended and read back before the older one is
// retired: a failed append leaves the older value live and the log as it
// was (what the append programmed lies behind its end, not in it).
TEST_F(HwdbServer, FailedAppendKeepsTheOlderValue)
{
    ASSERT_EQ(Write("BoardPersonality", Pattern(256, 1)), HWDB_STATUS_SUCCESS);
    const std::vector<uint8_t> area = Area();
    BoardModelFlashProgramFailSet(STORAGE_TEST_DATABASE_BLOCK, 1);
    EXPECT_EQ(Write("BoardPersonality", Pattern(256, 2)), HWDB_STATUS_FAILURE);
    // The log as it was: its record untouched, no magic behind it.
    const uint32_t end = UtlWireGetU32(area.data() + 4);
    const std::vector<uint8_t> after = Area();
    EXPECT_EQ(std::vector<uint8_t>(after.begin(), after.begin() + end + 4),
              std::vector<uint8_t>(area.begin(), area.begin() + end + 4));
    std::vector<uint8_t> data;
    ASSERT_EQ(Read("BoardPersonality", &data), HWDB_STATUS_SUCCESS);
    EXPECT_EQ(data, Pattern(256, 1));
    EXPECT_EQ(Listing(), (listingT{{"BoardPersonality", LIVE}}));
}

// With a database area of two blocks the older record can lie in a block
// whose programming fails while the new one is appended in the other: the
// failed retirement is reported, the newest live record is the one read,
// and a delete or a compaction leaves no older value behind.
TEST_F(HwdbServer, FailedRetirementIsReportedAndTheNewestRecordWins)
{
    flashConfigT twoBlocks = FlashTestBoardConfig();
    twoBlocks.databaseAreaSize = 2 * FLASH_TEST_BLOCK;
    StorageTestUnit::FlashRestart(twoBlocks);
    const uint32_t firstBlock = STORAGE_TEST_DATABASE_BLOCK - 1;
    ASSERT_EQ(HwdbIfaceErase(HWDB_AREA), HWDB_STATUS_SUCCESS);
    ASSERT_EQ(Write("BoardPersonality", Pattern(256, 1)), HWDB_STATUS_SUCCESS);
    for (uint32_t filler = 0; filler < 14; ++filler)
        ASSERT_EQ(Write(("filler-" + std::to_string(filler)).c_str(), Pattern(10000, 11)),
                  HWDB_STATUS_SUCCESS);
    BoardModelFlashProgramFailSet(firstBlock, BOARD_FLASH_FAULT_ALWAYS);
    EXPECT_EQ(Write("BoardPersonality", Pattern(256, 2)), HWDB_STATUS_FAILURE);
    BoardModelFlashFaultsClear();
    std::vector<uint8_t> data;
    ASSERT_EQ(Read("BoardPersonality", &data), HWDB_STATUS_SUCCESS);
    EXPECT_EQ(data, Pattern(256, 2));
    EXPECT_EQ(ReadAt(1).state, LIVE);
    EXPECT_EQ(ReadAt(16).state, LIVE);

    // Compaction keeps the newest; a delete retires every live record.
    ASSERT_EQ(HwdbIfaceCompact(HWDB_AREA), HWDB_STATUS_SUCCESS);
    ASSERT_EQ(Read("BoardPersonality", &data), HWDB_STATUS_SUCCESS);
    EXPECT_EQ(data, Pattern(256, 2));
    EXPECT_EQ(ReadAt(16).status, HWDB_STATUS_NOT_FOUND);
    ASSERT_EQ(Write("BoardPersonality", Pattern(256, 3)), HWDB_STATUS_SUCCESS);
    EXPECT_EQ(HwdbIfaceRecordDelete(HWDB_AREA, "BoardPersonality"), HWDB_STATUS_SUCCESS);
    EXPECT_EQ(Read("BoardPersonality", &data), HWDB_STATUS_NOT_FOUND);

    ASSERT_EQ(HwdbIfaceErase(HWDB_AREA), HWDB_STATUS_SUCCESS);
    StorageTestUnit::FramePut();
    StorageTestUnit::FlashRestart(FlashTestBoardConfig());
}

// The personality records are rewritten first; a rewrite that fails is
// tried once more from memory.
TEST_F(HwdbServer, CompactionRewritesThePersonalityFirstAndRetriesOnce)
{
    ASSERT_EQ(Write("Other", Pattern(10, 3)), HWDB_STATUS_SUCCESS);
    ASSERT_EQ(Write("BoardPersonalityCopy2", Pattern(256, 5)), HWDB_STATUS_SUCCESS);
    ASSERT_EQ(Write("Gone", Pattern(10, 3)), HWDB_STATUS_SUCCESS);
    ASSERT_EQ(Write("BoardPersonality", Pattern(256, 4)), HWDB_STATUS_SUCCESS);
    ASSERT_EQ(Write("Last", Pattern(30, 6)), HWDB_STATUS_SUCCESS);
    ASSERT_EQ(HwdbIfaceRecordDelete(HWDB_AREA, "Gone"), HWDB_STATUS_SUCCESS);

    BoardModelFlashProgramFailSet(STORAGE_TEST_DATABASE_BLOCK, 1);
    ASSERT_EQ(HwdbIfaceCompact(HWDB_AREA), HWDB_STATUS_SUCCESS);
    EXPECT_EQ(Listing(), (listingT{{"BoardPersonality", LIVE},
                                   {"BoardPersonalityCopy2", LIVE},
                                   {"Other", LIVE},
                                   {"Last", LIVE}}));
    std::vector<uint8_t> data;
    ASSERT_EQ(Read("BoardPersonality", &data), HWDB_STATUS_SUCCESS);
    EXPECT_EQ(data, Pattern(256, 4));
    ASSERT_EQ(Read("BoardPersonalityCopy2", &data), HWDB_STATUS_SUCCESS);
    EXPECT_EQ(data, Pattern(256, 5));
    ASSERT_EQ(Read("Last", &data), HWDB_STATUS_SUCCESS);
    EXPECT_EQ(data, Pattern(30, 6));
}

// Until the flash driver is started every request answers its failure
// status, and nothing is written.
TEST_F(HwdbServer, FlashNotStartedAnswersFailures)
{
    ASSERT_EQ(Write("abc", Pattern(4, 1)), HWDB_STATUS_SUCCESS);
    const std::vector<uint8_t> area = Area();
    flashConfigT refused = FlashTestBoardConfig();
    refused.flashType = FLASH_TYPE_NONE;
    ASSERT_EQ(flashMtdInitialise(&refused, FALSE), 1u);

    uint32_t size = 0;
    EXPECT_EQ(HwdbIfaceAreaSizeGet(HWDB_AREA, &size), HWDB_STATUS_FAILURE);
    std::vector<uint8_t> data;
    EXPECT_EQ(Read("abc", &data), HWDB_STATUS_STORE_UNREADABLE);
    EXPECT_EQ(ReadAt(1).status, HWDB_STATUS_STORE_UNREADABLE);
    EXPECT_EQ(Write("abc", Pattern(4, 2)), HWDB_STATUS_STORE_UNREADABLE);
    EXPECT_EQ(HwdbIfaceRecordDelete(HWDB_AREA, "abc"), HWDB_STATUS_STORE_UNREADABLE);
    EXPECT_EQ(HwdbIfaceCompact(HWDB_AREA), HWDB_STATUS_FAILURE);
    EXPECT_EQ(HwdbIfaceErase(HWDB_AREA), HWDB_STATUS_FAILURE);

    StorageTestUnit::FlashRestart(FlashTestBoardConfig());
    EXPECT_EQ(Area(), area);
    ASSERT_EQ(Read("abc", &data), HWDB_STATUS_SUCCESS);
}

}  // namespace
