// The random pool's saved seed on the unit's NVS volume: start-up with and
// without it, the saved file's size and content, short files, and two
// starts from the same file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "enco.h"
#include "file_test_unit.h"
#include "log.h"
#include "mono.h"
#include "shim_file.h"
#include "shim_file_replace.h"
#include "utlrandom.h"
#include "utlrandomint.h"

namespace {

using utlRandomFileTest = fileUnitTest;

constexpr char SEED_FILE[] = "nvs:random.rnd";

// The static storage as after a cold start.
void ColdPool()
{
    std::memset(utlRandomPool_g.pool, 0, sizeof utlRandomPool_g.pool);
    std::memset(utlRandomPool_g.key, 0, sizeof utlRandomPool_g.key);
    utlRandomPool_g.keyPosition = 0;
    utlRandomPool_g.readPosition = 0;
    utlRandomPool_g.seeded = false;
}

std::string Held()
{
    return std::string(reinterpret_cast<const char *>(utlRandomPool_g.key), UTL_RANDOM_KEY_SIZE) +
           std::string(reinterpret_cast<const char *>(utlRandomPool_g.pool), UTL_RANDOM_POOL_SIZE);
}

// The log records' texts (the log drops their CR LF) with their severities.
std::vector<std::pair<std::string, uint32_t>> Logged()
{
    std::vector<std::pair<std::string, uint32_t>> logged;
    for (const logRecordedT &record : cmdDriverCollect().logs)
        logged.emplace_back(record.text, record.severity & LOG_SEVERITY_MASK);
    return logged;
}

std::string FirstBytes()
{
    uint8_t bytes[16];
    utlRandomBytesGet(bytes, sizeof bytes);
    return std::string(reinterpret_cast<const char *>(bytes), sizeof bytes);
}

TEST_F(utlRandomFileTest, StartUpWithoutAFileGoesOn)
{
    fileDelete(SEED_FILE);
    ColdPool();
    cmdDriverDiscard();
    utlRandomInit();
    const std::vector<std::pair<std::string, uint32_t>> expected = {{"RAND - file does not exist", 2}};
    EXPECT_EQ(Logged(), expected);
    EXPECT_EQ(utlRandomPool_g.readPosition, UTL_RANDOM_KEY_SIZE);
    EXPECT_EQ(utlRandomPool_g.keyPosition, 0);
    EXPECT_TRUE(utlRandomPool_g.used);
    EXPECT_NE(Held(), std::string(UTL_RANDOM_FILE_SIZE, '\0'));
    EXPECT_FALSE(fileExists(SEED_FILE)) << "start-up does not save";
}

// The file is the size it always was, is complete without a temporary
// sibling left over, and holds neither the live key and pool nor the state
// they were stirred from.
TEST_F(utlRandomFileTest, SaveWritesADerivedSeed)
{
    utlRandomInit();
    const std::string before = Held();
    ASSERT_TRUE(utlRandomPoolSave());
    const std::string saved = Content(SEED_FILE);
    ASSERT_EQ(saved.size(), UTL_RANDOM_FILE_SIZE);
    const std::string after = Held();
    EXPECT_NE(saved, before);
    EXPECT_NE(saved, after);
    for (size_t at = 0; at + 16 <= saved.size(); at += 16) {
        ASSERT_EQ(after.find(saved.substr(at, 16)), std::string::npos) << "file bytes at " << at << " are live";
        ASSERT_EQ(before.find(saved.substr(at, 16)), std::string::npos) << "file bytes at " << at;
    }
    EXPECT_EQ(utlRandomPool_g.readPosition, UTL_RANDOM_KEY_SIZE) << "saving ends with a stir";
    fileReplaceT replace{};
    ASSERT_TRUE(fileReplacePrepare(SEED_FILE, &replace));
    EXPECT_FALSE(fileExists(replace.aside));

    // A second save replaces the first.
    ASSERT_TRUE(utlRandomPoolSave());
    const std::string again = Content(SEED_FILE);
    EXPECT_EQ(again.size(), UTL_RANDOM_FILE_SIZE);
    EXPECT_NE(again, saved);
}

// At a cold start the pool becomes the file; short files change nothing.
TEST_F(utlRandomFileTest, LoadTakesOnlyACompleteFile)
{
    std::string seed(UTL_RANDOM_FILE_SIZE, '\0');
    for (size_t index = 0; index < seed.size(); ++index)
        seed[index] = static_cast<char>(index * 31 + 7);
    const struct {
        size_t size;
        bool loaded;
        const char *logged;
    } cases[] = {
        {UTL_RANDOM_FILE_SIZE, true, nullptr},
        {UTL_RANDOM_FILE_SIZE - 1, false, "RAND - error reading random numbers"},
        {UTL_RANDOM_KEY_SIZE, false, "RAND - error reading random numbers"},
        {UTL_RANDOM_KEY_SIZE - 1, false, "RAND - error reading keys"},
        {1, false, "RAND - error reading keys"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        Make(SEED_FILE, seed.substr(0, c.size));
        ColdPool();
        cmdDriverDiscard();
        EXPECT_EQ(utlRandomPoolLoad(), c.loaded);
        if (c.loaded) {
            EXPECT_EQ(Held(), seed);
            EXPECT_TRUE(Logged().empty());
        } else {
            EXPECT_EQ(Held(), std::string(UTL_RANDOM_FILE_SIZE, '\0'));
            const std::vector<std::pair<std::string, uint32_t>> expected = {{c.logged, 3}};
            EXPECT_EQ(Logged(), expected);
        }
    }
}

// A save cut short after setting the older file aside is put right before
// the file is read.
TEST_F(utlRandomFileTest, LoadRecoversACutShortSave)
{
    const std::string seed(UTL_RANDOM_FILE_SIZE, 'k');
    fileReplaceT replace{};
    ASSERT_TRUE(fileReplacePrepare(SEED_FILE, &replace));
    fileDelete(SEED_FILE);
    Make(replace.aside, seed);
    ColdPool();
    EXPECT_TRUE(utlRandomPoolLoad());
    EXPECT_EQ(Held(), seed);
    EXPECT_TRUE(fileExists(SEED_FILE));
    EXPECT_FALSE(fileExists(replace.aside));
}

// Whoever holds a copy of the file cannot replay the next start: the
// kernel's randomness enters before the first byte is handed out.
TEST_F(utlRandomFileTest, TwoStartsFromOneFileDiffer)
{
    utlRandomInit();
    ASSERT_TRUE(utlRandomPoolSave());
    const std::string saved = Content(SEED_FILE);
    std::vector<std::string> firsts;
    for (int start = 0; start < 2; ++start) {
        Make(SEED_FILE, saved);
        ColdPool();
        cmdDriverDiscard();
        utlRandomInit();
        EXPECT_TRUE(Logged().empty());
        firsts.push_back(FirstBytes());
    }
    EXPECT_NE(firsts[0], firsts[1]);
}

// Application start runs the engine's module start-up, which starts the
// pool, with the interrupt lock held: the seed file is read there all the
// same.
TEST_F(utlRandomFileTest, TheEngineStartUpStartsThePoolFromTheSavedSeed)
{
    utlRandomInit();
    ASSERT_TRUE(utlRandomPoolSave());
    const std::string saved = Content(SEED_FILE);
    for (const bool present : {true, false}) {
        SCOPED_TRACE(present);
        if (present)
            Make(SEED_FILE, saved);
        else
            fileDelete(SEED_FILE);
        ColdPool();
        cmdDriverDiscard();
        monoAppIntLock();
        encoModuleInit();
        monoAppIntUnlock();
        std::vector<std::pair<std::string, uint32_t>> expected;
        if (!present)
            expected.emplace_back("RAND - file does not exist", 2);
        EXPECT_EQ(Logged(), expected);
        EXPECT_TRUE(utlRandomPool_g.seeded);
    }
}

}  // namespace
