// The SSL process's key derivation against libcrypto: the TLS 1.0 PRF
// against its TLS1-PRF KDF, the master secret and the key block of every
// suite in both versions (split into MAC secrets, keys and IVs, DES40's
// export keys finished) against the same derivation made on libcrypto's
// PRF and digests.
#include "encossl_unit.h"

namespace {

TEST(encoSslPrf, AgreesWithLibcryptoForOddEvenAndEmptySecrets)
{
    struct caseT {
        size_t secretLength;  // odd: the halves share the middle byte
        const char *label;
        size_t seedLength;
        size_t outputLength;  // not a multiple of 16 or 20: the last block cut
    };
    const caseT cases[] = {
        {48, "master secret", 64, 48}, {47, "key expansion", 64, 104}, {5, "client write key", 64, 8},
        {0, "IV block", 64, 16},       {1, "x", 0, 1},                  {128, "long", 50, 333},
    };
    std::mt19937 random(7);
    for (const caseT &c : cases) {
        sslBytesT secret(c.secretLength), seed(c.seedLength);
        for (uint8_t &byte : secret)
            byte = static_cast<uint8_t>(random());
        for (uint8_t &byte : seed)
            byte = static_cast<uint8_t>(random());
        const sslBytesT label = sslText_f(c.label);
        sslBytesT out(c.outputLength, 0xEE);
        ASSERT_EQ(encoTlsPrf(secret.data(), static_cast<uint32_t>(secret.size()), label.data(),
                             static_cast<uint32_t>(label.size()), seed.data(), static_cast<uint32_t>(seed.size()),
                             out.data(), static_cast<uint32_t>(out.size())),
                  1u);
        EXPECT_EQ(encoTestHex(out), encoTestHex(sslEvpPrf_f(secret, c.label, seed, c.outputLength)))
            << "secret " << c.secretLength << " output " << c.outputLength;
    }
    // A label and seed beyond the work buffer, or a secret whose halves
    // pass one HMAC block, are refused with nothing written.
    uint8_t big[200] = {}, out[4] = {1, 2, 3, 4};
    EXPECT_EQ(encoTlsPrf(big, 16, big, 100, big, 29, out, sizeof out), 0u);
    EXPECT_EQ(encoTlsPrf(big, 130, big, 4, big, 4, out, sizeof out), 0u);
    EXPECT_EQ(out[0], 1);
}

// What a connection's key material must be, made on libcrypto.
struct expectedKeysT {
    sslBytesT master, clientMac, serverMac, clientKey, serverKey, clientIv, serverIv;
};

expectedKeysT expectedKeys_f(const sslConnT &conn)
{
    const bool tls = conn.version == SSL_VERSION_TLS1;
    const sslBytesT cr = sslField_f(conn.clientRandom, 32), sr = sslField_f(conn.serverRandom, 32);
    const sslBytesT pre = sslField_f(conn.preMasterSecret, 48);
    expectedKeysT keys;
    keys.master = tls ? sslEvpPrf_f(pre, "master secret", sslCat_f({cr, sr}), 48) : sslEvpSsl3_f(pre, cr, sr, 48);
    const sslCipherParamsT &params = conn.cipherParams;
    const size_t mac = params.mac == SSL_MAC_SHA1 ? 20 : 16;
    const size_t key = params.bulkCipher == SSL_BULK_3DES ? 24
                       : params.bulkCipher == SSL_BULK_DES ? 8
                       : params.bulkCipher == SSL_BULK_DES40 ? 5
                                                             : 0;
    const size_t iv = key == 0 ? 0 : 8;
    const size_t length = 2 * (mac + key + iv);
    const sslBytesT block = tls ? sslEvpPrf_f(keys.master, "key expansion", sslCat_f({sr, cr}), length)
                                : sslEvpSsl3_f(keys.master, sr, cr, length);
    size_t at = 0;
    const auto take = [&](size_t n) {
        sslBytesT part(block.begin() + static_cast<long>(at), block.begin() + static_cast<long>(at + n));
        at += n;
        return part;
    };
    keys.clientMac = take(mac);
    keys.serverMac = take(mac);
    keys.clientKey = take(key);
    keys.serverKey = take(key);
    keys.clientIv = take(iv);
    keys.serverIv = take(iv);
    if (params.bulkCipher == SSL_BULK_DES40) {
        if (tls) {
            keys.clientKey = sslEvpPrf_f(keys.clientKey, "client write key", sslCat_f({cr, sr}), 8);
            keys.serverKey = sslEvpPrf_f(keys.serverKey, "server write key", sslCat_f({cr, sr}), 8);
            const sslBytesT ivs = sslEvpPrf_f({}, "IV block", sslCat_f({cr, sr}), 16);
            keys.clientIv.assign(ivs.begin(), ivs.begin() + 8);
            keys.serverIv.assign(ivs.begin() + 8, ivs.end());
        } else {
            keys.clientKey = sslEvpDigest_f(EVP_md5(), {keys.clientKey, cr, sr});
            keys.serverKey = sslEvpDigest_f(EVP_md5(), {keys.serverKey, sr, cr});
            keys.clientIv = sslEvpDigest_f(EVP_md5(), {cr, sr});
            keys.serverIv = sslEvpDigest_f(EVP_md5(), {sr, cr});
            for (sslBytesT *part : {&keys.clientKey, &keys.serverKey, &keys.clientIv, &keys.serverIv})
                part->resize(8);
        }
    }
    return keys;
}

TEST(encoSslKeys, MasterSecretAndKeyBlockOfEverySuiteInBothVersions)
{
    const uint32_t suites[] = {SSL_RSA_WITH_3DES_EDE_CBC_SHA, SSL_RSA_WITH_DES_CBC_SHA,
                               SSL_RSA_EXPORT_WITH_DES40_CBC_SHA, SSL_RSA_WITH_NULL_SHA};
    uint32_t seed = 1;
    for (const uint8_t version : {SSL_VERSION_TLS1, SSL_VERSION_SSL3}) {
        for (const uint32_t suite : suites) {
            auto conn = std::make_unique<sslConnT>();
            std::memset(conn.get(), 0, sizeof *conn);
            conn->version = version;
            conn->cipherParams = sslParamsOf_f(suite);
            std::mt19937 random(seed++);
            for (uint8_t &byte : conn->clientRandom)
                byte = static_cast<uint8_t>(random());
            for (uint8_t &byte : conn->serverRandom)
                byte = static_cast<uint8_t>(random());
            for (uint8_t &byte : conn->preMasterSecret)
                byte = static_cast<uint8_t>(random());
            conn->keyBlockReady = 1;
            const std::string what = std::string(version == SSL_VERSION_TLS1 ? "TLS 1.0" : "SSL 3.0") + " suite " +
                                     std::to_string(suite);
            const expectedKeysT keys = expectedKeys_f(*conn);

            ASSERT_EQ(encoSslMasterSecret(conn.get()), 1u) << what;
            EXPECT_EQ(conn->keyBlockReady, 0) << what << ": a new master secret makes the key block stale";
            EXPECT_EQ(encoTestHex(sslField_f(conn->masterSecret, 48)), encoTestHex(keys.master)) << what;
            ASSERT_EQ(encoSslKeyExpansion(conn.get()), 1u) << what;
            EXPECT_EQ(conn->keyBlockReady, 1) << what;
            const auto field = [](const uint8_t *bytes, const sslBytesT &like) {
                return encoTestHex(sslField_f(bytes, like.size()));
            };
            EXPECT_EQ(field(conn->clientMacSecret, keys.clientMac), encoTestHex(keys.clientMac)) << what;
            EXPECT_EQ(field(conn->serverMacSecret, keys.serverMac), encoTestHex(keys.serverMac)) << what;
            EXPECT_EQ(field(conn->clientWriteKey, keys.clientKey), encoTestHex(keys.clientKey)) << what;
            EXPECT_EQ(field(conn->serverWriteKey, keys.serverKey), encoTestHex(keys.serverKey)) << what;
            EXPECT_EQ(field(conn->clientIv, keys.clientIv), encoTestHex(keys.clientIv)) << what;
            EXPECT_EQ(field(conn->serverIv, keys.serverIv), encoTestHex(keys.serverIv)) << what;
            // Nothing of a shorter key is left over in its 24-byte slot.
            EXPECT_EQ(sslField_f(conn->clientWriteKey + keys.clientKey.size(), 24 - keys.clientKey.size()),
                      sslBytesT(24 - keys.clientKey.size(), 0))
                << what;
        }
    }
    auto unknown = std::make_unique<sslConnT>();
    std::memset(unknown.get(), 0, sizeof *unknown);
    EXPECT_EQ(encoSslMasterSecret(unknown.get()), 0u) << "no version yet";
}

}  // namespace
