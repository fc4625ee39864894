// encoEncode and encoDecode: the checks a packet passes before it becomes a
// job of its channel.
#include "encomainint.h"
#include "utltslog.h"

namespace {

constexpr uint16_t TIMESTAMP_ENCODE = 25;
constexpr uint16_t TIMESTAMP_DECODE = 26;

uint32_t code_f(uint32_t operation, uint32_t channel, encoPacketT *packet, encoPacketT *param)
{
    const bool encode = operation == ENCO_OP_ENCODE;
    const uint32_t side = encode ? 0 : 1;
    if ((encoDebug_g & ENCO_DEBUG_TIMESTAMP) != 0)
        utlTimestampLogAdd(encode ? TIMESTAMP_ENCODE : TIMESTAMP_DECODE, static_cast<uint16_t>(channel));
    if (channel != ENCO_CHANNEL_UTILITY && !encoChannelInRange(channel)) {
        ++(encode ? encoUserCounters_g.encodeInvalidChannel : encoUserCounters_g.decodeInvalidChannel);
        return 0;
    }
    encoChannelT *record = encoChannels_g[channel];
    if (record == nullptr || record->state != ENCO_STATE_UP) {
        ++(encode ? encoUserCounters_g.encodeUnusedChannel : encoUserCounters_g.decodeUnusedChannel);
        return 0;
    }
    if (packet == nullptr) {
        ++record->counters.nullPackets[side];
        return 0;
    }
    if (packet->length == 0 || encoPacketLength(packet) > record->maxDataLength) {
        ++record->counters.badLength[side];
        return 0;
    }
    if (packet->priority > ENCO_PRIORITY_MAX) {
        ++record->counters.badPriorities[side];
        return 0;
    }
    if ((encoDebug_g & ENCO_DEBUG_PKT) != 0)
        encoPacketTrace(encode ? "encode " : "decode ", packet, 0, record->processId);
    encoJobSubmit(operation, channel, packet, param);
    ++record->counters.actionsSent[side];
    return 1;
}

}  // namespace

uint32_t encoEncode(uint32_t channel, encoPacketT *packet, encoPacketT *param)
{
    return code_f(ENCO_OP_ENCODE, channel, packet, param);
}

uint32_t encoDecode(uint32_t channel, encoPacketT *packet, encoPacketT *param)
{
    return code_f(ENCO_OP_DECODE, channel, packet, param);
}
