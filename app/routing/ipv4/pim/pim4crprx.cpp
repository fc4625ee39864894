// A received C-RP-Advertisement: its checks, and on the elected BSR its
// prefixes into the incoming RP set with the RP's priority and holdtime.
#include "ipgrx.h"
#include "pim4bsr.h"
#include "pim4bsrint.h"
#include "pim4int.h"
#include "pim4msg.h"

namespace {

// Where the RP's encoded address lies in the body.
constexpr uint32_t PIM4_C_RP_ADV_RP_OFFSET = 4;

struct pim4CRPAdvRxT {
    pim4InterfaceT *pimInt;
    const pim4CRPAdvT *adv;
    uint32_t rpChecked;
    uint32_t rejected;
    uint32_t prefixes;  // prefixes read
};

const char *pim4CRPAdvName_f()
{
    return pim4MsgTypeName(PIM4_TYPE_C_RP_ADV);
}

// The RP address, seen once before the first prefix: it must be unicast.
bool pim4CRPAdvRpCheck_f(pim4CRPAdvRxT *rx)
{
    rx->rpChecked = 1;
    const uint32_t rp = rx->adv->rp;
    if (!ipIsMulticast(rp))
        return true;
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 C_RP_Adv has non unicast RP address %I\r\n", rp, 0u);
    pim4Log(PIM4_LOG_INVALID_DESTINATION, pim4CRPAdvName_f(), rp, 0u, pim4IntName(rx->pimInt));
    pim4BsrPacketDrop(rx->pimInt, PIM4_TYPE_C_RP_ADV, PIM4_TRAP_DESTINATION);
    rx->rejected = 1;
    return false;
}

uint32_t pim4CRPAdvPrefix_f(void *context, const pim4EncGroupT *prefix)
{
    auto *rx = static_cast<pim4CRPAdvRxT *>(context);
    if (rx->rpChecked == 0 && !pim4CRPAdvRpCheck_f(rx))
        return 1;
    ++rx->prefixes;
    if (!ipIsMulticast(prefix->group)) {
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 C_RP_Adv has non multicast group %I\r\n", prefix->group, 0u);
        return 0;
    }
    pim4BsrT *bsr = &pim4Bsr_g;
    if (pim4BsrIsSelf(bsr))
        pim4NewRPSetCandidateEnter(bsr, prefix->group, pim4MaskFromLength(prefix->maskLength), rx->adv->rp,
                                   rx->adv->priority, rx->adv->holdtime);
    return 0;
}

// The parse stopped at the RP or at a prefix: short or badly encoded.
void pim4CRPAdvEntryDrop_f(const pim4CRPAdvRxT *rx, pim4MsgStatusT status, const uint8_t *body, uint32_t length)
{
    pim4InterfaceT *pimInt = rx->pimInt;
    const char *intName = pim4IntName(pimInt);
    if (status == PIM4_MSG_SHORT) {
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 no enough data length (pim4RxC_RP_Adv 2)\r\n");
        pim4Log(PIM4_LOG_TOO_SHORT, pim4CRPAdvName_f(), intName);
        pim4BsrPacketDrop(pimInt, PIM4_TYPE_C_RP_ADV, PIM4_TRAP_TOO_SHORT);
        return;
    }
    const uint32_t rpEncoding = pim4BsrEncodingByte(body, length, PIM4_C_RP_ADV_RP_OFFSET);
    const bool rpBad = body[PIM4_C_RP_ADV_RP_OFFSET] != PIM4_ADDR_FAMILY_IPV4 ||
                       body[PIM4_C_RP_ADV_RP_OFFSET + 1] != PIM4_ADDR_ENCODING_NATIVE;
    if (rpBad) {
        pim4Log(PIM4_LOG_BAD_RP, pim4CRPAdvName_f(), rpEncoding, intName);
    } else {
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 stop C_RP_Adv processing due to Bad Group address encoding\r\n");
        const uint32_t at = PIM4_C_RP_ADV_RP_OFFSET + PIM4_ENC_UNICAST_LEN + rx->prefixes * PIM4_ENC_GROUP_LEN;
        pim4Log(PIM4_LOG_BAD_GROUP, pim4CRPAdvName_f(), pim4BsrEncodingByte(body, length, at), intName);
    }
    pim4BsrPacketDrop(pimInt, PIM4_TYPE_C_RP_ADV, PIM4_TRAP_GROUP_ENCODING);
}

}  // namespace

void pim4RxC_RP_Adv(const uint8_t *body, uint32_t length, uint32_t source, uint32_t destination,
                    pim4InterfaceT *pimInt)
{
    pim4CountIn(pimInt, PIM4_TYPE_C_RP_ADV);
    pim4Trace(PIM4_DEBUG_C_RP_ADV, "\r\nPIM4 Rx C_RP_Adv from %I\r\n", source, 0u);
    if (!pim4IsOwnAddress(destination)) {
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 drop C_RP_Adv dest to %I\r\n", destination, 0u);
        pim4Log(PIM4_LOG_INVALID_DESTINATION, pim4CRPAdvName_f(), destination, 0u, pim4IntName(pimInt));
        pim4BsrPacketDrop(pimInt, PIM4_TYPE_C_RP_ADV, PIM4_TRAP_DESTINATION);
        return;
    }
    if (length < pim4MsgMinBody(PIM4_TYPE_C_RP_ADV)) {
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 no enough data length (pim4RxC_RP_Adv 1)\r\n");
        pim4Log(PIM4_LOG_TOO_SHORT, pim4CRPAdvName_f(), pim4IntName(pimInt));
        pim4BsrPacketDrop(pimInt, PIM4_TYPE_C_RP_ADV, PIM4_TRAP_TOO_SHORT);
        return;
    }
    if (pimInt->mode != PIM4_MODE_SPARSE) {
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 drop C_RP_Adv on Dense mode interface\r\n");
        pim4CountWrong(pimInt, PIM4_TYPE_C_RP_ADV);
        return;
    }
    if (body[0] == 0)
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 C_RP_Adv for all multicast groups\r\n");
    pim4CRPAdvT adv{};
    pim4CRPAdvRxT rx{pimInt, &adv, 0, 0, 0};
    const pim4MsgStatusT status = pim4CRPAdvParse(body, length, &adv, &rx, pim4CRPAdvPrefix_f);
    if (status != PIM4_MSG_OK && status != PIM4_MSG_STOPPED)
        pim4CRPAdvEntryDrop_f(&rx, status, body, length);
}
