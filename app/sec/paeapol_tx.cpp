// Transmit of EAPOL frames and EAP packets: a frame is built in a new
// packet with room for the link header in front and sent out of a CPU
// Ethernet interface (ETH builds the header) or a switch port (the header
// is built here, tagged with the port's untagged VLAN, and the switch
// layer sends it untagged).
#include <cstring>

#include "eth.h"
#include "mono.h"
#include "paeapol.h"
#include "swi.h"
#include "swiidle.h"
#include "utl_wire.h"
#include "vlan.h"

namespace {

constexpr uint32_t HEADER_SIZE = 18;  // addresses, 802.1Q tag, EtherType
constexpr uint32_t FRAME_OFFSET = 424;  // where a switch frame starts in its buffer
constexpr uint32_t BUILD_OFFSET = FRAME_OFFSET + HEADER_SIZE;
static_assert(BUILD_OFFSET + USER_EAPOL_HEADER_SIZE + USER_EAP_LENGTH_MAX <= MONO_APP_BUFFER_USER_SIZE);
constexpr uint32_t WORDS_SIZE = sizeof(switchPktInfoT) > sizeof(ethPktInfoT) ? sizeof(switchPktInfoT)
                                                                              : sizeof(ethPktInfoT);
// The shortest tagged frame without its CRC: shorter ones are padded.
constexpr uint32_t TAGGED_FRAME_MIN = 64;
constexpr uint16_t ETHERTYPE_TAG = 0x8100;
constexpr uint32_t TX_PRIORITY = 7;
constexpr uint32_t TX_FLAG = SWITCH_PKT_PORT_MAP;
constexpr uint32_t IDENTITY_OVERHEAD = USER_EAP_HEADER_SIZE + 1;

// ETH builds the link header from the packet's words: the slot of the
// port's attachment is the send argument.
uint32_t ethTransmit_f(uint32_t unit, uint32_t slot, switchPktT *packet, const uint8_t *mac)
{
    ethPktInfoT *info = ethPktInfo(packet);
    info->unit = unit;
    info->slot = slot;
    info->moduleId = PA_MODULE_ID;
    info->release = 1;
    std::memcpy(info->destination, mac, 6);
    info->typeLength = PA_ETHERTYPE_EAPOL;
    ethTxPkt(packet);
    return 1;
}

uint32_t switchTransmit_f(absPortNumT port, switchPktT *packet, const uint8_t *mac)
{
    if (switchPortIsLinkUp(port) == 0) {
        monoAppBufferChainFree(packet);
        return 0;
    }
    uint32_t vid = 0;
    if (vlanGetPortUntaggedVid(port, &vid) == 0)
        vid = 0;
    packet->data -= HEADER_SIZE;
    uint8_t *frame = packet->data;
    std::memcpy(frame, mac, 6);
    std::memcpy(frame + 6, switchGetMacAddress(), 6);
    UtlWirePutU16(frame + 12, ETHERTYPE_TAG);
    UtlWirePutU16(frame + 14, static_cast<uint16_t>(vid & 0x0FFF));
    UtlWirePutU16(frame + 16, PA_ETHERTYPE_EAPOL);
    uint32_t length = packet->length + HEADER_SIZE;
    if (length < TAGGED_FRAME_MIN) {
        std::memset(frame + length, 0, TAGGED_FRAME_MIN - length);
        length = TAGGED_FRAME_MIN;
    }
    packet->length = static_cast<uint16_t>(length);
    packet->totalLength = length;
    packet->txClass = TX_PRIORITY;
    switchPktInfo(packet)->flags = TX_FLAG;
    switchTxPktToPort(packet, port, 1);
    return 1;
}

// An EAP packet whose own length field is sound: 4 to the maximum.
uint32_t eapLength_f(const uint8_t *eap)
{
    if (eap == nullptr)
        return 0;
    const uint32_t length = UtlWireGetU16(eap + 2);
    return length >= USER_EAP_HEADER_SIZE && length <= USER_EAP_LENGTH_MAX ? length : 0;
}

uint32_t codedSend_f(uint32_t ifIndex, uint32_t sendArg, const uint8_t *mac, uint8_t code, uint8_t identifier,
                     const uint8_t *eap, uint8_t version)
{
    const uint32_t length = eapLength_f(eap);
    if (length == 0)
        return 0;
    uint8_t packet[USER_EAP_LENGTH_MAX];
    std::memcpy(packet, eap, length);
    packet[0] = code;
    packet[1] = identifier;
    return userEapolEapSend(ifIndex, sendArg, mac, length, packet, version);
}

uint32_t identitySend_f(uint32_t ifIndex, uint32_t sendArg, const uint8_t *mac, uint8_t code,
                        uint8_t identifier, uint32_t dataLength, const uint8_t *data, uint8_t version)
{
    if (dataLength > USER_EAP_LENGTH_MAX - IDENTITY_OVERHEAD || (dataLength > 0 && data == nullptr))
        return 0;
    const uint32_t length = dataLength + IDENTITY_OVERHEAD;
    uint8_t packet[USER_EAP_LENGTH_MAX];
    packet[0] = code;
    packet[1] = identifier;
    UtlWirePutU16(packet + 2, static_cast<uint16_t>(length));
    packet[4] = USER_EAP_TYPE_IDENTITY;
    if (dataLength > 0)
        std::memcpy(packet + IDENTITY_OVERHEAD, data, dataLength);
    return userEapolEapSend(ifIndex, sendArg, mac, length, packet, version);
}

uint32_t emptySend_f(uint32_t ifIndex, uint32_t sendArg, const uint8_t *mac, uint8_t type, uint8_t version)
{
    switchPktT *packet = userEapolFrameBuild(version, type, 0, nullptr);
    return packet != nullptr ? userEapolFrameTransmit(ifIndex, sendArg, packet, mac) : 0;
}

}  // namespace

switchPktT *userEapolFrameBuild(uint8_t version, uint8_t type, uint32_t bodyLength, const uint8_t *body)
{
    if (bodyLength > USER_EAP_LENGTH_MAX || (bodyLength > 0 && body == nullptr))
        return nullptr;
    auto *packet = static_cast<switchPktT *>(monoAppBufferTryGet());
    if (packet == nullptr)
        return nullptr;
    std::memset(packet, 0, sizeof(*packet) + WORDS_SIZE);
    packet->data = reinterpret_cast<uint8_t *>(packet) + BUILD_OFFSET;
    uint8_t *eapol = packet->data;
    eapol[0] = version;
    eapol[1] = type;
    UtlWirePutU16(eapol + 2, static_cast<uint16_t>(bodyLength));
    if (bodyLength > 0)
        std::memcpy(eapol + USER_EAPOL_HEADER_SIZE, body, bodyLength);
    packet->length = static_cast<uint16_t>(USER_EAPOL_HEADER_SIZE + bodyLength);
    packet->totalLength = packet->length;
    return packet;
}

uint32_t userEapolFrameTransmit(uint32_t ifIndex, uint32_t sendArg, switchPktT *packet, const uint8_t *mac)
{
    if (packet == nullptr)
        return 0;
    if (mac == nullptr) {
        monoAppBufferChainFree(packet);
        return 0;
    }
    uint32_t unit = 0;
    if (ethGetIndexByIfIndex(ifIndex, &unit) != 0)
        return ethTransmit_f(unit, sendArg, packet, mac);
    absPortNumT port = 0;
    if (switchPortFindByIfIndex(ifIndex, &port) != 0)
        return switchTransmit_f(port, packet, mac);
    monoAppBufferChainFree(packet);
    return 0;
}

uint32_t userEapolEapSend(uint32_t ifIndex, uint32_t sendArg, const uint8_t *mac, uint32_t eapLength,
                          const uint8_t *eap, uint8_t version)
{
    if (eap == nullptr || eapLength < USER_EAP_HEADER_SIZE || eapLength > USER_EAP_LENGTH_MAX)
        return 0;
    switchPktT *packet = userEapolFrameBuild(version, USER_EAPOL_TYPE_EAP, eapLength, eap);
    return packet != nullptr ? userEapolFrameTransmit(ifIndex, sendArg, packet, mac) : 0;
}

uint32_t userEapolEapRequestSend(uint32_t ifIndex, uint32_t sendArg, const uint8_t *mac, uint8_t identifier,
                                 const uint8_t *eap, uint8_t version)
{
    return codedSend_f(ifIndex, sendArg, mac, USER_EAP_CODE_REQUEST, identifier, eap, version);
}

uint32_t userEapolEapResponseSend(uint32_t ifIndex, uint32_t sendArg, const uint8_t *mac, uint8_t identifier,
                                  const uint8_t *eap, uint8_t version)
{
    const uint32_t length = eapLength_f(eap);
    if (length > USER_EAP_HEADER_SIZE && eap[USER_EAP_HEADER_SIZE] == USER_EAP_TYPE_IDENTITY)
        return 0;
    return codedSend_f(ifIndex, sendArg, mac, USER_EAP_CODE_RESPONSE, identifier, eap, version);
}

uint32_t userEapolIdentityRequestSend(uint32_t ifIndex, uint32_t sendArg, const uint8_t *mac, uint8_t identifier,
                                      uint32_t dataLength, const uint8_t *data, uint8_t version)
{
    return identitySend_f(ifIndex, sendArg, mac, USER_EAP_CODE_REQUEST, identifier, dataLength, data, version);
}

uint32_t userEapolIdentityResponseSend(uint32_t ifIndex, uint32_t sendArg, const uint8_t *mac,
                                       uint8_t identifier, uint32_t dataLength, const uint8_t *data, uint8_t version)
{
    return identitySend_f(ifIndex, sendArg, mac, USER_EAP_CODE_RESPONSE, identifier, dataLength, data, version);
}

uint32_t userEapolEapResultSend(uint32_t ifIndex, uint32_t sendArg, const uint8_t *mac, uint8_t identifier,
                                uint8_t code, uint8_t version)
{
    if (code != USER_EAP_CODE_SUCCESS && code != USER_EAP_CODE_FAILURE)
        return 0;
    const uint8_t packet[USER_EAP_HEADER_SIZE] = {code, identifier, 0, USER_EAP_HEADER_SIZE};
    return userEapolEapSend(ifIndex, sendArg, mac, sizeof packet, packet, version);
}

uint32_t userEapolStartSend(uint32_t ifIndex, uint32_t sendArg, const uint8_t *mac, uint8_t version)
{
    return emptySend_f(ifIndex, sendArg, mac, USER_EAPOL_TYPE_START, version);
}

uint32_t userEapolLogoffSend(uint32_t ifIndex, uint32_t sendArg, const uint8_t *mac, uint8_t version)
{
    return emptySend_f(ifIndex, sendArg, mac, USER_EAPOL_TYPE_LOGOFF, version);
}
