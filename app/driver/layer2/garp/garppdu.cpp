// GARP PDUs: building one for a port (header, one attribute per message,
// end marks), sending it through the VLAN layer with its counters, GVRP's
// transmit at each join-timer expiry, and on the receive side the view of
// a frame bounded by what was received, the format check and the reader.
#include <algorithm>
#include <cstring>

#include "garpint.h"
#include "mono.h"
#include "stp.h"
#include "swiidle.h"
#include "vlan.h"

namespace {

constexpr uint16_t ETHERTYPE_TAG = 0x8100;
constexpr uint8_t LLC_SAP = 0x42;
constexpr uint8_t LLC_UI = 0x03;
constexpr uint32_t PROTOCOL_ID = 0x0001;
constexpr uint32_t TX_PRIORITY = 7;
constexpr uint32_t TX_FLAG = 0x4000;
constexpr uint32_t LLC_AND_PROTOCOL = 5;
constexpr uint32_t GVRP_ATTRIBUTE_LENGTH = 4;
constexpr uint32_t LEAVEALL_LENGTH = 2;
constexpr uint8_t GVRP_TYPE = 1;

// GID transmit events 15..20 as PDU events.
uint8_t pduEvent_f(uint32_t txEvent)
{
    switch (txEvent) {
    case GARP_EV_TX_LEAVEALL:
        return GARP_PDU_LEAVEALL;
    case GARP_EV_TX_JOIN_EMPTY:
        return GARP_PDU_JOIN_EMPTY;
    case GARP_EV_TX_JOIN_IN:
        return GARP_PDU_JOIN_IN;
    case GARP_EV_TX_LEAVE_EMPTY:
        return GARP_PDU_LEAVE_EMPTY;
    case GARP_EV_TX_LEAVE_IN:
        return GARP_PDU_LEAVE_IN;
    default:
        return GARP_PDU_EMPTY;
    }
}

uint32_t be16_f(const uint8_t *at)
{
    return static_cast<uint32_t>(at[0] << 8 | at[1]);
}

void put16_f(uint8_t *at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
}

// The VID a GVRP PDU of the port goes out in: the port's untagged VLAN
// when GARP is attached to it, else the first attached VLAN of the port.
uint32_t pduVid_f(absPortNumT port)
{
    uint32_t vid = 0;
    if (vlanGetPortUntaggedVid(port, &vid) != 0 && garpVlanAttachFind(vid) != nullptr)
        return vid;
    static uint32_t vids[VLAN_VID_LIMIT];
    const uint32_t count = vlanGetVidsOfPort(port, vids);
    for (uint32_t i = 0; i < count; ++i) {
        if (garpVlanAttachFind(vids[i]) != nullptr)
            return vids[i];
    }
    return 0;
}

bool canForward_f(const garpApplicationT *app, absPortNumT port)
{
    return stpPortCanForwardByName(app->stpName, port) != 0;
}

}  // namespace

uint32_t garpPduCreate(uint32_t kind, uint32_t vid, absPortNumT port, switchPktT **packet)
{
    if (kind == GARP_KIND_GVRP)
        vid = pduVid_f(port);
    const garpVlanAttachT *attach = vid != 0 ? garpVlanAttachFind(vid) : nullptr;
    if (attach == nullptr)
        return 0;
    auto *built = static_cast<switchPktT *>(monoAppBufferTryGet());
    if (built == nullptr)
        return 0;
    std::memset(built, 0, sizeof(*built) + sizeof(switchPktInfoT));
    built->data = reinterpret_cast<uint8_t *>(built) + GARP_FRAME_OFFSET;
    uint8_t *frame = built->data;
    const uint8_t *da = kind == GARP_KIND_GMRP ? garpGmrpAddress : garpGvrpAddress;
    std::memcpy(frame, da, 6);
    std::memcpy(frame + 6, switchGetMacAddress(), 6);
    put16_f(frame + 12, ETHERTYPE_TAG);
    put16_f(frame + 14, vid);
    put16_f(frame + GARP_OFF_LENGTH, 0);
    frame[GARP_OFF_LLC] = LLC_SAP;
    frame[GARP_OFF_LLC + 1] = LLC_SAP;
    frame[GARP_OFF_LLC + 2] = LLC_UI;
    put16_f(frame + GARP_OFF_PROTOCOL, PROTOCOL_ID);
    built->length = GARP_PDU_HEADER;
    built->totalLength = GARP_PDU_HEADER;
    built->ifWord = vid;
    built->txSlot = static_cast<uint8_t>(attach->slot);
    built->txClass = TX_PRIORITY;
    built->releaseOnTx = 1;
    std::memcpy(built->dstMac, da, 6);
    std::memcpy(built->srcMac, frame + 6, 6);
    switchPktInfo(built)->flags = TX_FLAG;
    *packet = built;
    return 1;
}

uint32_t garpPduWriteMsg(const garpApplicationT *, switchPktT *packet, const garpMsgT *msg)
{
    if (packet->length > GARP_PDU_FULL)
        return 0;
    uint8_t *at = packet->data + packet->length;
    uint32_t n = 0;
    at[n++] = msg->type;
    if (msg->event == GARP_PDU_LEAVEALL) {
        at[n++] = LEAVEALL_LENGTH;
        at[n++] = GARP_PDU_LEAVEALL;
    } else {
        at[n++] = GVRP_ATTRIBUTE_LENGTH;
        at[n++] = msg->event;
        put16_f(at + n, msg->vid);
        n += 2;
    }
    at[n++] = 0;
    packet->length = static_cast<uint16_t>(packet->length + n);
    packet->totalLength = packet->length;
    return 1;
}

void garpPduFinish(switchPktT *packet)
{
    packet->data[packet->length] = 0;
    packet->length = static_cast<uint16_t>(packet->length + 1);
    packet->totalLength = packet->length;
    put16_f(packet->data + GARP_OFF_LENGTH, packet->length - GARP_OFF_LLC);
}

void garpPduSend(garpApplicationT *app, switchPktT *packet, absPortNumT port)
{
    if (switchPortIsLinkUp(port) == 0 || switchPortIsEnabled(port) == 0) {
        monoAppBufferFree(packet);
        return;
    }
    garpPortT *record = nullptr;
    if (garpPortFind(app->ports, port, &record) != 0 && stpInstanceExists(app->stpName) != 0 &&
        stpInstanceEnabledGet(stpInstanceIndexByName(app->stpName)) != 0 && !canForward_f(app, port)) {
        monoAppBufferFree(packet);
        return;
    }
    garpPduFinish(packet);
    if (record != nullptr && record->debug != 0) {
        if ((app->debugModes & GARP_DEBUG_PKT) != 0)
            garpPduHexPrint(app, packet->data, packet->length, port, GARP_DIRECTION_TX);
        if ((app->debugModes & GARP_DEBUG_MSG) != 0)
            garpPduDecodePrint(app, packet->data, packet->length, port, GARP_DIRECTION_TX, 0);
    }
    // The messages as written: type, length, event, value, end mark each.
    const uint8_t *frame = packet->data;
    for (uint32_t at = GARP_PDU_HEADER; at + 2 < packet->length && frame[at] != 0;) {
        const uint32_t length = frame[at + 1];
        const uint8_t event = frame[at + 2];
        if (event < GARP_PDU_EVENTS)
            ++app->counters.txMsg[event];
        at += 1 + std::max<uint32_t>(length, 2) + 1;
    }
    ++app->counters.txTotal;
    vlanTxPkt(packet, port);
}

void garpGvrTx(void *context, garpPortT *port)
{
    auto *app = static_cast<garpApplicationT *>(context);
    garpTrace(port, "\r\ngarpGvrTx: Port %P begin, last_to_transmit = %u, last_transmitted = %u; %u\r\n",
              switchPortGetDisplayNum(port->port),
              port->lastToTransmit, port->lastTransmitted, app->lastGidUsed);
    garpGidTxStart(port);
    uint32_t index = GARP_GID_NONE;
    uint32_t event = garpGidNextTx(port, &index);
    if (event == 0)
        return;
    switchPktT *packet = nullptr;
    if (garpPduCreate(GARP_KIND_GVRP, 0, port->port, &packet) == 0)
        return;
    while (event != 0) {
        garpMsgT msg{GVRP_TYPE, pduEvent_f(event), 0};
        uint32_t vid = 0;
        if (event != GARP_EV_TX_LEAVEALL && garpGvdGetKey(&app->gvd, index, &vid) != 0)
            msg.vid = static_cast<uint16_t>(vid);
        if (garpPduWriteMsg(app, packet, &msg) == 0) {
            garpTrace(port, "garpGvrTx: Port %P failed to write message into PDU\r\n",
                      switchPortGetDisplayNum(port->port));
            garpGidUntx(port, event);
            break;
        }
        event = garpGidNextTx(port, &index);
    }
    if (port->enabled == 0 || (port->mode != GARP_MODE_SEND && port->mode != GARP_MODE_NORMAL)) {
        garpTrace(port, "garpGvrTx: Port %P packet discarded\r\n", switchPortGetDisplayNum(port->port));
        ++(port->enabled == 0 ? app->counters.txGarpDisabled : app->counters.txPortNotSending);
        monoAppBufferFree(packet);
        return;
    }
    garpTrace(port, "garpGvrTx: Port %P send packet !!\r\n", switchPortGetDisplayNum(port->port));
    garpPduSend(app, packet, port->port);
}

garpPduViewT garpPduViewMake(const uint8_t *frame, uint32_t frameBytes)
{
    garpPduViewT view{};
    view.frame = frame;
    view.frameBytes = frameBytes;
    view.protocolId = 0xFFFFFFFF;
    // Frames from the VLAN layer carry their tag; a dump may show one without.
    const uint32_t lengthAt = frameBytes >= 14 && be16_f(frame + 12) == ETHERTYPE_TAG ? GARP_OFF_LENGTH : 12;
    if (frameBytes < lengthAt + 2)
        return view;
    view.length8023 = be16_f(frame + lengthAt);
    view.received = frameBytes - lengthAt - 2;
    const uint32_t available = std::min(view.length8023, view.received);
    if (available < LLC_AND_PROTOCOL)
        return view;
    view.protocolId = be16_f(frame + lengthAt + 2 + 3);
    view.body = frame + lengthAt + 2 + LLC_AND_PROTOCOL;
    view.bodyBytes = available - LLC_AND_PROTOCOL;
    return view;
}

uint32_t garpPduFormatCheck(const garpPduViewT *pdu)
{
    // A PDU shorter than its length field is cut: its end is not there to check.
    if (pdu->body == nullptr || pdu->length8023 > pdu->received)
        return 0;
    const uint8_t *b = pdu->body;
    const uint32_t n = pdu->bodyBytes;
    bool typeSeen = false;
    bool attributeSeen = false;
    bool lastWasAttribute = false;
    bool typeExpected = false;
    uint32_t at = 0;
    while (at < n) {
        if (at + 1 < n && b[at] == 0 && b[at + 1] == 0)
            return typeSeen && attributeSeen && lastWasAttribute ? 1 : 0;
        const uint8_t octet = b[at++];
        if (!typeSeen) {
            typeSeen = true;
            continue;
        }
        if (octet == 0) {
            if (!attributeSeen)
                return 0;
            typeExpected = true;
            lastWasAttribute = false;
            continue;
        }
        if (typeExpected) {
            typeExpected = false;
            continue;
        }
        if (octet < 2)
            return 0;
        attributeSeen = true;
        lastWasAttribute = true;
        at += octet - 1u;
    }
    return 0;
}

void garpPduReaderInit(garpPduReaderT *reader, const garpPduViewT *pdu)
{
    *reader = garpPduReaderT{};
    reader->atMessageStart = 1;
    reader->body = pdu->body;
    reader->bytes = pdu->body != nullptr ? pdu->bodyBytes : 0;
}

uint32_t garpGvrReadMsg(garpApplicationT *app, garpPduReaderT *reader, garpMsgT *msg)
{
    const uint8_t *b = reader->body;
    const uint32_t n = reader->bytes;
    uint32_t &at = reader->cursor;
    if (at >= n || (at + 1 < n && b[at] == 0 && b[at + 1] == 0))
        return 0;
    const uint8_t octet = b[at++];
    bool newMessage = reader->atMessageStart != 0;
    uint8_t type = octet;
    if (octet == 0 && reader->messageSeen != 0) {
        if (at >= n)
            return 0;
        type = b[at++];
        newMessage = true;
    }
    uint32_t lengthAt = at - 1;
    if (newMessage) {
        reader->messageSeen = 1;
        reader->atMessageStart = 0;
        if (type == GVRP_TYPE) {
            reader->currentType = type;
            reader->badType = 0;
        } else {
            reader->badType = 1;
            ++app->counters.rxBadMessage;
        }
        if (at >= n)
            return 0;
        lengthAt = at++;
    }
    const uint32_t length = b[lengthAt];
    if (at >= n)
        return 0;
    const uint8_t event = b[at++];
    *msg = garpMsgT{reader->currentType, event, 0};
    if (event == GARP_PDU_LEAVEALL) {
        reader->badEvent = 0;
        reader->badAttribute = length != LEAVEALL_LENGTH ? 1 : 0;
    } else {
        reader->badEvent = event >= GARP_PDU_EVENTS ? 1 : 0;
        reader->badAttribute = length != GVRP_ATTRIBUTE_LENGTH ? 1 : 0;
        if (length == GVRP_ATTRIBUTE_LENGTH && at + 2 <= n)
            msg->vid = static_cast<uint16_t>(be16_f(b + at));
        else if (length == GVRP_ATTRIBUTE_LENGTH)
            reader->badAttribute = 1;
    }
    at = std::max(at, std::min(lengthAt + length, n));
    if (reader->badAttribute != 0 || reader->badEvent != 0)
        ++app->counters.rxBadAttribute;
    return 1;
}
