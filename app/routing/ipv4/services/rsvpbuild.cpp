// The refresh messages the router originates from its state: a Path for a
// path state on one outgoing interface, and a Resv towards one previous
// hop, its flow descriptors split over messages so that no datagram grows
// beyond the Ethernet MTU (the ResvTear forwarder splits the same way).
#include "ipgbytes.h"
#include "ipgrx.h"
#include "rsvpint.h"

namespace {

// A Resv's datagram, raw or with its UDP copy's 8-byte header, stays
// within the limit: the message leaves room for the IPv4 and UDP headers.
constexpr uint32_t RESV_LENGTH_MAX_f = RSVP_MESSAGE_MAX - RSVP_IP_HEADER_SIZE - RSVP_UDP_HEADER_SIZE;

uint32_t descriptorBytes_f(const rsvpFlowDescT *descriptor)
{
    const uint32_t filters = descriptor->filterList != nullptr ? utlListCountGet(descriptor->filterList) : 0;
    const uint32_t flowspec = descriptor->flowspec.body != nullptr ? RSVP_OBJ_HEADER_SIZE + descriptor->flowspec.length : 0;
    return flowspec + filters * RSVP_OBJ_ADDRESS_SIZE;
}

// SESSION, RSVP_HOP, TIME_VALUES, RESV_CONFIRM, SCOPE and STYLE of a Resv;
// 0 when the buffer has no room for them.
uint32_t resvFixedBuild_f(switchPktT *message, const rsvpSessionT *session, uint32_t hopAddress, uint32_t lih,
                          uint32_t confirmAddress, utlListT scopeList, uint8_t style)
{
    const uint32_t confirm = confirmAddress != 0 ? RSVP_OBJ_WORD_SIZE : 0;
    uint8_t *to = rsvpMessageTail(message, RSVP_OBJ_ADDRESS_SIZE + RSVP_OBJ_ADDRESS_SIZE + RSVP_OBJ_WORD_SIZE + confirm);
    if (to == nullptr)
        return 0;
    to += rsvpSessionObjBuild(to, session);
    to += rsvpHopObjBuild(to, hopAddress, lih);
    to += rsvpTimeValuesBuild(to, RSVP_REFRESH_PERIOD);
    if (confirmAddress != 0)
        rsvpConfirmBuild(to, confirmAddress);
    if (scopeList != nullptr && utlListCountGet(scopeList) != 0 && rsvpScopeAppend(message, scopeList) == 0)
        return 0;
    to = rsvpMessageTail(message, RSVP_OBJ_WORD_SIZE);
    if (to == nullptr)
        return 0;
    rsvpStyleBuild(to, style);
    return 1;
}

// The next message of the same refresh: the fixed objects of the first.
switchPktT *continued_f(const switchPktT *first, uint32_t fixedLength)
{
    switchPktT *message = rsvpMessageStart(first->data[1]);
    if (message == nullptr)
        return nullptr;
    uint8_t *to = rsvpMessageTail(message, fixedLength - RSVP_HEADER_SIZE);
    for (uint32_t i = RSVP_HEADER_SIZE; i < fixedLength; ++i)
        to[i - RSVP_HEADER_SIZE] = first->data[i];
    return message;
}

}  // namespace

uint32_t rsvpIfCodeAddress(rsvpIfCodeT ifCode, uint32_t towards)
{
    const uint32_t address = ipLogIntGetAddress(rsvpIfCodeIndex(ifCode), ifCode >> 8 & 0xFF);
    if (address != IP_ADDRESS_NONE && address != 0)
        return address;
    uint32_t source = 0;
    rsvpRouteIfCode(towards, &source);
    return source;
}

uint32_t rsvpScopeAppend(switchPktT *message, utlListT addresses)
{
    const uint32_t count = utlListCountGet(addresses);
    uint8_t *to = rsvpMessageTail(message, RSVP_OBJ_HEADER_SIZE + 4 * count);
    if (to == nullptr)
        return 0;
    rsvpObjHeaderPut(to, RSVP_OBJ_HEADER_SIZE + 4 * count, RSVP_CLASS_SCOPE, RSVP_CTYPE_IPV4);
    to += RSVP_OBJ_HEADER_SIZE;
    utlListIterT iterator{};
    if (count != 0 && utlListIterInit(&iterator, addresses) == 0) {
        while (utlListIterValid(&iterator)) {
            ipPut32(to, static_cast<uint32_t>(utlListIterGet(&iterator)));
            to += 4;
        }
    }
    return 1;
}

uint32_t rsvpFlowDescAppend(switchPktT *message, const rsvpFlowDescT *descriptor)
{
    const uint32_t length = descriptorBytes_f(descriptor);
    uint8_t *to = rsvpMessageTail(message, length);
    if (to == nullptr)
        return 0;
    if (rsvpFlowDescBuild(to, length, descriptor->flowspec.body, descriptor->flowspec.length,
                          descriptor->filterList) != length) {
        message->length = static_cast<uint16_t>(message->length - length);
        return 0;
    }
    return 1;
}

uint32_t rsvpPathSend(rsvpPathStateT *path, rsvpIfCodeT outIfCode)
{
    const rsvpSessionT *session = path->session;
    switchPktT *message = rsvpMessageStart(RSVP_MSG_PATH);
    if (message == nullptr)
        return 0;
    uint8_t *to = rsvpMessageTail(message, RSVP_OBJ_ADDRESS_SIZE + RSVP_OBJ_ADDRESS_SIZE + RSVP_OBJ_WORD_SIZE + RSVP_OBJ_ADDRESS_SIZE);
    bool built = to != nullptr;
    if (built) {
        to += rsvpSessionObjBuild(to, session);
        to += rsvpHopObjBuild(to, rsvpIfCodeAddress(outIfCode, session->destAddress), outIfCode);
        to += rsvpTimeValuesBuild(to, RSVP_REFRESH_PERIOD);
        rsvpSenderTemplateBuild(to, RSVP_CLASS_SENDER_TEMPLATE, path->senderAddress, path->senderPort);
    }
    if (built && path->tspec != nullptr && path->tspec->length != 0)
        built = rsvpObjAppend(message, RSVP_CLASS_SENDER_TSPEC, RSVP_CTYPE_INTSERV, path->tspec->body,
                              path->tspec->length) != 0;
    if (built && path->adspec != nullptr) {
        built = rsvpObjAppend(message, RSVP_CLASS_ADSPEC, RSVP_CTYPE_INTSERV, path->adspec->body,
                              path->adspec->length) != 0;
        if (built)
            rsvpAdspecUpdate(message->data + message->length - path->adspec->length, path->adspec->length, path,
                             outIfCode);
    }
    if (!built) {
        monoAppBufferChainFree(message);
        return 0;
    }
    return rsvpPacketSend(message, session->destAddress, path->senderAddress, outIfCode, 1, path->sendTtl);
}

uint32_t rsvpResvSend(rsvpSessionT *session, uint8_t style, rsvpPathStateT *previousHop,
                      rsvpFlowDescT *descriptors, uint32_t count, uint32_t confirmAddress, utlListT scopeList)
{
    const uint32_t destination = previousHop->prevHopAddress;
    uint32_t source = 0;
    const rsvpIfCodeT outIfCode = rsvpHopRoute(destination, &source);
    if (outIfCode == 0)
        return 0;
    switchPktT *message = rsvpMessageStart(RSVP_MSG_RESV);
    if (message == nullptr)
        return 0;
    if (resvFixedBuild_f(message, session, source, previousHop->prevHopLih, confirmAddress, scopeList, style) ==
        0) {
        monoAppBufferChainFree(message);
        return 0;
    }
    return rsvpDescriptorsSend(message, descriptors, count, 0, destination, source, outIfCode, 0, RSVP_LOCAL_TTL);
}

uint32_t rsvpDescriptorsSend(switchPktT *message, const rsvpFlowDescT *descriptors, uint32_t count, uint32_t bare,
                             uint32_t destination, uint32_t source, rsvpIfCodeT outIfCode, uint32_t routerAlert,
                             uint32_t ttl)
{
    const uint32_t fixedLength = message->length;
    uint32_t sent = 0;
    uint32_t carried = 0;
    uint32_t more = 0;
    for (uint32_t i = 0; i < count && message != nullptr; ++i) {
        const uint32_t length = descriptorBytes_f(&descriptors[i]);
        if (fixedLength + length > RESV_LENGTH_MAX_f) {
            // Not even a message of its own would hold it within the limit.
            rsvpDebugPrint(RSVP_DEBUG_EVENT, "Pkt Tx Error, Flow Desc too long for %I\r\n", destination, 0u);
            continue;
        }
        if (message->length + length > RESV_LENGTH_MAX_f) {
            switchPktT *next = more < RSVP_RESV_SPLIT_MAX ? continued_f(message, fixedLength) : nullptr;
            sent += rsvpPacketSend(message, destination, source, outIfCode, routerAlert, ttl);
            message = next;
            carried = 0;
            ++more;
            if (message == nullptr)
                break;
        }
        carried += rsvpFlowDescAppend(message, &descriptors[i]);
    }
    if (message == nullptr)
        return sent;
    if (carried == 0 && (bare == 0 || sent != 0)) {
        monoAppBufferChainFree(message);
        return sent;
    }
    return sent + rsvpPacketSend(message, destination, source, outIfCode, routerAlert, ttl);
}
