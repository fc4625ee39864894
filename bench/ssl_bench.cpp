// The engine's SSL process against libcrypto, in one run: the TLS 1.0
// master secret and key block of 0x000A (encoSslMasterSecret and
// encoSslKeyExpansion) against libcrypto's TLS1-PRF KDF deriving the same
// bytes, record protection and unprotection (ssl_bench_record.cpp), and the
// RSA-1024 decryption of a CLIENT KEY EXCHANGE against EVP's PKCS #1
// decryption with the same key. The ratios at the end are the process's
// time over the reference's.
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/provider.h>
#include <openssl/rsa.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "encoint.h"
#include "encossl.h"
#include "ssl_bench.h"
#include "tcp.h"

namespace {

std::vector<std::unique_ptr<sslConnT>> conns_f;

// The server's key pair where the process finds it: the TCB's SSL context.
std::vector<uint8_t> keyBody_f;
EVP_PKEY *pkey_f = nullptr;
encoPacketT *keyBuffer_f = nullptr;
tcpSslShareT share_f{};
tcpTcbT tcb_f{};

void PrfEngine(benchmark::State &state, uint8_t version)
{
    sslConnT *conn = sslBenchConn(version, SSL_RSA_WITH_3DES_EDE_CBC_SHA, true);
    for (auto _ : state)
        if (conn == nullptr || encoSslMasterSecret(conn) == 0 || encoSslKeyExpansion(conn) == 0) {
            state.SkipWithError("key derivation failed");
            break;
        }
}
void KeyBlockTls(benchmark::State &state)
{
    PrfEngine(state, SSL_VERSION_TLS1);
}
void KeyBlockSsl3(benchmark::State &state)
{
    PrfEngine(state, SSL_VERSION_SSL3);
}

// The same two derivations by libcrypto: 48 bytes of "master secret", then
// the 104 bytes of 0x000A's "key expansion".
void KeyBlockEvp(benchmark::State &state)
{
    EVP_KDF *kdf = EVP_KDF_fetch(nullptr, "TLS1-PRF", nullptr);
    EVP_KDF_CTX *context = EVP_KDF_CTX_new(kdf);
    uint8_t preMaster[48], randoms[64], master[48], block[104];
    std::memset(preMaster, 0x11, sizeof preMaster);
    std::memset(randoms, 0x22, sizeof randoms);
    uint8_t masterSeed[13 + 64], expansionSeed[13 + 64];
    std::memcpy(masterSeed, "master secret", 13);
    std::memcpy(masterSeed + 13, randoms, 64);
    std::memcpy(expansionSeed, "key expansion", 13);
    std::memcpy(expansionSeed + 13, randoms, 64);
    char digest[] = "MD5-SHA1";
    for (auto _ : state) {
        const OSSL_PARAM first[] = {OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
                                    OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SECRET, preMaster, 48),
                                    OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SEED, masterSeed, 77),
                                    OSSL_PARAM_construct_end()};
        const OSSL_PARAM second[] = {OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
                                     OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SECRET, master, 48),
                                     OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SEED, expansionSeed, 77),
                                     OSSL_PARAM_construct_end()};
        // Seeds given to the KDF add up until it is reset.
        EVP_KDF_CTX_reset(context);
        const bool masterMade = EVP_KDF_derive(context, master, sizeof master, first) == 1;
        EVP_KDF_CTX_reset(context);
        if (!masterMade || EVP_KDF_derive(context, block, sizeof block, second) != 1) {
            state.SkipWithError("TLS1-PRF failed");
            break;
        }
        benchmark::DoNotOptimize(block);
    }
    EVP_KDF_CTX_free(context);
    EVP_KDF_free(kdf);
}

// A TLS 1.0 CLIENT KEY EXCHANGE body (length and ciphertext) of a 48-byte
// pre-master secret to the server's key.
std::vector<uint8_t> clientKeyExchange_f()
{
    std::vector<uint8_t> secret(48, 0x5A), cipher(128);
    secret[0] = 3;
    secret[1] = 1;
    EVP_PKEY_CTX *context = EVP_PKEY_CTX_new(pkey_f, nullptr);
    size_t length = cipher.size();
    if (EVP_PKEY_encrypt_init(context) != 1 || EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_PADDING) != 1 ||
        EVP_PKEY_encrypt(context, cipher.data(), &length, secret.data(), secret.size()) != 1)
        cipher.clear();
    EVP_PKEY_CTX_free(context);
    std::vector<uint8_t> body = {0, 128};
    body.insert(body.end(), cipher.begin(), cipher.end());
    return body;
}

void CkeEngine(benchmark::State &state)
{
    sslConnT *conn = sslBenchConn(SSL_VERSION_TLS1, SSL_RSA_WITH_3DES_EDE_CBC_SHA, true);
    std::vector<uint8_t> body = clientKeyExchange_f();
    conn->tcb = &tcb_f;
    encoPacketT input{};
    input.data = body.data();
    input.length = static_cast<uint16_t>(body.size());
    sslPacketJob(&input) = SSL_JOB_PROCESS_CKE;
    encoPacketT *output = encoPacketGet(300);
    for (auto _ : state)
        if (sslBenchProcess(ENCO_OP_ENCODE, conn, &input, output) == 0 || conn->preMasterSecret[0] != 3 ||
            conn->preMasterSecret[47] != 0x5A) {
            state.SkipWithError("CLIENT KEY EXCHANGE failed");
            break;
        }
    encoPacketChainFree(output);
}

void CkeEvp(benchmark::State &state)
{
    const std::vector<uint8_t> body = clientKeyExchange_f();
    EVP_PKEY_CTX *context = EVP_PKEY_CTX_new(pkey_f, nullptr);
    EVP_PKEY_decrypt_init(context);
    EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_PADDING);
    uint8_t secret[128];
    for (auto _ : state) {
        size_t length = sizeof secret;
        if (EVP_PKEY_decrypt(context, secret, &length, body.data() + 2, body.size() - 2) != 1 || length != 48) {
            state.SkipWithError("libcrypto decryption failed");
            break;
        }
    }
    EVP_PKEY_CTX_free(context);
}

bool keyAdd_f(encoBenchRatiosT *ratios)
{
    if (!encoBenchRsaKeyMake(&keyBody_f, &pkey_f))
        return false;
    keyBuffer_f = encoPacketGet(0);
    std::memcpy(keyBuffer_f->data, keyBody_f.data(), keyBody_f.size());
    keyBuffer_f->length = static_cast<uint16_t>(keyBody_f.size());
    share_f.context = keyBuffer_f;
    share_f.references = 1;
    tcb_f.sslShare = &share_f;
    benchmark::RegisterBenchmark("keyblock_tls/engine", KeyBlockTls);
    benchmark::RegisterBenchmark("keyblock_tls/evp", KeyBlockEvp);
    benchmark::RegisterBenchmark("keyblock_ssl3/engine", KeyBlockSsl3);
    benchmark::RegisterBenchmark("cke_rsa1024/engine", CkeEngine);
    benchmark::RegisterBenchmark("cke_rsa1024/evp", CkeEvp);
    ratios->insert(ratios->end(),
                   {{"TLS 1.0 key block / TLS1-PRF", "keyblock_tls/engine", "keyblock_tls/evp"},
                    {"SSL 3.0 key block / TLS1-PRF", "keyblock_ssl3/engine", "keyblock_tls/evp"},
                    {"RSA-1024 CKE / EVP decrypt", "cke_rsa1024/engine", "cke_rsa1024/evp"}});
    return true;
}

}  // namespace

sslConnT *sslBenchConn(uint8_t version, uint32_t suite, bool server)
{
    conns_f.push_back(std::make_unique<sslConnT>());
    sslConnT *conn = conns_f.back().get();
    std::memset(conn, 0, sizeof *conn);
    conn->magic = SSL_CONN_MAGIC;
    conn->version = version;
    conn->isServer = server ? 1 : 0;
    conn->cipherSuite = suite;
    for (const sslCipherSuiteParamsT &row : sslCipherParamsTable)
        if (row.suite == suite)
            conn->cipherParams = row.params;
    std::memset(conn->clientRandom, 0x21, sizeof conn->clientRandom);
    std::memset(conn->serverRandom, 0x43, sizeof conn->serverRandom);
    std::memset(conn->masterSecret, 0x65, sizeof conn->masterSecret);
    if (sslBenchProcess(ENCO_OP_RESET_ENCODE, conn, nullptr, nullptr) == 0 ||
        sslBenchProcess(ENCO_OP_RESET_DECODE, conn, nullptr, nullptr) == 0)
        return nullptr;
    return conn;
}

uint32_t sslBenchProcess(uint32_t operation, sslConnT *conn, encoPacketT *input, encoPacketT *output)
{
    return encoProcessOps_g[ENCO_PROCESS_SSL]->process(operation, conn, input, output, nullptr);
}

int main(int argc, char **argv)
{
    if (!encoBenchStart() || encoProcessAvailable(ENCO_PROCESS_SSL) == 0) {
        std::fprintf(stderr, "the engine or its SSL process could not start\n");
        return 1;
    }
    // Single DES lives in libcrypto's legacy provider.
    OSSL_PROVIDER *legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    OSSL_PROVIDER *standard = OSSL_PROVIDER_load(nullptr, "default");
    encoBenchRatiosT ratios;
    if (!keyAdd_f(&ratios) || !sslBenchRecordAdd(&ratios)) {
        std::fprintf(stderr, "a benchmark's set-up failed\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchPairRatioReporter reporter("SSL process's time over libcrypto's", std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    encoPacketChainFree(keyBuffer_f);
    EVP_PKEY_free(pkey_f);
    if (legacy != nullptr)
        OSSL_PROVIDER_unload(legacy);
    if (standard != nullptr)
        OSSL_PROVIDER_unload(standard);
    return 0;
}
