// The ring frame: building it with its checksum and sending it out of one
// ring port.
#include <cstring>

#include "mono.h"
#include "swiidle.h"
#include "switrunk.h"
#include "zoltint.h"

namespace {

constexpr uint8_t DESTINATION[6] = {0x00, 0xE0, 0x2B, 0x00, 0x00, 0x04};
constexpr uint8_t SNAP_OUI[3] = {0x00, 0xE0, 0x2B};
constexpr uint16_t TPID = 0x8100;
constexpr uint16_t PRIORITY_7 = 0xE000;
constexpr uint16_t TX_PRIORITY = 7;

void put16_f(uint8_t *frame, uint32_t offset, uint32_t value)
{
    frame[offset] = static_cast<uint8_t>(value >> 8);
    frame[offset + 1] = static_cast<uint8_t>(value);
}

// Times in a Health frame: whole seconds, and 1 below a second.
uint32_t seconds_f(uint32_t ms) { return ms < 1000 ? 1 : ms / 1000; }

}  // namespace

uint16_t zoltMsgChecksum(const uint8_t frame[ZOLT_FRAME_SIZE])
{
    uint32_t sum = 0;
    for (uint32_t offset = ZOLT_OFF_EEP; offset < ZOLT_FRAME_SIZE; offset += 2) {
        if (offset != ZOLT_OFF_EEP_CHECKSUM)
            sum += zoltGet16(frame, offset);
    }
    while ((sum >> 16) != 0)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

void zoltMsgBuild(const zoltDomainT *domain, uint8_t type, uint8_t state, uint8_t frame[ZOLT_FRAME_SIZE])
{
    std::memset(frame, 0, ZOLT_FRAME_SIZE);
    std::memcpy(frame + ZOLT_OFF_DA, DESTINATION, sizeof DESTINATION);
    std::memcpy(frame + ZOLT_OFF_SA, zolt_g.ownMac, 6);
    put16_f(frame, ZOLT_OFF_TPID, TPID);
    put16_f(frame, ZOLT_OFF_TCI, PRIORITY_7 | (domain->controlVid & 0x0FFF));
    put16_f(frame, ZOLT_OFF_LENGTH, ZOLT_LENGTH_8023);
    frame[ZOLT_OFF_LLC] = 0xAA;
    frame[ZOLT_OFF_LLC + 1] = 0xAA;
    frame[ZOLT_OFF_LLC + 2] = 0x03;
    std::memcpy(frame + ZOLT_OFF_OUI, SNAP_OUI, sizeof SNAP_OUI);
    put16_f(frame, ZOLT_OFF_PID, ZOLT_SNAP_PID);
    frame[ZOLT_OFF_EEP] = 1;
    put16_f(frame, ZOLT_OFF_EEP_LENGTH, ZOLT_EEP_LENGTH);
    std::memcpy(frame + ZOLT_OFF_EEP_MAC, zolt_g.ownMac, 6);
    put16_f(frame, ZOLT_OFF_FIXED, ZOLT_FIXED_VALUE);
    put16_f(frame, ZOLT_OFF_DATA_LENGTH, ZOLT_DATA_LENGTH);
    frame[ZOLT_OFF_VERSION] = 1;
    frame[ZOLT_OFF_TYPE] = type;
    put16_f(frame, ZOLT_OFF_CTRL_VLAN, domain->controlVid);
    const bool relayed = type == ZOLT_MSG_RING_UP && state == ZOLT_STATE_FAILED;
    std::memcpy(frame + ZOLT_OFF_SYSTEM_MAC, relayed ? domain->masterMac : zolt_g.ownMac, 6);
    if (type == ZOLT_MSG_HEALTH) {
        put16_f(frame, ZOLT_OFF_HELLO_TIME, seconds_f(domain->helloMs));
        put16_f(frame, ZOLT_OFF_FAIL_TIME, seconds_f(domain->failoverMs));
        put16_f(frame, ZOLT_OFF_HELLO_SEQ, domain->helloSequence & 0xFFFF);
    }
    frame[ZOLT_OFF_STATE] = state;
    frame[ZOLT_OFF_TLV] = ZOLT_TLV_NULL;
    put16_f(frame, ZOLT_OFF_TLV + 2, ZOLT_TLV_LENGTH);
    put16_f(frame, ZOLT_OFF_EEP_CHECKSUM, zoltMsgChecksum(frame));
}

uint32_t zoltMsgSend(zoltDomainT *domain, absPortNumT port, uint8_t type, uint8_t state)
{
    if (zoltPortIsUp(port) == 0)
        return 0;
    auto *packet = static_cast<switchPktT *>(monoAppPktBufferGet());
    if (packet == nullptr)
        return 0;
    std::memset(packet, 0, sizeof(*packet) + sizeof(switchPktInfoT));
    packet->data = reinterpret_cast<uint8_t *>(packet) + ZOLT_FRAME_TX_OFFSET;
    packet->length = ZOLT_FRAME_SIZE;
    packet->totalLength = ZOLT_FRAME_SIZE;
    packet->txClass = TX_PRIORITY;
    switchPktInfo(packet)->flags = SWITCH_PKT_PORT_MAP | SWITCH_PKT_PER_PORT;
    zoltMsgBuild(domain, type, state, packet->data);
    switch (type) {
    case ZOLT_MSG_HEALTH: ++domain->counter[ZOLT_TX_HEALTH]; break;
    case ZOLT_MSG_RING_UP: ++domain->counter[ZOLT_TX_RING_UP]; break;
    case ZOLT_MSG_RING_DOWN: ++domain->counter[ZOLT_TX_RING_DOWN]; break;
    case ZOLT_MSG_LINK_DOWN: ++domain->counter[ZOLT_TX_LINK_DOWN]; break;
    default: break;
    }
    absPortNumT out = port;
    if (switchPortGetTrunk(port) != nullptr && switchPortGetTrunkMasterPort(port, &out) == 0) {
        monoAppBufferChainFree(packet);
        return 0;
    }
    zoltPktDebugDump(domain, packet, port, ZOLT_DIR_TX);
    zoltPktDebugDecode(domain, packet, port, ZOLT_DIR_TX);
    switchTxPktToPort(packet, out, 0);
    return 1;
}
