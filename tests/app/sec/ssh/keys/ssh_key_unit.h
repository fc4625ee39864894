// The SSH key and user tests: the key store on the board model's flash in
// the test process, the engine started afresh with its own RSA process,
// the SSH user list emptied and the module's counters cleared, key files
// made to order, server sessions made by hand (no connection behind
// them) and the SSH log records taken.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "encokey.h"
#include "file_test_unit.h"
#include "log.h"
#include "mono.h"
#include "shim_file.h"
#include "shim_thread.h"
#include "sshint.h"
#include "sshkeyint.h"
#include "utlmd5.h"
#include "utltimer.h"

class sshKeyTest : public fileUnitTest {
protected:
    void SetUp() override
    {
        fileUnitTest::SetUp();
        fileDeleteMatching("flash:*.ukf");
        encoKeyStart();
        ASSERT_EQ(monoAppMainTaskSet(), TRUE);
        encoModuleInit();
        encoWorkWord_g = encoWorkWord_g | ENCO_WORK_THREAD;
        Serve();
        sshMessagesInstall();
        sshUsersInitialise();
        sshServer_g.counters = {};
        sshServer_g.hostKeyId = sshServer_g.hostKeyBits = 0;
        sshServer_g.serverKeyId = sshServer_g.serverKeyBits = 0;
        sshServer_g.keyLifetime = 0;
        cmdDriverDiscard();
    }
    void TearDown() override
    {
        sshKeyTimerStop();
        for (sshSessionT &session : sessions)
            Release(&session);
        fileDeleteMatching("flash:*.ukf");
    }

    // The main loop's engine passes while the engine has work.
    static void Serve()
    {
        for (uint32_t pass = 0; encoWorkWord_g != 0 && pass < 50000000; ++pass)
            encoService();
    }

    // An RSA key file of the type and size: the modulus words count up from
    // `seed`, its top word non-zero; exponent 65537; a private key has
    // private parts of the sizes a real one has (their values are not used).
    static void KeyWrite(uint32_t keyId, uint32_t type, uint32_t bits, uint32_t seed = 1)
    {
        encoKeyRecordT record{};
        record.keyId = keyId;
        record.type = type;
        record.keyLength = bits;
        record.family = ENCO_KEY_FAMILY_IPV4;
        encoKeyRsaBodyT &rsa = record.body.rsa;
        rsa.nCount = bits / 32;
        for (uint32_t word = 0; word < rsa.nCount; ++word)
            rsa.n[word] = seed + word * 0x01010101u;
        rsa.n[rsa.nCount - 1] |= 0x80000000u;
        rsa.eCount = 1;
        rsa.e[0] = 65537;
        if (type == ENCO_KEY_TYPE_RSA_PRIVATE) {
            rsa.dCount = rsa.nCount;
            rsa.pCount = rsa.qCount = rsa.dpCount = rsa.dqCount = rsa.qinvCount = rsa.nCount / 2;
            for (uint32_t word = 0; word < rsa.dCount; ++word)
                rsa.d[word] = 0x5A5A0000u + word;
        }
        ASSERT_EQ(encoKeyFileWrite(keyId, ENCO_KEY_DEVICE_FLASH, &record, 0), 1u) << keyId;
    }

    // The stored modulus of a key as the protocol's big-endian bytes.
    static std::vector<uint8_t> ModulusBytes(uint32_t keyId)
    {
        encoKeyRecordT record{};
        EXPECT_EQ(encoUserKeyGet(keyId, &record), 1u);
        std::vector<uint8_t> bytes;
        for (uint32_t word = record.body.rsa.nCount; word-- > 0;)
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes.push_back(static_cast<uint8_t>(record.body.rsa.n[word] >> shift));
        while (!bytes.empty() && bytes.front() == 0)
            bytes.erase(bytes.begin());
        return bytes;
    }

    // A password user, as ADD SSH USER leaves it.
    static sshUserT *PasswordUser(const char *name, const char *password)
    {
        sshUserT *user = sshUserAdd(name);
        EXPECT_NE(user, nullptr);
        user->method = SSH_AUTH_PASSWORD;
        utlMd5Digest(reinterpret_cast<const uint8_t *>(password), static_cast<uint32_t>(std::strlen(password)),
                     user->digest);
        return user;
    }

    // A server session in the authentication state for the user from an
    // IPv4 peer (a.b.c.d) or, with a 16-byte address, an IPv6 one.
    sshSessionT *Session(const char *user, std::vector<uint8_t> peer = {198, 18, 0, 11})
    {
        sessions.emplace_back();
        sshSessionT *session = &sessions.back();
        std::memset(session, 0, sizeof *session);
        session->tag = SSH_SESSION_TAG;
        session->number = SSH_SLOT_FIRST;
        session->serverRole = 1;
        session->protocolState = SSH_STATE_AUTHEN;
        session->channel = SSH_CHANNEL_NONE;
        session->family = peer.size() == 16 ? SSH_FAMILY_IPV6 : SSH_FAMILY_IPV4;
        std::memcpy(session->address, peer.data(), peer.size());
        std::snprintf(session->userName, sizeof session->userName, "%s", user);
        utlTimerInit(&session->loginTimer, UTL_TIMER_TICK_1S, nullptr, session->number);
        utlTimerInit(&session->idleTimer, UTL_TIMER_TICK_1S, nullptr, session->number);
        return session;
    }
    // The session in a slot of the session table (taken out again at the
    // test's end).
    static void Install(sshSessionT *session, uint32_t slot)
    {
        session->number = slot;
        sshServer_g.sessions[slot] = session;
    }

    // The texts of the SSH module's log records since the last call.
    static std::vector<std::string> SshLogs()
    {
        std::vector<std::string> texts;
        for (const logRecordedT &record : cmdDriverCollect().logs)
            if (record.module == SSH_MODULE_ID)
                texts.push_back(record.text);
        return texts;
    }

    std::deque<sshSessionT> sessions;

private:
    static void Release(sshSessionT *session)
    {
        if (sshServer_g.sessions[session->number] == session)
            sshServer_g.sessions[session->number] = nullptr;
        utlTimerStop(&session->loginTimer);
        utlTimerStop(&session->idleTimer);
        sshPacketStateFree(session);
    }
};
