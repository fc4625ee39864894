// The encryption engine's ciphers against libcrypto's same operation through
// EVP in the same run, on 1504-byte packets (an Ethernet payload in whole
// blocks):
//   - DES-CBC (libcrypto's through its legacy provider) and three-key
//     outer-CBC triple DES (des-ede3-cbc), as MB/s;
//   - each as a job through an engine channel on the engine's thread, served
//     by this thread as the main loop, and as the bare block routine the
//     engine's DES process runs.
// The ratios at the end are the engine's time over libcrypto's. Other
// processes of the engine add their rows here or in their own bench source.
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "bench_support.h"
#include "enco.h"
#include "encodes.h"
#include "encoint.h"
#include "mono.h"
#include "sys.h"

namespace {

constexpr uint32_t PACKET_BYTES = 1504;
constexpr uint32_t USER = 202;

const uint8_t keys_k[24] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0xFE, 0xDC, 0xBA, 0x98,
                            0x76, 0x54, 0x32, 0x10, 0x0F, 0x1E, 0x2D, 0x3C, 0x4B, 0x5A, 0x69, 0x78};
const uint8_t iv_k[8] = {0x12, 0x34, 0x56, 0x78, 0x90, 0xAB, 0xCD, 0xEF};

uint32_t lastEvent_f = 0;

void callback_f(uint32_t, uint32_t event, uint32_t, encoPacketT *input, encoPacketT *output, encoPacketT *param)
{
    lastEvent_f = event;
    encoPacketChainFree(input);
    encoPacketChainFree(output);
    encoParamFree(param);
}

void serve_f()
{
    while (encoWorkWord_g != 0)
        encoService();
}

bool engineReady_f()
{
    monoAppBufferPoolCreate(monoAppBufferPoolSizeGet());
    sysUtilitiesInitialise();
    if (monoAppMainTaskSet() != TRUE)
        return false;
    encoModuleInit();
    encoWorkWord_g = encoWorkWord_g | ENCO_WORK_THREAD;
    serve_f();
    return true;
}

// A channel of the DES type with history kept, the same keys both ways.
uint32_t attach_f(uint32_t userId, uint32_t desType)
{
    encoChannelConfigT request{};
    request.user = USER;
    request.userId = userId;
    request.maxDataLength = PACKET_BYTES;
    request.callback = callback_f;
    request.processId = ENCO_PROCESS_DES;
    encoDesRequestT des{};
    des.desType = desType;
    std::memcpy(des.encodeKeys, keys_k, sizeof keys_k);
    std::memcpy(des.encodeKeys + sizeof keys_k, iv_k, sizeof iv_k);
    std::memcpy(des.decodeKeys, des.encodeKeys, sizeof des.decodeKeys);
    std::memcpy(request.process, &des, sizeof des);
    uint32_t channel = 0;
    if (encoChannelAttach(&request, &channel) == 0)
        return 0;
    serve_f();
    return lastEvent_f == ENCO_EVENT_ATTACH_DONE ? channel : 0;
}

void engine_f(benchmark::State &state, uint32_t desType)
{
    const uint32_t channel = attach_f(desType + 1, desType);
    if (channel == 0)
        state.SkipWithError("the engine refused the channel");
    for (auto _ : state) {
        if (channel == 0)
            break;
        encoPacketT *packet = encoPacketGet(0);
        std::memset(packet->data, 0xA5, PACKET_BYTES);
        packet->length = PACKET_BYTES;
        packet->totalLength = PACKET_BYTES;
        if (encoEncode(channel, packet, nullptr) == 0) {
            encoPacketChainFree(packet);
            state.SkipWithError("encode refused");
            break;
        }
        serve_f();
        if (lastEvent_f != ENCO_EVENT_ENCODE_DONE) {
            state.SkipWithError("encode failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * PACKET_BYTES);
    if (channel != 0) {
        encoChannelDetach(channel);
        serve_f();
    }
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

int main(int argc, char **argv)
{
    if (!engineReady_f()) {
        std::fprintf(stderr, "the engine could not start\n");
        return 1;
    }
    // Single DES lives in libcrypto's legacy provider.
    OSSL_PROVIDER *legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    OSSL_PROVIDER *standard = OSSL_PROVIDER_load(nullptr, "default");
    // A job's time includes the engine thread's, so the engine rows are
    // measured in real time.
    benchmark::RegisterBenchmark("des-cbc/engine", DesEngine)->UseRealTime();
    benchmark::RegisterBenchmark("des-cbc/routine", DesRoutine);
    benchmark::RegisterBenchmark("des-cbc/openssl", DesOpenSsl);
    benchmark::RegisterBenchmark("3des-cbc/engine", TripleEngine)->UseRealTime();
    benchmark::RegisterBenchmark("3des-cbc/routine", TripleRoutine);
    benchmark::RegisterBenchmark("3des-cbc/openssl", TripleOpenSsl);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchPairRatioReporter reporter(
        "ENCO: engine's time over libcrypto's",
        {{"des-cbc engine channel / openssl", "des-cbc/engine/real_time", "des-cbc/openssl"},
         {"des-cbc routine / openssl", "des-cbc/routine", "des-cbc/openssl"},
         {"3des-cbc engine channel / openssl", "3des-cbc/engine/real_time", "3des-cbc/openssl"},
         {"3des-cbc routine / openssl", "3des-cbc/routine", "3des-cbc/openssl"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    if (legacy != nullptr)
        OSSL_PROVIDER_unload(legacy);
    if (standard != nullptr)
        OSSL_PROVIDER_unload(standard);
    return 0;
}
