// The random pool in memory: the stir against a model built on OpenSSL's
// MD5 compression function, reading across stirs, seeding across the end
// of the key, the entropy step and the pool dump.
#include <gtest/gtest.h>
#include <openssl/md5.h>

#include <cstring>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "eth.h"
#include "utlrandom.h"
#include "utlprint.h"
#include "utlrandomint.h"

namespace {

using bytesT = std::vector<uint8_t>;

uint32_t LittleWord(const uint8_t *at)
{
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

// The stir as a model: every 16-byte block, read as little-endian words,
// is XORed with the MD5 compression of the block before it (the last block
// for the first) under the key, whose words enter byte-reversed.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
void ModelStir(utlRandomPoolT *s)
{
    uint8_t message[UTL_RANDOM_KEY_SIZE];
    for (uint32_t at = 0; at < UTL_RANDOM_KEY_SIZE; ++at)
        message[at] = s->key[at - at % 4 + 3 - at % 4];
    uint32_t chain[4];
    for (uint32_t index = 0; index < 4; ++index)
        chain[index] = LittleWord(s->pool + UTL_RANDOM_POOL_SIZE - 16 + 4 * index);
    for (uint32_t at = 0; at < UTL_RANDOM_POOL_SIZE; at += 16) {
        MD5_CTX context{};
        context.A = chain[0];
        context.B = chain[1];
        context.C = chain[2];
        context.D = chain[3];
        MD5_Transform(&context, message);
        const uint32_t mixed[4] = {context.A, context.B, context.C, context.D};
        for (uint32_t index = 0; index < 4; ++index) {
            uint8_t *word = s->pool + at + 4 * index;
            chain[index] = LittleWord(word) ^ mixed[index];
            for (uint32_t shift = 0; shift < 4; ++shift)
                word[shift] = static_cast<uint8_t>(chain[index] >> (8 * shift));
        }
    }
    std::memcpy(s->key, s->pool, UTL_RANDOM_KEY_SIZE);
    s->keyPosition = 0;
    s->readPosition = UTL_RANDOM_KEY_SIZE;
}
#pragma GCC diagnostic pop

class utlRandomTest : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        for (uint32_t index = 0; index < UTL_RANDOM_POOL_SIZE; ++index)
            utlRandomPool_g.pool[index] = static_cast<uint8_t>(index * 7 + index / 256);
        for (uint32_t index = 0; index < UTL_RANDOM_KEY_SIZE; ++index)
            utlRandomPool_g.key[index] = static_cast<uint8_t>(0xa5 ^ index);
        utlRandomPool_g.keyPosition = 0;
        utlRandomPool_g.readPosition = UTL_RANDOM_POOL_SIZE;
        utlRandomPool_g.used = false;
        utlRandomPool_g.seeded = true;
        utlRandomPool_g.dump = false;
    }

    static bytesT Pool() { return bytesT(utlRandomPool_g.pool, utlRandomPool_g.pool + UTL_RANDOM_POOL_SIZE); }
    static bytesT Key() { return bytesT(utlRandomPool_g.key, utlRandomPool_g.key + UTL_RANDOM_KEY_SIZE); }
};

TEST_F(utlRandomTest, StirMatchesTheModel)
{
    utlRandomPoolT model = utlRandomPool_g;
    for (int round = 0; round < 3; ++round) {
        ModelStir(&model);
        utlRandomPoolStir();
        ASSERT_EQ(Pool(), bytesT(model.pool, model.pool + UTL_RANDOM_POOL_SIZE)) << "stir " << round;
        EXPECT_EQ(Key(), bytesT(model.pool, model.pool + UTL_RANDOM_KEY_SIZE));
        EXPECT_EQ(utlRandomPool_g.keyPosition, 0);
        EXPECT_EQ(utlRandomPool_g.readPosition, UTL_RANDOM_KEY_SIZE);
    }
}

// A fresh pool serves 3776 bytes (never its first 64, the key); the next
// byte comes from a new stir, and a long request spans stirs.
TEST_F(utlRandomTest, ReadsServeTheStirredPoolThenStirAgain)
{
    utlRandomPoolT model = utlRandomPool_g;
    ModelStir(&model);
    utlRandomPoolStir();
    const bytesT first(model.pool + UTL_RANDOM_KEY_SIZE, model.pool + UTL_RANDOM_POOL_SIZE);
    bytesT got(UTL_RANDOM_POOL_SIZE - UTL_RANDOM_KEY_SIZE);
    utlRandomBytesGet(got.data(), static_cast<uint16_t>(got.size()));
    EXPECT_EQ(got, first);
    EXPECT_TRUE(utlRandomPool_g.used);
    EXPECT_EQ(utlRandomPool_g.readPosition, UTL_RANDOM_POOL_SIZE);
    EXPECT_EQ(Pool(), bytesT(model.pool, model.pool + UTL_RANDOM_POOL_SIZE)) << "no stir yet";

    ModelStir(&model);
    EXPECT_EQ(utlRandomByteGet(), model.pool[UTL_RANDOM_KEY_SIZE]);
    EXPECT_EQ(utlRandomPool_g.readPosition, UTL_RANDOM_KEY_SIZE + 1);

    // 5000 bytes: the rest of this pool and the start of the next one.
    bytesT expected(model.pool + UTL_RANDOM_KEY_SIZE + 1, model.pool + UTL_RANDOM_POOL_SIZE);
    ModelStir(&model);
    const size_t rest = 5000 - expected.size();
    expected.insert(expected.end(), model.pool + UTL_RANDOM_KEY_SIZE, model.pool + UTL_RANDOM_KEY_SIZE + rest);
    bytesT many(5000);
    utlRandomBytesGet(many.data(), static_cast<uint16_t>(many.size()));
    EXPECT_EQ(many, expected);
    EXPECT_EQ(utlRandomPool_g.readPosition, UTL_RANDOM_KEY_SIZE + rest);
}

// Ten bytes at key position 60: four fill the key, which stirs; six go
// into the new key from 0; the next read stirs first.
TEST_F(utlRandomTest, SeedAcrossTheEndOfTheKeyStirs)
{
    utlRandomPoolStir();
    utlRandomPool_g.keyPosition = 60;
    utlRandomPoolT model = utlRandomPool_g;
    const uint8_t seed[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (uint32_t index = 0; index < 4; ++index)
        model.key[60 + index] ^= seed[index];
    ModelStir(&model);
    for (uint32_t index = 0; index < 6; ++index)
        model.key[index] ^= seed[4 + index];

    utlRandomSeedAdd(seed, sizeof seed);
    EXPECT_EQ(Pool(), bytesT(model.pool, model.pool + UTL_RANDOM_POOL_SIZE));
    EXPECT_EQ(Key(), bytesT(model.key, model.key + UTL_RANDOM_KEY_SIZE));
    EXPECT_EQ(utlRandomPool_g.keyPosition, 6);
    EXPECT_EQ(utlRandomPool_g.readPosition, UTL_RANDOM_POOL_SIZE);

    const bytesT pool = Pool();
    utlRandomByteGet();
    EXPECT_NE(Pool(), pool) << "the read after seeding stirs";
}

// One entropy step adds the time stamps, counters and kernel randomness
// (32 bytes), then, when the unit has eth0, its traffic counters; this
// program has no Ethernet instance.
TEST_F(utlRandomTest, EntropyFillsTheKey)
{
    utlRandomPoolStir();
    const bytesT key = Key();
    const bytesT pool = Pool();
    utlRandomEntropyAdd();
    EXPECT_EQ(utlRandomPool_g.keyPosition, ETH_ENTROPY_SAMPLE_SIZE);
    EXPECT_EQ(utlRandomPool_g.readPosition, UTL_RANDOM_POOL_SIZE);
    EXPECT_NE(Key(), key);
    EXPECT_EQ(Pool(), pool) << "seeding a key with room left does not stir";

    // Two steps from the same state give different keys.
    const bytesT once = Key();
    utlRandomPool_g.keyPosition = 0;
    std::memcpy(utlRandomPool_g.key, key.data(), key.size());
    utlRandomEntropyAdd();
    EXPECT_NE(Key(), once);
}

// A read before any entropy step seeds the pool first rather than hand
// out the zeros of a cold start.
TEST_F(utlRandomTest, ReadBeforeStartUpSeedsFirst)
{
    std::memset(utlRandomPool_g.pool, 0, sizeof utlRandomPool_g.pool);
    std::memset(utlRandomPool_g.key, 0, sizeof utlRandomPool_g.key);
    utlRandomPool_g.keyPosition = 0;
    utlRandomPool_g.readPosition = 0;
    utlRandomPool_g.seeded = false;
    uint8_t bytes[32] = {};
    utlRandomBytesGet(bytes, sizeof bytes);
    EXPECT_TRUE(utlRandomPool_g.seeded);
    EXPECT_NE(bytesT(std::begin(bytes), std::end(bytes)), bytesT(sizeof bytes, 0));
    EXPECT_EQ(utlRandomPool_g.readPosition, UTL_RANDOM_KEY_SIZE + sizeof bytes);
}

TEST_F(utlRandomTest, StirWithTheDumpFlagPrintsThePool)
{
    utlRandomPool_g.dump = true;
    utlRandomPoolStir();
    utlRandomPool_g.dump = false;
    const std::string text = cmdDriverCollect().text(UTL_PRINT_HANDLE_CONSOLE);
    const std::string title = "Random numbers pool - poolsize=3840 keysize=64\r\n";
    ASSERT_EQ(text.substr(0, title.size()), title);
    std::vector<std::string> lines;
    for (size_t at = title.size(); at < text.size();) {
        const size_t end = text.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    ASSERT_EQ(lines.size(), 121u) << "120 lines of words and an empty one";
    EXPECT_EQ(lines.back(), "");
    char expected[80];
    const uint8_t *p = utlRandomPool_g.pool;
    auto word = [p](uint32_t index) {
        return static_cast<unsigned>(p[4 * index]) << 24 | static_cast<unsigned>(p[4 * index + 1]) << 16 |
               static_cast<unsigned>(p[4 * index + 2]) << 8 | p[4 * index + 3];
    };
    std::snprintf(expected, sizeof expected, "%08x %08x %08x %08x %08x %08x %08x %08x", word(0), word(1), word(2),
                  word(3), word(4), word(5), word(6), word(7));
    EXPECT_EQ(lines[0], expected);
    std::snprintf(expected, sizeof expected, "%08x %08x %08x %08x %08x %08x %08x %08x", word(952), word(953),
                  word(954), word(955), word(956), word(957), word(958), word(959));
    EXPECT_EQ(lines[119], expected);
}

}  // namespace
