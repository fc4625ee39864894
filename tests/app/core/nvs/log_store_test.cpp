// The log's message stores on the file server's real "nvs" volume: the
// PERMANENT ring's block byte for byte, its survival across a restart of
// the log, the headers that must not be trusted, the RAM stores' bounds,
// deleting from the ring, a board without NVS, and the writes held while a
// boot configuration runs.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "file_test_unit.h"
#include "log.h"
#include "logint.h"

namespace {

constexpr char PERMANENT_BLOCK[] = "nvs:/blocks/log/1020.71";
constexpr uint32_t RING = 20;

logRecordT Record(uint32_t n, uint32_t severity = 3)
{
    logRecordT record{};
    record.origin = 0x0a000001;
    record.timeOfDay = 3600 + n;
    record.device = 7;
    record.messageId = static_cast<uint16_t>(n);
    record.severity = static_cast<uint16_t>(severity);
    record.date = logDatePack(17, 12, 26);
    record.type = 2;
    record.subtype = 1;
    record.line = 42;
    record.module = LOG_MODULE_LOG;
    std::snprintf(record.sourceFile, sizeof record.sourceFile, "logstoretest.cpp");
    std::snprintf(record.reference, sizeof record.reference, "ref");
    std::snprintf(record.text, sizeof record.text, "record %u", n);
    return record;
}

uint32_t Word(const std::string &bytes, size_t at)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8 | static_cast<uint8_t>(bytes[at + 3]);
}

std::string PutWord(std::string bytes, size_t at, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
    return bytes;
}

// The texts of a store's records, oldest first.
std::vector<std::string> Texts(uint32_t number)
{
    std::vector<std::string> texts;
    logRecordT record{};
    uint32_t sequence = 0;
    for (uint32_t k = 1; logStoreGet(number, k, &sequence, &record) != 0; ++k)
        texts.emplace_back(record.text);
    return texts;
}

std::vector<std::string> Numbered(uint32_t first, uint32_t last)
{
    std::vector<std::string> texts;
    for (uint32_t n = first; n <= last; ++n)
        texts.push_back("record " + std::to_string(n));
    return texts;
}

struct countsT {
    uint32_t ram, nvs, ramMaximum, nvsMaximum;
    bool operator==(const countsT &) const = default;
};

countsT Counts(uint32_t number)
{
    countsT c{};
    logStoreCounts(number, &c.ram, &c.nvs, &c.ramMaximum, &c.nvsMaximum);
    return c;
}

class logStoreTest : public fileUnitTest {
protected:
    void SetUp() override
    {
        fileUnitTest::SetUp();
        FileIfaceDirRemoveTree("nvs:/blocks", nullptr);
        Restart();
    }
    void TearDown() override
    {
        logStoreNvsPresenceSet(nullptr);
        Restart();
        fileUnitTest::TearDown();
    }
    // The log's start, as after a power cycle of the unit.
    static void Restart()
    {
        logModuleInit();
    }
    static void Dispatch(uint32_t first, uint32_t last)
    {
        for (uint32_t n = first; n <= last; ++n) {
            const logRecordT record = Record(n);
            logRecordDispatch(&record);
        }
    }
};

TEST_F(logStoreTest, PermanentRingBlockLayout)
{
    const logRecordT record = Record(1);
    logRecordDispatch(&record);
    const std::string block = Content(PERMANENT_BLOCK);
    ASSERT_EQ(block.size(), LOG_STORE_HEADER_SIZE + LOG_STORE_SLOT_SIZE * RING);
    // Header: sequence 1, start 0, count 1, NVS maximum 20, RAM maximum 20, zeros.
    EXPECT_EQ(Word(block, 0), 1u);
    EXPECT_EQ(Word(block, 4), 0u);
    EXPECT_EQ(Word(block, 8), 1u);
    EXPECT_EQ(Word(block, 12), RING);
    EXPECT_EQ(Word(block, 16), 20u);
    EXPECT_EQ(block.substr(20, 16), std::string(16, '\0'));
    // Slot 0: the record's image, its sequence and 16 zero bytes.
    std::array<uint8_t, LOG_RECORD_SIZE> image{};
    logRecordEncode(&record, image);
    EXPECT_EQ(block.substr(36, LOG_RECORD_SIZE), std::string(image.begin(), image.end()));
    EXPECT_EQ(Word(block, 36 + 4), 0x0a000001u);  // origin, big-endian
    EXPECT_EQ(block.substr(36 + 79, 9), std::string("record 1", 9));
    EXPECT_EQ(Word(block, 36 + LOG_RECORD_SIZE), 1u);
    EXPECT_EQ(block.substr(36 + 252, 16), std::string(16, '\0'));
    // The rest of the ring is zero.
    EXPECT_EQ(block.substr(36 + 268), std::string(268 * (RING - 1), '\0'));
}

TEST_F(logStoreTest, PermanentSurvivesARestartAndWrapsAtItsSize)
{
    Dispatch(1, 5);
    Restart();
    EXPECT_EQ(Texts(LOG_OUTPUT_PERMANENT), Numbered(1, 5));
    // TEMPORARY starts empty.
    EXPECT_EQ(Counts(LOG_OUTPUT_TEMPORARY), (countsT{0, 0, 200, 0}));
    // The first main-loop pass sizes PERMANENT again: the ring holds
    // exactly its sizes, so it stays.
    logMainLoopStep();
    EXPECT_EQ(logWork_g & LOG_WORK_PERMANENT_RELOAD, 0u);
    EXPECT_EQ(Texts(LOG_OUTPUT_PERMANENT), Numbered(1, 5));

    // Sequences go on from the stored one.
    const logRecordT sixth = Record(6);
    EXPECT_EQ(logStoreAdd(LOG_OUTPUT_PERMANENT, &sixth), 6u);
    // The 21st overwrites the oldest; 20 remain, oldest first, also after
    // another restart.
    Dispatch(7, 21);
    EXPECT_EQ(Texts(LOG_OUTPUT_PERMANENT), Numbered(2, 21));
    Restart();
    EXPECT_EQ(Texts(LOG_OUTPUT_PERMANENT), Numbered(2, 21));
    EXPECT_EQ(Word(Content(PERMANENT_BLOCK), 4), 1u);  // start slot
}

// Headers that would put slots outside the ring, or claim sizes out of
// range, are not adopted: the ring starts empty with its configured size.
TEST_F(logStoreTest, UntrustworthyPermanentHeaderIsNotAdopted)
{
    Dispatch(1, 3);
    const std::string good = Content(PERMANENT_BLOCK);
    struct caseT {
        const char *what;
        std::string bytes;
    };
    const caseT cases[] = {
        {"NVS maximum 5001", PutWord(good, 12, 5001)},
        {"start at the maximum", PutWord(good, 4, RING)},
        {"start far outside", PutWord(good, 4, 0x7fffffff)},
        {"count above the maximum", PutWord(good, 8, RING + 1)},
        {"maximum 0 with records", PutWord(PutWord(good, 12, 0), 4, 0)},
        {"RAM maximum 5001", PutWord(good, 16, 5001)},
        {"block shorter than its ring", good.substr(0, 36 + 268 * 3)},
        {"header cut short", good.substr(0, 20)},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        Make(PERMANENT_BLOCK, c.bytes);
        Restart();
        EXPECT_EQ(Counts(LOG_OUTPUT_PERMANENT), (countsT{0, 0, 20, RING}));
        EXPECT_TRUE(Texts(LOG_OUTPUT_PERMANENT).empty());
        const std::string fresh = Content(PERMANENT_BLOCK);
        ASSERT_EQ(fresh.size(), LOG_STORE_HEADER_SIZE + LOG_STORE_SLOT_SIZE * RING);
        EXPECT_EQ(Word(fresh, 8), 0u);
        EXPECT_EQ(Word(fresh, 12), RING);
        // The fresh ring numbers from 1 again.
        const logRecordT record = Record(9);
        EXPECT_EQ(logStoreAdd(LOG_OUTPUT_PERMANENT, &record), 1u);
    }
}

TEST_F(logStoreTest, TemporaryDropsItsOldestAndFlushEmptiesIt)
{
    Dispatch(1, 201);
    EXPECT_EQ(Counts(LOG_OUTPUT_TEMPORARY), (countsT{200, 0, 200, 0}));
    const std::vector<std::string> texts = Texts(LOG_OUTPUT_TEMPORARY);
    ASSERT_EQ(texts.size(), 200u);
    EXPECT_EQ(texts.front(), "record 2");
    EXPECT_EQ(texts.back(), "record 201");
    EXPECT_EQ(logStoreFlush(LOG_OUTPUT_TEMPORARY), 1u);
    EXPECT_TRUE(Texts(LOG_OUTPUT_TEMPORARY).empty());
    // FLUSH leaves the standing NVS log as it is.
    EXPECT_EQ(logStoreFlush(LOG_OUTPUT_PERMANENT), 1u);
    EXPECT_EQ(Texts(LOG_OUTPUT_PERMANENT).size(), RING);
    EXPECT_FALSE(FileIfaceExists("nvs:/blocks/log/1021.71", nullptr));
}

// A user store fills its NVS ring, then its RAM list, then refuses; taking
// a record out closes the ring up and moves the oldest RAM record in.
TEST_F(logStoreTest, UserStoreFillsRingThenRamAndRefillsTheRing)
{
    constexpr uint32_t number = 4;
    ASSERT_EQ(logStoreSizeSet(number, 20, 10), 1u);
    for (uint32_t n = 1; n <= 30; ++n) {
        const logRecordT record = Record(n);
        ASSERT_EQ(logStoreAdd(number, &record), n);
    }
    const logRecordT refused = Record(31);
    EXPECT_EQ(logStoreAdd(number, &refused), 0u);
    EXPECT_EQ(Counts(number), (countsT{20, 10, 20, 10}));
    EXPECT_EQ(Texts(number), Numbered(1, 30));

    logStorePlaceT place{};
    uint32_t position = 0;
    EXPECT_EQ(logStoreFind(number, 5, &place, &position), LOG_STORE_PLACE_NVS);
    EXPECT_EQ(position, 5u);
    EXPECT_EQ(logStoreFind(number, 12, &place, &position), LOG_STORE_PLACE_RAM);
    EXPECT_EQ(position, 2u);

    // The oldest, one from the middle of the ring and one from RAM.
    for (const uint32_t sequence : {1u, 5u, 12u})
        EXPECT_EQ(logStoreDelete(number, sequence), 1u);
    EXPECT_EQ(logStoreDelete(number, 5), 0u);
    std::vector<std::string> expected = Numbered(2, 30);
    std::erase(expected, "record 5");
    std::erase(expected, "record 12");
    EXPECT_EQ(Texts(number), expected);
    EXPECT_EQ(Counts(number), (countsT{17, 10, 20, 10}));
    const std::string block = Content("nvs:/blocks/log/23.71");
    EXPECT_EQ(Word(block, 8), 10u);

    // The same store as the router log protocol reaches it.
    const logRouterStoreOpsT &ops = logStoreRouterOps_g;
    EXPECT_EQ(ops.count(number), 27u);
    uint32_t sequence = 0;
    ASSERT_EQ(ops.sequenceAt(number, 0, &sequence), 1u);
    EXPECT_EQ(sequence, 2u);
    EXPECT_EQ(ops.sequenceAt(number, 27, &sequence), 0u);
    logRecordT record{};
    for (const uint32_t wanted : {3u, 30u}) {
        ASSERT_EQ(ops.find(number, wanted, &record), 1u);
        EXPECT_EQ(std::string(record.text), "record " + std::to_string(wanted));
    }
    EXPECT_EQ(ops.find(number, 12, &record), 0u);
}

// Sizing a store that holds RAM records keeps the newest that fit and
// frees the rest, whatever the definition.
TEST_F(logStoreTest, ResizingTrimsRamRecordsToTheNewMaximum)
{
    logOutputDefT memory{};
    ASSERT_EQ(logOutputDefaultsGet(LOG_DEST_MEMORY, &memory), 1u);
    memory.messages = 50;
    ASSERT_EQ(logOutputCreateWithStore(&memory, 3), 1u);
    for (uint32_t n = 1; n <= 51; ++n) {
        const logRecordT record = Record(n);
        EXPECT_EQ(logStoreAdd(3, &record) != 0, n <= 50) << n;
    }
    memory.messages = 10;
    ASSERT_EQ(logOutputSet(3, &memory), 1u);
    EXPECT_EQ(Counts(3), (countsT{10, 0, 10, 0}));
    EXPECT_EQ(Texts(3), Numbered(41, 50));
    // Full again: refused until FLUSH.
    const logRecordT more = Record(60);
    EXPECT_EQ(logStoreAdd(3, &more), 0u);
    EXPECT_EQ(logStoreFlush(3), 1u);
    EXPECT_NE(logStoreAdd(3, &more), 0u);
    // Destroying the definition destroys its store.
    EXPECT_EQ(logOutputDelete(3), 1u);
    EXPECT_EQ(Counts(3), (countsT{}));
}

TEST_F(logStoreTest, PurgeRestoresTheDefaultsAndAdoptsTheRingAgain)
{
    Dispatch(1, 4);
    logOutputDefT memory{};
    logOutputDefaultsGet(LOG_DEST_EMAIL, &memory);
    ASSERT_EQ(logOutputCreateWithStore(&memory, 2), 1u);
    logReset();
    EXPECT_EQ(logOutputCount(), 2u);
    EXPECT_EQ(logOutputGet(2), nullptr);
    EXPECT_TRUE(Texts(LOG_OUTPUT_TEMPORARY).empty());
    EXPECT_EQ(Texts(LOG_OUTPUT_PERMANENT), Numbered(1, 4));
    EXPECT_EQ(logWork_g, LOG_WORK_PERMANENT_RELOAD | LOG_WORK_ROUTER_REBUILD);
}

bool Absent()
{
    return false;
}

TEST_F(logStoreTest, WithoutNvsPermanentStoresNothing)
{
    logStoreNvsPresenceSet(Absent);
    FileIfaceDirRemoveTree("nvs:/blocks", nullptr);
    Restart();
    // Only TEMPORARY exists at start.
    EXPECT_EQ(logOutputCount(), 1u);
    EXPECT_EQ(logOutputGet(LOG_OUTPUT_PERMANENT), nullptr);
    logOutputDefT permanent{};
    logOutputDefaultsGet(LOG_DEST_NVS, &permanent);
    ASSERT_EQ(logOutputCreateWithStore(&permanent, LOG_OUTPUT_PERMANENT), 1u);
    logFilterT all{};
    all.all = 1;
    all.action = LOG_FILTER_PROCESS;
    ASSERT_EQ(logFilterAdd(LOG_OUTPUT_PERMANENT, 1, &all), 1u);
    Dispatch(1, 3);
    EXPECT_EQ(Counts(LOG_OUTPUT_PERMANENT), (countsT{0, 0, 20, 0}));
    EXPECT_EQ(Texts(LOG_OUTPUT_TEMPORARY), Numbered(1, 3));
    EXPECT_FALSE(FileIfaceExists(PERMANENT_BLOCK, nullptr));
    // A store of the NVS type keeps 20 records in RAM instead.
    uint32_t ram = 0;
    uint32_t nvs = 0;
    logStoreSizeGet(LOG_DEST_NVS, 10, &ram, &nvs);
    ASSERT_EQ(logStoreSizeSet(5, ram, nvs), 1u);
    for (uint32_t n = 1; n <= 21; ++n) {
        const logRecordT record = Record(n);
        EXPECT_EQ(logStoreAdd(5, &record) != 0, n <= 20) << n;
    }
}

}  // namespace

// Write-behind during a boot configuration: the PERMANENT block ends byte
// for byte as the writes one by one leave it, also when the ring wraps in
// the middle of what is held, and a read of the store while writes are
// held sees every record.
TEST_F(logStoreTest, WriteBehindLeavesTheBlockAsTheWritesOneByOne)
{
    for (const uint32_t records : {1u, 3u, RING, RING + 7, 3 * RING + 5}) {
        SCOPED_TRACE(records);
        FileIfaceDirRemoveTree("nvs:/blocks", nullptr);
        Restart();
        logStoreWriteBehindBegin();
        Dispatch(1, records);
        const uint32_t first = records > RING ? records - RING + 1 : 1;
        EXPECT_EQ(Texts(LOG_OUTPUT_PERMANENT), Numbered(first, records));
        Dispatch(records + 1, records + 2);
        logStoreWriteBehindEnd();
        Dispatch(records + 3, records + 3);
        const std::string held = Content(PERMANENT_BLOCK);

        FileIfaceDirRemoveTree("nvs:/blocks", nullptr);
        Restart();
        Dispatch(1, records + 3);
        EXPECT_EQ(held, Content(PERMANENT_BLOCK));
        Restart();
        EXPECT_EQ(Texts(LOG_OUTPUT_PERMANENT), Numbered(records + 3 > RING ? records + 4 - RING : 1,
                                                         records + 3));
    }
}
