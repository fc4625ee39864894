// LACPDUs: building and sending one for a port, the checks a received frame
// must pass, and the readers of a checked frame's fields. Offsets are those
// of the tagged frame the switch layer hands over and takes.
#include <cstring>

#include "lacpint.h"
#include "lacppktint.h"
#include "mono.h"
#include "swiidle.h"
#include "utl_wire.h"

namespace {

constexpr const char *SOURCE = "lacppkt";
constexpr uint32_t FRAME_OFFSET = 424;  // frame data after the packet record and its switch words
constexpr uint32_t TX_PRIORITY = 7;
constexpr uint32_t TX_FLAG = 0x4000;

}  // namespace

uint32_t lacpPktReceivedLength(const switchPktT *packet)
{
    if (packet == nullptr || packet->data == nullptr)
        return 0;
    return packet->length > LACP_PDU_CRC_SIZE ? packet->length - LACP_PDU_CRC_SIZE : 0;
}

void lacpPktBuildHeader(const lacpPortT *record, uint8_t *frame)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    std::memcpy(frame + LACP_OFF_DA, LACP_SLOW_PROTOCOLS_DA, sizeof(LACP_SLOW_PROTOCOLS_DA));
    lacpMainSystemMacGet(frame + LACP_OFF_SA);
    frame[LACP_OFF_SA] = LACP_SA_FIRST_OCTET;
    UtlWirePutU16(frame + LACP_OFF_TPID, LACP_TPID);
    UtlWirePutU16(frame + LACP_OFF_TCI, 0);
    UtlWirePutU16(frame + LACP_OFF_ETHERTYPE, LACP_ETHERTYPE_SLOW);
    frame[LACP_OFF_SUBTYPE] = LACP_SUBTYPE_LACP;
    frame[LACP_OFF_VERSION] = LACP_VERSION;
}

void lacpPktBuildInfo(uint8_t *frame, const lacpPortT *record)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    uint16_t systemPriority = 0;
    lacpMainSystemPriorityGet(&systemPriority);

    frame[LACP_OFF_ACTOR_TLV] = LACP_TLV_ACTOR;
    frame[LACP_OFF_ACTOR_LEN] = LACP_INFO_LENGTH;
    UtlWirePutU16(frame + LACP_OFF_ACTOR_SYS_PRI, systemPriority);
    lacpMainSystemMacGet(frame + LACP_OFF_ACTOR_SYSTEM);
    UtlWirePutU16(frame + LACP_OFF_ACTOR_KEY, lacpPortActorKeyGet(record));
    UtlWirePutU16(frame + LACP_OFF_ACTOR_PORT_PRI, record->actorPortPriority);
    UtlWirePutU16(frame + LACP_OFF_ACTOR_PORT, lacpPortActorPortNumberGet(record));
    frame[LACP_OFF_ACTOR_STATE] = record->actorState;

    frame[LACP_OFF_PARTNER_TLV] = LACP_TLV_PARTNER;
    frame[LACP_OFF_PARTNER_LEN] = LACP_INFO_LENGTH;
    UtlWirePutU16(frame + LACP_OFF_PARTNER_SYS_PRI, record->partnerSystemPriority);
    std::memcpy(frame + LACP_OFF_PARTNER_SYSTEM, record->partnerSystem, sizeof(record->partnerSystem));
    UtlWirePutU16(frame + LACP_OFF_PARTNER_KEY, record->partnerKey);
    UtlWirePutU16(frame + LACP_OFF_PARTNER_PORT_PRI, record->partnerPortPriority);
    UtlWirePutU16(frame + LACP_OFF_PARTNER_PORT, record->partnerPortNumber);
    frame[LACP_OFF_PARTNER_STATE] = record->partnerState;

    frame[LACP_OFF_COLLECTOR_TLV] = LACP_TLV_COLLECTOR;
    frame[LACP_OFF_COLLECTOR_LEN] = LACP_COLLECTOR_LENGTH;
    // Aggregators here collect without delay.
    UtlWirePutU16(frame + LACP_OFF_COLLECTOR_DELAY, 0);

    frame[LACP_OFF_TERMINATOR_TLV] = LACP_TLV_TERMINATOR;
    frame[LACP_OFF_TERMINATOR_LEN] = 0;
}

void lacpPktTx(lacpPortT *record)
{
    switchPortT *switchPort = nullptr;
    if (lacpPortSwitchPortGet(record, &switchPort) != LACP_OK || switchPortIsLinkUp(record->port) == 0)
        return;
    uint8_t frame[LACP_PDU_SIZE] = {};
    auto *packet = static_cast<switchPktT *>(monoAppPktBufferGet());
    if (packet == nullptr)
        return;
    std::memset(packet, 0, sizeof(*packet) + sizeof(switchPktInfoT));
    packet->data = reinterpret_cast<uint8_t *>(packet) + FRAME_OFFSET;
    packet->length = LACP_PDU_SIZE;
    packet->totalLength = LACP_PDU_SIZE;
    packet->txClass = TX_PRIORITY;
    switchPktInfo(packet)->flags = TX_FLAG;
    lacpPktBuildHeader(record, frame);
    lacpPktBuildInfo(frame, record);
    std::memcpy(packet->data, frame, sizeof(frame));
    lacpPktDebugDecode(packet, record->port, LACP_DIRECTION_TX);
    lacpPktDebugDump(packet, record->port, LACP_DIRECTION_TX);
    ++record->pdusTransmitted;
    switchTxPktToPort(packet, record->port, 1);
}

uint32_t lacpPktIsInvalid(const switchPktT *packet, absPortNumT port)
{
    // A frame too short for the fields tested below is refused before any
    // of them is read: what lies past the received bytes is stale buffer.
    const uint32_t length = lacpPktReceivedLength(packet);
    const uint8_t *frame = length != 0 ? packet->data : nullptr;
    const bool valid = length >= LACP_PDU_MIN_RECEIVED &&
                       std::memcmp(frame + LACP_OFF_DA, LACP_SLOW_PROTOCOLS_DA, sizeof(LACP_SLOW_PROTOCOLS_DA)) == 0 &&
                       UtlWireGetU16(frame + LACP_OFF_ETHERTYPE) == LACP_ETHERTYPE_SLOW &&
                       frame[LACP_OFF_SUBTYPE] == LACP_SUBTYPE_LACP && frame[LACP_OFF_ACTOR_LEN] == LACP_INFO_LENGTH &&
                       frame[LACP_OFF_PARTNER_LEN] == LACP_INFO_LENGTH &&
                       frame[LACP_OFF_COLLECTOR_LEN] == LACP_COLLECTOR_LENGTH && frame[LACP_OFF_TERMINATOR_LEN] == 0;
    if (valid)
        return 0;
    lacpDebugPrint(LACP_DEBUG_PACKET, "\r\nLACP Port %P received an INVALID packet.\r\n",
                   switchPortGetDisplayNum(port));
    return 1;
}

void lacpPktActorSysPriGet(const uint8_t *frame, uint16_t *value)
{
    lacpAssert(frame != nullptr && value != nullptr, SOURCE, __LINE__);
    *value = UtlWireGetU16(frame + LACP_OFF_ACTOR_SYS_PRI);
}

void lacpPktActorSystemGet(const uint8_t *frame, uint8_t *mac)
{
    lacpAssert(frame != nullptr && mac != nullptr, SOURCE, __LINE__);
    std::memcpy(mac, frame + LACP_OFF_ACTOR_SYSTEM, 6);
}

void lacpPktActorKeyGet(const uint8_t *frame, uint16_t *value)
{
    lacpAssert(frame != nullptr && value != nullptr, SOURCE, __LINE__);
    *value = UtlWireGetU16(frame + LACP_OFF_ACTOR_KEY);
}

void lacpPktActorPortPriGet(const uint8_t *frame, uint16_t *value)
{
    lacpAssert(frame != nullptr && value != nullptr, SOURCE, __LINE__);
    *value = UtlWireGetU16(frame + LACP_OFF_ACTOR_PORT_PRI);
}

void lacpPktActorPortGet(const uint8_t *frame, uint16_t *value)
{
    lacpAssert(frame != nullptr && value != nullptr, SOURCE, __LINE__);
    *value = UtlWireGetU16(frame + LACP_OFF_ACTOR_PORT);
}

void lacpPktActorStateGet(const uint8_t *frame, uint8_t *value)
{
    lacpAssert(frame != nullptr && value != nullptr, SOURCE, __LINE__);
    *value = frame[LACP_OFF_ACTOR_STATE];
}

void lacpPktPartnerSysPriGet(const uint8_t *frame, uint16_t *value)
{
    lacpAssert(frame != nullptr && value != nullptr, SOURCE, __LINE__);
    *value = UtlWireGetU16(frame + LACP_OFF_PARTNER_SYS_PRI);
}

void lacpPktPartnerSystemGet(const uint8_t *frame, uint8_t *mac)
{
    lacpAssert(frame != nullptr && mac != nullptr, SOURCE, __LINE__);
    std::memcpy(mac, frame + LACP_OFF_PARTNER_SYSTEM, 6);
}

void lacpPktPartnerKeyGet(const uint8_t *frame, uint16_t *value)
{
    lacpAssert(frame != nullptr && value != nullptr, SOURCE, __LINE__);
    *value = UtlWireGetU16(frame + LACP_OFF_PARTNER_KEY);
}

void lacpPktPartnerPortPriGet(const uint8_t *frame, uint16_t *value)
{
    lacpAssert(frame != nullptr && value != nullptr, SOURCE, __LINE__);
    *value = UtlWireGetU16(frame + LACP_OFF_PARTNER_PORT_PRI);
}

void lacpPktPartnerPortGet(const uint8_t *frame, uint16_t *value)
{
    lacpAssert(frame != nullptr && value != nullptr, SOURCE, __LINE__);
    *value = UtlWireGetU16(frame + LACP_OFF_PARTNER_PORT);
}

void lacpPktPartnerStateGet(const uint8_t *frame, uint8_t *value)
{
    lacpAssert(frame != nullptr && value != nullptr, SOURCE, __LINE__);
    *value = frame[LACP_OFF_PARTNER_STATE];
}
