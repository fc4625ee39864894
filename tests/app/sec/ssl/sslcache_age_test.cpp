// The session resumption cache: sessions found by the whole 32-byte id,
// their secrets cleared when they go, their lifetime fixed at creation and
// aged by the played clock through the module's own timers (across
// midnight too), the sweep in steps of 100, and SHOW SSL SESSIONS.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cmd_driver.h"
#include "sec_test_setup.h"
#include "ssl.h"
#include "sslcmd.h"
#include "sslmain.h"
#include "sys.h"
#include "tick_play.h"
#include "utlprint.h"

namespace {

constexpr uint16_t CONSOLE = 16;
constexpr uint32_t TICK_MS = 100;

class sslCacheTest : public cmdDriverTest {
protected:
    static void SetUpTestSuite()
    {
        secTestUtilitiesReady();
        sslInit();
    }
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        sslInit();
        Empty();
        sysMsOfDay_g = 0;
    }
    void TearDown() override
    {
        Empty();
        rtcFixtureSet(nullptr, 0);
    }
    static void Empty()
    {
        uint8_t ids[SSL_MAX_SESSIONS_MAX][SSL_SESSION_ID_SIZE];
        uint32_t count = 0;
        for (uint32_t bucket = 0; bucket < sslCache_g.table->bucketCount; ++bucket)
            for (const utlHashEntryT *entry = *utlHashBucketGet(bucket, sslCache_g.table->bucketCount,
                                                                 sslCache_g.table->firstPage);
                 entry != nullptr; entry = entry->next)
                std::memcpy(ids[count++], reinterpret_cast<const sslSessionT *>(entry->item)->sessionId,
                            SSL_SESSION_ID_SIZE);
        for (uint32_t n = 0; n < count; ++n)
            sslSessionDelete(ids[n]);
        utlTimerStop(&sslCache_g.sweepTimer);
        utlTimerStop(&sslCache_g.continueTimer);
        sslCache_g.sweepPosition = 0;
    }
    // A connection whose session has this id (first four bytes `key`, last
    // byte `tail`) and a master secret of 0xA5.
    static sslConnT Conn(uint32_t key, uint8_t tail = 0)
    {
        sslConnT conn{};
        conn.sessionId[0] = static_cast<uint8_t>(key >> 24);
        conn.sessionId[1] = static_cast<uint8_t>(key >> 16);
        conn.sessionId[2] = static_cast<uint8_t>(key >> 8);
        conn.sessionId[3] = static_cast<uint8_t>(key);
        conn.sessionId[31] = tail;
        std::memset(conn.masterSecret, 0xA5, sizeof conn.masterSecret);
        conn.cipherSuite = SSL_RSA_WITH_3DES_EDE_CBC_SHA;
        conn.version = SSL_VERSION_TLS1;
        return conn;
    }
    // Plays the clock: the ms-of-day tick moves with every 100 ms tick.
    void Play(uint32_t seconds)
    {
        testTicksPlay(seconds, &tick_, [] { sysMsOfDay_g = (sysMsOfDay_g + TICK_MS) % SYS_MS_PER_DAY; });
    }
    uint32_t tick_ = 0;
};

TEST_F(sslCacheTest, SessionsAreFoundByTheWholeIdAndLeaveWithTheirSecretCleared)
{
    const sslConnT a = Conn(0x01020304, 1);
    const sslConnT b = Conn(0x01020304, 2);  // same bucket and key, other id
    ASSERT_EQ(sslSessionCreate(&a), 1u);
    ASSERT_EQ(sslSessionCreate(&b), 1u);
    EXPECT_EQ(sslSessionCreate(&a), 0u) << "an id already cached is refused";
    EXPECT_EQ(sslSessionCount(), 2u);
    sslSessionT *found = sslSessionFind(b.sessionId);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->sessionId[31], 2);
    EXPECT_EQ(found->cipherSuite, SSL_RSA_WITH_3DES_EDE_CBC_SHA);
    EXPECT_EQ(found->version, SSL_VERSION_TLS1);
    EXPECT_EQ(found->lifetime, SSL_CACHE_TIMEOUT_DEFAULT);
    EXPECT_EQ(std::memcmp(found->masterSecret, a.masterSecret, SSL_MASTER_SECRET_SIZE), 0);
    const sslConnT missing = Conn(0x01020304, 3);
    EXPECT_EQ(sslSessionFind(missing.sessionId), nullptr);

    ASSERT_NE(sslSessionDelete(b.sessionId), 0u);
    // The entry went back to its free list without its master secret.
    for (uint8_t byte : found->masterSecret)
        ASSERT_EQ(byte, 0);
    EXPECT_EQ(sslSessionFind(b.sessionId), nullptr);
    EXPECT_EQ(sslSessionDelete(b.sessionId), 0u);
    EXPECT_NE(sslSessionFind(a.sessionId), nullptr);
    EXPECT_EQ(sslSessionCount(), 1u);
}

TEST_F(sslCacheTest, ALifetimeIsFixedAtCreationAndRunsOutOnThePlayedClock)
{
    // CACHETIMEOUT=60: the session is there after 55 s and gone after 61 s,
    // though the timeout is raised meanwhile; the later session has 600 s.
    cmdDriverRun("SET SSL CACHETIMEOUT=60");
    const sslConnT shortLived = Conn(0x10000000);
    ASSERT_EQ(sslSessionCreate(&shortLived), 1u);
    EXPECT_NE(utlTimerIsRunning(&sslCache_g.sweepTimer), 0u);
    cmdDriverRun("SET SSL CACHETIMEOUT=600");
    const sslConnT longLived = Conn(0x20000000);
    ASSERT_EQ(sslSessionCreate(&longLived), 1u);
    Play(55);
    ASSERT_NE(sslSessionFind(shortLived.sessionId), nullptr);
    Play(6);
    EXPECT_EQ(sslSessionFind(shortLived.sessionId), nullptr);
    const sslSessionT *kept = sslSessionFind(longLived.sessionId);
    ASSERT_NE(kept, nullptr);
    EXPECT_GE(kept->lifetime, 600u - 62u);
    EXPECT_LE(kept->lifetime, 600u - 58u);
    // The last session gone, no timer runs.
    sslSessionDelete(longLived.sessionId);
    Play(4);
    EXPECT_EQ(utlTimerIsRunning(&sslCache_g.sweepTimer), 0u);
    EXPECT_EQ(utlTimerIsRunning(&sslCache_g.continueTimer), 0u);
}

TEST_F(sslCacheTest, AgeingAcrossMidnightCountsTheRealSeconds)
{
    sysMsOfDay_g = SYS_MS_PER_DAY - 20000;
    cmdDriverRun("SET SSL CACHETIMEOUT=60");
    const sslConnT conn = Conn(0x30000000);
    ASSERT_EQ(sslSessionCreate(&conn), 1u);
    Play(40);
    ASSERT_LT(sysMsOfDay_g, 30000u) << "the clock went past midnight";
    const sslSessionT *session = sslSessionFind(conn.sessionId);
    ASSERT_NE(session, nullptr);
    EXPECT_GE(session->lifetime, 60u - 41u);
    EXPECT_LE(session->lifetime, 60u - 37u);
    Play(22);
    EXPECT_EQ(sslSessionFind(conn.sessionId), nullptr);
}

TEST_F(sslCacheTest, A250SessionCacheIsAgedInStepsOf100Then100Then50)
{
    for (uint32_t n = 0; n < 250; ++n) {
        const sslConnT conn = Conn(n);  // one bucket each
        ASSERT_EQ(sslSessionCreate(&conn), 1u);
    }
    utlTimerStop(&sslCache_g.sweepTimer);
    const sslConnT first = Conn(0);
    const sslConnT last = Conn(249);
    sysMsOfDay_g = 2000;
    struct stepT {
        uint32_t position;
        bool continuing;
        uint32_t firstLifetime;
        uint32_t lastLifetime;
    };
    const stepT steps[] = {
        {100, true, 298, 300},
        {200, true, 298, 300},
        {0, false, 298, 298},
    };
    for (const stepT &step : steps) {
        // Each step runs as the expiry of the timer the one before started.
        utlTimerStop(&sslCache_g.sweepTimer);
        utlTimerStop(&sslCache_g.continueTimer);
        sslSessionAgeTimer(0);
        EXPECT_EQ(sslCache_g.sweepPosition, step.position);
        EXPECT_EQ(utlTimerIsRunning(&sslCache_g.continueTimer) != 0, step.continuing);
        EXPECT_EQ(utlTimerIsRunning(&sslCache_g.sweepTimer) != 0, !step.continuing);
        EXPECT_EQ(sslSessionFind(first.sessionId)->lifetime, step.firstLifetime);
        EXPECT_EQ(sslSessionFind(last.sessionId)->lifetime, step.lastLifetime);
    }
}

TEST_F(sslCacheTest, ShowSslSessionsListsEachSession)
{
    const utlDateTimeT now{0, 13, 5, 9, 1, 4, 27, 1, UTL_DATE_TIME_KIND_DATE_TIME};
    rtcFixtureSet(&now, 0);
    sslConnT conn = Conn(0x0102030A);
    for (uint32_t n = 4; n < SSL_SESSION_ID_SIZE; ++n)
        conn.sessionId[n] = static_cast<uint8_t>(0xB0 + n);
    conn.version = SSL_VERSION_SSL3;
    conn.cipherSuite = SSL_RSA_EXPORT_WITH_DES40_CBC_SHA;
    ASSERT_EQ(sslSessionCreate(&conn), 1u);
    const std::string out = cmdDriverRun("SHOW SSL SESSIONS").text(CONSOLE);
    const std::string rule(73, '-');
    EXPECT_EQ(out, "\r\nSession Database:\r\n"
                   " SessionId                Version  CipherSuite    TimeCreated  TimeToLive\r\n" +
                       rule + "\r\n 0102030ab4b5b6b7b8b9...  SSLv3    RSA_DES40_SHA  13:05:09     300\r\n" + rule +
                       "\r\n");
}

}  // namespace
