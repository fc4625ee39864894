// A received Register: its checks, then at the RP the decapsulation that
// forwards the inner packet down the RP tree, and everywhere else (or once
// the RP is on the source tree, or nobody wants the data) the Register-Stop
// that tells the registering DR to stop.
#include "ipgbytes.h"
#include "ipgip.h"
#include "ipgigmp.h"
#include "ipgmrout.h"
#include "ipgmroutinterop.h"
#include "ipgoutput.h"
#include "ipgutl.h"
#include "ipgpktinfo.h"
#include "mono.h"
#include "pim4int.h"
#include "pim4msg.h"
#include "pim4sm.h"

namespace {

uint32_t rptOlistCount_f(const pim4SGT *sg)
{
    uint32_t count = 0;
    utlListIterT it{};
    utlListIterInit(&it, sg->interfaces);
    while (pim4SGIntT *sgInt = pim4ListNext<pim4SGIntT>(&it))
        count += sgInt->inInheritedRptOlist != 0 ? 1 : 0;
    return count;
}

void forward_f(const pim4SGT *sg, const pim4RegisterT *reg)
{
    const uint32_t length = pim4DatagramForwardable(reg->inner, reg->innerLength);
    if (length == 0)
        return;
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\npim4: decapsulating and forwarding data.");
    utlListIterT it{};
    utlListIterInit(&it, sg->interfaces);
    while (pim4SGIntT *sgInt = pim4ListNext<pim4SGIntT>(&it))
        if (sgInt->inInheritedRptOlist != 0 && sgInt->pimIntPt != sg->sourcePt->directSrcIntPt)
            pim4DataCopySend(sgInt->pimIntPt, reg->group, reg->inner, length);
}

// The packet to the other protocols when no route exists for (S,G): 1 when
// one took it.
uint32_t offer_f(const pim4RegisterT *reg)
{
    if (ipMRouteFind(reg->group, reg->source) != nullptr)
        return 0;
    return ipMcastInteropRxSGDataOnTunnel(&reg->source, &reg->group, const_cast<uint8_t *>(reg->inner),
                                          reg->innerLength, IP_MCAST_INTEROP_PIMSM);
}

// At the RP, for a Register sent to the RP address: 1 when the Register is
// consumed without a Register-Stop.
uint32_t decapsulate_f(pim4SGT *sg, const pim4RegisterT *reg)
{
    pim4KeepaliveRestart(sg);
    if (sg->sptBit != 0)
        return 0;
    if (rptOlistCount_f(sg) != 0) {
        if (reg->null == 0) {
            forward_f(sg, reg);
            offer_f(reg);
        }
        return 1;
    }
    return reg->null == 0 ? offer_f(reg) : 0;
}

}  // namespace

void pim4RxRegister(const uint8_t *body, uint32_t length, uint32_t source, uint32_t destination,
                    pim4InterfaceT *pimInt)
{
    pim4CountIn(pimInt, PIM4_TYPE_REGISTER);
    pim4Trace(PIM4_DEBUG_REGISTER_TRACE, "\r\nPIM4 Rx Register from %I\r\n", source, 0);
    if (!pim4IsOwnAddress(destination)) {
        pim4RxDropDestination(pimInt, PIM4_TYPE_REGISTER, destination, "\r\nPIM4 drop Register dest to %I\r\n");
        return;
    }
    // A body without the inner IP header's addresses is as short as one
    // without its flags word.
    pim4RegisterT reg{};
    if (pim4RegisterParse(body, length, &reg) != PIM4_MSG_OK) {
        pim4RxDropShort(pimInt, PIM4_TYPE_REGISTER, "\r\nPIM4 no enough data length (pim4RxRegister 1)\r\n");
        return;
    }
    if (pimInt->mode != PIM4_MODE_SPARSE) {
        pim4RxDropWrongMode(pimInt, PIM4_TYPE_REGISTER, "\r\nPIM4 drop Register on Dense mode interface\r\n");
        return;
    }
    pim4SGT *sg = pim4SGFindOrAdd(reg.source, reg.group);
    if (sg == nullptr)
        return;
    const pim4RPEntryT *rp = sg->starGPt->rpEntry;
    if (rp != nullptr && rp->iAmRP != 0 && destination == rp->rpAddress && decapsulate_f(sg, &reg) != 0)
        return;
    pim4SendRegisterStop(reg.source, reg.group, destination, source);
}
