// Register, Null-Register and Register-Stop sends. Registers go unicast to
// the group's RP from the address of the interface toward the source (any
// PIM interface address when there is none); a Register-Stop goes from the
// RP address to the DR that registered, out of the interface toward it.
#include "pim4int.h"
#include "pim4msg.h"
#include "pim4sm.h"

namespace {

uint32_t sourceAddress_f(const pim4SGT *sg)
{
    if (sg->sourcePt->directSrcIntPt != nullptr && sg->sourcePt->directSrcIntPt->address != 0)
        return sg->sourcePt->directSrcIntPt->address;
    if (sg->RPFIntToSrc != nullptr && sg->RPFIntToSrc->pimIntPt->address != 0)
        return sg->RPFIntToSrc->pimIntPt->address;
    for (const pim4InterfaceT *pimInt = pim4InterfaceList_g; pimInt != nullptr; pimInt = pimInt->next)
        if (pimInt->address != 0)
            return pimInt->address;
    return 0;
}

// The interface toward the address: found or directly connected.
pim4InterfaceT *towards_f(uint32_t address)
{
    pim4InterfaceT *pimInt = nullptr;
    const ipRouteT *route = nullptr;
    uint32_t code = 0;
    pim4GetRPFNeighbor(address, &pimInt, &route, &code);
    return code == PIM4_RPF_FOUND || code == PIM4_RPF_DIRECT ? pimInt : nullptr;
}

pim4InterfaceT *towardsRP_f(const pim4RPEntryT *rp)
{
    return rp->RPFIntToRP != nullptr ? rp->RPFIntToRP : towards_f(rp->rpAddress);
}

}  // namespace

uint32_t pim4SendRegister(const uint8_t *packet, uint32_t length, pim4SGT *sg, uint32_t border)
{
    const pim4RPEntryT *rp = sg->starGPt->rpEntry;
    if (rp == nullptr)
        return 1;
    if (rp->iAmRP != 0) {
        pim4Trace(PIM4_DEBUG_REGISTER_TRACE, "\r\nPIM4 Can't send Register to myself.\r\n");
        return 1;
    }
    const uint32_t source = sourceAddress_f(sg);
    pim4InterfaceT *pimInt = towardsRP_f(rp);
    if (source == 0 || pimInt == nullptr) {
        pim4Trace(PIM4_DEBUG_REGISTER_TRACE, "\r\nPIM4 can't find IP address for\r\n");
        return 1;
    }
    uint8_t buffer[PIM4_MSG_BUFFER];
    pim4WriterT writer{};
    pim4WriterInit(&writer, buffer, sizeof buffer);
    pim4RegisterBuild(&writer, border, 0, packet, length);
    uint32_t total = 0;
    if (pim4MsgFinish(&writer, PIM4_TYPE_REGISTER, &total) != PIM4_MSG_OK)
        return 1;
    pim4Trace(PIM4_DEBUG_REGISTER_TRACE, "\r\nPIM4 Send Register to interface %w\r\n", pim4IntName(pimInt), 0);
    return pim4PktSend(pimInt, rp->rpAddress, source, PIM4_TYPE_REGISTER, buffer, total);
}

uint32_t pim4SendNullRegister(pim4SGT *sg)
{
    const pim4RPEntryT *rp = sg->starGPt->rpEntry;
    if (rp == nullptr || rp->iAmRP != 0)
        return 1;
    const uint32_t source = sourceAddress_f(sg);
    pim4InterfaceT *pimInt = towardsRP_f(rp);
    if (source == 0 || pimInt == nullptr) {
        pim4Trace(PIM4_DEBUG_REGISTER_TRACE, "\r\nPIM4 can't find IP address\r\n");
        return 1;
    }
    uint8_t buffer[PIM4_HDR_LEN + PIM4_REGISTER_INNER_MIN];
    pim4WriterT writer{};
    pim4WriterInit(&writer, buffer, sizeof buffer);
    pim4NullRegisterBuild(&writer, sg->sourcePt->viaOtherProtocol, sg->sourcePt->address, sg->starGPt->group);
    uint32_t total = 0;
    if (pim4MsgFinish(&writer, PIM4_TYPE_REGISTER, &total) != PIM4_MSG_OK)
        return 1;
    pim4Trace(PIM4_DEBUG_REGISTER_TRACE, "\r\nPIM4 Send Null Register (int to RP=%w).\r\n", pim4IntName(pimInt), 0);
    return pim4PktSend(pimInt, rp->rpAddress, source, PIM4_TYPE_REGISTER, buffer, total);
}

uint32_t pim4SendRegisterStop(uint32_t source, uint32_t group, uint32_t rpAddress, uint32_t drAddress)
{
    pim4InterfaceT *pimInt = towards_f(drAddress);
    if (pimInt == nullptr) {
        pim4Trace(PIM4_DEBUG_REGISTER_TRACE, "\r\nPIM4 can't find next hop int to DR of source.\r\n");
        return 1;
    }
    uint8_t buffer[PIM4_HDR_LEN + 16];
    pim4WriterT writer{};
    pim4WriterInit(&writer, buffer, sizeof buffer);
    pim4RegisterStopBuild(&writer, group, source);
    uint32_t total = 0;
    if (pim4MsgFinish(&writer, PIM4_TYPE_REGISTER_STOP, &total) != PIM4_MSG_OK)
        return 1;
    pim4Trace(PIM4_DEBUG_REGISTER_TRACE, "\r\nPIM4 Send Register Stop to interface %w\r\n", pim4IntName(pimInt), 0);
    return pim4PktSend(pimInt, drAddress, rpAddress, PIM4_TYPE_REGISTER_STOP, buffer, total);
}
