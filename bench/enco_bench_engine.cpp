// The engine as the benchmarks drive it: started as its module's start-up
// does, with the bench's thread as the main loop that serves the
// completions, and channels and jobs run to completion.
#include <cstring>

#include "enco_bench.h"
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
