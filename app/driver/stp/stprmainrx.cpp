// The rapid receive path: classifies and counts a BPDU received by an
// instance in rapid mode, recognises the port's own BPDUs coming back, and
// hands the valid ones to the port's Port Information machine.
#include <cstring>

#include "mono.h"
#include "stpint.h"
#include "stprint.h"

namespace {

constexpr uint32_t LLC_SIZE = 3;
constexpr uint32_t SOURCE_MAC = 6;
constexpr uint32_t MAC_SIZE = 6;
constexpr uint32_t PROTOCOL_BYTES = 2;

// The port's own BPDU: its designated bridge and port are those the port
// holds, it comes from this switch and names this port.
bool ownBpdu_f(const stpPortT *record, const uint8_t *frame, const uint8_t *body)
{
    const stprVectorT &held = record->rapidVars.portPriority;
    const uint16_t portId = stpGet16(body + STPR_BPDU_PORT_ID);
    return std::memcmp(body + STPR_BPDU_BRIDGE_ID, held.designatedBridgeId, STP_ID_SIZE) == 0 &&
           portId == held.designatedPortId && portId == record->rapid.portId &&
           std::memcmp(frame + SOURCE_MAC, switchGetMacAddress(), MAC_SIZE) == 0;
}

// Codes 12 and 13 once the port has heard itself; the first own BPDU sets
// the flag and is processed.
bool loopback_f(stpPortT *record, const uint8_t *frame, const uint8_t *body)
{
    if (!ownBpdu_f(record, frame, body))
        return false;
    if (record->rapidVars.loopbackSeen != 0)
        return true;
    record->rapidVars.loopbackSeen = 1;
    return false;
}

bool tcFlag_f(const uint8_t *body)
{
    return (body[STPR_BPDU_FLAGS] & STPR_FLAG_TC) != 0;
}

}  // namespace

uint32_t stprBpduClassify(const stpInstanceT *instance, stpPortT *record, const uint8_t *frame, const uint8_t *body,
                          uint32_t available, uint32_t lengthField)
{
    // The body is what both the length field and the received bytes hold:
    // a frame shorter than its length field is short for its type.
    const uint32_t claimed = lengthField > LLC_SIZE ? lengthField - LLC_SIZE : 0;
    const uint32_t length = claimed < available ? claimed : available;
    if (length < PROTOCOL_BYTES)
        return STPR_RX_SHORT_TCN;
    if (stpGet16(body) != 0)
        return STPR_RX_BAD_PROTOCOL;
    if (length < STP_TCN_BPDU_SIZE)
        return STPR_RX_SHORT_TCN;
    switch (body[STPR_BPDU_TYPE]) {
    case STPR_TYPE_TCN:
        return STPR_RX_TCN;
    case STPR_TYPE_CONFIG:
        if (length < STP_CONFIG_BPDU_SIZE)
            return STPR_RX_SHORT_CONFIG;
        if (loopback_f(record, frame, body))
            return STPR_RX_LOOPBACK_CONFIG;
        return tcFlag_f(body) ? STPR_RX_CONFIG_TC : STPR_RX_CONFIG;
    case STPR_TYPE_RST: {
        if (length < STP_RST_BPDU_SIZE)
            return STPR_RX_SHORT_RST;
        const stprVectorT &held = record->rapidVars.portPriority;
        if (instance->rstpType < STP_RSTP_TYPE_NORMAL &&
            (std::memcmp(body + STPR_BPDU_BRIDGE_ID, held.designatedBridgeId, STP_ID_SIZE) != 0 ||
             stpGet16(body + STPR_BPDU_PORT_ID) != held.designatedPortId))
            return STPR_RX_BAD_VERSION;
        if (loopback_f(record, frame, body))
            return STPR_RX_LOOPBACK_RST;
        return tcFlag_f(body) ? STPR_RX_RST_TC : STPR_RX_RST;
    }
    default:
        return STPR_RX_BAD_TYPE;
    }
}

void stprBpduCount(stpInstanceT *instance, uint32_t code)
{
    stpCountersT &c = instance->counters;
    ++c.rxTotal;
    switch (code) {
    case STPR_RX_TCN:
        ++c.rxTcn;
        return;
    case STPR_RX_CONFIG:
        ++c.rxConfig;
        return;
    case STPR_RX_RST_TC:
        ++c.rxRst;
        ++c.rxTcFlag;
        return;
    case STPR_RX_CONFIG_TC:
        ++c.rxConfig;
        ++c.rxTcFlag;
        return;
    case STPR_RX_RST:
        ++c.rxRst;
        return;
    default:
        break;
    }
    ++c.invalid;
    switch (code) {
    case STPR_RX_BAD_PROTOCOL:
        ++c.invalidProtocol;
        break;
    case STPR_RX_SHORT_TCN:
        ++c.tcnLength;
        break;
    case STPR_RX_SHORT_CONFIG:
        ++c.configLength;
        break;
    case STPR_RX_SHORT_RST:
        ++c.rstLength;
        break;
    case STPR_RX_BAD_TYPE:
        ++c.invalidType;
        break;
    case STPR_RX_BAD_VERSION:
        ++c.rstpInvalidVersion;
        break;
    default:
        ++c.loopback;
        break;
    }
}

void stprBpduRx(switchPktT *packet, stpInstanceT *instance, absPortNumT port, uint32_t bodyOffset, uint32_t received)
{
    if (instance->status != STP_STATUS_ENABLED) {
        monoAppBufferChainFree(packet);
        return;
    }
    stpPortT *record = stprPortRecordGet(instance, port, 0);
    if (record == nullptr) {
        monoAppBufferChainFree(packet);
        stprPortRecordGet(instance, port, 1);
        return;
    }
    const uint8_t *frame = packet->data;
    const uint8_t *body = frame + bodyOffset;
    const uint32_t available = received - bodyOffset;
    const uint32_t lengthField = stpGet16(frame + bodyOffset - 5);
    const uint32_t code = stprBpduClassify(instance, record, frame, body, available, lengthField);
    stprBpduCount(instance, code);
    if (code <= STPR_RX_RST) {
        stpRapidPortT &v = record->rapidVars;
        v.rcvdBpdu = body;
        v.rcvdBpduLength = available;
        v.rcvdBPDU = 1;
        v.bpduSeen = 1;
        stprBdtRun(instance, record);
        stprMachinesRun(instance, port, STPR_BIT_PIM);
        // The machines may have run other ports; the record is still this port's.
        v.rcvdBpdu = nullptr;
        v.rcvdBpduLength = 0;
    }
    monoAppBufferChainFree(packet);
}
