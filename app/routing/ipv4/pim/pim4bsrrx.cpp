// A received Bootstrap message: its checks (destination, length, mode, the
// BSR address, the RPF check toward the BSR or the one unicast message a
// router takes after PIM comes up) before the BSR election sees it.
#include "ipgrx.h"
#include "pim4bsr.h"
#include "pim4bsrint.h"
#include "pim4int.h"
#include "pim4msg.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t PIM4_BSR_REASON_SIZE = 48;

const char *pim4BsmName_f()
{
    return pim4MsgTypeName(PIM4_TYPE_BOOTSTRAP);
}

// Logged as "PIM received Bootstrap packet: <reason> on PIM interface ..."
// with the address in the reason, trapped as another packet error.
void pim4BsmOtherDrop_f(pim4InterfaceT *pimInt, const char *reasonFormat, uint32_t address)
{
    char reason[PIM4_BSR_REASON_SIZE];
    utlSprint(reason, reasonFormat, address, 0u);
    pim4Log(PIM4_LOG_PACKET_TEXT, pim4BsmName_f(), reason, pim4IntName(pimInt));
    pim4BsrPacketDrop(pimInt, PIM4_TYPE_BOOTSTRAP, PIM4_TRAP_OTHER);
}

// A multicast Bootstrap must come from the BSR's RPF neighbour (or, with
// the BSR directly connected, over its interface).
bool pim4BsmRpfCheck_f(const pim4NbrT *nbr, uint32_t bsrAddress)
{
    pim4InterfaceT *pimInt = nbr->pimInterface;
    pim4InterfaceT *rpfInt = nullptr;
    const ipRouteT *route = nullptr;
    uint32_t code = PIM4_RPF_NO_ROUTE;
    const pim4NbrT *rpfNbr = pim4GetRPFNeighbor(bsrAddress, &rpfInt, &route, &code);
    if (code == PIM4_RPF_FOUND && rpfNbr == nbr)
        return true;
    if (code == PIM4_RPF_DIRECT && rpfInt == pimInt)
        return true;
    if (code == PIM4_RPF_NEXT_HOP_NOT_NBR && pim4Global_g.bsmSecurityCheck == 0) {
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4: BsmSecurityCheck disabled, accept msg neighbour not sender\r\n");
        return true;
    }
    if (code == PIM4_RPF_FOUND) {
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 next hop to BSR is %I, not the sender.\r\n",
                  rpfNbr != nullptr ? rpfNbr->address : 0u, 0u);
    } else if (code == PIM4_RPF_DIRECT) {
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 BSR is direct connected, sender is not on BSR's int.\r\n");
    } else if (code == PIM4_RPF_NO_ROUTE) {
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 no route to BSR %I\r\n", bsrAddress, 0u);
        pim4BsmOtherDrop_f(pimInt, "No route to BSR %I", bsrAddress);
        return false;
    } else {
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\npim4: search for BSR RPF neighbour fail (%u)\r\n", code);
    }
    pim4CountBad(pimInt, PIM4_TYPE_BOOTSTRAP);
    return false;
}

// A Bootstrap comes to 224.0.0.13 or to an address of this router.
bool pim4BsmDestinationCheck_f(pim4InterfaceT *pimInt, uint32_t destination)
{
    if (destination == PIM4_ALL_PIM_ROUTERS || pim4IsOwnAddress(destination))
        return true;
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 drop Bootstrap dest to %I\r\n", destination, 0u);
    pim4Log(PIM4_LOG_INVALID_DESTINATION, pim4BsmName_f(), destination, 0u, pim4IntName(pimInt));
    pim4BsrPacketDrop(pimInt, PIM4_TYPE_BOOTSTRAP, PIM4_TRAP_DESTINATION);
    return false;
}

}  // namespace

void pim4RxBootstrap(const uint8_t *body, uint32_t length, pim4NbrT *nbr, uint32_t destination)
{
    pim4InterfaceT *pimInt = nbr->pimInterface;
    pim4CountIn(pimInt, PIM4_TYPE_BOOTSTRAP);
    pim4Trace(PIM4_DEBUG_BSR, "\r\nPIM4 Rx Bootstrap from %I\r\n", nbr->address, 0u);
    if (!pim4BsmDestinationCheck_f(pimInt, destination))
        return;
    pim4BsmHeaderT header{};
    const pim4MsgStatusT status = pim4BootstrapHeaderParse(body, length, &header);
    if (status == PIM4_MSG_SHORT) {
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 no enough data length (pim4RxBootstrap 1)\r\n");
        pim4Log(PIM4_LOG_TOO_SHORT, pim4BsmName_f(), pim4IntName(pimInt));
        pim4BsrPacketDrop(pimInt, PIM4_TYPE_BOOTSTRAP, PIM4_TRAP_TOO_SHORT);
        return;
    }
    if (pimInt->mode != PIM4_MODE_SPARSE) {
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 drop Bootstrap on Dense mode interface\r\n");
        pim4CountWrong(pimInt, PIM4_TYPE_BOOTSTRAP);
        return;
    }
    pim4Trace(PIM4_DEBUG_DEVELOP, "Received BSM priority %u hashMaskLen %u\r\n", header.priority,
              header.hashMaskLength);
    if (status != PIM4_MSG_OK) {
        pim4Log(PIM4_LOG_BAD_SOURCE, pim4BsmName_f(), pim4BsrEncodingByte(body, length, 4), pim4IntName(pimInt));
        pim4BsrPacketDrop(pimInt, PIM4_TYPE_BOOTSTRAP, PIM4_TRAP_SOURCE_ENCODING);
        return;
    }
    if (ipIsMulticast(header.bsr)) {
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 drop Bootstrap, not unicast BSR %I\r\n", header.bsr, 0u);
        pim4BsmOtherDrop_f(pimInt, "Not unicast BSR %I", header.bsr);
        return;
    }
    if (destination == PIM4_ALL_PIM_ROUTERS) {
        if (!pim4BsmRpfCheck_f(nbr, header.bsr))
            return;
    } else if (pim4Bsr_g.bsmAccepted != 0) {
        // A unicast message is taken only as the first after PIM came up.
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 drop Bootstrap dest to %I\r\n", destination, 0u);
        pim4BsmOtherDrop_f(pimInt, "Drop Bootstrap dest to %I", destination);
        return;
    }
    pim4Bsr_g.bsmAccepted = 1;
    pim4RxBSM(header.bsr, header.priority, header.hashMaskLength, body, length, pimInt);
}
