// The engine's HMAC process against libcrypto: HMAC-SHA-1 of a 64-byte and
// a 1500-byte packet by the process's job (a channel's precomputed pads)
// and by OpenSSL's EVP_MAC with its key set once, and the SSL 3.0 MAC of
// the same packets, as MB/s.
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <cstring>
#include <vector>

#include "enco_bench.h"
#include "encohmac.h"
#include "encoint.h"

namespace {

constexpr uint32_t PACKET_MAX = 1500;
const uint8_t benchKey_f[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
uint8_t data_f[PACKET_MAX];

void Throughput(benchmark::State &state)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// A channel configuration of the HMAC process for the algorithm, built by
// the process's own configure operation.
void *Configure(uint32_t algorithm)
{
    encoChannelConfigT request{};
    request.processId = ENCO_PROCESS_HMAC;
    request.channelType = ENCO_CHANNEL_ENCODE_DECODE;
    encoHmacRequestT part{};
    part.algorithm = algorithm;
    part.encodeKeyLength = part.decodeKeyLength = sizeof benchKey_f;
    std::memcpy(part.encodeKey, benchKey_f, sizeof benchKey_f);
    std::memcpy(part.decodeKey, benchKey_f, sizeof benchKey_f);
    std::memcpy(request.process, &part, sizeof part);
    void *config = nullptr;
    encoProcessOps_g[ENCO_PROCESS_HMAC]->configure(1, &request, &config);
    return config;
}

void Engine(benchmark::State &state, uint32_t algorithm)
{
    const encoProcessOpsT *ops = encoProcessOps_g[ENCO_PROCESS_HMAC];
    void *config = Configure(algorithm);
    encoPacketT input{};
    input.data = data_f;
    input.length = static_cast<uint16_t>(state.range(0));
    encoPacketT *output = encoPacketGet(64);
    for (auto _ : state) {
        if (ops->process(ENCO_OP_ENCODE, config, &input, output, nullptr) != ENCO_RESULT_OK) {
            state.SkipWithError("the HMAC job failed");
            break;
        }
        benchmark::DoNotOptimize(output->data);
    }
    encoPacketChainFree(output);
    ops->destroy(config);
    Throughput(state);
}

void HmacSha1Engine(benchmark::State &state) { Engine(state, ENCO_HMAC_SHA1); }
void Ssl3Sha1Engine(benchmark::State &state) { Engine(state, ENCO_HMAC_SSL_SHA1); }

void HmacSha1Evp(benchmark::State &state)
{
    EVP_MAC *mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    EVP_MAC_CTX *context = EVP_MAC_CTX_new(mac);
    char digest[] = "SHA1";
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                 OSSL_PARAM_construct_end()};
    EVP_MAC_init(context, benchKey_f, sizeof benchKey_f, params);
    const size_t size = static_cast<size_t>(state.range(0));
    uint8_t out[EVP_MAX_MD_SIZE];
    size_t length = 0;
    for (auto _ : state) {
        // Re-initialised without a key, the context keeps the key it has.
        EVP_MAC_init(context, nullptr, 0, nullptr);
        EVP_MAC_update(context, data_f, size);
        EVP_MAC_final(context, out, &length, sizeof out);
        benchmark::DoNotOptimize(out);
    }
    EVP_MAC_CTX_free(context);
    EVP_MAC_free(mac);
    Throughput(state);
}

}  // namespace

bool encoBenchHmacAdd(encoBenchRatiosT *ratios)
{
    for (uint32_t index = 0; index < PACKET_MAX; ++index)
        data_f[index] = static_cast<uint8_t>(index * 131 + 17);
    benchmark::RegisterBenchmark("hmac_sha1/engine", HmacSha1Engine)->Arg(64)->Arg(PACKET_MAX);
    benchmark::RegisterBenchmark("hmac_sha1/evp", HmacSha1Evp)->Arg(64)->Arg(PACKET_MAX);
    benchmark::RegisterBenchmark("ssl3_sha1/engine", Ssl3Sha1Engine)->Arg(64)->Arg(PACKET_MAX);
    ratios->insert(ratios->end(),
                   {{"hmac-sha1 engine / EVP, 64 B", "hmac_sha1/engine/64", "hmac_sha1/evp/64"},
                    {"hmac-sha1 engine / EVP, 1500 B", "hmac_sha1/engine/1500", "hmac_sha1/evp/1500"},
                    {"SSL 3.0 MAC / EVP HMAC, 1500 B", "ssl3_sha1/engine/1500", "hmac_sha1/evp/1500"}});
    return true;
}
