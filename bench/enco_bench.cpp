// The encryption engine against the libraries that do the same work, in one
// run: DES-CBC and 3DES-CBC, RSA-1024 signatures and verifications and
// HMAC-SHA-1 against libcrypto's through EVP (single DES through its legacy
// provider), and LZS against zlib's deflate at level 1, speed and size. The
// ratios at the end are the engine's time over the reference's.
#include "enco_bench.h"

#include <openssl/provider.h>

#include <cstdio>
#include <cstring>

#include "encoint.h"
#include "mono.h"
#include "sys.h"

uint32_t encoBenchEvent_g = 0;
std::vector<uint8_t> encoBenchOutput_g;

namespace {

constexpr uint32_t USER = 201;

void callback_f(uint32_t, uint32_t event, uint32_t, encoPacketT *input, encoPacketT *output, encoPacketT *param)
{
    encoBenchEvent_g = event;
    encoBenchOutput_g.clear();
    for (const encoPacketT *buffer = output; buffer != nullptr; buffer = buffer->next)
        encoBenchOutput_g.insert(encoBenchOutput_g.end(), buffer->data, buffer->data + buffer->length);
    encoPacketChainFree(input);
    encoPacketChainFree(output);
    encoParamFree(param);
}

}  // namespace

void encoBenchServe()
{
    while (encoWorkWord_g != 0)
        encoService();
}

bool encoBenchStart()
{
    if (!monoAppBufferPoolCreate(monoAppBufferPoolSizeGet()))
        return false;
    sysUtilitiesInitialise();
    if (monoAppMainTaskSet() != TRUE)
        return false;
    encoModuleInit();
    encoWorkWord_g = encoWorkWord_g | ENCO_WORK_THREAD;
    encoBenchServe();
    return true;
}

uint32_t encoBenchAttach(encoChannelConfigT *request)
{
    request->user = USER;
    request->callback = callback_f;
    uint32_t channel = 0;
    if (encoChannelAttach(request, &channel) == 0)
        return 0;
    encoBenchServe();
    return encoBenchEvent_g == ENCO_EVENT_ATTACH_DONE ? channel : 0;
}

bool encoBenchJob(uint32_t channel, uint32_t operation, const uint8_t *data, uint32_t length)
{
    encoPacketT *packet = encoPacketGet(0);
    std::memcpy(packet->data, data, length);
    packet->length = static_cast<uint16_t>(length);
    packet->totalLength = packet->length;
    const uint32_t queued =
        operation == ENCO_OP_ENCODE ? encoEncode(channel, packet, nullptr) : encoDecode(channel, packet, nullptr);
    if (queued == 0) {
        encoPacketChainFree(packet);
        return false;
    }
    encoBenchServe();
    return encoBenchEvent_g == (operation == ENCO_OP_ENCODE ? ENCO_EVENT_ENCODE_DONE : ENCO_EVENT_DECODE_DONE);
}

void encoBenchDetach(uint32_t channel)
{
    encoChannelDetach(channel);
    encoBenchServe();
}

int main(int argc, char **argv)
{
    if (!encoBenchStart()) {
        std::fprintf(stderr, "the engine could not start\n");
        return 1;
    }
    // Single DES lives in libcrypto's legacy provider.
    OSSL_PROVIDER *legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    OSSL_PROVIDER *standard = OSSL_PROVIDER_load(nullptr, "default");
    encoBenchRatiosT ratios;
    if (!encoBenchDesAdd(&ratios) || !encoBenchRsaAdd(&ratios) || !encoBenchHmacAdd(&ratios) ||
        !encoBenchLzsAdd(&ratios)) {
        std::fprintf(stderr, "a benchmark's set-up failed\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchPairRatioReporter reporter("engine's time over the reference's", std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    encoBenchLzsSizesPrint();
    benchmark::Shutdown();
    if (legacy != nullptr)
        OSSL_PROVIDER_unload(legacy);
    if (standard != nullptr)
        OSSL_PROVIDER_unload(standard);
    return 0;
}
