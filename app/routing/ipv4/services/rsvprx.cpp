// Receiving RSVP messages: the question the IPv4 receive path asks of every
// datagram, and the receive steps in their order: parse, the arrival
// interface, messages that only pass through, the objects each handler
// needs, the sender-port check and the hand-off to the handler of the
// message type.
#include "ipgbytes.h"
#include "ipgrx.h"
#include "ipgutl.h"
#include "mono.h"
#include "rsvpint.h"

namespace {

constexpr uint32_t IP_PROTOCOL_OFFSET_f = 9;
constexpr uint32_t UDP_DEST_PORT_OFFSET_f = 2;

// The error counter of each parse reason 1..10; reason 11 has none.
uint32_t rsvpCountersT::*const parseCounters_f[] = {
    nullptr,
    &rsvpCountersT::errVersion,
    &rsvpCountersT::errChecksum,
    &rsvpCountersT::errLength,
    &rsvpCountersT::errBadObject,
    &rsvpCountersT::errOrder,
    &rsvpCountersT::errUnknownObject,
    &rsvpCountersT::errNoSession,
    &rsvpCountersT::errNoStyle,
    &rsvpCountersT::errNoFlowDesc,
    &rsvpCountersT::errBadStyle,
};
constexpr uint32_t PARSE_COUNTED_f = sizeof parseCounters_f / sizeof parseCounters_f[0];

// Objects a handler reads; a message without one of them (or with one too
// short for its fields) is refused as "Bad Object".
constexpr uint32_t NEEDS_SESSION_f = 0x01;
constexpr uint32_t NEEDS_HOP_f = 0x02;
constexpr uint32_t NEEDS_TIME_VALUES_f = 0x04;
constexpr uint32_t NEEDS_SENDER_f = 0x08;
constexpr uint32_t NEEDS_TSPEC_f = 0x10;  // present and a valid TSPEC
constexpr uint32_t NEEDS_ERROR_SPEC_f = 0x20;

struct handlerT {
    void (*process)(rsvpPacketT *parsed);
    uint32_t needs;
};

// By message type. A PathErr carries no RSVP_HOP: its path state is found
// by sender and arrival interface. A ResvErr's RSVP_HOP names the previous
// hop of a WF blockade. A PathTear of a local sender carries no TSPEC.
const handlerT handlers_f[] = {
    {nullptr, 0},
    {rsvpPathProcess, NEEDS_SESSION_f | NEEDS_HOP_f | NEEDS_TIME_VALUES_f | NEEDS_SENDER_f | NEEDS_TSPEC_f},
    {rsvpResvProcess, NEEDS_SESSION_f | NEEDS_HOP_f | NEEDS_TIME_VALUES_f},
    {rsvpPathErrProcess, NEEDS_SESSION_f | NEEDS_SENDER_f},
    {rsvpResvErrProcess, NEEDS_SESSION_f | NEEDS_HOP_f | NEEDS_ERROR_SPEC_f},
    {rsvpPathTearProcess, NEEDS_SESSION_f | NEEDS_HOP_f | NEEDS_SENDER_f},
    {rsvpResvTearProcess, NEEDS_SESSION_f | NEEDS_HOP_f},
    {rsvpResvConfProcess, NEEDS_SESSION_f},
};
constexpr uint32_t HANDLERS_f = sizeof handlers_f / sizeof handlers_f[0];

// The parser checked the size of every object it kept, so being there is
// enough (for a TSPEC, also being a valid one).
uint32_t objectsHeld_f(const rsvpPacketT *parsed)
{
    uint32_t held = 0;
    if (parsed->session.body != nullptr)
        held |= NEEDS_SESSION_f;
    if (parsed->hop.body != nullptr)
        held |= NEEDS_HOP_f;
    if (parsed->timeValues.body != nullptr)
        held |= NEEDS_TIME_VALUES_f;
    if (parsed->senderTemplate.body != nullptr)
        held |= NEEDS_SENDER_f;
    if (parsed->senderTspec.body != nullptr &&
        rsvpTspecValid(parsed->senderTspec.body, parsed->senderTspec.length) != 0)
        held |= NEEDS_TSPEC_f;
    if (parsed->errorSpec.body != nullptr)
        held |= NEEDS_ERROR_SPEC_f;
    return held;
}

// Counts the refusal by its reason, says why on the debug port and drops.
void refuse_f(rsvpPacketT *parsed, uint32_t reason)
{
    if (reason < PARSE_COUNTED_f)
        ++(rsvpCounters_g.*parseCounters_f[reason]);
    rsvpDebugPrint(RSVP_DEBUG_EVENT, "Pkt Rx Error, %s\r\n", rsvpParseReasonText(reason));
    rsvpPacketFree(parsed);
}

// From the first RSVP message an interface delivers inside UDP, the
// messages sent on it go out UDP-encapsulated as well.
void udpArrival_f(rsvpIfCodeT ifCode)
{
    rsvpInterfaceT *record = rsvpInterfaceGet(ifCode);
    if (record != nullptr)
        record->udpSend |= 1;
}

// Resv, PathErr, ResvErr and ResvTear travel hop by hop to an address of
// the next RSVP router; one addressed beyond this router only passes.
bool passingThrough_f(const rsvpPacketT *parsed)
{
    const uint8_t type = parsed->messageType;
    if (type == RSVP_MSG_PATH || type == RSVP_MSG_PATH_TEAR || type == RSVP_MSG_RESV_CONF)
        return false;
    if (rsvpIfCodeIsLocal(parsed->ifCode))
        return false;
    return ipAddressIsOwn(ipHdrDestination(parsed->ip)) == 0;
}

// A session of no port cannot have senders of one.
bool senderPortConflict_f(const rsvpPacketT *parsed)
{
    rsvpSessionKeyT key;
    rsvpFilterT sender;
    return rsvpObjSessionGet(parsed, &key) != 0 && key.destPort == 0 &&
           rsvpObjFilterGet(parsed->senderTemplate, &sender) != 0 &&
           sender.port != 0;
}

}  // namespace

uint32_t rsvpPacketIsRsvp(const uint8_t *ipHeader)
{
    if (rsvpEnabled_g == 0 || ipHeader == nullptr)
        return 0;
    const uint32_t protocol = ipHeader[IP_PROTOCOL_OFFSET_f];
    if (protocol == RSVP_PROTOCOL)
        return 1;
    if (protocol != RSVP_IP_PROTOCOL_UDP || ipHdrFragOffset(ipHeader) != 0)
        return 0;
    const uint32_t headerLength = ipHdrLength(ipHeader);
    if (ipHdrTotal(ipHeader) < headerLength + UDP_DEST_PORT_OFFSET_f + 2)
        return 0;
    return ipGet16(ipHeader + headerLength + UDP_DEST_PORT_OFFSET_f) == RSVP_UDP_PORT ? 1 : 0;
}

void rsvpPacketReceive(switchPktT *packet, uint32_t ipIntIndex, uint32_t logIntNumber, uint32_t low)
{
    if (packet == nullptr)
        return;
    if (rsvpEnabled_g == 0) {
        monoAppBufferChainFree(packet);
        return;
    }
    rsvpPacketT *parsed = nullptr;
    const uint32_t reason = rsvpPacketParse(packet, &parsed);
    if (parsed == nullptr) {
        monoAppBufferChainFree(packet);
        return;
    }
    if (reason != RSVP_PARSE_OK) {
        refuse_f(parsed, reason);
        return;
    }
    parsed->ifCode = rsvpIfCode(ipIntIndex, logIntNumber, low);
    rsvpDebugPacket("Rx", parsed->ip, parsed->rsvp, parsed->udp != nullptr ? 1 : 0, parsed->ifCode);
    if (parsed->udp != nullptr)
        udpArrival_f(parsed->ifCode);
    if (passingThrough_f(parsed)) {
        rsvpPacketForward(parsed);
        return;
    }
    const uint8_t type = parsed->messageType;
    if (type >= HANDLERS_f || handlers_f[type].process == nullptr) {
        rsvpPacketFree(parsed);
        return;
    }
    const handlerT &handler = handlers_f[type];
    if ((objectsHeld_f(parsed) & handler.needs) != handler.needs) {
        refuse_f(parsed, RSVP_PARSE_BAD_OBJECT);
        return;
    }
    if (senderPortConflict_f(parsed)) {
        ++rsvpCounters_g.errSrcPortConflict;
        rsvpPacketFree(parsed);
        return;
    }
    handler.process(parsed);
}
