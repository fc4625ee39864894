// Resetting one side of a channel, and the reset's completion.
#include "encomainint.h"

void encoChannelReset(uint32_t direction, uint32_t channel, encoPacketT *param)
{
    if (!encoChannelInRange(channel)) {
        ++encoUserCounters_g.resetInvalidChannel;
        return;
    }
    encoChannelT *record = encoChannels_g[channel];
    // A channel being detached takes no reset: it could only run once the
    // number belongs to someone else.
    if (record == nullptr || record->detaching != ENCO_DETACH_NONE) {
        ++encoUserCounters_g.resetUnusedChannel;
        encoParamFree(param);
        return;
    }
    // SSL keeps its records in order itself: nothing of its is dropped.
    const bool flush = record->processId != ENCO_PROCESS_SSL;
    if (direction == 0) {
        if (flush)
            encoJobsFlush(channel, ENCO_OP_ENCODE, true);
        encoJobSubmit(ENCO_OP_RESET_ENCODE, channel, nullptr, param);
        ++record->counters.resetsSent[0];
        return;
    }
    if (flush)
        encoJobsFlush(channel, ENCO_OP_DECODE, false);
    encoJobSubmit(ENCO_OP_RESET_DECODE, channel, nullptr, param);
    ++record->counters.resetsSent[1];
}

void encoResetComplete(uint32_t operation, uint32_t channel, uint32_t result, encoPacketT *param)
{
    if (!encoChannelInRange(channel)) {
        ++encoUserCounters_g.resetDoneInvalidChan;
        return;
    }
    encoChannelT *record = encoChannels_g[channel];
    if (record == nullptr) {
        ++encoUserCounters_g.resetDoneUnusedChan;
        encoParamFree(param);
        return;
    }
    const uint32_t side = operation == ENCO_OP_RESET_ENCODE ? 0 : 1;
    if (result == ENCO_RESULT_OK) {
        // A channel on its way out stays DOWN.
        if (record->detaching == ENCO_DETACH_NONE) {
            record->state = ENCO_STATE_UP;
            ++record->counters.upEvents;
        }
        record->callback(record->userId, side == 0 ? ENCO_EVENT_RESET_ENCODE_DONE : ENCO_EVENT_RESET_DECODE_DONE,
                         channel, nullptr, nullptr, param);
        ++record->counters.goodResets[side];
        return;
    }
    record->callback(record->userId, side == 0 ? ENCO_EVENT_RESET_ENCODE_FAILED : ENCO_EVENT_RESET_DECODE_FAILED,
                     channel, nullptr, nullptr, param);
    ++record->counters.badResets[side];
}
