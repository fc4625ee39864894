// The server's keys: the rules the host and server keys must meet (every
// setting kept when they do not), and the renewal of the server key every
// key lifetime, driven by the 1 s timer queue's ticks in place of the
// clock, with the engine's own RSA process generating the new pair.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ssh_key_unit.h"
#include "sys.h"
#include "utltimerint.h"

namespace {

class sshKeysTest : public sshKeyTest {
protected:
    // Seconds of the 1 s timer queue, with the expired timers' callbacks.
    static void Seconds(uint32_t count)
    {
        for (uint32_t second = 0; second < count; ++second) {
            utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_1S]);
            for (int pass = 0; pass < 100 && (sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0; ++pass)
                utlTimerProcess();
        }
    }
    // What the key rules print for the handle: "" when taken.
    static std::string KeysSet(uint32_t host, uint32_t server, uint32_t lifetime = 3600)
    {
        cmdDriverDiscard();
        const uint32_t stored = sshServerKeysSet(16, host, server, lifetime);
        const std::string printed = cmdDriverCollect().text(16);
        EXPECT_EQ(stored, printed.empty() ? 1u : 0u) << printed;
        return printed;
    }
};

TEST_F(sshKeysTest, TheHostKeyMustBeAPrivateKeyAtLeast128BitsLargerThanTheServerKey)
{
    struct {
        uint32_t keyId, type, bits;
    } keys[] = {
        {1, ENCO_KEY_TYPE_RSA_PRIVATE, 1024}, {2, ENCO_KEY_TYPE_RSA_PRIVATE, 768},
        {3, ENCO_KEY_TYPE_RSA_PRIVATE, 960},  {4, ENCO_KEY_TYPE_RSA_PRIVATE, 512},
        {5, ENCO_KEY_TYPE_RSA_PRIVATE, 2048}, {6, ENCO_KEY_TYPE_RSA_PRIVATE, 640},
        {7, ENCO_KEY_TYPE_RSA_PRIVATE, 896},  {8, ENCO_KEY_TYPE_RSA_PRIVATE, 1920},
        {9, ENCO_KEY_TYPE_RSA_PUBLIC, 1024},  {10, ENCO_KEY_TYPE_RSA_PRIVATE, 1952},
        {11, ENCO_KEY_TYPE_RSA_PRIVATE, 480},
    };
    for (const auto &key : keys)
        KeyWrite(key.keyId, key.type, key.bits);
    const char *hostInvalid = "Host key is not valid";
    const char *serverInvalid = "Server key is not valid";
    const char *tooClose = "Host key must be 128 bits larger than server key";
    struct {
        uint32_t host, server;
        const char *refusal;  // null: taken
    } cases[] = {
        {1, 2, nullptr},         // 1024 and 768
        {1, 7, nullptr},         // 1024 and 896: exactly 128 apart
        {6, 4, nullptr},         // the smallest of each
        {10, 4, nullptr},        // a 1952-bit host key
        {5, 8, nullptr},         // the largest of each
        {10, 8, tooClose},       // 1952 and 1920
        {1, 3, tooClose},        // 1024 and 960
        {2, 1, tooClose},        // the two swapped
        {4, 11, hostInvalid},    // a 512-bit host key
        {9, 2, hostInvalid},     // a public key
        {12, 2, hostInvalid},    // no such key
        {1, 5, serverInvalid},   // a 2048-bit server key
        {5, 11, serverInvalid},  // a 480-bit server key
        {1, 9, serverInvalid},   // a public key
        {1, 12, serverInvalid},  // no such key
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("host " + std::to_string(c.host) + " server " + std::to_string(c.server));
        sshServer_g.hostKeyId = 1;
        sshServer_g.hostKeyBits = 1024;
        sshServer_g.serverKeyId = 2;
        sshServer_g.serverKeyBits = 768;
        sshServer_g.keyLifetime = 7200;
        const std::string printed = KeysSet(c.host, c.server);
        if (c.refusal == nullptr) {
            EXPECT_EQ(sshServer_g.hostKeyId, c.host);
            EXPECT_EQ(sshServer_g.serverKeyId, c.server);
            EXPECT_EQ(sshServer_g.keyLifetime, 3600u);
            continue;
        }
        EXPECT_NE(printed.find(c.refusal), std::string::npos) << printed;
        EXPECT_EQ(sshServer_g.hostKeyId, 1u);
        EXPECT_EQ(sshServer_g.hostKeyBits, 1024u);
        EXPECT_EQ(sshServer_g.serverKeyId, 2u);
        EXPECT_EQ(sshServer_g.serverKeyBits, 768u);
        EXPECT_EQ(sshServer_g.keyLifetime, 7200u);
    }
    EXPECT_EQ(sshServer_g.counters.getHostKeyFail, 3u);
    EXPECT_EQ(sshServer_g.counters.getServerKeyFail, 4u);
}

class sshRenewalTest : public sshKeysTest {
protected:
    void SetUp() override
    {
        sshKeysTest::SetUp();
        if (encoProcessAvailable(ENCO_PROCESS_RSA) == 0)
            GTEST_SKIP() << "this build has no RSA process";
        KeyWrite(1, ENCO_KEY_TYPE_RSA_PRIVATE, 1024);
        KeyWrite(2, ENCO_KEY_TYPE_RSA_PRIVATE, 512);
        KeyWrite(3, ENCO_KEY_TYPE_RSA_PRIVATE, 512, 99);
    }
    // The renewal logs since the last call: (type, subtype, severity, text).
    static std::vector<std::string> RenewalLogs()
    {
        std::vector<std::string> logs;
        for (const logRecordedT &record : cmdDriverCollect().logs)
            if (record.module == SSH_MODULE_ID)
                logs.push_back(std::to_string(record.type) + "/" + std::to_string(record.subtype) + "/" +
                               std::to_string(record.severity & LOG_SEVERITY_MASK) + " " + record.text);
        return logs;
    }
    const std::vector<std::string> started = {"21/1/3 Started re-generation of SSH Server key"};
};

TEST_F(sshRenewalTest, TheServerKeyIsRenewedEveryLifetimeAndSessionsReadTheNewOne)
{
    const uint32_t hour = 3600;
    ASSERT_EQ(KeysSet(1, 2, hour), "");
    sshKeyTimerRestart();
    const std::vector<uint8_t> host = ModulusBytes(1);
    std::vector<uint8_t> server = ModulusBytes(2);
    const uint32_t freeBefore = monoAppBufferFreeCountGet();

    for (uint32_t renewal = 1; renewal <= 2; ++renewal) {
        SCOPED_TRACE(renewal);
        Seconds(hour - 1);
        EXPECT_TRUE(RenewalLogs().empty()) << "not before the lifetime has passed";
        Seconds(1);
        EXPECT_EQ(RenewalLogs(), started);
        EXPECT_EQ(sshServer_g.counters.serverKeyReGenerated, renewal);
        EXPECT_TRUE(utlTimerIsRunning(&sshServer_g.regenerateTimer)) << "timed for the next renewal";
        Serve();

        encoKeyRecordT *key = sshKeyRead(2);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->type, ENCO_KEY_TYPE_RSA_PRIVATE);
        EXPECT_EQ(sshKeyBits(key), 512u);
        EXPECT_STREQ(key->description, "SSH Server Key");
        EXPECT_EQ(key->module, SSH_MODULE_ID);
        EXPECT_EQ(key->body.rsa.eCount, 1u);
        EXPECT_NE(key->body.rsa.dCount, 0u) << "a whole private key";
        EXPECT_EQ(key->digest, encoKeyDigest(key));
        sshKeyFree(key);
        const std::vector<uint8_t> renewed = ModulusBytes(2);
        EXPECT_NE(renewed, server) << "a new pair";
        server = renewed;
        EXPECT_EQ(ModulusBytes(1), host) << "the host key stays";
        EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore) << "every packet and record given back";
    }
}

TEST_F(sshRenewalTest, NoLifetimeNoRenewalAndOnlyTheTimersOwnCallStartsOne)
{
    ASSERT_EQ(KeysSet(1, 2, 0), "");
    sshKeyTimerRestart();
    EXPECT_FALSE(utlTimerIsRunning(&sshServer_g.regenerateTimer));

    // A call with another argument only times the next renewal.
    ASSERT_EQ(KeysSet(1, 2, 60), "");
    const std::vector<uint8_t> server = ModulusBytes(2);
    sshServerKeyRegenerate(0);
    Serve();
    EXPECT_TRUE(RenewalLogs().empty());
    EXPECT_EQ(sshServer_g.counters.serverKeyReGenerated, 0u);
    EXPECT_EQ(ModulusBytes(2), server);
    EXPECT_TRUE(utlTimerIsRunning(&sshServer_g.regenerateTimer));

    // The module started again (the server disabled) renews nothing.
    sshUsersInitialise();
    EXPECT_FALSE(utlTimerIsRunning(&sshServer_g.regenerateTimer));
    Seconds(120);
    Serve();
    EXPECT_TRUE(RenewalLogs().empty());
    EXPECT_EQ(ModulusBytes(2), server);
}

TEST_F(sshRenewalTest, ARenewalThatEndsAfterTheServerKeyChangedLeavesTheOldNumberAlone)
{
    ASSERT_EQ(KeysSet(1, 2, 60), "");
    sshKeyTimerRestart();
    const std::vector<uint8_t> before2 = ModulusBytes(2);
    const std::vector<uint8_t> before3 = ModulusBytes(3);
    Seconds(60);
    EXPECT_EQ(RenewalLogs(), started);
    ASSERT_EQ(KeysSet(1, 3, 60), "") << "the server key changed while the engine generates";
    Serve();
    EXPECT_EQ(ModulusBytes(2), before2);
    EXPECT_EQ(ModulusBytes(3), before3);
}



TEST_F(sshKeysTest, EnablingTakesTheSettingsAndTimesTheRenewalDisablingStopsIt)
{
    KeyWrite(1, ENCO_KEY_TYPE_RSA_PRIVATE, 1024);
    KeyWrite(2, ENCO_KEY_TYPE_RSA_PRIVATE, 768);
    cmdDriverDiscard();
    ASSERT_EQ(sshServerEnable(16, 1, 2, 7200, 30, 120, 9), 1u);
    cmdDriverResultT result = cmdDriverCollect();
    EXPECT_NE(result.text(16).find("Operation successful"), std::string::npos) << result.text(16);
    EXPECT_EQ(sshServer_g.enabled, 1u);
    EXPECT_EQ(sshServer_g.hostKeyBits, 1024u);
    EXPECT_EQ(sshServer_g.serverKeyBits, 768u);
    EXPECT_EQ(sshServer_g.loginTimeout, 30u);
    EXPECT_EQ(sshServer_g.idleTimeout, 120u);
    EXPECT_EQ(sshServer_g.maxSessions, SSH_SESSIONS_MAX);
    EXPECT_TRUE(utlTimerIsRunning(&sshServer_g.regenerateTimer));
    EXPECT_EQ(utlTimerRemainingGet(&sshServer_g.regenerateTimer), 7200u);
    std::vector<std::string> logs;
    for (const logRecordedT &record : result.logs)
        if (record.module == SSH_MODULE_ID && record.type == SSH_LOG_TYPE)
            logs.push_back(std::to_string(record.subtype) + " " + std::to_string(record.referenceNumber) + " " +
                           record.text);
    EXPECT_EQ(logs, std::vector<std::string>{"4 16 Secure Shell Server has been enabled."});

    // A refused change keeps the server as it was, renewal timer and all.
    EXPECT_EQ(sshServerEnable(16, 2, 1, 60, 5, 0, 1), 0u);
    EXPECT_EQ(sshServer_g.hostKeyId, 1u);
    EXPECT_EQ(sshServer_g.keyLifetime, 7200u);
    EXPECT_EQ(sshServer_g.loginTimeout, 30u);
    EXPECT_EQ(sshServer_g.maxSessions, SSH_SESSIONS_MAX);

    // The server's own connections end; the unit's client sessions stay.
    sshSessionT *server = Session("alice");
    sshSessionT *client = Session("remote", {198, 18, 0, 12});
    client->serverRole = 0;
    Install(server, SSH_SLOT_FIRST);
    Install(client, SSH_SLOT_FIRST + 1);
    server->rxEnabled = client->rxEnabled = 1;
    cmdDriverDiscard();
    sshServerDisable(16);
    EXPECT_EQ(sshServer_g.enabled, 0u);
    EXPECT_EQ(server->counters.txMSGDisconnect, 1u);
    EXPECT_EQ(server->rxEnabled, 0u);
    EXPECT_EQ(client->counters.txMSGDisconnect, 0u);
    EXPECT_EQ(client->rxEnabled, 1u);
    EXPECT_FALSE(utlTimerIsRunning(&sshServer_g.regenerateTimer));
    logs.clear();
    for (const logRecordedT &record : cmdDriverCollect().logs)
        if (record.module == SSH_MODULE_ID && record.type == SSH_LOG_TYPE)
            logs.push_back(std::to_string(record.subtype) + " " + record.text);
    EXPECT_EQ(logs, (std::vector<std::string>{"8 Disconnecting SSH session from 198.18.0.11 server disabled",
                                              "5 Secure Shell Server has been disabled."}));
}
}  // namespace
