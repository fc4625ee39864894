// The answers the router originates: PathErr towards the sender of a Path
// it refuses, ResvErr towards the sender of a Resv it refuses (one per flow
// descriptor of that Resv), and ResvConf to a receiver whose reservation is
// in place. Each ERROR_SPEC names this router by its source address
// towards the node it speaks of.
#include "ipgbytes.h"
#include "ipgrx.h"
#include "ipgsrcaddr.h"
#include "rsvpint.h"

namespace {

uint32_t errorNode_f(uint32_t towards)
{
    uint32_t node = 0;
    if (ipSourceAddressGet(towards, 0, &node) == 0)
        return 0;
    return node;
}

uint32_t copyObject_f(switchPktT *message, uint8_t objectClass, uint8_t cType, rsvpObjRefT ref)
{
    return ref.body == nullptr ? 1 : rsvpObjAppend(message, objectClass, cType, ref.body, ref.length);
}

// The objects of a ResvErr ahead of its flow descriptor.
uint32_t resvErrFixed_f(switchPktT *message, const rsvpPacketT *resv, uint32_t hopAddress, rsvpIfCodeT lih,
                        uint8_t code, uint16_t value, uint8_t flags)
{
    if (copyObject_f(message, RSVP_CLASS_SESSION, RSVP_CTYPE_IPV4, resv->session) == 0)
        return 0;
    uint8_t *to = rsvpMessageTail(message, 2 * RSVP_OBJ_ADDRESS_SIZE);
    if (to == nullptr)
        return 0;
    to += rsvpHopObjBuild(to, hopAddress, lih);
    rsvpErrorSpecBuild(to, errorNode_f(ipHdrDestination(resv->ip)), flags, code, value);
    if (resv->scope != nullptr &&
        rsvpObjAppend(message, RSVP_CLASS_SCOPE, RSVP_CTYPE_IPV4, resv->scope, resv->scopeLength) == 0)
        return 0;
    return copyObject_f(message, RSVP_CLASS_STYLE, RSVP_CTYPE_IPV4, resv->style);
}

}  // namespace

uint32_t rsvpPathErrSend(rsvpSessionT *session, const rsvpPacketT *path, uint8_t code, uint16_t value)
{
    rsvpFilterT sender{};
    if (rsvpObjFilterGet(path->senderTemplate, &sender) == 0)
        return 0;
    const rsvpIfCodeT outIfCode = rsvpHopRoute(sender.address, nullptr);
    if (outIfCode == 0)
        return 0;
    switchPktT *message = rsvpMessageStart(RSVP_MSG_PATH_ERR);
    if (message == nullptr)
        return 0;
    bool built;
    if (session != nullptr) {
        uint8_t *to = rsvpMessageTail(message, RSVP_OBJ_ADDRESS_SIZE);
        built = to != nullptr;
        if (built)
            rsvpSessionObjBuild(to, session);
    } else {
        built = copyObject_f(message, RSVP_CLASS_SESSION, RSVP_CTYPE_IPV4, path->session) != 0;
    }
    uint8_t *to = built ? rsvpMessageTail(message, RSVP_OBJ_ADDRESS_SIZE) : nullptr;
    built = to != nullptr;
    if (built) {
        rsvpErrorSpecBuild(to, errorNode_f(ipHdrDestination(path->ip)), 0, code, value);
        built = copyObject_f(message, RSVP_CLASS_SENDER_TEMPLATE, RSVP_CTYPE_IPV4, path->senderTemplate) != 0 &&
                copyObject_f(message, RSVP_CLASS_SENDER_TSPEC, RSVP_CTYPE_INTSERV, path->senderTspec) != 0;
    }
    if (!built) {
        monoAppBufferChainFree(message);
        return 0;
    }
    return rsvpPacketSend(message, sender.address, 0, outIfCode, 0, RSVP_LOCAL_TTL);
}

uint32_t rsvpResvErrSend(const rsvpPacketT *resv, uint8_t code, uint16_t value, uint8_t flags)
{
    const uint32_t destination = ipHdrSource(resv->ip);
    uint32_t source = 0;
    const rsvpIfCodeT outIfCode = rsvpHopRoute(destination, &source);
    if (outIfCode == 0)
        return 0;
    // One ResvErr per flow descriptor; one without a descriptor when the
    // message carried none.
    const uint32_t count = resv->flowDescCount != 0 ? resv->flowDescCount : 1;
    uint32_t sent = 0;
    for (uint32_t i = 0; i < count; ++i) {
        switchPktT *message = rsvpMessageStart(RSVP_MSG_RESV_ERR);
        if (message == nullptr)
            break;
        if (resvErrFixed_f(message, resv, source, outIfCode, code, value, flags) == 0 ||
            (resv->flowDescCount != 0 && rsvpFlowDescAppend(message, &resv->flowDesc[i]) == 0)) {
            monoAppBufferChainFree(message);
            continue;
        }
        sent += rsvpPacketSend(message, destination, source, outIfCode, 0, RSVP_LOCAL_TTL);
    }
    return sent;
}

uint32_t rsvpResvConfSend(rsvpTcStateT *tc, uint32_t receiverAddress)
{
    uint32_t source = 0;
    const rsvpIfCodeT outIfCode = rsvpHopRoute(receiverAddress, &source);
    if (outIfCode == 0)
        return 0;
    switchPktT *message = rsvpMessageStart(RSVP_MSG_RESV_CONF);
    if (message == nullptr)
        return 0;
    uint8_t *to = rsvpMessageTail(message, 2 * RSVP_OBJ_ADDRESS_SIZE + RSVP_OBJ_WORD_SIZE);
    rsvpFlowDescT descriptor{};
    if (tc->flowspec != nullptr)
        descriptor.flowspec = rsvpObjRefT{tc->flowspec->body, tc->flowspec->length};
    descriptor.filterList = tc->filterList;
    if (to == nullptr || rsvpFlowDescAppend(message, &descriptor) == 0) {
        monoAppBufferChainFree(message);
        return 0;
    }
    to += rsvpSessionObjBuild(to, tc->session);
    to += rsvpErrorSpecBuild(to, errorNode_f(receiverAddress), 0, RSVP_ERR_CONFIRM, 0);
    rsvpConfirmBuild(to, receiverAddress);
    return rsvpPacketSend(message, receiverAddress, source, outIfCode, 0, RSVP_LOCAL_TTL);
}
