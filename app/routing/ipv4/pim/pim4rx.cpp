// A received PIM datagram: the IP and PIM header checks, the sender as a
// neighbour, a neighbour heard on another port, and the dispatch by type.
#include "ipgip.h"
#include "ipgrx.h"
#include "ipgutl.h"
#include "mono.h"
#include "pim4bsr.h"
#include "pim4dm.h"
#include "pim4int.h"
#include "pim4msg.h"
#include "pim4sm.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t IP_HEADER_MIN_f = 20;
constexpr uint32_t REASON_SIZE_f = 48;

// A message that fails a header check: traced, logged as invalid with the
// reason, trapped as invalid, counted in and bad in its type's column.
void headerDrop_f(pim4InterfaceT *pimInt, uint32_t type, const char *trace, const char *reason)
{
    pim4Trace(PIM4_DEBUG_DEVELOP, trace, pim4IntName(pimInt), 0);
    pim4Log(PIM4_LOG_INVALID_PACKET, pim4MsgTypeName(type), reason, pim4IntName(pimInt));
    pim4TrapBadPacket(PIM4_TRAP_INVALID);
    pim4CountIn(pimInt, type);
    pim4CountBad(pimInt, type);
}

// The header checks; true with the type and body of a message to dispatch.
bool headerCheck_f(pim4InterfaceT *pimInt, const uint8_t *msg, uint32_t length, uint32_t *type,
                   const uint8_t **body, uint32_t *bodyLength)
{
    const uint32_t claimed = length > 0 ? msg[0] & 0x0F : PIM4_TYPE_COUNT;
    switch (pim4HdrParse(msg, length, type, body, bodyLength)) {
    case PIM4_MSG_OK:
        return true;
    case PIM4_MSG_BAD_VERSION:
        headerDrop_f(pimInt, claimed, "\r\nPIM4 Rx bad version number Pkt on int %w\r\n", "invalid version number");
        return false;
    case PIM4_MSG_BAD_TYPE:
        // A type this router does not know is dropped silently once its
        // checksum is right.
        if (ipChecksum(msg, length) != 0)
            headerDrop_f(pimInt, claimed, "\r\nPIM4 Rx bad checksum Pkt on int %w\r\n", "Bad checksum");
        else
            pim4CountIn(pimInt, claimed);
        return false;
    case PIM4_MSG_SHORT:
        pim4CountIn(pimInt, PIM4_TYPE_COUNT);
        pim4CountBad(pimInt, PIM4_TYPE_COUNT);
        return false;
    default:
        headerDrop_f(pimInt, claimed, "\r\nPIM4 Rx bad checksum Pkt on int %w\r\n", "Bad checksum");
        return false;
    }
}

// A message whose sender may not become a neighbour: counted in and bad.
pim4NbrT *refused_f(pim4InterfaceT *pimInt, uint32_t type)
{
    pim4CountIn(pimInt, type);
    pim4CountBad(pimInt, type);
    return nullptr;
}

// The neighbour a message of the type comes from: known, made from a Hello
// (or from a Bootstrap while the bootstrap security check is off), or none
// and the message dropped and counted.
pim4NbrT *senderNbr_f(pim4InterfaceT *pimInt, uint32_t type, uint32_t source, absPortNumT port, uint32_t *newNbr)
{
    if (pim4NbrT *nbr = pim4NbrFind(pimInt, source); nbr != nullptr)
        return nbr;
    const bool mayCreate =
        type == PIM4_TYPE_HELLO || (type == PIM4_TYPE_BOOTSTRAP && pim4Global_g.bsmSecurityCheck == 0);
    if (!mayCreate) {
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 Rx Pkt from unknown neighbour on int %w\r\n", pim4IntName(pimInt), 0);
        char reason[REASON_SIZE_f];
        utlSprint(reason, "Unknown neighbour %I", source, 0u);
        pim4Log(PIM4_LOG_INVALID_PACKET, pim4MsgTypeName(type), reason, pim4IntName(pimInt));
        pim4TrapBadPacket(PIM4_TRAP_INVALID);
        return refused_f(pimInt, type);
    }
    if (type == PIM4_TYPE_BOOTSTRAP)
        pim4Trace(PIM4_DEBUG_DEVELOP,
                  "\r\nPIM4: BsmSecurityCheck disabled,  accept msg from unknown neighbour (int %w)\r\n",
                  pim4IntName(pimInt), 0);
    if (pim4IsOwnAddress(source))
        return refused_f(pimInt, type);
    pim4NbrT *nbr = pim4NbrAdd(pimInt, source, port);
    if (nbr == nullptr)
        return refused_f(pimInt, type);
    *newNbr = 1;
    return nbr;
}

void dispatch_f(pim4InterfaceT *pimInt, uint32_t type, const uint8_t *body, uint32_t length, pim4NbrT *nbr,
                uint32_t source, uint32_t destination, absPortNumT port, uint32_t newNbr)
{
    switch (type) {
    case PIM4_TYPE_HELLO:
        pim4RxHello(body, length, nbr, destination, newNbr);
        return;
    case PIM4_TYPE_REGISTER:
        pim4RxRegister(body, length, source, destination, pimInt);
        return;
    case PIM4_TYPE_REGISTER_STOP:
        pim4RxRegisterStop(body, length, source, destination, pimInt);
        return;
    case PIM4_TYPE_JOIN_PRUNE:
        pim4RxJoinPrune(body, length, nbr, destination, port);
        return;
    case PIM4_TYPE_BOOTSTRAP:
        pim4RxBootstrap(body, length, nbr, destination);
        return;
    case PIM4_TYPE_ASSERT:
        pim4RxAssert(body, length, nbr, destination);
        return;
    case PIM4_TYPE_GRAFT:
        pim4RxGraft(body, length, nbr, destination);
        return;
    case PIM4_TYPE_GRAFT_ACK:
        pim4RxGraftAck(body, length, nbr, destination);
        return;
    case PIM4_TYPE_C_RP_ADV:
        pim4RxC_RP_Adv(body, length, source, destination, pimInt);
        return;
    case PIM4_TYPE_STATE_REFRESH:
        pim4RxStateRefresh(body, length, nbr, destination);
        return;
    default:
        return;
    }
}

// Register, Register-Stop and C-RP-Adv come from routers that need not be
// neighbours.
bool fromAnyRouter_f(uint32_t type)
{
    return type == PIM4_TYPE_REGISTER || type == PIM4_TYPE_REGISTER_STOP || type == PIM4_TYPE_C_RP_ADV;
}

void receive_f(const switchPktT *packet, uint32_t ifIndex, uint32_t logIntNumber, absPortNumT port)
{
    pim4InterfaceT *pimInt = pim4InterfaceFind(ifIndex, logIntNumber, port);
    if (pimInt == nullptr) {
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 Rx Pkt from non PIM int\r\n");
        return;
    }
    // The datagram must lie whole in one buffer; the PIM header starts
    // behind the IP header and its options.
    const uint8_t *ip = packet->data;
    if (packet->nextBuffer != nullptr || packet->length < IP_HEADER_MIN_f)
        return;
    const uint32_t header = ipHdrLength(ip);
    const uint32_t total = ipHdrTotal(ip);
    if (header < IP_HEADER_MIN_f || total < header || packet->length < total)
        return;
    uint32_t type = 0;
    const uint8_t *body = nullptr;
    uint32_t length = 0;
    if (!headerCheck_f(pimInt, ip + header, total - header, &type, &body, &length))
        return;
    const uint32_t source = ipHdrSource(ip);
    const uint32_t destination = ipHdrDestination(ip);
    pim4NbrT *nbr = nullptr;
    uint32_t newNbr = 0;
    if (!fromAnyRouter_f(type)) {
        nbr = senderNbr_f(pimInt, type, source, port, &newNbr);
        if (nbr == nullptr)
            return;
        if (pim4InterfaceVid(pimInt) != 0 && nbr->port != port) {
            pim4Log(PIM4_LOG_NBR_PORT, nbr->address, 0u, nbr->port, port, pim4IntName(pimInt));
            pim4NbrPortChange(nbr, port);
        }
    }
    dispatch_f(pimInt, type, body, length, nbr, source, destination, port, newNbr);
}

}  // namespace

void pim4RxPacket(switchPktT *packet, uint32_t ifIndex, uint32_t logIntNumber, absPortNumT port)
{
    if (pim4Enabled_g != 0)
        receive_f(packet, ifIndex, logIntNumber, port);
    monoAppBufferChainFree(packet);
}
