// The SSL process's RSA jobs against libcrypto's RSA: a server's own key
// pair opens the pre-master secret a client encrypted (and, for ciphertext
// that does not open to 48 bytes, goes on with a random one); a client
// encrypts its pre-master secret to the certificate's key or to a
// SERVER KEY EXCHANGE's temporary key whose signature it checked; both ends
// of CERTIFICATE VERIFY sign and check exactly the 36-byte hash.
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include "encorsa.h"
#include "encossl_unit.h"
#include "mono.h"
#include "pkix509.h"
#include "tcp.h"

namespace {

using pkeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

void words_f(const EVP_PKEY *pkey, const char *name, uint32_t *words, uint32_t *count)
{
    BIGNUM *number = nullptr;
    ASSERT_EQ(EVP_PKEY_get_bn_param(pkey, name, &number), 1) << name;
    sslBytesT bytes(static_cast<size_t>(BN_num_bytes(number)));
    BN_bn2bin(number, bytes.data());
    BN_free(number);
    *count = static_cast<uint32_t>((bytes.size() + 3) / 4);
    for (uint32_t word = 0; word < *count; ++word) {
        uint32_t value = 0;
        for (uint32_t byte = 0; byte < 4; ++byte) {
            const size_t at = bytes.size() - 1 - (4 * word + byte);
            if (4 * word + byte < bytes.size())
                value |= static_cast<uint32_t>(bytes[at]) << (8 * byte);
        }
        words[word] = value;
    }
}

// The key store's body of a libcrypto key pair.
encoKeyRsaBodyT body_f(const EVP_PKEY *pkey)
{
    encoKeyRsaBodyT key{};
    words_f(pkey, OSSL_PKEY_PARAM_RSA_N, key.n, &key.nCount);
    words_f(pkey, OSSL_PKEY_PARAM_RSA_E, key.e, &key.eCount);
    words_f(pkey, OSSL_PKEY_PARAM_RSA_D, key.d, &key.dCount);
    words_f(pkey, OSSL_PKEY_PARAM_RSA_FACTOR1, key.p, &key.pCount);
    words_f(pkey, OSSL_PKEY_PARAM_RSA_FACTOR2, key.q, &key.qCount);
    words_f(pkey, OSSL_PKEY_PARAM_RSA_EXPONENT1, key.dp, &key.dpCount);
    words_f(pkey, OSSL_PKEY_PARAM_RSA_EXPONENT2, key.dq, &key.dqCount);
    words_f(pkey, OSSL_PKEY_PARAM_RSA_COEFFICIENT1, key.qinv, &key.qinvCount);
    return key;
}

// A self-signed certificate of the key, DER.
sslBytesT certificate_f(EVP_PKEY *pkey)
{
    X509 *cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 7);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_NAME *name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("peer"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509_set_pubkey(cert, pkey);
    X509_sign(cert, pkey, EVP_sha1());
    unsigned char *der = nullptr;
    const int length = i2d_X509(cert, &der);
    sslBytesT out(der, der + length);
    OPENSSL_free(der);
    X509_free(cert);
    return out;
}

// libcrypto's PKCS #1 v1.5 operations: public encryption, private
// decryption, signing a raw block (type 1) and opening a signature.
sslBytesT pkeyCall_f(EVP_PKEY *pkey, int (*init)(EVP_PKEY_CTX *),
                     int (*run)(EVP_PKEY_CTX *, unsigned char *, size_t *, const unsigned char *, size_t),
                     const sslBytesT &in)
{
    EVP_PKEY_CTX *context = EVP_PKEY_CTX_new(pkey, nullptr);
    EXPECT_EQ(init(context), 1);
    EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_PADDING);
    size_t length = 0;
    sslBytesT out;
    if (run(context, nullptr, &length, in.data(), in.size()) == 1) {
        out.resize(length);
        if (run(context, out.data(), &length, in.data(), in.size()) == 1)
            out.resize(length);
        else
            out.clear();
    }
    EVP_PKEY_CTX_free(context);
    return out;
}
sslBytesT encrypt_f(EVP_PKEY *pkey, const sslBytesT &in)
{
    return pkeyCall_f(pkey, EVP_PKEY_encrypt_init, EVP_PKEY_encrypt, in);
}
sslBytesT decrypt_f(EVP_PKEY *pkey, const sslBytesT &in)
{
    return pkeyCall_f(pkey, EVP_PKEY_decrypt_init, EVP_PKEY_decrypt, in);
}
sslBytesT sign_f(EVP_PKEY *pkey, const sslBytesT &in)
{
    return pkeyCall_f(pkey, EVP_PKEY_sign_init, EVP_PKEY_sign, in);
}
sslBytesT open_f(EVP_PKEY *pkey, const sslBytesT &in)
{
    return pkeyCall_f(pkey, EVP_PKEY_verify_recover_init, EVP_PKEY_verify_recover, in);
}

// What a job without input is handed.
const sslBytesT NO_INPUT(8, 0);

sslBytesT prefixed_f(const sslBytesT &in)
{
    return sslCat_f({{static_cast<uint8_t>(in.size() >> 8), static_cast<uint8_t>(in.size())}, in});
}

sslBytesT number_f(const EVP_PKEY *pkey, const char *name)
{
    BIGNUM *number = nullptr;
    EVP_PKEY_get_bn_param(pkey, name, &number);
    sslBytesT bytes(static_cast<size_t>(BN_num_bytes(number)));
    BN_bn2bin(number, bytes.data());
    BN_free(number);
    return bytes;
}

class encoSslRsaTest : public encoSslTest {
protected:
    static void SetUpTestSuite()
    {
        own_ = EVP_RSA_gen(1024);
        peer_ = EVP_RSA_gen(1024);
        temporary_ = EVP_RSA_gen(512);
    }
    static void TearDownTestSuite()
    {
        EVP_PKEY_free(own_);
        EVP_PKEY_free(peer_);
        EVP_PKEY_free(temporary_);
    }

    void SetUp() override
    {
        encoSslTest::SetUp();
        pkiX509Init();
        keyBuffer_ = encoPacketGet(0);
        const encoKeyRsaBodyT key = body_f(own_);
        std::memcpy(keyBuffer_->data, &key, sizeof key);
        keyBuffer_->length = sizeof key;
        share_.context = keyBuffer_;
        share_.references = 1;
        tcb_.sslShare = &share_;
        freeAtStart = monoAppBufferFreeCountGet();
    }

    void TearDown() override
    {
        encoSslTest::TearDown();
        ReleasePeers();
        encoPacketChainFree(keyBuffer_);
    }

    // Gives back the records' certificates and temporary keys.
    void ReleasePeers()
    {
        for (sslConnT *conn : opened_) {
            encoPacketChainFree(conn->peerCertificate);
            encoPacketChainFree(conn->engineKeyBuffer);
            conn->peerCertificate = conn->engineKeyBuffer = nullptr;
        }
    }

    // A record on the test's TCB (whose key pair is `own`), with the peer's
    // certificate, its channel attached.
    sslConnT *Peer(uint8_t version, bool server, uint32_t seed = 3)
    {
        sslConnT *conn = Conn(version, SSL_RSA_WITH_3DES_EDE_CBC_SHA, server, seed);
        conn->tcb = &tcb_;
        const sslBytesT der = certificate_f(peer_);
        conn->peerCertificate = encoPacketGet(0);
        std::memcpy(conn->peerCertificate->data, der.data(), der.size());
        conn->peerCertificate->length = static_cast<uint16_t>(der.size());
        conn->peerCertificate->totalLength = conn->peerCertificate->length;
        utlMd5Init(&conn->md5Hash);
        utlSha1Init(&conn->sha1Hash);
        const sslBytesT messages(300, 0x16);
        utlMd5Update(&conn->md5Hash, messages.data(), static_cast<uint32_t>(messages.size()));
        utlSha1Update(&conn->sha1Hash, messages.data(), static_cast<uint32_t>(messages.size()));
        channel = Attach(conn);
        EXPECT_NE(channel, 0u);
        opened_.push_back(conn);
        return conn;
    }

    // The CERTIFICATE VERIFY hash over the 300 message bytes of Peer().
    static sslBytesT VerifyHash(const sslConnT &conn)
    {
        const sslBytesT messages(300, 0x16);
        if (conn.version == SSL_VERSION_TLS1)
            return sslCat_f({sslEvpDigest_f(EVP_md5(), {messages}), sslEvpDigest_f(EVP_sha1(), {messages})});
        const sslBytesT master = sslField_f(conn.masterSecret, 48);
        const sslBytesT md5 = sslEvpDigest_f(
            EVP_md5(), {master, sslBytesT(48, 0x5c),
                        sslEvpDigest_f(EVP_md5(), {messages, master, sslBytesT(48, 0x36)})});
        const sslBytesT sha = sslEvpDigest_f(
            EVP_sha1(), {master, sslBytesT(40, 0x5c),
                         sslEvpDigest_f(EVP_sha1(), {messages, master, sslBytesT(40, 0x36)})});
        return sslCat_f({md5, sha});
    }

    static EVP_PKEY *own_;
    static EVP_PKEY *peer_;
    static EVP_PKEY *temporary_;
    uint32_t channel = 0;

private:
    encoPacketT *keyBuffer_ = nullptr;
    tcpSslShareT share_{};
    tcpTcbT tcb_{};
    std::vector<sslConnT *> opened_;
};
EVP_PKEY *encoSslRsaTest::own_ = nullptr;
EVP_PKEY *encoSslRsaTest::peer_ = nullptr;
EVP_PKEY *encoSslRsaTest::temporary_ = nullptr;

TEST_F(encoSslRsaTest, ServerOpensThePreMasterSecretOrGoesOnWithARandomOne)
{
    const sslBytesT secret = sslCat_f({{3, 1}, sslBytesT(46, 0xA5)});
    struct caseT {
        const char *what;
        uint8_t version;
        sslBytesT body;
        bool opens;  // the secret is the client's
    };
    const sslBytesT cipher = encrypt_f(own_, secret);
    const sslBytesT short47 = encrypt_f(own_, sslBytesT(secret.begin(), secret.end() - 1));
    sslBytesT flipped = cipher;
    flipped[60] ^= 0x10;
    const caseT cases[] = {
        {"TLS 1.0 with its length", SSL_VERSION_TLS1, prefixed_f(cipher), true},
        {"SSL 3.0 bare", SSL_VERSION_SSL3, cipher, true},
        {"TLS 1.0 without the length", SSL_VERSION_TLS1, cipher, true},
        {"47 bytes inside", SSL_VERSION_TLS1, prefixed_f(short47), false},
        {"a flipped ciphertext byte", SSL_VERSION_TLS1, prefixed_f(flipped), false},
        {"too long for the key", SSL_VERSION_TLS1, sslCat_f({cipher, cipher}), false},
    };
    sslBytesT lastRandom;
    for (const caseT &c : cases) {
        sslConnT *conn = Peer(c.version, true);
        const encoSslCountersT before = encoSslCounters_g;
        const uint32_t free = monoAppBufferFreeCountGet();
        // Every one of them succeeds: what was wrong shows only at FINISHED.
        ASSERT_EQ(Job(channel, true, c.body, SSL_JOB_PROCESS_CKE), ENCO_EVENT_ENCODE_DONE) << c.what;
        const sslBytesT got = sslField_f(conn->preMasterSecret, 48);
        const sslBytesT cr = sslField_f(conn->clientRandom, 32), sr = sslField_f(conn->serverRandom, 32);
        const sslBytesT master = c.version == SSL_VERSION_TLS1
                                     ? sslEvpPrf_f(got, "master secret", sslCat_f({cr, sr}), 48)
                                     : sslEvpSsl3_f(got, cr, sr, 48);
        EXPECT_EQ(sslField_f(conn->masterSecret, 48), master) << c.what << ": the master secret follows";
        EXPECT_EQ(conn->keyBlockReady, 0) << c.what;
        EXPECT_EQ(monoAppBufferFreeCountGet(), free) << c.what;
        if (c.opens) {
            EXPECT_EQ(got, secret) << c.what;
            EXPECT_EQ(encoSslCounters_g.processCKEGood, before.processCKEGood + 1) << c.what;
        } else {
            EXPECT_NE(got, secret) << c.what;
            EXPECT_NE(sslBytesT(got.begin(), got.begin() + 47), sslBytesT(secret.begin(), secret.end() - 1)) << c.what;
            EXPECT_NE(got, lastRandom) << c.what << ": a fresh secret each time";
            lastRandom = got;
            EXPECT_EQ(encoSslCounters_g.procsCKERSADecFail, before.procsCKERSADecFail + 1) << c.what;
        }
    }
}

TEST_F(encoSslRsaTest, ServerWithoutAKeyPairFailsTheKeyExchange)
{
    sslConnT *conn = Peer(SSL_VERSION_TLS1, true);
    conn->tcb = nullptr;
    EXPECT_EQ(Job(channel, true, prefixed_f(encrypt_f(own_, sslBytesT(48, 1))), SSL_JOB_PROCESS_CKE),
              ENCO_EVENT_ENCODE_FAILED);
    EXPECT_EQ(encoSslCounters_g.processCKENoKey, 1u);
    EXPECT_EQ(Job(channel, true, NO_INPUT, SSL_JOB_GENERATE_CV), ENCO_EVENT_ENCODE_FAILED);
    EXPECT_EQ(encoSslCounters_g.genCVNoKey, 1u);
    // Jobs of a suite that is not a block cipher's run nothing.
    conn->cipherParams.cipherType = 0;
    EXPECT_EQ(Job(channel, true, NO_INPUT, SSL_JOB_GENERATE_CKE), ENCO_EVENT_ENCODE_FAILED);
    EXPECT_EQ(encoSslCounters_g.genCKENoKey, 0u);
}

TEST_F(encoSslRsaTest, ClientEncryptsToTheCertificateOrToTheCheckedTemporaryKey)
{
    // To the certificate's key: the two versions differ by the length only.
    for (const uint8_t version : {SSL_VERSION_TLS1, SSL_VERSION_SSL3}) {
        sslConnT *conn = Peer(version, false);
        sslBytesT body;
        ASSERT_EQ(Job(channel, true, NO_INPUT, SSL_JOB_GENERATE_CKE, &body), ENCO_EVENT_ENCODE_DONE);
        ASSERT_EQ(body.size(), version == SSL_VERSION_TLS1 ? 130u : 128u);
        if (version == SSL_VERSION_TLS1) {
            EXPECT_EQ(body[0], 0);
            EXPECT_EQ(body[1], 128);
            body.erase(body.begin(), body.begin() + 2);
        }
        EXPECT_EQ(decrypt_f(peer_, body), sslField_f(conn->preMasterSecret, 48));
        EXPECT_EQ(conn->keyBlockReady, 0);
    }
    EXPECT_EQ(encoSslCounters_g.genCKEGood, 2u);
    EXPECT_EQ(encoSslCounters_g.genMasterSecrtGood, 2u);

    // A SERVER KEY EXCHANGE signed by the certificate's key: its signature
    // must open to exactly the two hashes.
    const sslBytesT modulus = sslCat_f({{0}, number_f(temporary_, OSSL_PKEY_PARAM_RSA_N)});
    const sslBytesT exponent = number_f(temporary_, OSSL_PKEY_PARAM_RSA_E);
    const sslBytesT params = sslCat_f({prefixed_f(modulus), prefixed_f(exponent)});
    struct caseT {
        const char *what;
        sslBytesT signedTail;  // after the hashes
        bool params;           // hash the right parameters
        uint32_t event;
    };
    const caseT cases[] = {
        {"the hashes", {}, true, ENCO_EVENT_ENCODE_DONE},
        {"the hashes and a byte more", {0}, true, ENCO_EVENT_ENCODE_FAILED},
        {"hashes of other parameters", {}, false, ENCO_EVENT_ENCODE_FAILED},
    };
    for (const caseT &c : cases) {
        sslConnT *conn = Peer(SSL_VERSION_TLS1, false, 9);
        const sslBytesT cr = sslField_f(conn->clientRandom, 32), sr = sslField_f(conn->serverRandom, 32);
        const sslBytesT hashed = c.params ? params : sslCat_f({params, {1}});
        const sslBytesT hashes = sslCat_f({sslEvpDigest_f(EVP_md5(), {cr, sr, hashed}),
                                           sslEvpDigest_f(EVP_sha1(), {cr, sr, hashed}), c.signedTail});
        const sslBytesT body = sslCat_f({params, prefixed_f(sign_f(peer_, hashes))});
        EXPECT_EQ(Job(channel, true, body, SSL_JOB_PROCESS_SKE), c.event) << c.what;
        EXPECT_EQ(conn->engineKeyBuffer != nullptr, c.event == ENCO_EVENT_ENCODE_DONE) << c.what;
        if (c.event != ENCO_EVENT_ENCODE_DONE)
            continue;
        // The pre-master secret then goes to the temporary key, which is used
        // up.
        sslBytesT cke;
        ASSERT_EQ(Job(channel, true, NO_INPUT, SSL_JOB_GENERATE_CKE, &cke), ENCO_EVENT_ENCODE_DONE);
        ASSERT_EQ(cke.size(), 2u + 64u);
        EXPECT_EQ(decrypt_f(temporary_, sslBytesT(cke.begin() + 2, cke.end())), sslField_f(conn->preMasterSecret, 48));
        EXPECT_EQ(conn->engineKeyBuffer, nullptr);
    }
    EXPECT_EQ(encoSslCounters_g.processSKEGood, 1u);
    // Parameters that run past the body, and a missing signature.
    sslConnT *conn = Peer(SSL_VERSION_TLS1, false);
    EXPECT_EQ(Job(channel, true, sslBytesT(params.begin(), params.end() - 1), SSL_JOB_PROCESS_SKE),
              ENCO_EVENT_ENCODE_FAILED);
    EXPECT_EQ(Job(channel, true, params, SSL_JOB_PROCESS_SKE), ENCO_EVENT_ENCODE_FAILED);
    EXPECT_EQ(encoSslCounters_g.processSKENoKey, 1u);
    EXPECT_EQ(encoSslCounters_g.procsSKERSADecFail, 1u);
    EXPECT_EQ(conn->engineKeyBuffer, nullptr);
}

TEST_F(encoSslRsaTest, CertificateVerifySignsAndChecksExactlyTheHandshakeHash)
{
    // The client signs with its own key pair; the signature carries its
    // length in both versions.
    for (const uint8_t version : {SSL_VERSION_TLS1, SSL_VERSION_SSL3}) {
        sslConnT *conn = Peer(version, false);
        sslBytesT body;
        ASSERT_EQ(Job(channel, true, NO_INPUT, SSL_JOB_GENERATE_CV, &body), ENCO_EVENT_ENCODE_DONE);
        ASSERT_EQ(body.size(), 130u);
        EXPECT_EQ(body[0], 0);
        EXPECT_EQ(body[1], 128);
        EXPECT_EQ(encoTestHex(open_f(own_, sslBytesT(body.begin() + 2, body.end()))), encoTestHex(VerifyHash(*conn)))
            << (version == SSL_VERSION_TLS1 ? "TLS 1.0" : "SSL 3.0");
    }
    // The server checks the client's with the client certificate's key.
    struct caseT {
        const char *what;
        uint8_t version;
        sslBytesT tail;  // signed after the hash
        bool prefix;
        bool rightHash;
        uint32_t event;
    };
    const caseT cases[] = {
        {"TLS 1.0", SSL_VERSION_TLS1, {}, true, true, ENCO_EVENT_ENCODE_DONE},
        {"SSL 3.0 with its length", SSL_VERSION_SSL3, {}, true, true, ENCO_EVENT_ENCODE_DONE},
        {"SSL 3.0 bare", SSL_VERSION_SSL3, {}, false, true, ENCO_EVENT_ENCODE_DONE},
        {"the hash and a byte more", SSL_VERSION_TLS1, {0x55}, true, true, ENCO_EVENT_ENCODE_FAILED},
        {"another hash", SSL_VERSION_TLS1, {}, true, false, ENCO_EVENT_ENCODE_FAILED},
    };
    for (const caseT &c : cases) {
        sslConnT *conn = Peer(c.version, true);
        sslBytesT hash = VerifyHash(*conn);
        if (!c.rightHash)
            hash[0] ^= 1;
        const sslBytesT signature = sign_f(peer_, sslCat_f({hash, c.tail}));
        const uint32_t free = monoAppBufferFreeCountGet();
        EXPECT_EQ(Job(channel, true, c.prefix ? prefixed_f(signature) : signature, SSL_JOB_PROCESS_CV), c.event)
            << c.what;
        EXPECT_EQ(monoAppBufferFreeCountGet(), free) << c.what << ": the certificate's key went back";
    }
    EXPECT_EQ(encoSslCounters_g.processCVGood, 3u);
    EXPECT_EQ(encoSslCounters_g.processCVFail, 2u);
    // A client certificate that is no certificate.
    sslConnT *conn = Peer(SSL_VERSION_TLS1, true);
    conn->peerCertificate->data[4] ^= 0xFF;
    EXPECT_EQ(Job(channel, true, prefixed_f(sign_f(peer_, VerifyHash(*conn))), SSL_JOB_PROCESS_CV),
              ENCO_EVENT_ENCODE_FAILED);
    EXPECT_EQ(encoSslCounters_g.processCVNoKey, 1u);
}

}  // namespace
