// The server's key exchange and login against an SSH 1.5 client played by
// the test with OpenSSL (ssh_kex_client.h), over TCP on our own address,
// with the real engine thread doing the RSA and DES work: the public-key
// message, the session key in one or two RSA layers, the cipher channel,
// and the password and RSA logins with their refusals.
// The client's DES passes use OpenSSL's low-level DES calls.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <gtest/gtest.h>

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "encokey.h"
#include "encorsa.h"
#include "file_server_test_unit.h"
#include "mono.h"
#include "ssh_kex_client.h"
#include "ssh_unit.h"
#include "sshint.h"
#include "sshkexint.h"
#include "tcp.h"
#include "utlmd5.h"

namespace {

constexpr uint32_t HOST_KEY = 1;
constexpr uint32_t SERVER_KEY = 2;
constexpr uint32_t BOB_KEY = 3;
constexpr char ALICE_PASSWORD[] = "Alice-Pw-4711";

// The number's words, least significant first, as a key body holds them.
uint32_t bnWords(const BIGNUM *number, uint32_t *words, uint32_t room)
{
    const sshBytesT bytes = sshBnBytes(number);
    const auto count = static_cast<uint32_t>((bytes.size() + 3) / 4);
    EXPECT_LE(count, room);
    for (uint32_t index = 0; index < count; ++index) {
        uint32_t word = 0;
        for (uint32_t byte = 0; byte < 4; ++byte) {
            const size_t at = bytes.size() - 1 - (4 * index + byte);
            if (4 * index + byte < bytes.size())
                word |= static_cast<uint32_t>(bytes[at]) << (8 * byte);
        }
        words[index] = word;
    }
    return count;
}

// The OpenSSL key as a key store record: private (type 5) or only its
// public part (type 4).
void keyStore(uint32_t keyId, EVP_PKEY *key, bool privatePart)
{
    static encoKeyRecordT record;
    std::memset(&record, 0, sizeof record);
    record.keyId = keyId;
    record.type = privatePart ? ENCO_KEY_TYPE_RSA_PRIVATE : ENCO_KEY_TYPE_RSA_PUBLIC;
    record.keyLength = static_cast<uint32_t>(EVP_PKEY_get_bits(key));
    record.family = ENCO_KEY_FAMILY_IPV4;
    std::strcpy(record.description, "ssh kex test");
    encoKeyRsaBodyT &rsa = record.body.rsa;
    auto take = [&](const char *name, uint32_t *words, uint32_t room) {
        BIGNUM *number = sshKeyBn(key, name);
        const uint32_t count = bnWords(number, words, room);
        BN_free(number);
        return count;
    };
    rsa.imported = privatePart ? 0 : 1;
    rsa.nCount = take(OSSL_PKEY_PARAM_RSA_N, rsa.n, ENCO_KEY_RSA_WORDS);
    rsa.eCount = take(OSSL_PKEY_PARAM_RSA_E, rsa.e, ENCO_KEY_RSA_WORDS);
    if (privatePart) {
        rsa.dCount = take(OSSL_PKEY_PARAM_RSA_D, rsa.d, ENCO_KEY_RSA_WORDS);
        rsa.pCount = take(OSSL_PKEY_PARAM_RSA_FACTOR1, rsa.p, ENCO_KEY_RSA_HALF_WORDS);
        rsa.qCount = take(OSSL_PKEY_PARAM_RSA_FACTOR2, rsa.q, ENCO_KEY_RSA_HALF_WORDS);
        rsa.dpCount = take(OSSL_PKEY_PARAM_RSA_EXPONENT1, rsa.dp, ENCO_KEY_RSA_HALF_WORDS);
        rsa.dqCount = take(OSSL_PKEY_PARAM_RSA_EXPONENT2, rsa.dq, ENCO_KEY_RSA_HALF_WORDS);
        rsa.qinvCount = take(OSSL_PKEY_PARAM_RSA_COEFFICIENT1, rsa.qinv, ENCO_KEY_RSA_HALF_WORDS);
    }
    ASSERT_EQ(encoKeyFileWrite(keyId, ENCO_KEY_DEVICE_FLASH, &record, 0), 1u);
}

sshBytesT keyModulus(EVP_PKEY *key)
{
    BIGNUM *n = sshKeyBn(key, OSSL_PKEY_PARAM_RSA_N);
    sshBytesT bytes = sshBnBytes(n);
    BN_free(n);
    return bytes;
}

// Keys made once for the program: host 1024 bits, server 768, bob's 768.
struct testKeysT {
    sshPkeyPtr host{EVP_RSA_gen(1024), EVP_PKEY_free};
    sshPkeyPtr server{EVP_RSA_gen(768), EVP_PKEY_free};
    sshPkeyPtr bob{EVP_RSA_gen(768), EVP_PKEY_free};
    sshPkeyPtr other{EVP_RSA_gen(768), EVP_PKEY_free};
};
testKeysT &keys_f()
{
    static testKeysT keys;
    return keys;
}

// The log texts that hold the piece.
size_t logsWith(const std::vector<logRecordedT> &logs, const std::string &piece)
{
    size_t count = 0;
    for (const logRecordedT &record : logs)
        count += record.text.find(piece) != std::string::npos ? 1 : 0;
    return count;
}

class sshKexTest : public sshUnitTest {
protected:
    static void SetUpTestSuite()
    {
        sshUnitTest::SetUpTestSuite();
        ASSERT_TRUE(fileservertest::Unit::Start());
    }

    void SetUp() override
    {
        sshUnitTest::SetUp();
        testKeysT &keys = keys_f();
        keyStore(HOST_KEY, keys.host.get(), true);
        keyStore(SERVER_KEY, keys.server.get(), true);
        keyStore(BOB_KEY, keys.bob.get(), false);
        ASSERT_EQ(sshServerEnable(0, HOST_KEY, SERVER_KEY, 0, 60, 0, SSH_SESSIONS_MAX), 1u);
        sshUserT *alice = sshUserAdd("alice");
        ASSERT_NE(alice, nullptr);
        alice->method = SSH_AUTH_PASSWORD;
        utlMd5Digest(reinterpret_cast<const uint8_t *>(ALICE_PASSWORD), std::strlen(ALICE_PASSWORD), alice->digest);
        sshUserT *bob = sshUserAdd("bob");
        ASSERT_NE(bob, nullptr);
        bob->method = SSH_AUTH_RSA;
        bob->keyId = BOB_KEY;
    }

    // A client on a new connection to port 22, in slot 2: connections of
    // earlier clients are ended first.
    sshTestClientT Client()
    {
        if (client_ != nullptr) {
            for (uint32_t slot = SSH_SLOT_FIRST; slot < SSH_SESSION_SLOTS; ++slot)
                if (Session(slot) != nullptr)
                    sshConnectionClose(Session(slot));
            TCP_Close(client_);
            for (uint32_t second = 0; second < 5 && Session() != nullptr; ++second)
                Seconds(1);
            EXPECT_EQ(Session(), nullptr);
            Read();
            Logs();
        }
        tcpTcbT *tcb = Dial();
        EXPECT_NE(tcb, nullptr);
        client_ = tcb;
        sshTestClientT client;
        client.write = [this, tcb](const sshBytesT &bytes) { Write(tcb, std::string(bytes.begin(), bytes.end())); };
        client.pump = [this] { Run(); };
        client.take = [this] {
            const std::string bytes = Read();
            return sshBytesT(bytes.begin(), bytes.end());
        };
        return client;
    }

    // A client through the key exchange with the cipher, its answers
    // checked.
    void Exchange(sshTestClientT &client, uint32_t cipher)
    {
        sshTestServerKeysT keys;
        ASSERT_TRUE(client.KeyExchange(cipher, keys));
        ASSERT_NE(Session(), nullptr);
        ASSERT_EQ(Session()->protocolState, SSH_STATE_AUTHEN);
    }

    // The user name step, which a user with a method always fails.
    void Name(sshTestClientT &client, const std::string &name)
    {
        EXPECT_EQ(client.Ask(SSH_CMSG_USER, client.StringField(name)), SSH_SMSG_FAILURE);
    }

    // True when a free pool buffer holds the text (all free buffers are
    // taken, searched and given back).
    static bool PoolHolds(const std::string &text)
    {
        std::vector<void *> taken;
        bool found = false;
        for (void *buffer; (buffer = monoAppBufferTryGet()) != nullptr;) {
            taken.push_back(buffer);
            const auto *bytes = static_cast<const uint8_t *>(buffer);
            found = found || std::search(bytes, bytes + MONO_APP_BUFFER_USER_SIZE, text.begin(), text.end()) !=
                                 bytes + MONO_APP_BUFFER_USER_SIZE;
        }
        for (void *buffer : taken)
            monoAppBufferFree(buffer);
        return found;
    }

    // Bytes on the client connection through TCP only: what the server
    // hands the engine stays there until the next Run.
    void Deliver(const sshBytesT &bytes)
    {
        ASSERT_EQ(TCP_SendData(client_, bytes.data(), static_cast<uint32_t>(bytes.size()), 0),
                  static_cast<int32_t>(bytes.size()));
        settle();
    }

    // The session-key message with a fresh key in both layers, as it goes
    // on the wire before the cipher is on.
    static sshBytesT SessionKeyFrame(sshTestClientT &client, const sshTestServerKeysT &keys)
    {
        sshBytesT key(32);
        RAND_bytes(key.data(), 32);
        sshBytesT data{static_cast<uint8_t>(SSH_CIPHER_3DES)};
        data.insert(data.end(), keys.cookie.begin(), keys.cookie.end());
        sshPutMpint(data, sshTestClientT::SessionKeyCipher(keys, key));
        sshPut32(data, 0);
        return client.Frame(SSH_CMSG_SESSION_KEY, data);
    }

    tcpTcbT *client_ = nullptr;
};

// The public-key message carries the cookie, the server key and then the
// host key as stored (bit counts of whole words), the flags, both ciphers
// and both methods; with either cipher the client's session key opens,
// the answer comes enciphered, and the session identifier is the one the
// client computed.
TEST_F(sshKexTest, KeyExchangeWithEitherCipher)
{
    for (uint32_t cipher : {SSH_CIPHER_DES, SSH_CIPHER_3DES}) {
        SCOPED_TRACE(cipher);
        sshTestClientT client = Client();
        sshTestServerKeysT keys;
        ASSERT_TRUE(client.KeyExchange(cipher, keys));
        EXPECT_EQ(keys.cookie.size(), 8u);
        EXPECT_EQ(keys.serverBits, 768u);
        EXPECT_EQ(keys.hostBits, 1024u);
        EXPECT_EQ(keys.serverN, keyModulus(keys_f().server.get()));
        EXPECT_EQ(keys.hostN, keyModulus(keys_f().host.get()));
        EXPECT_EQ(keys.hostE, (sshBytesT{0x01, 0x00, 0x01}));
        EXPECT_EQ(keys.flags, 0u);
        EXPECT_EQ(keys.ciphers, 0x0Cu);
        EXPECT_EQ(keys.auths, 0x0Cu);
        sshSessionT *session = Session();
        ASSERT_NE(session, nullptr);
        EXPECT_EQ(session->cipher, cipher);
        EXPECT_EQ(session->channelState, SSH_CHANNEL_STATE_UP);
        EXPECT_EQ(sshBytesT(session->sessionId, session->sessionId + 16), client.sessionId());
        EXPECT_EQ(session->counters.decodeSKSuccess, 1u);
        EXPECT_EQ(session->counters.encoConfigured, 1u);
        // Later packets pass the channel both ways.
        Name(client, "alice");
    }
}

// The session-key message's refusals: a cipher not offered (triple DES
// while only DES is), no cipher, a cookie of another exchange, and a key
// that no RSA layer opens; and what is taken: a key enciphered in the host
// key's layer only, which is the session key itself, and a key sent as a
// number whose leading zero byte is left out.
TEST_F(sshKexTest, SessionKeyChecks)
{
    struct caseT {
        const char *name;
        uint32_t ciphers;
        uint32_t cipher;
        bool badCookie;
        int layers;  // 0: bytes no key opens
        bool leadingZero;
        uint32_t answer;
        const char *reason;
    } cases[] = {
        {"triple DES not offered", 0x04, SSH_CIPHER_3DES, false, 2, false, SSH_MSG_DISCONNECT, "cipher not available"},
        {"no cipher", 0x0C, SSH_CIPHER_NONE, false, 2, false, SSH_MSG_DISCONNECT, "cipher not available"},
        {"cookie", 0x0C, SSH_CIPHER_DES, true, 2, false, SSH_MSG_DISCONNECT, "invalid cookie"},
        {"undecryptable", 0x0C, SSH_CIPHER_DES, false, 0, false, SSH_SMSG_FAILURE, nullptr},
        {"host layer only", 0x0C, SSH_CIPHER_3DES, false, 1, false, SSH_SMSG_SUCCESS, nullptr},
        {"leading zero left out", 0x0C, SSH_CIPHER_3DES, false, 2, true, SSH_SMSG_SUCCESS, nullptr},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        sshServer_g.ciphersMask = c.ciphers;
        const uint32_t failedBefore = sshServer_g.counters.decodeSKFail;
        sshTestClientT client = Client();
        sshTestServerKeysT keys;
        ASSERT_TRUE(client.Hello(keys));
        sshBytesT key(32);
        RAND_bytes(key.data(), 32);
        if (c.leadingZero)
            key[0] = sshTestClientT::SessionId(keys)[0];
        sshBytesT encrypted =
            c.layers == 0 ? sshBytesT(128, 0x5A) : sshTestClientT::SessionKeyCipher(keys, key, c.layers, c.leadingZero);
        sshBytesT cookie = keys.cookie;
        if (c.badCookie)
            cookie[7] ^= 1;
        // The answer to the key message is enciphered only once the key is taken.
        sshBytesT data{static_cast<uint8_t>(c.cipher)};
        data.insert(data.end(), cookie.begin(), cookie.end());
        sshPutMpint(data, encrypted);
        sshPut32(data, 0);
        if (c.answer == SSH_SMSG_SUCCESS) {
            client.SessionKeySend(c.cipher, cookie, encrypted, key);
        } else {
            client.Send(SSH_CMSG_SESSION_KEY, data);
        }
        sshTestPacketT answer;
        ASSERT_TRUE(client.Receive(answer));
        EXPECT_EQ(answer.type, c.answer);
        if (c.reason != nullptr) {
            sshFieldReaderT in{answer.data};
            EXPECT_EQ(in.String(), c.reason);
        }
        if (c.answer == SSH_SMSG_FAILURE) {
            EXPECT_EQ(sshServer_g.counters.decodeSKFail, failedBefore + 1);
        }
        // A key taken is the client's: the next answer deciphers.
        if (c.answer == SSH_SMSG_SUCCESS)
            Name(client, "alice");
    }
}

// A connection that ends while its cipher channel is still attaching
// gives the channel back, so the slot's next client gets one and logs in.
TEST_F(sshKexTest, ChannelOfAnEndedSessionIsGivenBack)
{
    sshTestClientT first = Client();
    sshTestServerKeysT keys;
    ASSERT_TRUE(first.Hello(keys));
    sshSessionT *session = Session();
    ASSERT_NE(session, nullptr);
    session->cipher = SSH_CIPHER_DES;
    const uint8_t key[SSH_SESSION_KEY_BYTES] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(sshChannelAttach(session, key), 1u);
    // The connection ends before the engine has answered the attach.
    TCP_Close(client_);
    client_ = nullptr;
    for (int pass = 0; pass < 20 && Session() != nullptr; ++pass)
        settle();
    ASSERT_EQ(Session(), nullptr);
    Run();
    Read();

    sshTestClientT second = Client();
    Exchange(second, SSH_CIPHER_3DES);
    Name(second, "alice");
}

// A disconnect begun while the session key's RSA jobs run (the login
// timer) stands: the key is not taken, receive stays off, and the
// server closes the connection although there is no idle timeout.
TEST_F(sshKexTest, LoginTimeoutDuringTheSessionKey)
{
    sshTestClientT client = Client();
    sshTestServerKeysT keys;
    ASSERT_TRUE(client.Hello(keys));
    Deliver(SessionKeyFrame(client, keys));
    sshSessionT *session = Session();
    ASSERT_NE(session, nullptr);
    ASSERT_EQ(session->counters.rxCMSGSessionKey, 1u);
    ASSERT_EQ(session->counters.decodeSKSuccess, 0u);
    sshLoginTimerExpiry(SSH_SLOT_FIRST);
    Run();
    EXPECT_EQ(session->counters.decodeSKSuccess, 0u);
    EXPECT_EQ(session->counters.txSMSGSuccess, 0u);
    EXPECT_EQ(session->rxEnabled, 0u);
    // The close-down closes the server's side: the client sees its FIN.
    for (uint32_t second = 0; second < 5 && ClientState(client_) != TCP_STATE_CLOSE_WAIT; ++second)
        Seconds(1);
    EXPECT_EQ(ClientState(client_), TCP_STATE_CLOSE_WAIT);
}

// A packet still being deciphered when a disconnect begins is not acted
// on once it comes back.
TEST_F(sshKexTest, PacketInTheEngineAtDisconnectIsDropped)
{
    sshTestClientT client = Client();
    Exchange(client, SSH_CIPHER_3DES);
    sshSessionT *session = Session();
    const sshCountersT before = session->counters;
    Deliver(client.Frame(SSH_CMSG_USER, client.StringField("alice")));
    ASSERT_EQ(session->counters.encoDecodeStart, before.encoDecodeStart + 1);
    sshDisconnect(session, "test");
    Run();
    EXPECT_EQ(session->counters.encoDecoded, before.encoDecoded + 1);
    EXPECT_EQ(session->counters.rxPkt, before.rxPkt);
    EXPECT_EQ(session->counters.rxCMSGUser, before.rxCMSGUser);
}

// An RSA job asked for while the pool is empty, or has one buffer where
// the job needs two, is refused and leaves the pool as it was.
TEST_F(sshKexTest, RsaJobRefusedOnAnEmptyPool)
{
    sshTestClientT client = Client();
    sshTestServerKeysT keys;
    ASSERT_TRUE(client.Hello(keys));
    encoKeyRecordT *record = sshKeyRead(HOST_KEY);
    ASSERT_NE(record, nullptr);
    const uint8_t data[16] = {1};
    for (uint32_t left : {0u, 1u}) {
        SCOPED_TRACE(left);
        std::vector<void *> taken;
        for (void *buffer; (buffer = monoAppBufferTryGet()) != nullptr;)
            taken.push_back(buffer);
        for (uint32_t n = 0; n < left; ++n) {
            monoAppBufferFree(taken.back());
            taken.pop_back();
        }
        const uint32_t freeBefore = monoAppBufferFreeCountGet();
        EXPECT_EQ(sshRsaJobStart(Session(), &record->body.rsa, ENCO_RSA_MODE_PRIVATE, ENCO_OP_DECODE, data,
                                 sizeof data, 1, nullptr),
                  0u);
        EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore);
        for (void *buffer : taken)
            monoAppBufferFree(buffer);
    }
    sshKeyFree(record);
}

// Password login: the user name step fails silently, a wrong password and
// an unknown user get the same bare FAILURE, the right one logs in (state
// Request, logged), and the password is in no free buffer afterwards.
TEST_F(sshKexTest, PasswordLogin)
{
    sshTestClientT client = Client();
    Exchange(client, SSH_CIPHER_3DES);
    Name(client, "mallory");
    sshTestPacketT unknownUser, wrongPassword, right;
    client.Send(SSH_CMSG_AUTH_PASSWORD, client.StringField(ALICE_PASSWORD));
    ASSERT_TRUE(client.Receive(unknownUser));
    Name(client, "alice");
    client.Send(SSH_CMSG_AUTH_PASSWORD, client.StringField("Alice-Pw-4712"));
    ASSERT_TRUE(client.Receive(wrongPassword));
    EXPECT_EQ(unknownUser.type, SSH_SMSG_FAILURE);
    EXPECT_EQ(wrongPassword.type, SSH_SMSG_FAILURE);
    EXPECT_EQ(unknownUser.data, wrongPassword.data);
    EXPECT_EQ(sshUserFind("alice")->consecutiveFailures, 1u);

    client.Send(SSH_CMSG_AUTH_PASSWORD, client.StringField(ALICE_PASSWORD));
    ASSERT_TRUE(client.Receive(right));
    EXPECT_EQ(right.type, SSH_SMSG_SUCCESS);
    EXPECT_EQ(Session()->protocolState, SSH_STATE_REQUEST);
    EXPECT_EQ(std::string(Session()->userName), "alice");
    EXPECT_EQ(sshUserFind("alice")->consecutiveFailures, 0u);
    EXPECT_EQ(logsWith(Logs(), "SSH connection from 198.18.1.1 accepted. User - alice"), 1u);
    EXPECT_FALSE(PoolHolds(ALICE_PASSWORD));
    // A login once accepted takes no further method.
    client.Send(SSH_CMSG_AUTH_PASSWORD, client.StringField(ALICE_PASSWORD));
    sshTestPacketT none;
    client.patience = 20;
    EXPECT_FALSE(client.Receive(none));
}

// A name of 64 characters is refused before any check and not taken; one
// of 63 is taken (and fails as an unknown user does).
TEST_F(sshKexTest, UserNameLength)
{
    sshTestClientT client = Client();
    Exchange(client, SSH_CIPHER_DES);
    Logs();
    Name(client, std::string(64, 'a'));
    EXPECT_EQ(std::string(Session()->userName), "Unknown");
    Name(client, std::string(63, 'a'));
    EXPECT_EQ(std::string(Session()->userName), std::string(63, 'a'));
    EXPECT_TRUE(Logs().empty());
}

// RSA login: the challenge made with bob's stored public key, answered
// with MD5 over its bytes and the session identifier, logs bob in; a
// wrong answer is refused, counted and logged; an answer with no
// challenge outstanding is refused.
TEST_F(sshKexTest, RsaLogin)
{
    sshBytesT bobModulus = keyModulus(keys_f().bob.get());
    sshBytesT modulusField;
    sshPutMpint(modulusField, bobModulus);
    {
        sshTestClientT client = Client();
        Exchange(client, SSH_CIPHER_DES);
        EXPECT_EQ(client.Ask(SSH_CMSG_AUTH_RSA_RESPONSE, sshBytesT(16, 0)), SSH_SMSG_FAILURE);
        Name(client, "bob");
        client.Send(SSH_CMSG_AUTH_RSA, modulusField);
        sshTestPacketT challenge;
        ASSERT_TRUE(client.Receive(challenge));
        ASSERT_EQ(challenge.type, SSH_SMSG_AUTH_RSA_CHALLENGE);
        EXPECT_EQ(Session()->counters.encodeRSAChallengeGood, 1u);
        sshBytesT wrong = client.ChallengeResponse(keys_f().other.get(), challenge.data);
        EXPECT_EQ(client.Ask(SSH_CMSG_AUTH_RSA_RESPONSE, wrong), SSH_SMSG_FAILURE);
        EXPECT_EQ(sshUserFind("bob")->consecutiveFailures, 1u);
        EXPECT_EQ(logsWith(Logs(), "failed authentication due to invalid response to challenge. User - bob"), 1u);
        // The refused challenge is spent: its right answer no longer counts.
        sshBytesT late = client.ChallengeResponse(keys_f().bob.get(), challenge.data);
        EXPECT_EQ(client.Ask(SSH_CMSG_AUTH_RSA_RESPONSE, late), SSH_SMSG_FAILURE);
    }
    sshTestClientT client = Client();
    Exchange(client, SSH_CIPHER_3DES);
    Name(client, "bob");
    client.Send(SSH_CMSG_AUTH_RSA, modulusField);
    sshTestPacketT challenge;
    ASSERT_TRUE(client.Receive(challenge));
    ASSERT_EQ(challenge.type, SSH_SMSG_AUTH_RSA_CHALLENGE);
    EXPECT_EQ(client.Ask(SSH_CMSG_AUTH_RSA_RESPONSE, client.ChallengeResponse(keys_f().bob.get(), challenge.data)),
              SSH_SMSG_SUCCESS);
    EXPECT_EQ(Session()->protocolState, SSH_STATE_REQUEST);
    EXPECT_EQ(sshUserFind("bob")->consecutiveFailures, 0u);
}

// A client that names another user while bob's challenge is being made
// (both messages in one read, so the name is taken before the engine runs
// the job) gets no challenge: its answer would log in the other user with
// bob's key.
TEST_F(sshKexTest, ChallengeNotSentForAnotherUser)
{
    sshBytesT modulusField;
    sshPutMpint(modulusField, keyModulus(keys_f().bob.get()));
    sshTestClientT client = Client();
    Exchange(client, SSH_CIPHER_DES);
    Name(client, "bob");
    sshBytesT both = client.Frame(SSH_CMSG_AUTH_RSA, modulusField);
    const sshBytesT rename = client.Frame(SSH_CMSG_USER, client.StringField("alice"));
    both.insert(both.end(), rename.begin(), rename.end());
    client.write(both);
    sshTestPacketT first, second;
    ASSERT_TRUE(client.Receive(first));
    ASSERT_TRUE(client.Receive(second));
    EXPECT_EQ(first.type, SSH_SMSG_FAILURE);
    EXPECT_EQ(second.type, SSH_SMSG_FAILURE);
    EXPECT_EQ(std::string(Session()->userName), "alice");
    EXPECT_NE(Session()->lastMsgSent, SSH_SMSG_AUTH_RSA_CHALLENGE);
}

// Wrong answers to challenges count as failed logins: the fifth in a row
// disables bob, whose key then gets no challenge at all.
TEST_F(sshKexTest, WrongResponsesLockTheUser)
{
    sshBytesT modulusField;
    sshPutMpint(modulusField, keyModulus(keys_f().bob.get()));
    sshTestClientT client = Client();
    Exchange(client, SSH_CIPHER_DES);
    Name(client, "bob");
    for (uint32_t attempt = 1; attempt <= 5; ++attempt) {
        SCOPED_TRACE(attempt);
        client.Send(SSH_CMSG_AUTH_RSA, modulusField);
        sshTestPacketT challenge;
        ASSERT_TRUE(client.Receive(challenge));
        ASSERT_EQ(challenge.type, SSH_SMSG_AUTH_RSA_CHALLENGE);
        EXPECT_EQ(client.Ask(SSH_CMSG_AUTH_RSA_RESPONSE, client.ChallengeResponse(keys_f().other.get(), challenge.data)),
                  SSH_SMSG_FAILURE);
    }
    EXPECT_EQ(sshUserFind("bob")->status, 0u);
    EXPECT_EQ(sshUserFind("bob")->totalFailures, 5u);
    EXPECT_EQ(client.Ask(SSH_CMSG_AUTH_RSA, modulusField), SSH_SMSG_FAILURE);
}

// A user disabled while the challenge is out is not logged in by the right
// answer.
TEST_F(sshKexTest, UserDisabledAfterTheChallengeIsRefused)
{
    sshBytesT modulusField;
    sshPutMpint(modulusField, keyModulus(keys_f().bob.get()));
    sshTestClientT client = Client();
    Exchange(client, SSH_CIPHER_DES);
    Name(client, "bob");
    client.Send(SSH_CMSG_AUTH_RSA, modulusField);
    sshTestPacketT challenge;
    ASSERT_TRUE(client.Receive(challenge));
    ASSERT_EQ(challenge.type, SSH_SMSG_AUTH_RSA_CHALLENGE);
    sshUserDisable(sshUserFind("bob"));
    Logs();
    EXPECT_EQ(client.Ask(SSH_CMSG_AUTH_RSA_RESPONSE, client.ChallengeResponse(keys_f().bob.get(), challenge.data)),
              SSH_SMSG_FAILURE);
    EXPECT_EQ(Session()->protocolState, SSH_STATE_AUTHEN);
    EXPECT_EQ(logsWith(Logs(), "denied maximum number of failed logins exceeded. User - bob"), 1u);
}

}  // namespace
