// The channel table: attach and detach, and their completions on the main
// loop.
#include <cstring>

#include "encomainint.h"
#include "utlfree.h"

namespace {

utlFreeListT channelList_f;

encoChannelT *channelTake_f(uint32_t channel)
{
    auto *record = static_cast<encoChannelT *>(utlFreeListGetZeroed(&channelList_f));
    record->state = ENCO_STATE_DOWN;
    record->channel = channel;
    ++encoGeneralCounters_g.chanCreate;
    return record;
}

void channelGive_f(encoChannelT *record)
{
    std::memset(record, 0, sizeof *record);
    utlFreeListPut(&channelList_f, record);
    ++encoGeneralCounters_g.chanDestroy;
}

// The lowest free number, 0 when the owner already has a channel or none
// is free.
uint32_t channelFind_f(uint32_t user, uint32_t userId)
{
    uint32_t free = 0;
    for (uint32_t channel = ENCO_CHANNEL_FIRST; channel <= ENCO_CHANNEL_LAST; ++channel) {
        const encoChannelT *record = encoChannels_g[channel];
        if (record == nullptr) {
            if (free == 0)
                free = channel;
        } else if (record->user == user && record->userId == userId) {
            return 0;
        }
    }
    return free;
}

}  // namespace

bool encoChannelInRange(uint32_t channel)
{
    return channel >= ENCO_CHANNEL_FIRST && channel <= ENCO_CHANNEL_LAST;
}

void encoChannelsInit()
{
    if (channelList_f.magic != UTL_FREE_MAGIC)
        utlFreeListCreate(&channelList_f, sizeof(encoChannelT));
    for (uint32_t channel = ENCO_CHANNEL_FIRST; channel <= ENCO_CHANNEL_LAST; ++channel)
        encoChannels_g[channel] = nullptr;
    encoGeneralCounters_g = {};
    encoUserCountersClear();
}

uint32_t encoChannelConfigure(encoChannelT *record, const encoChannelConfigT *request)
{
    record->channelType = request->channelType;
    record->user = request->user;
    record->userId = request->userId;
    record->maxDataLength = request->maxDataLength;
    record->overhead = request->overhead;
    record->callback = request->callback;
    record->processId = request->processId;
    record->processConfig = nullptr;
    record->detaching = ENCO_DETACH_NONE;
    if (record->processId == ENCO_PROCESS_STAC || record->processId == ENCO_PROCESS_PRED) {
        record->stats = {};
        record->stats.on = 1;
        record->stats.best = ENCO_RATIO_BEST_START;
    }
    // Without a callback no outcome could reach the user, and an overhead
    // past the limit would put outputs beyond their buffers.
    if (record->callback == nullptr || record->overhead > ENCO_OVERHEAD_MAX ||
        record->processId >= ENCO_PROCESS_COUNT)
        return ENCO_RESULT_FAIL;
    const encoProcessOpsT *ops = encoProcessOps_g[record->processId];
    if (encoProcessTable_g[record->processId] == 0 || ops == nullptr || ops->configure == nullptr)
        return ENCO_RESULT_FAIL;
    return ops->configure(record->channel, request, &record->processConfig) == ENCO_RESULT_OK ? ENCO_RESULT_OK
                                                                                              : ENCO_RESULT_FAIL;
}

void encoChannelDeconfigure(encoChannelT *record)
{
    const encoProcessOpsT *ops = record->processId < ENCO_PROCESS_COUNT ? encoProcessOps_g[record->processId]
                                                                         : nullptr;
    if (ops != nullptr && ops->destroy != nullptr)
        ops->destroy(record->processConfig);
    record->processConfig = nullptr;
}

uint32_t encoChannelAttach(const encoChannelConfigT *request, uint32_t *channelOut)
{
    if (request == nullptr) {
        ++encoUserCounters_g.attachNoConfig;
        return 0;
    }
    const uint32_t channel = channelFind_f(request->user, request->userId);
    if (channel == 0) {
        ++encoUserCounters_g.attachFail;
        return 0;
    }
    encoChannelT *record = channelTake_f(channel);
    encoChannels_g[channel] = record;
    if (encoChannelConfigure(record, request) != ENCO_RESULT_OK) {
        encoChannels_g[channel] = nullptr;
        encoChannelDeconfigure(record);
        channelGive_f(record);
        ++encoUserCounters_g.attachFail;
        return 0;
    }
    encoJobPost(ENCO_OP_ATTACH, channel, ENCO_RESULT_OK);
    ++record->counters.startConfig;
    ++encoUserCounters_g.startConfig;
    if (channelOut != nullptr)
        *channelOut = channel;
    return 1;
}

void encoAttachComplete(uint32_t channel, uint32_t result)
{
    if (!encoChannelInRange(channel)) {
        ++encoUserCounters_g.attachedInvalidChan;
        return;
    }
    encoChannelT *record = encoChannels_g[channel];
    if (record == nullptr) {
        ++encoUserCounters_g.attachedUnusedChan;
        return;
    }
    if (result == ENCO_RESULT_OK) {
        // A detach given before this completion keeps the channel DOWN.
        if (record->detaching == ENCO_DETACH_NONE) {
            record->state = ENCO_STATE_UP;
            ++record->counters.upEvents;
        }
        record->callback(record->userId, ENCO_EVENT_ATTACH_DONE, channel, nullptr, nullptr, nullptr);
        ++record->counters.attachGood;
        ++encoUserCounters_g.attachGood;
        return;
    }
    record->callback(record->userId, ENCO_EVENT_ATTACH_FAILED, channel, nullptr, nullptr, nullptr);
    encoChannelDeconfigure(record);
    encoChannels_g[channel] = nullptr;
    channelGive_f(record);
    ++encoUserCounters_g.attachFail;
}

uint32_t encoChannelDetach(uint32_t channel)
{
    if (!encoChannelInRange(channel)) {
        ++encoUserCounters_g.detachInvalidChannel;
        return 0;
    }
    encoChannelT *record = encoChannels_g[channel];
    if (record == nullptr) {
        ++encoUserCounters_g.detachUnusedChannel;
        return 0;
    }
    // A second detach before the first completed would end the process
    // configuration twice: the first one's completion answers both.
    if (record->detaching != ENCO_DETACH_NONE) {
        ++encoUserCounters_g.detachUnusedChannel;
        return 0;
    }
    record->state = ENCO_STATE_DOWN;
    ++record->counters.downEvents;
    // A discard callback that detaches this channel again is refused.
    record->detaching = ENCO_DETACH_FLUSHING;
    encoJobsFlush(channel, ENCO_OP_ENCODE, true);
    encoJobsFlush(channel, ENCO_OP_DECODE, true);
    encoJobsFlush(channel, ENCO_OP_ENCODE, false);
    encoJobsFlush(channel, ENCO_OP_DECODE, false);
    // Resets wait in the immediate queue, which the thread serves only
    // between jobs: their failures reach the user before DETACH_DONE.
    encoResetsFail(channel);
    // The thread may hold a job of this channel in the middle of a slice:
    // its configuration stays until that job is back.
    const encoJobT *running = encoEngine_g.running;
    if (running != nullptr && running->channel == channel) {
        record->detaching = ENCO_DETACH_WAITING;
        encoEngine_g.detachWaiting = channel;
        return 1;
    }
    encoDetachFinish(record);
    return 1;
}

void encoDetachFinish(encoChannelT *record)
{
    record->detaching = ENCO_DETACH_POSTED;
    encoChannelDeconfigure(record);
    encoJobPost(ENCO_OP_DETACH, record->channel, ENCO_RESULT_OK);
}

void encoDetachComplete(uint32_t channel)
{
    if (!encoChannelInRange(channel)) {
        ++encoUserCounters_g.detachedInvalidChan;
        return;
    }
    encoChannelT *record = encoChannels_g[channel];
    if (record == nullptr) {
        ++encoUserCounters_g.detachedUnusedChan;
        return;
    }
    const encoCallbackT callback = record->callback;
    const uint32_t userId = record->userId;
    encoChannels_g[channel] = nullptr;
    channelGive_f(record);
    ++encoUserCounters_g.detachGood;
    callback(userId, ENCO_EVENT_DETACH_DONE, channel, nullptr, nullptr, nullptr);
}
