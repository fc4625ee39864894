// A received Register-Stop: after its checks, the register machine of the
// (S,G) it names (of every (S,G) of the group for source 0.0.0.0) gets the
// Register-Stop event. Only the group's RP may stop a register.
#include "pim4int.h"
#include "pim4msg.h"
#include "pim4sm.h"

namespace {

constexpr const char *NOT_FROM_RP_f = "Register-Stop not from RP";

void allSources_f(pim4StarGT *starG)
{
    utlListIterT it{};
    utlListIterInit(&it, starG->sgList);
    while (pim4SGT *sg = pim4ListNext<pim4SGT>(&it))
        pim4StateRegister(sg, PIM4_EV_REGISTER_STOP);
}

}  // namespace

void pim4RxRegisterStop(const uint8_t *body, uint32_t length, uint32_t source, uint32_t destination,
                        pim4InterfaceT *pimInt)
{
    constexpr uint32_t TYPE = PIM4_TYPE_REGISTER_STOP;
    pim4CountIn(pimInt, TYPE);
    pim4Trace(PIM4_DEBUG_REGISTER_TRACE, "\r\nPIM4 Rx Register Stop from %I\r\n", source, 0);
    if (!pim4IsOwnAddress(destination)) {
        pim4RxDropDestination(pimInt, TYPE, destination, "\r\nPIM4 drop Register Stop dest to %I\r\n");
        return;
    }
    if (length < pim4MsgMinBody(TYPE)) {
        pim4RxDropShort(pimInt, TYPE, "\r\nPIM4 no enough data length (pim4RxRegisterStop 1)\r\n");
        return;
    }
    if (pimInt->mode != PIM4_MODE_SPARSE) {
        pim4RxDropWrongMode(pimInt, TYPE, "\r\nPIM4 drop Register Stop on Dense mode interface\r\n");
        return;
    }
    pim4RegisterStopT stop{};
    if (pim4RegisterStopParse(body, length, &stop) != PIM4_MSG_OK) {
        pim4RxDropEncoding(pimInt, TYPE, body, length, "\r\nPIM4 drop Register Stop Bad Group address encoding\r\n",
                           "\r\nPIM4 drop Register Stop Bad Source address encoding\r\n");
        return;
    }
    const uint32_t group = stop.group.group;
    pim4StarGT *starG = pim4StarGListFind(group, 0xFFFFFFFF, 2);
    if (starG == nullptr) {
        pim4RxDropText(pimInt, TYPE, PIM4_TRAP_NOT_FROM_RP, NOT_FROM_RP_f,
                       "\r\nPIM4 can't find (*,G) entry (G=%I) for this Register Stop\r\n", group, 0);
        return;
    }
    if (starG->rpEntry == nullptr || starG->rpEntry->rpAddress != source) {
        pim4RxDropText(pimInt, TYPE, PIM4_TRAP_NOT_FROM_RP, NOT_FROM_RP_f,
                       "\r\nPIM4 Register Stop not from RP for G=%I\r\n", group, 0);
        return;
    }
    if (stop.source == 0) {
        allSources_f(starG);
        return;
    }
    pim4SGT *sg = pim4SGListFind(starG, stop.source);
    if (sg == nullptr) {
        pim4RxDropText(pimInt, TYPE, PIM4_TRAP_NOT_FROM_RP, NOT_FROM_RP_f,
                       "\r\nPIM4 can't find S(%I), G(%I) entry for this Register Stop\r\n", stop.source, group);
        return;
    }
    pim4StateRegister(sg, PIM4_EV_REGISTER_STOP);
}
