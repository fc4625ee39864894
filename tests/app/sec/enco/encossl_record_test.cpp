// Record protection by the SSL process on the engine's thread: what it
// sends opens with libcrypto's ciphers under the key block's keys and
// carries libcrypto's MAC; a client with the same key block opens what a
// server sends and the other way round; bad padding and bad MACs fail
// alike, with the MAC computed in both cases.
#include <algorithm>

#include "encohmacint.h"
#include "encossl_unit.h"
#include "mono.h"
#include "utlprint.h"

namespace {

struct suiteCaseT {
    uint8_t version;
    uint32_t suite;
};
constexpr suiteCaseT SUITE_CASES[] = {
    {SSL_VERSION_TLS1, SSL_RSA_WITH_3DES_EDE_CBC_SHA},    {SSL_VERSION_TLS1, SSL_RSA_WITH_DES_CBC_SHA},
    {SSL_VERSION_TLS1, SSL_RSA_EXPORT_WITH_DES40_CBC_SHA}, {SSL_VERSION_SSL3, SSL_RSA_WITH_3DES_EDE_CBC_SHA},
    {SSL_VERSION_SSL3, SSL_RSA_WITH_DES_CBC_SHA},         {SSL_VERSION_SSL3, SSL_RSA_EXPORT_WITH_DES40_CBC_SHA},
};

std::string what_f(const suiteCaseT &c)
{
    return std::string(c.version == SSL_VERSION_TLS1 ? "TLS 1.0" : "SSL 3.0") + " suite " + std::to_string(c.suite);
}

const char *cipherName_f(const sslConnT &conn)
{
    return conn.cipherParams.bulkCipher == SSL_BULK_3DES ? "DES-EDE3-CBC" : "DES-CBC";
}

size_t keyBytes_f(const sslConnT &conn)
{
    return conn.cipherParams.bulkCipher == SSL_BULK_3DES ? 24 : 8;
}

uint8_t minor_f(const sslConnT &conn)
{
    return conn.version == SSL_VERSION_TLS1 ? 1 : 0;
}

class encoSslRecordTest : public encoSslTest {
protected:
    // A server and a client record on one key block, both channels open.
    void Pair(const suiteCaseT &c)
    {
        server = Conn(c.version, c.suite, true, 11);
        client = Conn(c.version, c.suite, false, 11);
        serverChannel = Open(server);
        clientChannel = Open(client);
    }

    // A record of the client's as libcrypto builds it: `sent` followed by
    // the MAC of `macOver` and the padding, encrypted under the client's
    // first key and IV.
    sslBytesT ClientRecord(const sslBytesT &sent, const sslBytesT &macOver, const sslBytesT &padding)
    {
        const bool tls = client->version == SSL_VERSION_TLS1;
        const sslBytesT mac = sslEvpRecordMac_f(tls, sslField_f(client->clientMacSecret, 20), 0,
                                                SSL_CT_APPLICATION_DATA, macOver);
        const sslBytesT cipher = sslEvpCbc_f(cipherName_f(*client), true,
                                             sslField_f(client->clientWriteKey, keyBytes_f(*client)),
                                             sslField_f(client->clientIv, 8), sslCat_f({sent, mac, padding}));
        return Record(SSL_CT_APPLICATION_DATA, minor_f(*client), cipher);
    }

    sslConnT *server = nullptr;
    sslConnT *client = nullptr;
    uint32_t serverChannel = 0;
    uint32_t clientChannel = 0;
};

TEST_F(encoSslRecordTest, RecordsOpenWithLibcryptoAndAtThePeerInBothDirections)
{
    for (const suiteCaseT &c : SUITE_CASES) {
        Pair(c);
        const bool tls = c.version == SSL_VERSION_TLS1;
        const sslBytesT key = sslField_f(server->serverWriteKey, keyBytes_f(*server));
        sslBytesT iv = sslField_f(server->serverIv, 8);
        // Two records: the second chains on from the first's last block and
        // is MACed with sequence number 1.
        for (uint64_t sequence = 0; sequence < 2; ++sequence) {
            const sslBytesT fragment(13 + 100 * sequence, static_cast<uint8_t>(0x40 + sequence));
            const sslBytesT record = Record(SSL_CT_APPLICATION_DATA, minor_f(*server), fragment);
            sslBytesT out;
            ASSERT_EQ(Job(serverChannel, true, record, SSL_JOB_RECORD, &out), ENCO_EVENT_ENCODE_DONE) << what_f(c);
            // 13 bytes: MAC 20 makes 33, padding 7 bytes of 6 makes 40.
            const size_t padded = (fragment.size() + 20) / 8 * 8 + 8;
            ASSERT_EQ(out.size(), 5 + padded) << what_f(c);
            EXPECT_EQ(sslBytesT(out.begin(), out.begin() + 5),
                      (sslBytesT{SSL_CT_APPLICATION_DATA, 3, minor_f(*server), 0, static_cast<uint8_t>(padded)}))
                << what_f(c);
            const sslBytesT cipher(out.begin() + 5, out.end());
            const sslBytesT plain = sslEvpCbc_f(cipherName_f(*server), false, key, iv, cipher);
            iv.assign(cipher.end() - 8, cipher.end());
            const uint8_t p = plain.back();
            EXPECT_EQ(sslBytesT(plain.end() - p - 1, plain.end()), sslBytesT(p + 1u, p)) << what_f(c);
            EXPECT_EQ(sslBytesT(plain.begin(), plain.begin() + static_cast<long>(fragment.size())), fragment);
            EXPECT_EQ(encoTestHex(sslBytesT(plain.begin() + static_cast<long>(fragment.size()),
                                            plain.begin() + static_cast<long>(fragment.size() + 20))),
                      encoTestHex(sslEvpRecordMac_f(tls, sslField_f(server->serverMacSecret, 20), sequence,
                                                    SSL_CT_APPLICATION_DATA, fragment)))
                << what_f(c) << " record " << sequence;
            // The client, decoding with the server's keys, gets the record back.
            sslBytesT opened;
            ASSERT_EQ(Job(clientChannel, false, out, SSL_JOB_RECORD, &opened), ENCO_EVENT_DECODE_DONE) << what_f(c);
            EXPECT_EQ(opened, record) << what_f(c);
        }
        // And the other way: the client's records open at the server.
        const sslBytesT record = Record(SSL_CT_HANDSHAKE, minor_f(*client), sslBytesT(1400, 0x5a));
        sslBytesT sealed, opened;
        ASSERT_EQ(Job(clientChannel, true, record, SSL_JOB_RECORD, &sealed), ENCO_EVENT_ENCODE_DONE);
        ASSERT_EQ(Job(serverChannel, false, sealed, SSL_JOB_RECORD, &opened), ENCO_EVENT_DECODE_DONE) << what_f(c);
        EXPECT_EQ(opened, record) << what_f(c);
    }
    EXPECT_EQ(encoSslCounters_g.appDataEncoded, 3u * std::size(SUITE_CASES));
    EXPECT_EQ(encoSslCounters_g.appDataDecoded, 3u * std::size(SUITE_CASES));
    EXPECT_EQ(encoSslCounters_g.ccsGood, 4u * std::size(SUITE_CASES));
}

TEST_F(encoSslRecordTest, ANewMasterSecretReKeysEachDirectionAtItsChange)
{
    Pair({SSL_VERSION_TLS1, SSL_RSA_WITH_3DES_EDE_CBC_SHA});
    const sslBytesT record = Record(SSL_CT_APPLICATION_DATA, 1, sslBytesT(100, 0x42));
    sslBytesT sealed, opened;
    ASSERT_EQ(Job(serverChannel, true, record, SSL_JOB_RECORD, &sealed), ENCO_EVENT_ENCODE_DONE);
    ASSERT_EQ(Job(clientChannel, false, sealed, SSL_JOB_RECORD, &opened), ENCO_EVENT_DECODE_DONE);
    // A second handshake: both ends have a new master secret; the server's
    // encode direction changes first, the client's decode direction after.
    for (sslConnT *conn : {server, client}) {
        std::memset(conn->masterSecret, 0x99, sizeof conn->masterSecret);
        conn->keyBlockReady = 0;
    }
    ASSERT_EQ(CipherChange(serverChannel, 0), ENCO_EVENT_RESET_ENCODE_DONE);
    ASSERT_EQ(Job(serverChannel, true, record, SSL_JOB_RECORD, &sealed), ENCO_EVENT_ENCODE_DONE);
    // Under the old keys the client cannot open it; under the new ones it
    // can, as the first record of the new keys.
    EXPECT_EQ(Job(clientChannel, false, sealed, SSL_JOB_RECORD), ENCO_EVENT_DECODE_FAILED);
    ASSERT_EQ(CipherChange(clientChannel, 1), ENCO_EVENT_RESET_DECODE_DONE);
    ASSERT_EQ(Job(clientChannel, false, sealed, SSL_JOB_RECORD, &opened), ENCO_EVENT_DECODE_DONE);
    EXPECT_EQ(opened, record);
    // The new key block is what libcrypto opens the record with.
    const sslBytesT plain = sslEvpCbc_f("DES-EDE3-CBC", false, sslField_f(server->serverWriteKey, 24),
                                        sslField_f(server->serverIv, 8), sslBytesT(sealed.begin() + 5, sealed.end()));
    EXPECT_EQ(sslBytesT(plain.begin(), plain.begin() + 100), sslBytesT(100, 0x42));
    EXPECT_EQ(encoSslCounters_g.genKeyMaterialGood, 4u) << "two connections, two key blocks each";
}

TEST_F(encoSslRecordTest, TheProcessIsThereOnlyWithItsSubProcesses)
{
    EXPECT_EQ(encoProcessAvailable(ENCO_PROCESS_SSL), 1u);
    EXPECT_EQ(encoSslCounters_g.initialised, 1u);
    const uint32_t hmac = encoProcessTable_g[ENCO_PROCESS_HMAC];
    encoProcessTable_g[ENCO_PROCESS_HMAC] = 0;
    encoSslInit();
    encoProcessTable_g[ENCO_PROCESS_HMAC] = hmac;
    EXPECT_EQ(encoProcessAvailable(ENCO_PROCESS_SSL), 0u);
    EXPECT_EQ(encoSslCounters_g.initNoResources, 1u);
    EXPECT_EQ(Attach(Conn(SSL_VERSION_TLS1, SSL_RSA_WITH_3DES_EDE_CBC_SHA, true)), 0u);
    // With RSA gone but Diffie-Hellman there it stays.
    const uint32_t rsa = encoProcessTable_g[ENCO_PROCESS_RSA];
    encoProcessTable_g[ENCO_PROCESS_RSA] = 0;
    encoSslInit();
    encoProcessTable_g[ENCO_PROCESS_RSA] = rsa;
    EXPECT_EQ(encoProcessAvailable(ENCO_PROCESS_SSL), 1u);
}

TEST_F(encoSslRecordTest, BadPaddingAndBadMacFailAlikeAfterTheMacIsComputed)
{
    struct caseT {
        const char *what;
        uint8_t version;
        sslBytesT padding;  // empty: the right padding
        bool breakMac;
        uint32_t event;
        uint32_t encoSslCountersT::*counter;  // counted once
    };
    const caseT cases[] = {
        {"good", SSL_VERSION_TLS1, {}, false, ENCO_EVENT_DECODE_DONE, &encoSslCountersT::appDataDecoded},
        {"MAC wrong", SSL_VERSION_TLS1, {}, true, ENCO_EVENT_DECODE_FAILED, &encoSslCountersT::appDataHmacDecFail},
        {"TLS padding bytes unequal", SSL_VERSION_TLS1, {7, 7, 7, 7, 7, 7, 6, 7}, false, ENCO_EVENT_DECODE_FAILED,
         &encoSslCountersT::appDataDesDecFail},
        {"padding and MAC wrong", SSL_VERSION_TLS1, {7, 7, 7, 7, 7, 7, 6, 7}, true, ENCO_EVENT_DECODE_FAILED,
         &encoSslCountersT::appDataDesDecFail},
        {"SSL 3.0 takes any padding bytes", SSL_VERSION_SSL3, {7, 7, 7, 7, 7, 7, 6, 7}, false, ENCO_EVENT_DECODE_DONE,
         &encoSslCountersT::appDataDecoded},
        {"SSL 3.0 padding of a block or more", SSL_VERSION_SSL3, sslBytesT(16, 15), false, ENCO_EVENT_DECODE_FAILED,
         &encoSslCountersT::appDataDesDecFail},
    };
    for (const caseT &c : cases) {
        Pair({c.version, SSL_RSA_WITH_3DES_EDE_CBC_SHA});
        // 20 bytes of data and 20 of MAC: padding of 8 or 16 bytes.
        const sslBytesT fragment(20, 0x33);
        const sslBytesT padding = c.padding.empty() ? sslBytesT(8, 7) : c.padding;
        sslBytesT changed = fragment;
        changed[0] ^= 1;
        const sslBytesT record = ClientRecord(c.breakMac ? changed : fragment, fragment, padding);
        const encoSslCountersT before = encoSslCounters_g;
        const uint32_t macsBefore = encoHmacCounters_g.goodHashSHA;
        sslBytesT opened;
        EXPECT_EQ(Job(serverChannel, false, record, SSL_JOB_RECORD, &opened), c.event) << c.what;
        EXPECT_EQ(encoSslCounters_g.*c.counter, before.*c.counter + 1) << c.what;
        EXPECT_EQ(encoSslCounters_g.appDataDesDecFail + encoSslCounters_g.appDataHmacDecFail +
                      encoSslCounters_g.appDataDecoded,
                  before.appDataDesDecFail + before.appDataHmacDecFail + before.appDataDecoded + 1)
            << c.what << ": one counter only";
        EXPECT_EQ(encoHmacCounters_g.goodHashSHA, macsBefore + 1) << c.what << ": the MAC is computed";
        if (c.event == ENCO_EVENT_DECODE_DONE) {
            EXPECT_EQ(opened, Record(SSL_CT_APPLICATION_DATA, minor_f(*client), fragment)) << c.what;
        }
    }
}

TEST_F(encoSslRecordTest, RecordsThatCannotHoldTheirPaddingOrBlocksFail)
{
    Pair({SSL_VERSION_TLS1, SSL_RSA_WITH_3DES_EDE_CBC_SHA});
    const sslBytesT key = sslField_f(client->clientWriteKey, 24);
    sslBytesT iv = sslField_f(client->clientIv, 8);
    // Sixteen decrypted bytes whose last says 200 bytes of padding.
    sslBytesT plain(16, 200);
    sslBytesT cipher = sslEvpCbc_f("DES-EDE3-CBC", true, key, iv, plain);
    EXPECT_EQ(Job(serverChannel, false, Record(SSL_CT_APPLICATION_DATA, 1, cipher), SSL_JOB_RECORD),
              ENCO_EVENT_DECODE_FAILED);
    EXPECT_EQ(encoSslCounters_g.appDataDesDecFail, 1u);
    // A ciphertext that is not whole blocks, and a record of its header only.
    EXPECT_EQ(Job(serverChannel, false, Record(SSL_CT_APPLICATION_DATA, 1, sslBytesT(21, 1)), SSL_JOB_RECORD),
              ENCO_EVENT_DECODE_FAILED);
    EXPECT_EQ(Job(serverChannel, false, Record(SSL_CT_APPLICATION_DATA, 1, {}), SSL_JOB_RECORD),
              ENCO_EVENT_DECODE_FAILED);
    EXPECT_EQ(Job(serverChannel, false, {SSL_CT_APPLICATION_DATA, 3}, SSL_JOB_RECORD), ENCO_EVENT_DECODE_FAILED);
    EXPECT_EQ(encoSslCounters_g.appDataDesDecFail, 4u);
    EXPECT_EQ(encoSslCounters_g.appDataDecoded, 0u);
}

TEST_F(encoSslRecordTest, JobsOfDeadRecordsAndUnknownKindsFail)
{
    sslConnT *conn = Conn(SSL_VERSION_TLS1, SSL_RSA_WITH_3DES_EDE_CBC_SHA, true);
    const uint32_t channel = Open(conn);
    EXPECT_EQ(Job(channel, true, {1, 2, 3}, 1), ENCO_EVENT_ENCODE_FAILED);
    EXPECT_EQ(Job(channel, true, {1, 2, 3}, 2), ENCO_EVENT_ENCODE_FAILED);
    EXPECT_EQ(Job(channel, true, {1, 2, 3}, 8), ENCO_EVENT_ENCODE_FAILED);
    EXPECT_EQ(encoSslCounters_g.unknownJob, 2u);
    conn->magic = 0;
    EXPECT_EQ(Job(channel, true, Record(SSL_CT_APPLICATION_DATA, 1, {1}), SSL_JOB_RECORD), ENCO_EVENT_ENCODE_FAILED);
    EXPECT_EQ(encoSslCounters_g.doJobNoConnection, 1u);
    // A channel is refused for a record that is not live.
    EXPECT_EQ(Attach(conn), 0u);
    EXPECT_EQ(encoSslCounters_g.configNoConnection, 1u);
    conn->magic = SSL_CONN_MAGIC;
}

TEST_F(encoSslRecordTest, ChannelEndClearsTheSecretsAndShowsTheDirections)
{
    sslConnT *conn = Conn(SSL_VERSION_TLS1, SSL_RSA_WITH_3DES_EDE_CBC_SHA, true);
    const uint32_t channel = Open(conn);
    conn->flags = SSL_FLAG_WRITE_CIPHER_ON;
    constexpr uint32_t SHOW_HANDLE = 9;
    utlPrintCaptureSet(true);
    utlPrintCaptureTake(SHOW_HANDLE);
    encoChannelShow(SHOW_HANDLE, channel);
    encoProcessOps_g[ENCO_PROCESS_SSL]->countersShow(SHOW_HANDLE);
    const std::string shown = utlPrintCaptureTake(SHOW_HANDLE);
    utlPrintCaptureSet(false);
    EXPECT_NE(shown.find("    Encode State......OPEN\r\n    Decode State......CLOSED\r\n    Hardware..........N/A\r\n"),
              std::string::npos)
        << shown;
    for (const char *line : {"ENCO Process SSL Counters", "Application Data", "Handshake", "ccsGood", "processCVFail"})
        EXPECT_NE(shown.find(line), std::string::npos) << line << "\n" << shown;

    ASSERT_EQ(encoChannelDetach(channel), 1u);
    Run();
    EXPECT_EQ(encoSslCounters_g.destroyGood, 1u);
    const auto zero = [](const uint8_t *from, const uint8_t *to) {
        return std::all_of(from, to, [](uint8_t byte) { return byte == 0; });
    };
    EXPECT_TRUE(zero(conn->preMasterSecret, conn->clientRandom)) << "pre-master and master secrets";
    EXPECT_TRUE(zero(&conn->keyBlockReady, conn->writeSequence + 8)) << "key block and sequence numbers";
    EXPECT_EQ(conn->desConfig, nullptr);
    EXPECT_EQ(conn->hmacConfig, nullptr);
    FreeHanded();
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeAtStart);
}

}  // namespace
