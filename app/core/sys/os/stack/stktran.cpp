// The stacking transport: the stacking interface's SNAP attachment to its
// static VLAN, sending packets to one neighbour or to all units, receiving
// them, and the VLAN's link status.
#include <algorithm>
#include <cstring>

#include "if_table.h"
#include "log.h"
#include "mono.h"
#include "stkint.h"
#include "swi.h"
#include "utlpkt.h"
#include "vlan.h"

namespace {

constexpr uint32_t LOG_TYPE_ATTACH = 24;
constexpr uint32_t TX_DATA_START = 256;  // leaves the link header room in front of the packet
constexpr uint8_t BROADCAST_f[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr uint32_t LINK_UP = 1;

stkTranTestTxT testTransmit_f = nullptr;

// The attachment's user data names the interface; there is one.
void receive_f(switchPktT *packet, absPortNumT)
{
    uint8_t bytes[STK_PKT_BUFFER_SIZE];
    uint32_t length = 0;
    for (const switchPktT *b = packet; b != nullptr && length < sizeof bytes; b = b->nextBuffer) {
        const uint32_t take = std::min<uint32_t>(b->length, sizeof bytes - length);
        std::memcpy(bytes + length, b->data, take);
        length += take;
    }
    uint8_t srcMac[6];
    std::memcpy(srcMac, packet->srcMac, 6);
    monoAppBufferChainFree(packet);
    stkTranReceive(stkMain_g.interface, bytes, length, srcMac);
}

void linkChange_f(uint32_t, uint32_t status)
{
    if (stkMain_g.interface != nullptr)
        stkTranStatus(stkMain_g.interface, status == LINK_UP ? STK_TRAN_LINK_UP : STK_TRAN_LINK_DOWN);
}

}  // namespace

void stkTranTestTransmitSet(stkTranTestTxT transmit) { testTransmit_f = transmit; }

bool stkTranAttach(stkInterfaceT *interface)
{
    if (testTransmit_f != nullptr) {
        interface->attached = 1;
        interface->linkUp = 1;
        return true;
    }
    static constexpr uint32_t SNAP_VALUE[2] = {STK_TRAN_OUI, STK_TRAN_PROTOCOL_ID};
    vlanProtocolAttachT request{};
    request.moduleId = STK_MODULE_ID;
    request.userData = 1;
    request.vid = interface->vid;
    request.encapsulation = VLAN_ENCAP_SNAP;
    request.typeValue = SNAP_VALUE;
    request.buildHeader = 1;
    request.ownSourceAddress = 1;
    request.receive = receive_f;
    request.linkChange = linkChange_f;
    vlanProtocolAttach(&request);
    if (request.result != VLAN_ATTACH_DONE) {
        if (request.result == VLAN_ATTACH_TAKEN)
            stkUtilError("stkTranVlanAttach", " failed adding: %j\r\nalready attached", interface->interfaceId);
        stkUtilError("stkTranVlanAttach", " failed adding: %j", interface->interfaceId);
        logMessageGenerate("stktran", __LINE__, STK_MODULE_ID, LOG_TYPE_ATTACH, 3, 5, "Stack", 0, 0,
                           "stack: Attach to VLAN%u failed. Return code: %u\r\n", interface->vid, request.result);
        return false;
    }
    interface->protocolSlot = request.slot;
    interface->attached = 1;
    std::memcpy(interface->mac, request.macAddress, 6);
    uint32_t ifIndex = 0;
    if (vlanGetIfIndex(interface->vid, &ifIndex) != 0)
        interface->ifIndex = ifIndex;
    if (interface->ifIndex != 0 && ifOperStatusGet(interface->ifIndex) == IF_STATUS_UP) {
        interface->linkUp = 1;
        stkInterfaceStateChange(interface, STK_IF_REQ_UP);
    }
    return true;
}

void stkTranDetach(stkInterfaceT *interface)
{
    if (interface->attached != 0 && testTransmit_f == nullptr) {
        vlanMulticastAddressDelete(BROADCAST_f, interface->vid);
        vlanProtocolDetach(interface->protocolSlot, interface->vid);
    }
    interface->attached = 0;
    interface->linkUp = 0;
}

bool stkTranTransmit(stkInterfaceT *interface, const stkPktT *packet, stkNeighbourT *neighbour)
{
    if (interface->attached == 0) {
        stkUtilInfo("stkTranVlanTransmit", "interface not attached");
        return false;
    }
    const uint32_t type = packet->bytes[1];
    stkUtilTrace("stkTranVlanTransmit", "transmit via vlanDataRequest Pkttype:%u", type);
    const uint8_t *dst = neighbour != nullptr ? neighbour->mac : BROADCAST_f;
    const uint32_t priority = type == STK_PKT_HELLO ? STK_TRAN_PRIORITY_HELLO : STK_TRAN_PRIORITY_OTHER;
    if (testTransmit_f != nullptr) {
        testTransmit_f(interface, packet->bytes, packet->length, dst, priority);
        return true;
    }
    if (monoAppBufferFreeCountGet() == 0)
        return false;
    auto *frame = static_cast<switchPktT *>(monoAppBufferTryGet());
    if (frame == nullptr)
        return false;
    std::memset(frame, 0, TX_DATA_START);
    frame->data = reinterpret_cast<uint8_t *>(frame) + TX_DATA_START;
    std::memcpy(frame->data, packet->bytes, packet->length);
    frame->length = static_cast<uint16_t>(packet->length);
    frame->totalLength = packet->length;
    frame->ifWord = interface->vid;
    frame->txSlot = static_cast<uint8_t>(interface->protocolSlot);
    frame->releaseOnTx = 1;
    frame->txClass = static_cast<uint16_t>(priority);
    std::memcpy(frame->dstMac, dst, 6);
    std::memcpy(frame->srcMac, interface->mac, 6);
    vlanTxPkt(frame, SWITCH_PORT_NONE_1);
    return true;
}

void stkTranReceive(stkInterfaceT *interface, const uint8_t *bytes, uint32_t length, const uint8_t *srcMac)
{
    stkPktProcessPacket(interface, bytes, length, srcMac);
}

void stkTranStatus(stkInterfaceT *interface, uint32_t status)
{
    if (status == STK_TRAN_LINK_UP) {
        const bool wasDown = interface->linkUp == 0 || interface->state == STK_IF_DOWN;
        interface->linkUp = 1;
        if (wasDown) {
            stkUtilTrace("stkTranStatus", "ifPt %x up starting timer", reinterpret_cast<uintptr_t>(interface), 8);
            stkInterfaceStateChange(interface, STK_IF_REQ_UP);
        }
    } else if (status == STK_TRAN_LINK_DOWN) {
        interface->linkUp = 0;
        stkInterfaceStateChange(interface, STK_IF_REQ_DOWN);
    }
}

void stkTranUpdateNbrInfo(stkInterfaceT *, stkNeighbourT *neighbour, const uint8_t *srcMac)
{
    if (srcMac != nullptr)
        std::memcpy(neighbour->mac, srcMac, 6);
}
