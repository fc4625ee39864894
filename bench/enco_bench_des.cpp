// DES-CBC (libcrypto's through its legacy provider) and three-key
// outer-CBC triple DES (des-ede3-cbc) of 1504-byte packets (an Ethernet
// payload in whole blocks), as MB/s: each as a job through an engine
// channel on the engine's thread, served by this thread as the main loop,
// and as the bare block routine the engine's DES process runs, against
// libcrypto's through EVP.
#include <openssl/evp.h>

#include <cstring>
#include <vector>

#include "enco_bench.h"
#include "encodes.h"

namespace {

constexpr uint32_t PACKET_BYTES = 1504;

const uint8_t keys_k[24] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0xFE, 0xDC, 0xBA, 0x98,
                            0x76, 0x54, 0x32, 0x10, 0x0F, 0x1E, 0x2D, 0x3C, 0x4B, 0x5A, 0x69, 0x78};
const uint8_t iv_k[8] = {0x12, 0x34, 0x56, 0x78, 0x90, 0xAB, 0xCD, 0xEF};

// A channel of the DES type with history kept, the same keys both ways.
uint32_t attach_f(uint32_t userId, uint32_t desType)
{
    encoChannelConfigT request{};
    request.userId = userId;
    request.maxDataLength = PACKET_BYTES;
    request.processId = ENCO_PROCESS_DES;
    encoDesRequestT des{};
    des.desType = desType;
    std::memcpy(des.encodeKeys, keys_k, sizeof keys_k);
    std::memcpy(des.encodeKeys + sizeof keys_k, iv_k, sizeof iv_k);
    std::memcpy(des.decodeKeys, des.encodeKeys, sizeof des.decodeKeys);
    std::memcpy(request.process, &des, sizeof des);
    return encoBenchAttach(&request);
}

void engine_f(benchmark::State &state, uint32_t desType)
{
    const uint32_t channel = attach_f(10 + desType, desType);
    if (channel == 0)
        state.SkipWithError("the engine refused the channel");
    const std::vector<uint8_t> data(PACKET_BYTES, 0xA5);
    for (auto _ : state) {
        if (channel == 0)
            break;
        if (!encoBenchJob(channel, ENCO_OP_ENCODE, data.data(), PACKET_BYTES) ||
            encoBenchOutput_g.size() != PACKET_BYTES) {
            state.SkipWithError("encode failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * PACKET_BYTES);
    if (channel != 0)
        encoBenchDetach(channel);
}

void DesEngine(benchmark::State &state)
{
    engine_f(state, ENCO_DES_TYPE_DES);
}

void TripleEngine(benchmark::State &state)
{
    engine_f(state, ENCO_DES_TYPE_3DES_OUTER);
}

void DesRoutine(benchmark::State &state)
{
    encoDesScheduleT schedule{};
    encoDesKeySchedule(keys_k, &schedule, ENCO_DES_ENCRYPT);
    std::vector<uint8_t> data(PACKET_BYTES, 0xA5);
    uint8_t iv[ENCO_DES_BLOCK];
    std::memcpy(iv, iv_k, sizeof iv);
    for (auto _ : state) {
        encoDesCbcEncrypt(&schedule, iv, data.data(), PACKET_BYTES);
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * PACKET_BYTES);
}

void TripleRoutine(benchmark::State &state)
{
    encoDesScheduleT schedules[3]{};
    encoDesKeySchedule(keys_k, &schedules[0], ENCO_DES_ENCRYPT);
    encoDesKeySchedule(keys_k + 8, &schedules[1], ENCO_DES_DECRYPT);
    encoDesKeySchedule(keys_k + 16, &schedules[2], ENCO_DES_ENCRYPT);
    std::vector<uint8_t> data(PACKET_BYTES, 0xA5);
    uint8_t iv[ENCO_DES_BLOCK];
    std::memcpy(iv, iv_k, sizeof iv);
    for (auto _ : state) {
        encoDes3OuterEncrypt(&schedules[0], &schedules[1], &schedules[2], iv, data.data(), PACKET_BYTES);
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * PACKET_BYTES);
}

void openssl_f(benchmark::State &state, const char *name)
{
    EVP_CIPHER *cipher = EVP_CIPHER_fetch(nullptr, name, nullptr);
    EVP_CIPHER_CTX *context = EVP_CIPHER_CTX_new();
    if (cipher == nullptr || EVP_EncryptInit_ex2(context, cipher, keys_k, iv_k, nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(context, 0) != 1)
        state.SkipWithError("libcrypto has no such cipher");
    std::vector<uint8_t> data(PACKET_BYTES, 0xA5);
    std::vector<uint8_t> out(PACKET_BYTES + 8);
    for (auto _ : state) {
        int length = 0;
        if (cipher == nullptr ||
            EVP_EncryptUpdate(context, out.data(), &length, data.data(), static_cast<int>(PACKET_BYTES)) != 1) {
            state.SkipWithError("libcrypto failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * PACKET_BYTES);
    EVP_CIPHER_CTX_free(context);
    EVP_CIPHER_free(cipher);
}

void DesOpenSsl(benchmark::State &state)
{
    openssl_f(state, "DES-CBC");
}

void TripleOpenSsl(benchmark::State &state)
{
    openssl_f(state, "DES-EDE3-CBC");
}

}  // namespace

bool encoBenchDesAdd(encoBenchRatiosT *ratios)
{
    // A job's time includes the engine thread's, so the engine rows are
    // measured in real time.
    benchmark::RegisterBenchmark("des-cbc/engine", DesEngine)->UseRealTime();
    benchmark::RegisterBenchmark("des-cbc/routine", DesRoutine);
    benchmark::RegisterBenchmark("des-cbc/openssl", DesOpenSsl);
    benchmark::RegisterBenchmark("3des-cbc/engine", TripleEngine)->UseRealTime();
    benchmark::RegisterBenchmark("3des-cbc/routine", TripleRoutine);
    benchmark::RegisterBenchmark("3des-cbc/openssl", TripleOpenSsl);
    ratios->insert(ratios->end(),
                   {{"des-cbc engine channel / openssl", "des-cbc/engine/real_time", "des-cbc/openssl"},
                    {"des-cbc routine / openssl", "des-cbc/routine", "des-cbc/openssl"},
                    {"3des-cbc engine channel / openssl", "3des-cbc/engine/real_time", "3des-cbc/openssl"},
                    {"3des-cbc routine / openssl", "3des-cbc/routine", "3des-cbc/openssl"}});
    return true;
}
