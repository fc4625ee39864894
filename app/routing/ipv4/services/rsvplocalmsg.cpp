// The messages of local sessions: Path and PathTear of a local sender,
// Resv and ResvTear of a local receiver. Each is built in a pool buffer,
// given an IPv4 header and handed to rsvpPacketReceive as if it had
// arrived: a sender's on the interface of the route to the sender (the
// local interface when there is none), a receiver's on the interface it
// sits behind, addressed to that interface. The refreshes are restarted
// here, 0.5 R .. 1.5 R apart.
#include "ipgip.h"
#include "mono.h"
#include "rsvpint.h"

namespace {

// A message being built; `built` falls to false when the buffer had no
// room for an object, and such a message is given back, not handed in.
struct messageT {
    switchPktT *packet;
    bool built;
};

bool start_f(messageT *message, uint8_t type)
{
    message->packet = rsvpMessageStart(type);
    message->built = message->packet != nullptr;
    return message->built;
}

// Room for an object of `size` bytes at the end of the message.
uint8_t *tail_f(messageT *message, uint32_t size)
{
    uint8_t *to = message->built ? rsvpMessageTail(message->packet, size) : nullptr;
    message->built = to != nullptr;
    return to;
}

void sessionPut_f(messageT *message, const rsvpLocalSessionT *local)
{
    rsvpSessionT key{};
    key.destAddress = local->destAddress;
    key.protocolId = local->protocolId;
    key.destPort = local->destPort;
    if (uint8_t *to = tail_f(message, RSVP_OBJ_ADDRESS_SIZE))
        rsvpSessionObjBuild(to, &key);
}

void hopPut_f(messageT *message, uint32_t address, uint32_t lih)
{
    if (uint8_t *to = tail_f(message, RSVP_OBJ_ADDRESS_SIZE))
        rsvpHopObjBuild(to, address, lih);
}

void refreshPut_f(messageT *message, const rsvpLocalSessionT *local)
{
    if (uint8_t *to = tail_f(message, RSVP_OBJ_WORD_SIZE))
        rsvpTimeValuesBuild(to, local->refreshPeriod);
}

void stylePut_f(messageT *message, uint8_t style)
{
    if (uint8_t *to = tail_f(message, RSVP_OBJ_WORD_SIZE))
        rsvpStyleBuild(to, style);
}

void confirmPut_f(messageT *message, uint32_t receiver)
{
    if (uint8_t *to = tail_f(message, RSVP_OBJ_WORD_SIZE))
        rsvpConfirmBuild(to, receiver);
}

void filterPut_f(messageT *message, uint8_t objectClass, uint32_t address, uint16_t port)
{
    if (uint8_t *to = tail_f(message, RSVP_OBJ_ADDRESS_SIZE))
        rsvpSenderTemplateBuild(to, objectClass, address, port);
}

void bodyPut_f(messageT *message, uint8_t objectClass, const uint8_t *body, uint32_t length)
{
    message->built = message->built &&
                     rsvpObjAppend(message->packet, objectClass, RSVP_CTYPE_INTSERV, body, length) != 0;
}

void senderPut_f(messageT *message, const rsvpLocalSessionT *local)
{
    filterPut_f(message, RSVP_CLASS_SENDER_TEMPLATE, local->senderAddress, local->senderPort);
    bodyPut_f(message, RSVP_CLASS_SENDER_TSPEC, local->tspec->body, local->tspec->length);
}

bool oneSender_f(const rsvpLocalSessionT *local)
{
    return local->style == RSVP_STYLE_FF || local->style == RSVP_STYLE_SE;
}

// FF and SE name their one sender by a FILTER_SPEC.
void receiverFilterPut_f(messageT *message, const rsvpLocalSessionT *local)
{
    if (oneSender_f(local))
        filterPut_f(message, RSVP_CLASS_FILTER_SPEC, local->filterAddress, local->filterPort);
}

// The flowspec is always built as Controlled-Load, the one service the
// router reserves for.
void flowspecPut_f(messageT *message, const rsvpLocalSessionT *local)
{
    const rsvpTokenBucketT bucket = {static_cast<float>(local->flowspec[0]), static_cast<float>(local->flowspec[1]),
                                     static_cast<float>(local->flowspec[2]), local->flowspec[3], local->flowspec[4]};
    rsvpFlowspecT flowspec{};
    rsvpFlowspecBuild(&flowspec, &bucket);
    bodyPut_f(message, RSVP_CLASS_FLOWSPEC, flowspec.body, flowspec.length);
}

// The finished message behind a plain IPv4 header with that TTL, handed
// in as arrived on the interface of `ifCode`; 1 when it could not be built.
uint32_t handIn_f(messageT *message, uint32_t source, uint32_t destination, uint32_t ttl, rsvpIfCodeT ifCode)
{
    if (!message->built) {
        monoAppBufferChainFree(message->packet);
        return 1;
    }
    rsvpMessageIpWrap(message->packet, destination, source, 0, ttl);
    rsvpPacketReceive(message->packet, rsvpIfCodeIndex(ifCode), ifCode >> 8 & 0xFF, ifCode & 0xFF);
    return 0;
}

// A sender's messages arrive where the sender's data would.
rsvpIfCodeT senderIfCode_f(const rsvpLocalSessionT *local)
{
    uint32_t source = 0;
    const rsvpIfCodeT ifCode = rsvpRouteIfCode(local->senderAddress, &source);
    return ifCode != 0 ? ifCode : RSVP_IF_CODE_LOCAL;
}

// The address of the receiver's interface, 0 when it has none.
uint32_t receiverAddress_f(const rsvpLocalSessionT *local)
{
    const uint32_t address = ipLogIntGetAddress(rsvpIfCodeIndex(local->ifCode), local->ifCode >> 8 & 0xFF);
    return address == IP_ADDRESS_NONE ? 0 : address;
}

// A tear for a session the router no longer holds would only be refused
// and counted as an error: there is nothing left to tear down.
bool sessionHeld_f(const rsvpLocalSessionT *local)
{
    return rsvpSessionFind(local->destAddress, local->protocolId, local->destPort) != nullptr;
}

void restart_f(utlTimerT *timer, uint32_t refreshPeriod)
{
    utlTimerTimeoutSet(timer, rsvpRefreshTicks(refreshPeriod));
    utlTimerStart(timer);
}

}  // namespace

uint32_t rsvpLocalPathSend(rsvpLocalSessionT *local)
{
    restart_f(&local->pathTimer, local->refreshPeriod);
    messageT message{};
    if (local->tspec == nullptr || !start_f(&message, RSVP_MSG_PATH))
        return 1;
    // A previous hop of 0: nothing upstream of the router gets a Resv.
    sessionPut_f(&message, local);
    hopPut_f(&message, 0, RSVP_IF_CODE_LOCAL);
    refreshPut_f(&message, local);
    senderPut_f(&message, local);
    return handIn_f(&message, local->senderAddress, local->destAddress, local->senderTtl, senderIfCode_f(local));
}

uint32_t rsvpLocalPathTearSend(rsvpLocalSessionT *local)
{
    messageT message{};
    if (local->tspec == nullptr || !sessionHeld_f(local) || !start_f(&message, RSVP_MSG_PATH_TEAR))
        return 1;
    sessionPut_f(&message, local);
    hopPut_f(&message, 0, RSVP_IF_CODE_LOCAL);
    senderPut_f(&message, local);
    return handIn_f(&message, local->senderAddress, local->destAddress, local->senderTtl, senderIfCode_f(local));
}

uint32_t rsvpLocalResvSend(rsvpLocalSessionT *local)
{
    restart_f(&local->resvTimer, local->refreshPeriod);
    const uint32_t address = receiverAddress_f(local);
    messageT message{};
    if (address == 0 || !start_f(&message, RSVP_MSG_RESV))
        return 1;
    sessionPut_f(&message, local);
    hopPut_f(&message, address, local->ifCode);
    refreshPut_f(&message, local);
    // A confirmation is asked for once per request, not with every refresh.
    if (local->confirm != 0)
        confirmPut_f(&message, address);
    local->confirm = 0;
    stylePut_f(&message, local->style);
    flowspecPut_f(&message, local);
    receiverFilterPut_f(&message, local);
    return handIn_f(&message, address, address, RSVP_LOCAL_TTL, local->ifCode);
}

uint32_t rsvpLocalResvTearSend(rsvpLocalSessionT *local)
{
    const uint32_t address = receiverAddress_f(local);
    messageT message{};
    if (address == 0 || !sessionHeld_f(local) || !start_f(&message, RSVP_MSG_RESV_TEAR))
        return 1;
    sessionPut_f(&message, local);
    hopPut_f(&message, address, local->ifCode);
    stylePut_f(&message, local->style);
    // FF and SE tear down per sender: the filter names the reservation.
    receiverFilterPut_f(&message, local);
    return handIn_f(&message, address, address, RSVP_LOCAL_TTL, local->ifCode);
}
