// Record protection by the SSL process against libcrypto doing the same
// work: a 1400-byte application record of TLS 1.0 with 0x000A (triple DES)
// and 0x0009 (DES), protected (MAC, padding, CBC) and unprotected
// (decryption, padding and MAC check), against EVP_MAC's HMAC-SHA-1 with
// its key set once and EVP's DES-EDE3-CBC and DES-CBC with their key
// schedules made once, as MB/s of fragment.
#include <openssl/core_names.h>
#include <openssl/evp.h>

#include <cstring>
#include <vector>

#include "ssl_bench.h"

namespace {

constexpr uint32_t FRAGMENT = 1400;
constexpr uint32_t HEADER = SSL_RECORD_HEADER_SIZE;
constexpr uint32_t MAC = 20;
// Records made ahead for unprotection; the server makes the next batch
// while the clock is stopped.
constexpr uint32_t BATCH = 1024;
// Where a record's data begins in its buffer, and an output's (as the
// engine gives them).
constexpr uint32_t INPUT_OFFSET = 64;
constexpr uint32_t OUTPUT_OFFSET = 324;

void Throughput(benchmark::State &state)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * FRAGMENT);
}

encoPacketT *recordPacket_f()
{
    encoPacketT *packet = encoPacketGet(INPUT_OFFSET);
    const uint8_t header[HEADER] = {SSL_CT_APPLICATION_DATA, 3, 1, FRAGMENT >> 8, FRAGMENT & 0xFF};
    std::memcpy(packet->data, header, HEADER);
    for (uint32_t index = 0; index < FRAGMENT; ++index)
        packet->data[HEADER + index] = static_cast<uint8_t>(index * 7 + 3);
    packet->length = HEADER + FRAGMENT;
    packet->totalLength = packet->length;
    sslPacketJob(packet) = SSL_JOB_RECORD;
    return packet;
}

// One job into the output, its data put back where the engine puts it.
uint32_t job_f(uint32_t operation, sslConnT *conn, encoPacketT *input, encoPacketT *output, uint8_t *outputData)
{
    output->data = outputData;
    output->length = 0;
    return sslBenchProcess(operation, conn, input, output);
}

void ProtectEngine(benchmark::State &state, uint32_t suite)
{
    sslConnT *conn = sslBenchConn(SSL_VERSION_TLS1, suite, true);
    encoPacketT *input = recordPacket_f();
    encoPacketT *output = encoPacketGet(OUTPUT_OFFSET);
    uint8_t *data = output->data;
    for (auto _ : state)
        if (conn == nullptr || job_f(ENCO_OP_ENCODE, conn, input, output, data) == 0) {
            state.SkipWithError("protection failed");
            break;
        }
    encoPacketChainFree(input);
    encoPacketChainFree(output);
    Throughput(state);
}

void UnprotectEngine(benchmark::State &state, uint32_t suite)
{
    sslConnT *server = sslBenchConn(SSL_VERSION_TLS1, suite, true);
    sslConnT *client = sslBenchConn(SSL_VERSION_TLS1, suite, false);
    encoPacketT *plain = recordPacket_f();
    std::vector<encoPacketT *> records(BATCH);
    for (encoPacketT *&record : records)
        record = encoPacketGet(INPUT_OFFSET);
    encoPacketT *output = encoPacketGet(OUTPUT_OFFSET);
    uint8_t *data = output->data;
    uint32_t next = BATCH;
    bool good = server != nullptr && client != nullptr;
    for (auto _ : state) {
        if (next == BATCH) {
            state.PauseTiming();
            // Each record's header lands where its data began.
            for (encoPacketT *record : records)
                good = good && job_f(ENCO_OP_ENCODE, server, plain, record, record->data + HEADER) != 0;
            next = 0;
            state.ResumeTiming();
        }
        if (!good || job_f(ENCO_OP_DECODE, client, records[next++], output, data) == 0 ||
            output->length != HEADER + FRAGMENT) {
            state.SkipWithError("unprotection failed");
            break;
        }
    }
    for (encoPacketT *record : records)
        encoPacketChainFree(record);
    encoPacketChainFree(plain);
    encoPacketChainFree(output);
    Throughput(state);
}

void Protect3des(benchmark::State &state)
{
    ProtectEngine(state, SSL_RSA_WITH_3DES_EDE_CBC_SHA);
}
void ProtectDes(benchmark::State &state)
{
    ProtectEngine(state, SSL_RSA_WITH_DES_CBC_SHA);
}
void Unprotect3des(benchmark::State &state)
{
    UnprotectEngine(state, SSL_RSA_WITH_3DES_EDE_CBC_SHA);
}
void UnprotectDes(benchmark::State &state)
{
    UnprotectEngine(state, SSL_RSA_WITH_DES_CBC_SHA);
}

// libcrypto's side: the MAC context keyed once, the cipher context with its
// schedule made once.
struct evpRecordT {
    EVP_MAC *mac = nullptr;
    EVP_MAC_CTX *macContext = nullptr;
    EVP_CIPHER *cipher = nullptr;
    EVP_CIPHER_CTX *cipherContext = nullptr;
    uint8_t iv[8] = {};
    std::vector<uint8_t> work = std::vector<uint8_t>(13 + FRAGMENT + MAC + 8);
    std::vector<uint8_t> out = std::vector<uint8_t>(FRAGMENT + MAC + 16);
};

bool evpOpen_f(evpRecordT *evp, const char *cipherName, bool encrypt)
{
    static const uint8_t key[24] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                    13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    evp->mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    evp->macContext = EVP_MAC_CTX_new(evp->mac);
    char digest[] = "SHA1";
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                 OSSL_PARAM_construct_end()};
    evp->cipher = EVP_CIPHER_fetch(nullptr, cipherName, nullptr);
    evp->cipherContext = EVP_CIPHER_CTX_new();
    return evp->cipher != nullptr && EVP_MAC_init(evp->macContext, key, MAC, params) == 1 &&
           EVP_CipherInit_ex(evp->cipherContext, evp->cipher, nullptr, key, evp->iv, encrypt ? 1 : 0) == 1 &&
           EVP_CIPHER_CTX_set_padding(evp->cipherContext, 0) == 1;
}

void evpClose_f(evpRecordT *evp)
{
    EVP_CIPHER_CTX_free(evp->cipherContext);
    EVP_CIPHER_free(evp->cipher);
    EVP_MAC_CTX_free(evp->macContext);
    EVP_MAC_free(evp->mac);
}

// The MAC of the sequence-and-header bytes and the fragment.
bool evpMac_f(evpRecordT *evp, const uint8_t *header, const uint8_t *fragment, uint32_t length, uint8_t *mac)
{
    size_t made = 0;
    return EVP_MAC_init(evp->macContext, nullptr, 0, nullptr) == 1 &&
           EVP_MAC_update(evp->macContext, header, 13) == 1 &&
           EVP_MAC_update(evp->macContext, fragment, length) == 1 &&
           EVP_MAC_final(evp->macContext, mac, &made, EVP_MAX_MD_SIZE) == 1 && made == MAC;
}

void ProtectEvp(benchmark::State &state, const char *cipherName)
{
    evpRecordT evp;
    bool good = evpOpen_f(&evp, cipherName, true);
    encoPacketT *input = recordPacket_f();
    uint8_t header[13] = {0, 0, 0, 0, 0, 0, 0, 0, SSL_CT_APPLICATION_DATA, 3, 1, FRAGMENT >> 8, FRAGMENT & 0xFF};
    uint8_t mac[EVP_MAX_MD_SIZE];
    for (auto _ : state) {
        uint8_t *plain = evp.work.data();
        std::memcpy(plain, input->data + HEADER, FRAGMENT);
        good = good && evpMac_f(&evp, header, plain, FRAGMENT, mac);
        std::memcpy(plain + FRAGMENT, mac, MAC);
        const uint32_t length = FRAGMENT + MAC;
        const uint32_t p = 7 - length % 8;
        std::memset(plain + length, static_cast<int>(p), p + 1);
        int written = 0;
        good = good && EVP_CipherUpdate(evp.cipherContext, evp.out.data(), &written, plain,
                                        static_cast<int>(length + p + 1)) == 1;
        ++header[7];
        if (!good) {
            state.SkipWithError("libcrypto protection failed");
            break;
        }
        benchmark::DoNotOptimize(evp.out.data());
    }
    encoPacketChainFree(input);
    evpClose_f(&evp);
    Throughput(state);
}

void UnprotectEvp(benchmark::State &state, const char *cipherName)
{
    // One record made by the encrypting side, opened again and again with
    // the IV set back each time.
    evpRecordT sealer;
    evpRecordT evp;
    bool good = evpOpen_f(&sealer, cipherName, true) && evpOpen_f(&evp, cipherName, false);
    const uint8_t header[13] = {0, 0, 0, 0, 0, 0, 0, 0, SSL_CT_APPLICATION_DATA, 3, 1, FRAGMENT >> 8, FRAGMENT & 0xFF};
    encoPacketT *input = recordPacket_f();
    uint8_t *plain = sealer.work.data();
    std::memcpy(plain, input->data + HEADER, FRAGMENT);
    good = good && evpMac_f(&sealer, header, plain, FRAGMENT, plain + FRAGMENT);
    const uint32_t length = FRAGMENT + MAC + 4;
    std::memset(plain + FRAGMENT + MAC, 3, 4);
    int written = 0;
    good = good && EVP_CipherUpdate(sealer.cipherContext, sealer.out.data(), &written, plain, length) == 1;
    const std::vector<uint8_t> cipher(sealer.out.begin(), sealer.out.begin() + length);
    uint8_t mac[EVP_MAX_MD_SIZE];
    for (auto _ : state) {
        good = good && EVP_CipherInit_ex(evp.cipherContext, nullptr, nullptr, nullptr, evp.iv, 0) == 1 &&
               EVP_CipherUpdate(evp.cipherContext, evp.out.data(), &written, cipher.data(), length) == 1;
        const uint8_t p = evp.out[length - 1];
        const uint32_t fragment = length - p - 1 - MAC;
        good = good && p == 3 && evpMac_f(&evp, header, evp.out.data(), fragment, mac) &&
               std::memcmp(mac, evp.out.data() + fragment, MAC) == 0;
        if (!good) {
            state.SkipWithError("libcrypto unprotection failed");
            break;
        }
    }
    encoPacketChainFree(input);
    evpClose_f(&sealer);
    evpClose_f(&evp);
    Throughput(state);
}

void Protect3desEvp(benchmark::State &state)
{
    ProtectEvp(state, "DES-EDE3-CBC");
}
void ProtectDesEvp(benchmark::State &state)
{
    ProtectEvp(state, "DES-CBC");
}
void Unprotect3desEvp(benchmark::State &state)
{
    UnprotectEvp(state, "DES-EDE3-CBC");
}
void UnprotectDesEvp(benchmark::State &state)
{
    UnprotectEvp(state, "DES-CBC");
}

}  // namespace

bool sslBenchRecordAdd(encoBenchRatiosT *ratios)
{
    benchmark::RegisterBenchmark("protect_000a/engine", Protect3des);
    benchmark::RegisterBenchmark("protect_000a/evp", Protect3desEvp);
    benchmark::RegisterBenchmark("unprotect_000a/engine", Unprotect3des);
    benchmark::RegisterBenchmark("unprotect_000a/evp", Unprotect3desEvp);
    benchmark::RegisterBenchmark("protect_0009/engine", ProtectDes);
    benchmark::RegisterBenchmark("protect_0009/evp", ProtectDesEvp);
    benchmark::RegisterBenchmark("unprotect_0009/engine", UnprotectDes);
    benchmark::RegisterBenchmark("unprotect_0009/evp", UnprotectDesEvp);
    ratios->insert(ratios->end(), {{"protect 0x000A, 1400 B", "protect_000a/engine", "protect_000a/evp"},
                                   {"unprotect 0x000A, 1400 B", "unprotect_000a/engine", "unprotect_000a/evp"},
                                   {"protect 0x0009, 1400 B", "protect_0009/engine", "protect_0009/evp"},
                                   {"unprotect 0x0009, 1400 B", "unprotect_0009/engine", "unprotect_0009/evp"}});
    return true;
}
