// The utility path: one-off jobs of modules without a channel of their own
// run one at a time on the utility channel in slot 0, which each request
// configures for its one job.
#include <cstring>

#include "encomainint.h"
#include "utlfree.h"

namespace {

// A waiting request: its packet, its parameter block and a copy of the
// configuration request.
struct utilityRequestT {
    utlQueueT links;
    encoPacketT *packet;
    encoPacketT *param;
    encoChannelConfigT request;
};

// Utility packets wait in the queue of priority 3.
constexpr uint16_t UTILITY_PRIORITY = 3;
// Bytes of a utility packet that its trace shows.
constexpr uint32_t UTILITY_TRACE_BYTES = 33;

struct utilityStateT {
    utlFreeListT requests;
    utlQueueT queue;
    uint32_t count;
    bool running;
    uint32_t operation;
    encoPacketT *packet;
    encoPacketT *param;
    encoChannelT channel;
};
utilityStateT utility_f;

utilityRequestT *queueFirst_f()
{
    if (utility_f.queue.next == &utility_f.queue)
        return nullptr;
    return reinterpret_cast<utilityRequestT *>(utility_f.queue.next);
}

void failedCallback_f(const encoChannelT &channel, uint32_t operation, encoPacketT *packet)
{
    channel.callback(channel.userId, operation == ENCO_OP_ENCODE ? ENCO_EVENT_ENCODE_FAILED : ENCO_EVENT_DECODE_FAILED,
                     ENCO_CHANNEL_UTILITY, packet, nullptr, nullptr);
}

}  // namespace

void encoUtilityInit()
{
    if (utility_f.requests.magic != UTL_FREE_MAGIC)
        utlFreeListCreate(&utility_f.requests, sizeof(utilityRequestT));
    utlQueueInit(&utility_f.queue);
    utility_f.count = 0;
    utility_f.running = false;
    utility_f.packet = nullptr;
    utility_f.param = nullptr;
    utility_f.channel = {};
    utility_f.channel.state = ENCO_STATE_UP;
    utility_f.channel.channel = ENCO_CHANNEL_UTILITY;
    encoChannels_g[ENCO_CHANNEL_UTILITY] = &utility_f.channel;
    encoUtilityCountersClear();
}

uint32_t encoUtilityCode(const encoChannelConfigT *request, encoPacketT *packet, encoPacketT *param)
{
    if (request == nullptr || (request->channelType != ENCO_OP_ENCODE && request->channelType != ENCO_OP_DECODE) ||
        request->callback == nullptr) {
        ++encoUtilityCounters_g.codeBadConfig;
        return 0;
    }
    if (packet == nullptr) {
        ++encoUtilityCounters_g.codeNullPacket;
        return 0;
    }
    if ((encoDebug_g & ENCO_DEBUG_PKT) != 0)
        encoPacketTrace("code ", packet, UTILITY_TRACE_BYTES, request->processId);
    auto *record = static_cast<utilityRequestT *>(utlFreeListGetZeroed(&utility_f.requests));
    record->packet = packet;
    record->param = param;
    std::memcpy(&record->request, request, sizeof record->request);
    utlQueueAppend(&utility_f.queue, &record->links);
    ++utility_f.count;
    encoWorkWord_g = encoWorkWord_g | ENCO_WORK_UTILITY;
    return 1;
}

bool encoUtilityStartDue()
{
    return (encoWorkWord_g & ENCO_WORK_UTILITY) != 0 && !utility_f.running;
}

void encoUtilityStart()
{
    utilityRequestT *record = queueFirst_f();
    if (record == nullptr) {
        encoWorkWord_g = encoWorkWord_g & ~ENCO_WORK_UTILITY;
        return;
    }
    utlQueueRemove(&record->links);
    --utility_f.count;
    encoChannelConfigT request;
    std::memcpy(&request, &record->request, sizeof request);
    encoPacketT *packet = record->packet;
    encoPacketT *param = record->param;
    std::memset(record, 0, sizeof *record);
    utlFreeListPut(&utility_f.requests, record);
    if (utility_f.count == 0)
        encoWorkWord_g = encoWorkWord_g & ~ENCO_WORK_UTILITY;

    encoChannelT &channel = utility_f.channel;
    const uint32_t operation = request.channelType;
    const bool configured = encoChannelConfigure(&channel, &request) == ENCO_RESULT_OK;
    // The request's key material is not left on the stack.
    std::memset(&request, 0, sizeof request);
    channel.state = ENCO_STATE_UP;
    if (!configured) {
        ++encoUtilityCounters_g.configureFail;
        encoChannelDeconfigure(&channel);
        failedCallback_f(channel, operation, packet);
        encoParamFree(param);
        return;
    }
    ++encoUtilityCounters_g.configureGood;
    utility_f.running = true;
    utility_f.operation = operation;
    utility_f.packet = packet;
    utility_f.param = param;
    packet->priority = UTILITY_PRIORITY;
    const uint32_t queued = operation == ENCO_OP_ENCODE ? encoEncode(ENCO_CHANNEL_UTILITY, packet, param)
                                                        : encoDecode(ENCO_CHANNEL_UTILITY, packet, param);
    if (queued == 0) {
        ++(operation == ENCO_OP_ENCODE ? encoUtilityCounters_g.encodeBad : encoUtilityCounters_g.decodeBad);
        failedCallback_f(channel, operation, packet);
        encoParamFree(param);
        encoUtilityEnd();
    }
}

void encoUtilityComplete(encoJobT *job)
{
    encoChannelT &channel = utility_f.channel;
    const bool encode = job->operation == ENCO_OP_ENCODE;
    if (job->result == ENCO_RESULT_OK) {
        if ((encoDebug_g & ENCO_DEBUG_PKT) != 0)
            encoPacketTrace("coded ", job->output, UTILITY_TRACE_BYTES, channel.processId);
        ++(encode ? encoUtilityCounters_g.encodeGood : encoUtilityCounters_g.decodeGood);
        channel.callback(channel.userId, encode ? ENCO_EVENT_ENCODE_DONE : ENCO_EVENT_DECODE_DONE,
                         ENCO_CHANNEL_UTILITY, job->input, job->output, job->param);
    } else {
        ++(encode ? encoUtilityCounters_g.encodeBad : encoUtilityCounters_g.decodeBad);
        channel.callback(channel.userId, encode ? ENCO_EVENT_ENCODE_FAILED : ENCO_EVENT_DECODE_FAILED,
                         ENCO_CHANNEL_UTILITY, job->input, nullptr, nullptr);
        encoPacketChainFree(job->output);
        encoParamFree(job->param);
    }
    encoUtilityEnd();
}

void encoUtilityEnd()
{
    utility_f.running = false;
    utility_f.packet = nullptr;
    utility_f.param = nullptr;
    encoChannelDeconfigure(&utility_f.channel);
}
