// Finished and discarded jobs handed back to their channel's user on the
// main loop, with the compression statistics of STAC and predictor channels.
#include "encomainint.h"
#include "utltslog.h"

namespace {

constexpr uint16_t TIMESTAMP_DELIVER = 27;
constexpr uint32_t RATIO_UNIT = 100000;
constexpr uint32_t RATIO_BUCKET = 10000;

void statisticsCount_f(encoCompStatsT *stats, const encoPacketT *input, const encoPacketT *output)
{
    if (input->length == 0)
        return;
    const uint64_t scaled = static_cast<uint64_t>(output->length) * RATIO_UNIT;
    uint64_t ratio = scaled / input->length;
    if (2 * (scaled % input->length) > input->length)
        ++ratio;
    if (ratio > ENCO_RATIO_LIMIT)
        ratio = ENCO_RATIO_LIMIT;
    const auto r = static_cast<uint32_t>(ratio);
    stats->mean = static_cast<uint32_t>((r + static_cast<uint64_t>(stats->packets) * stats->mean) /
                                        (static_cast<uint64_t>(stats->packets) + 1));
    if (r > stats->worst)
        stats->worst = r;
    if (r < stats->best)
        stats->best = r;
    ++stats->histogram[r / RATIO_BUCKET];
    ++stats->packets;
}

}  // namespace

void encoJobDiscard(uint32_t operation, uint32_t channel, encoPacketT *input, encoPacketT *output,
                    encoPacketT *param)
{
    if (channel != ENCO_CHANNEL_UTILITY && !encoChannelInRange(channel)) {
        ++encoUserCounters_g.discardInvalidChan;
        return;
    }
    encoChannelT *record = encoChannels_g[channel];
    if (record == nullptr) {
        ++encoUserCounters_g.discardUnusedChannel;
        return;
    }
    encoPacketChainFree(output);
    const bool encode = operation == ENCO_OP_ENCODE;
    record->callback(record->userId, encode ? ENCO_EVENT_ENCODE_DISCARDED : ENCO_EVENT_DECODE_DISCARDED, channel,
                     input, nullptr, param);
    ++record->counters.discarded[encode ? 0 : 1];
    if (channel == ENCO_CHANNEL_UTILITY)
        encoUtilityEnd();
}

void encoCodedDeliver(uint32_t operation, uint32_t channel, uint32_t result, encoPacketT *input,
                      encoPacketT *output, encoPacketT *param)
{
    if ((encoDebug_g & ENCO_DEBUG_TIMESTAMP) != 0)
        utlTimestampLogAdd(TIMESTAMP_DELIVER, static_cast<uint16_t>(channel));
    if (!encoChannelInRange(channel)) {
        ++encoUserCounters_g.codedInvalidChannel;
        return;
    }
    encoChannelT *record = encoChannels_g[channel];
    if (record == nullptr) {
        ++encoUserCounters_g.codedUnusedChannel;
        encoPacketChainFree(output);
        encoParamFree(param);
        encoPacketChainFree(input);
        return;
    }
    const bool encode = operation == ENCO_OP_ENCODE;
    if (record->state != ENCO_STATE_UP) {
        ++encoEngine_g.output.discarded;
        encoJobDiscard(operation, channel, input, output, param);
        return;
    }
    if (encoCompStatistics_g != 0 && encode && record->stats.on != 0 && output != nullptr)
        statisticsCount_f(&record->stats, input, output);
    if (result != ENCO_RESULT_OK) {
        record->callback(record->userId, encode ? ENCO_EVENT_ENCODE_FAILED : ENCO_EVENT_DECODE_FAILED, channel,
                         input, nullptr, nullptr);
        encoPacketChainFree(output);
        encoParamFree(param);
        ++record->counters.bad[encode ? 0 : 1];
        return;
    }
    output->user[0] = input->user[0];
    output->priority = input->priority;
    if ((encoDebug_g & ENCO_DEBUG_PKT) != 0)
        encoPacketTrace(encode ? "encoded" : "decoded", output, 0, record->processId);
    record->callback(record->userId, encode ? ENCO_EVENT_ENCODE_DONE : ENCO_EVENT_DECODE_DONE, channel, input,
                     output, param);
    ++record->counters.good[encode ? 0 : 1];
}
