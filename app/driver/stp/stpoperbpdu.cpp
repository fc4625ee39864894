// BPDU framing: the tagged 802.3/LLC header, the VID a BPDU is sent with,
// the transmit path, and the receive entry that checks, counts and
// attributes a received BPDU to an instance.
#include <algorithm>
#include <cstring>

#include "mono.h"
#include "mstp.h"
#include "stpdebug.h"
#include "stpint.h"
#include "stprint.h"
#include "swiidle.h"
#include "swiprim.h"
#include "vlan.h"

namespace {

constexpr uint8_t BPDU_DA[6] = {0x01, 0x80, 0xC2, 0x00, 0x00, 0x00};
constexpr uint16_t ETHERTYPE_TAG = 0x8100;
constexpr uint8_t LLC_SAP = 0x42;
constexpr uint8_t LLC_UI = 0x03;
constexpr uint32_t LLC_SIZE = 3;
constexpr uint32_t CRC_SIZE = 4;               // counted in a received packet's length
constexpr uint32_t TAGGED_BODY = 21;
constexpr uint32_t UNTAGGED_BODY = 17;
constexpr uint32_t FRAME_OFFSET = 424;         // frame data after the packet record and its switch words
constexpr uint32_t TX_PRIORITY = 7;
constexpr uint32_t TX_FLAG = 0x4000;
constexpr uint8_t TYPE_CONFIG = 0x00;
constexpr uint8_t TYPE_TCN = 0x80;
constexpr uint32_t MESSAGE_AGE = 27;
constexpr uint32_t MAX_AGE = 29;

uint32_t instancesHolding_f(absPortNumT port)
{
    uint32_t count = 0;
    for (const stpInstanceT *i = stpPortNextInstance(port, nullptr); i != nullptr; i = stpPortNextInstance(port, i))
        ++count;
    return count;
}

uint32_t firstTaggedVid_f(const stpInstanceT *instance, absPortNumT port)
{
    utlListIterT it{};
    utlListIterInit(&it, instance->vlanList);
    while (utlListIterValid(&it)) {
        const uint32_t vid = reinterpret_cast<const stpVlanEntryT *>(utlListIterGet(&it))->vid;
        if (vlanIsPortTagged(vid, port) != 0)
            return vid;
    }
    return 0;
}

// The instance a received BPDU belongs to when its VID names none.
stpInstanceT *instanceByPort_f(absPortNumT port)
{
    stpInstanceT *first = stpPortNextInstance(port, nullptr);
    if (first == nullptr || stpLimitEnabled_g == 0)
        return first;
    return stpPortNextInstance(port, first) == nullptr ? first : nullptr;
}

// A BPDU to be sent is decoded before it takes a packet buffer, from a copy
// of its frame.
void decodeSent_f(const stpPortT *record, const uint8_t *header, const uint8_t *body, uint32_t bodyLength)
{
    uint8_t frame[STP_FRAME_HEADER_SIZE + STP_RST_BPDU_SIZE] = {};
    const uint32_t kept = std::min<uint32_t>(bodyLength, STP_RST_BPDU_SIZE);
    std::memcpy(frame, header, STP_FRAME_HEADER_SIZE);
    std::memcpy(frame + STP_FRAME_HEADER_SIZE, body, kept);
    stpBpduDebugDecode(record->port, record, STP_DEBUG_TX, frame, STP_FRAME_HEADER_SIZE + kept,
                       frame + STP_FRAME_HEADER_SIZE);
}

stpPortT *trunkPort_f(stpInstanceT *instance, stpPortT *record)
{
    absPortNumT master = 0;
    if (stpReceivedBpduTrunkingCheck(instance, record->port, &master) == 0)
        return record;
    stpPortT *onMaster = stpInstancePortGet(instance, master);
    return onMaster != nullptr ? onMaster : record;
}

// The 802.1D checks and counts of a BPDU whose body holds `available` bytes
// of the frame; `length` is the body length the 802.3 length field gives.
void receive8021d_f(stpInstanceT *instance, stpPortT *record, const uint8_t *body, uint32_t available,
                    uint32_t lengthField)
{
    stpCountersT &c = instance->counters;
    ++c.rxTotal;
    if (lengthField < LLC_SIZE || available < STP_TCN_BPDU_SIZE) {
        ++c.invalid;
        return;
    }
    // A frame shorter than its length field is cut short: it counts as too
    // short for its type, and nothing past the received bytes is read.
    const uint32_t length = lengthField - LLC_SIZE > available ? 0 : lengthField - LLC_SIZE;
    if (stpGet16(body) != 0) {
        ++c.invalid;
        ++c.invalidProtocol;
        return;
    }
    const uint8_t type = body[3];
    if (type == TYPE_TCN) {
        if (length < STP_TCN_BPDU_SIZE) {
            ++c.invalid;
            ++c.tcnLength;
            return;
        }
        ++c.rxTcn;
        stpReceivedTcnBpdu(instance, trunkPort_f(instance, record));
        return;
    }
    if (type != TYPE_CONFIG) {
        ++c.invalid;
        ++c.invalidType;
        return;
    }
    if (length < STP_CONFIG_BPDU_SIZE) {
        ++c.invalid;
        ++c.configLength;
        return;
    }
    ++c.rxConfig;
    uint8_t bpdu[STP_CONFIG_BUFFER_SIZE];
    std::memcpy(bpdu, body, STP_CONFIG_BPDU_SIZE);
    bpdu[35] = (body[4] & 0x80) != 0 ? 1 : 0;
    bpdu[36] = (body[4] & 0x01) != 0 ? 1 : 0;
    if (stpGet16(bpdu + MESSAGE_AGE) >= stpGet16(bpdu + MAX_AGE)) {
        ++c.invalid;
        ++c.invalidMessageAge;
        return;
    }
    stpPortT *on = trunkPort_f(instance, record);
    std::memcpy(on->configBpdu, bpdu, STP_CONFIG_BUFFER_SIZE);
    stpReceivedConfigBpdu(instance, on, bpdu);
}

}  // namespace

uint32_t stpBpduFrameBuild(const stpInstanceT *instance, uint8_t *header, absPortNumT port, uint32_t bodyLength,
                           uint32_t *untagged)
{
    uint32_t vid = firstTaggedVid_f(instance, port);
    *untagged = instancesHolding_f(port) >= 2 && vid != 0 ? 0 : 1;
    if (vid == 0 && vlanGetPortUntaggedVid(port, &vid) == 0)
        vid = 0;
    if (vid == 0)
        return 0;
    std::memcpy(header, BPDU_DA, sizeof(BPDU_DA));
    std::memcpy(header + 6, switchGetMacAddress(), 6);
    stpPut16(header + 12, ETHERTYPE_TAG);
    stpPut16(header + 14, vid & 0x0FFF);
    stpPut16(header + 16, bodyLength + LLC_SIZE);
    header[18] = LLC_SAP;
    header[19] = LLC_SAP;
    header[20] = LLC_UI;
    return 1;
}

uint32_t stpBpduSend(stpInstanceT *instance, absPortNumT port, const uint8_t *body, uint32_t bodyLength)
{
    if (switchPortIsLinkUp(port) == 0)
        return 0;
    uint8_t header[STP_FRAME_HEADER_SIZE];
    uint32_t untagged = 1;
    if (stpBpduFrameBuild(instance, header, port, bodyLength, &untagged) == 0)
        return 0;
    const stpPortT *record = stpInstancePortGet(instance, port);
    if (record != nullptr && (record->debugModes & STP_DEBUG_DECODE) != 0)
        decodeSent_f(record, header, body, bodyLength);
    auto *packet = static_cast<switchPktT *>(monoAppPktBufferGet());
    if (packet == nullptr)
        return 0;
    std::memset(packet, 0, sizeof(*packet) + sizeof(switchPktInfoT));
    packet->data = reinterpret_cast<uint8_t *>(packet) + FRAME_OFFSET;
    packet->length = static_cast<uint16_t>(STP_FRAME_HEADER_SIZE + bodyLength);
    packet->totalLength = packet->length;
    packet->txClass = TX_PRIORITY;
    switchPktInfo(packet)->flags = TX_FLAG;
    std::memcpy(packet->data, header, STP_FRAME_HEADER_SIZE);
    std::memcpy(packet->data + STP_FRAME_HEADER_SIZE, body, bodyLength);
    if (record != nullptr && (record->debugModes & STP_DEBUG_DUMP) != 0)
        stpBpduDebugDump(record, packet->data, packet->length, port, STP_DEBUG_TX);
    ++instance->counters.txTotal;
    switchTxPktToPort(packet, port, untagged);
    return 1;
}

void stpBpduReceive(switchPktT *packet, absPortNumT port)
{
    if (switchStpBpduForwardingGet() != 0) {
        stpForwardRxPkt(packet, port);
        monoAppBufferChainFree(packet);
        return;
    }
    if (mstpApiMstpEnabledGet() != 0) {
        mstpApiBpduReceive(packet, port);
        return;
    }
    const uint8_t *frame = packet->data;
    const uint32_t received = packet->length > CRC_SIZE ? packet->length - CRC_SIZE : 0;
    stpInstanceT *instance = nullptr;
    uint32_t bodyAt = 0;
    uint32_t lengthField = 0;
    if (received >= 14 && stpGet16(frame + 12) == ETHERTYPE_TAG) {
        if (received < TAGGED_BODY) {
            monoAppBufferChainFree(packet);
            return;
        }
        bodyAt = TAGGED_BODY;
        lengthField = stpGet16(frame + 16);
        instance = stpInstanceFindByIndex(vlanGetStpIndex(stpGet16(frame + 14) & 0x0FFF));
    } else if (received >= UNTAGGED_BODY) {
        bodyAt = UNTAGGED_BODY;
        lengthField = stpGet16(frame + 12);
    } else {
        monoAppBufferChainFree(packet);
        return;
    }
    if (instance == nullptr)
        instance = instanceByPort_f(port);
    stpPortT *record = stpInstancePortGet(instance, port);
    if (record == nullptr) {
        monoAppBufferChainFree(packet);
        return;
    }
    if ((record->debugModes & STP_DEBUG_DUMP) != 0)
        stpBpduDebugDump(record, frame, received, port, STP_DEBUG_RX);
    if ((record->debugModes & STP_DEBUG_DECODE) != 0)
        stpBpduDebugDecode(port, record, STP_DEBUG_RX, frame, received, frame + bodyAt);
    if (instance->protocolMode == STP_MODE_RAPID) {
        stprBpduRx(packet, instance, trunkPort_f(instance, record)->port, bodyAt, received);
        return;
    }
    receive8021d_f(instance, record, frame + bodyAt, received - bodyAt, lengthField);
    monoAppBufferChainFree(packet);
}
