// Messages the router forwards hop by hop after processing them: PathTear
// downstream on each outgoing interface, ResvTear upstream to a previous
// hop, ResvErr downstream to a reservation's next hop and PathErr upstream
// to a path state's previous hop. Each is rebuilt from the objects it
// arrived with, its RSVP_HOP rewritten where the message names this router
// as the hop it comes from.
#include "ipgbytes.h"
#include "ipgrx.h"
#include "rsvpint.h"

namespace {

// Objects of classes in `stop` (a bit per class below 32) end the copy.
constexpr uint32_t stopBit_f(uint8_t objectClass)
{
    return 1u << objectClass;
}
constexpr uint32_t STOP_NONE_f = 0;
constexpr uint32_t STOP_DESCRIPTORS_f = stopBit_f(RSVP_CLASS_FLOWSPEC) | stopBit_f(RSVP_CLASS_FILTER_SPEC);
constexpr uint32_t STOP_SCOPE_STYLE_f = STOP_DESCRIPTORS_f | stopBit_f(RSVP_CLASS_SCOPE) | stopBit_f(RSVP_CLASS_STYLE);

struct hopT {
    uint32_t address;
    uint32_t lih;
};

uint32_t receivedTtl_f(const rsvpPacketT *received)
{
    return received->ip[8];
}

// Copies the received objects in their order up to the first of a class in
// `stop`, with a fresh RSVP_HOP in place of the received one when `hop` is
// given; 0 when the buffer ran out.
uint32_t objectsCopy_f(switchPktT *message, const rsvpPacketT *received, uint32_t stop, const hopT *hop)
{
    const uint8_t *rsvp = received->rsvp;
    uint32_t offset = RSVP_HEADER_SIZE;
    while (offset + RSVP_OBJ_HEADER_SIZE <= received->rsvpLength) {
        const uint8_t *object = rsvp + offset;
        const uint32_t length = ipGet16(object);
        const uint8_t objectClass = object[2];
        if (length < RSVP_OBJ_HEADER_SIZE || length > received->rsvpLength - offset ||
            (objectClass < 32 && (stop & stopBit_f(objectClass)) != 0))
            break;
        uint32_t copied;
        if (objectClass == RSVP_CLASS_HOP && hop != nullptr) {
            uint8_t *to = rsvpMessageTail(message, RSVP_OBJ_ADDRESS_SIZE);
            copied = to != nullptr ? rsvpHopObjBuild(to, hop->address, hop->lih) : 0;
        } else {
            copied = rsvpObjAppend(message, objectClass, object[3], object + RSVP_OBJ_HEADER_SIZE,
                                   length - RSVP_OBJ_HEADER_SIZE);
        }
        if (copied == 0)
            return 0;
        offset += length;
    }
    return 1;
}

switchPktT *rebuilt_f(const rsvpPacketT *received, uint32_t stop, const hopT *hop)
{
    switchPktT *message = rsvpMessageStart(received->messageType);
    if (message != nullptr && objectsCopy_f(message, received, stop, hop) == 0) {
        monoAppBufferChainFree(message);
        return nullptr;
    }
    return message;
}

}  // namespace

uint32_t rsvpPathTearForward(const rsvpPacketT *tear, rsvpPathStateT *path)
{
    const uint32_t destination = path->session->destAddress;
    uint32_t sent = 0;
    utlListIterT iterator{};
    if (utlListCountGet(path->outIfList) == 0 || utlListIterInit(&iterator, path->outIfList) != 0)
        return 0;
    while (utlListIterValid(&iterator)) {
        const auto outIfCode = static_cast<rsvpIfCodeT>(utlListIterGet(&iterator));
        if (rsvpIfCodeIsLocal(outIfCode))
            continue;
        const hopT hop{rsvpIfCodeAddress(outIfCode, destination), outIfCode};
        switchPktT *message = rebuilt_f(tear, STOP_NONE_f, &hop);
        if (message != nullptr)
            sent += rsvpPacketSend(message, destination, ipHdrSource(tear->ip), outIfCode, 1, receivedTtl_f(tear));
    }
    return sent;
}

uint32_t rsvpResvTearForward(const rsvpPacketT *tear, rsvpPathStateT *previousHop, rsvpFlowDescT *descriptors,
                             uint32_t count)
{
    const uint32_t destination = previousHop->prevHopAddress;
    uint32_t source = 0;
    const rsvpIfCodeT outIfCode = rsvpHopRoute(destination, &source);
    if (outIfCode == 0)
        return 0;
    const hopT hop{source, previousHop->prevHopLih};
    switchPktT *message = rebuilt_f(tear, STOP_DESCRIPTORS_f, &hop);
    if (message == nullptr)
        return 0;
    // A WF ResvTear names no sender and goes without a descriptor.
    const uint32_t bare = rsvpObjStyleGet(tear) == RSVP_STYLE_WF ? 1 : 0;
    return rsvpDescriptorsSend(message, descriptors, count, bare, destination, source, outIfCode, 0,
                               receivedTtl_f(tear));
}

uint32_t rsvpResvErrForward(const rsvpPacketT *err, rsvpResvStateT *resv, utlListT scopeSenders)
{
    if (resv->nextHopAddress == 0)
        return 0;
    switchPktT *message = rebuilt_f(err, STOP_SCOPE_STYLE_f, nullptr);
    if (message == nullptr)
        return 0;
    // The SCOPE goes where a received one stood, ahead of the STYLE.
    bool built = true;
    if (resv->style == RSVP_STYLE_WF && scopeSenders != nullptr && utlListCountGet(scopeSenders) != 0)
        built = rsvpScopeAppend(message, scopeSenders) != 0;
    if (built)
        built = rsvpObjAppend(message, RSVP_CLASS_STYLE, RSVP_CTYPE_IPV4, err->style.body, err->style.length) != 0;
    if (built && err->flowDescCount != 0)
        built = rsvpFlowDescAppend(message, &err->flowDesc[0]) != 0;
    if (!built) {
        monoAppBufferChainFree(message);
        return 0;
    }
    return rsvpPacketSend(message, resv->nextHopAddress, 0, resv->outIfCode, 0, receivedTtl_f(err));
}

uint32_t rsvpPathErrForward(const rsvpPacketT *err, rsvpPathStateT *path)
{
    const uint32_t destination = path->prevHopAddress;
    const rsvpIfCodeT outIfCode = rsvpHopRoute(destination, nullptr);
    if (outIfCode == 0)
        return 0;
    switchPktT *message = rebuilt_f(err, STOP_NONE_f, nullptr);
    if (message == nullptr)
        return 0;
    return rsvpPacketSend(message, destination, 0, outIfCode, 0, receivedTtl_f(err));
}
