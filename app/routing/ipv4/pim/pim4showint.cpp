// SHOW PIM INTERFACE, NEIGHBOUR, COUNTERS and TIMER: the PIM interfaces of
// both modes, their neighbours, their message counters and the nine timer
// settings.
#include <cstddef>

#include "pim4cmd.h"
#include "pim4int.h"
#include "pim4msg.h"
#include "utllayout.h"
#include "utllist.h"

namespace {

constexpr uint32_t NAME_SIZE_f = 48;

struct nameT {
    char text[NAME_SIZE_f];
};

nameT name_f(const pim4InterfaceT *pimInt)
{
    nameT name{};
    pim4IntNameFormat(name.text, pimInt->ifIndex, pimInt->logIntNumber, pimInt->dlci);
    return name;
}

uint32_t modeCount_f(uint32_t mode)
{
    uint32_t count = 0;
    for (const pim4InterfaceT *p = pim4InterfaceList_g; p != nullptr; p = p->next)
        count += p->mode == mode ? 1 : 0;
    return count;
}

const char *yesNo_f(uint32_t flag) { return flag != 0 ? "Yes" : "No"; }

void sparseInterface_f(utlPrintHandleT out, const pim4InterfaceT *pimInt)
{
    utlPrint(out, "Interface ........................ %s\r\n", name_f(pimInt).text);
    utlPrint(out, "  IP address ..................... %I\r\n", pimInt->address, 0u);
    utlPrint(out, "    DR election by ............... %s\r\n",
             pimInt->electByIpAddress != 0 ? "IP address" : "DR priority");
    utlPrint(out, "    DR priority .................. %u\r\n", pimInt->drPriority);
    utlPrint(out, "    DR winner .................... ");
    if (pimInt->iAmDr != 0 || pimInt->dr == nullptr)
        utlPrint(out, "Me\r\n");
    else
        utlPrint(out, "%I\r\n", pimInt->dr->address, 0u);
    utlPrint(out, "  Hello interval ................. %u\r\n\r\n", pimInt->helloInterval);
}

void denseInterface_f(utlPrintHandleT out, const pim4InterfaceT *pimInt)
{
    utlPrint(out, "Interface ........................ %s\r\n", name_f(pimInt).text);
    utlPrint(out, "  IP address ..................... %I\r\n", pimInt->address, 0u);
    utlPrint(out, "  State refresh capable .......... %s\r\n", yesNo_f(pimInt->stateRefreshCapable));
    utlPrint(out, "  Hello interval ................. %u\r\n\r\n", pimInt->helloInterval);
}

void sparseNeighbour_f(utlPrintHandleT out, const char *name, const pim4NbrT *nbr)
{
    utlPrint(out, "Interface ........................ %s\r\n", name);
    utlPrint(out, "  IP Address ..................... %I\r\n", nbr->address, 0u);
    utlPrint(out, "    DR Priority .................. %u\r\n", nbr->drPriority);
    utlPrint(out, "    Neighbour Liveness Timer ..... %u\r\n", nbr->holdtime);
    utlPrint(out, "    Neighbour Up Time ............ %u\r\n", nbr->upTime);
    if (pim4Global_g.debugDevelop != 0) {
        utlPrint(out, "    DR priority in hello ......... %s\r\n", yesNo_f(nbr->drPriorityPresent));
        utlPrint(out, "    Port number (internal) ....... %u\r\n", static_cast<uint32_t>(nbr->port));
    }
    utlPrint(out, "\r\n");
}

void denseNeighbour_f(utlPrintHandleT out, const char *name, const pim4NbrT *nbr)
{
    utlPrint(out, "Interface ........................ %s\r\n", name);
    utlPrint(out, "  IP Address ..................... %I\r\n", nbr->address, 0u);
    utlPrint(out, "    Neighbour Liveness Timer ..... %u\r\n", nbr->holdtime);
    utlPrint(out, "    Neighbour Up Time ............ %u\r\n", nbr->upTime);
    utlPrint(out, "    Is state refresh capable ..... %s\r\n", yesNo_f(nbr->stateRefreshCapable));
    const bool develop = pim4Global_g.debugDevelop != 0;
    if (develop && nbr->stateRefreshCapable != 0) {
        utlPrint(out, "      State refresh version ...... %u\r\n", nbr->stateRefreshVersion);
        utlPrint(out, "      State refresh interval ..... %u\r\n", nbr->stateRefreshInterval);
    }
    if (develop)
        utlPrint(out, "    Port number (internal) ....... %u\r\n", static_cast<uint32_t>(nbr->port));
    utlPrint(out, "\r\n");
}

// The neighbours of the mode's interfaces; false when there were none.
bool neighboursOfMode_f(utlPrintHandleT out, uint32_t mode)
{
    bool any = false;
    for (const pim4InterfaceT *pimInt = pim4InterfaceList_g; pimInt != nullptr; pimInt = pimInt->next) {
        utlListIterT it;
        if (pimInt->mode != mode || pimInt->nbrCount == 0 || pimInt->nbrList == nullptr ||
            utlListIterInit(&it, pimInt->nbrList) != 0)
            continue;
        const nameT name = name_f(pimInt);
        while (utlListIterValid(&it)) {
            const auto *nbr = reinterpret_cast<const pim4NbrT *>(utlListIterGet(&it));
            if (mode == PIM4_MODE_SPARSE)
                sparseNeighbour_f(out, name.text, nbr);
            else
                denseNeighbour_f(out, name.text, nbr);
            any = true;
            if (!pim4ShowPace(out, pimInt, &it))
                return any;
        }
    }
    return any;
}

// One counter: its label, its array and slot; `in` counters print in
// column 1, the others alternate from column 1.
struct counterT {
    const char *label;
    uint32_t array;
    uint32_t slot;
};

constexpr uint32_t IN_f = PIM4_CNT_IN;
constexpr uint32_t OUT_f = PIM4_CNT_OUT;
constexpr uint32_t BAD_f = PIM4_CNT_BAD;
constexpr uint32_t WRONG_f = PIM4_CNT_WRONG;
constexpr uint32_t UNKNOWN_f = PIM4_CNT_UNKNOWN;
constexpr uint32_t TOTAL_f = PIM4_CNT_TOTAL;

uint32_t at_f(uint32_t type) { return pim4MsgCounterIndex(type); }

template <size_t N>
void countersPrint_f(utlPrintHandleT out, const pim4InterfaceT *pimInt, const counterT (&counters)[N])
{
    for (size_t i = 0; i < N; ++i) {
        const counterT &counter = counters[i];
        const uint32_t column = counter.array == IN_f ? 1 : counter.array == OUT_f ? 2 : static_cast<uint32_t>(i % 2 + 1);
        printCounterVar(out, column, 0, &PRINT_COUNTER_LAYOUT_DEFAULT, counter.label, "%u",
                        pimInt->counters[counter.array][counter.slot]);
    }
}

template <size_t T, size_t B, size_t W>
void interfaceCounters_f(utlPrintHandleT out, const pim4InterfaceT *pimInt, const counterT (&traffic)[T],
                         const counterT (&bad)[B], const counterT (&wrong)[W])
{
    const nameT name = name_f(pimInt);
    utlPrint(out, "%s:\r\n", name.text);
    countersPrint_f(out, pimInt, traffic);
    utlPrint(out, "\r\n\r\n%s Bad:", name.text);
    countersPrint_f(out, pimInt, bad);
    if (pimInt->counters[WRONG_f][TOTAL_f] != 0) {
        utlPrint(out, "\r\n\r\n%s Wrong Mode:", name.text);
        countersPrint_f(out, pimInt, wrong);
    }
    utlPrint(out, "\r\n\r\n");
}

void sparseCounters_f(utlPrintHandleT out, const pim4InterfaceT *pimInt)
{
    const counterT traffic[] = {
        {"inHello", IN_f, at_f(PIM4_TYPE_HELLO)},
        {"outHello", OUT_f, at_f(PIM4_TYPE_HELLO)},
        {"inRegister", IN_f, at_f(PIM4_TYPE_REGISTER)},
        {"outRegister", OUT_f, at_f(PIM4_TYPE_REGISTER)},
        {"inRegisterStop", IN_f, at_f(PIM4_TYPE_REGISTER_STOP)},
        {"outRegisterStop", OUT_f, at_f(PIM4_TYPE_REGISTER_STOP)},
        {"inJP", IN_f, at_f(PIM4_TYPE_JOIN_PRUNE)},
        {"outJP", OUT_f, at_f(PIM4_TYPE_JOIN_PRUNE)},
        {"inAssert", IN_f, at_f(PIM4_TYPE_ASSERT)},
        {"outAssert", OUT_f, at_f(PIM4_TYPE_ASSERT)},
        {"inBSM", IN_f, at_f(PIM4_TYPE_BOOTSTRAP)},
        {"outBSM", OUT_f, at_f(PIM4_TYPE_BOOTSTRAP)},
        {"inCRPAdv", IN_f, at_f(PIM4_TYPE_C_RP_ADV)},
        {"outCRPAdv", OUT_f, at_f(PIM4_TYPE_C_RP_ADV)},
        {"inUnknown", IN_f, UNKNOWN_f},
        {"outTotal", OUT_f, TOTAL_f},
        {"inTotal", IN_f, TOTAL_f},
    };
    const counterT bad[] = {
        {"badHello", BAD_f, at_f(PIM4_TYPE_HELLO)},
        {"badRegister", BAD_f, at_f(PIM4_TYPE_REGISTER)},
        {"badRegisterStop", BAD_f, at_f(PIM4_TYPE_REGISTER_STOP)},
        {"badJP", BAD_f, at_f(PIM4_TYPE_JOIN_PRUNE)},
        {"badAssert", BAD_f, at_f(PIM4_TYPE_ASSERT)},
        {"badBSM", BAD_f, at_f(PIM4_TYPE_BOOTSTRAP)},
        {"badCRPAdv", BAD_f, at_f(PIM4_TYPE_C_RP_ADV)},
        {"badUnknown", BAD_f, UNKNOWN_f},
        {"badTotal", BAD_f, TOTAL_f},
    };
    const counterT wrong[] = {
        {"wrongGraft", WRONG_f, at_f(PIM4_TYPE_GRAFT)},
        {"wrongGraftAck", WRONG_f, at_f(PIM4_TYPE_GRAFT_ACK)},
        {"wrongSRM", WRONG_f, at_f(PIM4_TYPE_STATE_REFRESH)},
        {"wrongTotal", WRONG_f, TOTAL_f},
    };
    interfaceCounters_f(out, pimInt, traffic, bad, wrong);
}

void denseCounters_f(utlPrintHandleT out, const pim4InterfaceT *pimInt)
{
    const counterT traffic[] = {
        {"inHello", IN_f, at_f(PIM4_TYPE_HELLO)},
        {"outHello", OUT_f, at_f(PIM4_TYPE_HELLO)},
        {"inGraft", IN_f, at_f(PIM4_TYPE_GRAFT)},
        {"outGraft", OUT_f, at_f(PIM4_TYPE_GRAFT)},
        {"inGraftAck", IN_f, at_f(PIM4_TYPE_GRAFT_ACK)},
        {"outGraftAck", OUT_f, at_f(PIM4_TYPE_GRAFT_ACK)},
        {"inJP", IN_f, at_f(PIM4_TYPE_JOIN_PRUNE)},
        {"outJP", OUT_f, at_f(PIM4_TYPE_JOIN_PRUNE)},
        {"inAssert", IN_f, at_f(PIM4_TYPE_ASSERT)},
        {"outAssert", OUT_f, at_f(PIM4_TYPE_ASSERT)},
        {"inSRM", IN_f, at_f(PIM4_TYPE_STATE_REFRESH)},
        {"outSRM", OUT_f, at_f(PIM4_TYPE_STATE_REFRESH)},
        {"inUnknown", IN_f, UNKNOWN_f},
        {"outTotal", OUT_f, TOTAL_f},
        {"inTotal", IN_f, TOTAL_f},
    };
    const counterT bad[] = {
        {"badHello", BAD_f, at_f(PIM4_TYPE_HELLO)},
        {"badGraft", BAD_f, at_f(PIM4_TYPE_GRAFT)},
        {"badGraftAck", BAD_f, at_f(PIM4_TYPE_GRAFT_ACK)},
        {"badJP", BAD_f, at_f(PIM4_TYPE_JOIN_PRUNE)},
        {"badAssert", BAD_f, at_f(PIM4_TYPE_ASSERT)},
        {"badSRM", BAD_f, at_f(PIM4_TYPE_STATE_REFRESH)},
        {"badUnknown", BAD_f, UNKNOWN_f},
        {"badTotal", BAD_f, TOTAL_f},
    };
    const counterT wrong[] = {
        {"wrongRegister", WRONG_f, at_f(PIM4_TYPE_REGISTER)},
        {"wrongRegisterStop", WRONG_f, at_f(PIM4_TYPE_REGISTER_STOP)},
        {"wrongBSM", WRONG_f, at_f(PIM4_TYPE_BOOTSTRAP)},
        {"wrongCRPAdv", WRONG_f, at_f(PIM4_TYPE_C_RP_ADV)},
        {"wrongTotal", WRONG_f, TOTAL_f},
    };
    interfaceCounters_f(out, pimInt, traffic, bad, wrong);
}

void countersOfMode_f(utlPrintHandleT out, uint32_t mode, const char *title)
{
    utlPrint(out, "%s\r\n%r\r\n", title, '-', PIM4_SHOW_RULE);
    for (const pim4InterfaceT *pimInt = pim4InterfaceList_g; pimInt != nullptr; pimInt = pimInt->next) {
        if (pimInt->mode != mode)
            continue;
        if (mode == PIM4_MODE_SPARSE)
            sparseCounters_f(out, pimInt);
        else
            denseCounters_f(out, pimInt);
        if (!pim4ShowPace(out, pimInt, nullptr))
            break;
    }
    utlPrint(out, "%r\r\n", '-', PIM4_SHOW_RULE);
}

}  // namespace

void pim4ShowInterfaces(utlPrintHandleT out)
{
    if (pim4InterfaceList_g == nullptr) {
        pim4ShowTitle(out, "PIM4 Interface Table");
        pim4ShowNothing(out);
        return;
    }
    const struct {
        uint32_t mode;
        const char *title;
        void (*print)(utlPrintHandleT, const pim4InterfaceT *);
    } modes[] = {{PIM4_MODE_SPARSE, "PIM4 Sparse mode Interface Table", sparseInterface_f},
                 {PIM4_MODE_DENSE, "PIM4 Dense mode Interface Table", denseInterface_f}};
    for (const auto &mode : modes) {
        pim4ShowTitle(out, mode.title);
        if (modeCount_f(mode.mode) == 0) {
            pim4ShowNothing(out);
            continue;
        }
        for (const pim4InterfaceT *pimInt = pim4InterfaceList_g; pimInt != nullptr; pimInt = pimInt->next) {
            if (pimInt->mode != mode.mode)
                continue;
            mode.print(out, pimInt);
            if (!pim4ShowPace(out, pimInt, nullptr))
                break;
        }
    }
}

void pim4ShowNeighbours(utlPrintHandleT out)
{
    if (pim4InterfaceList_g == nullptr) {
        pim4ShowTitle(out, "PIM4 Neighbour Table");
        pim4ShowNothing(out);
        return;
    }
    pim4ShowTitle(out, "PIM4 Sparse mode Neighbour Table");
    if (!neighboursOfMode_f(out, PIM4_MODE_SPARSE))
        pim4ShowNothing(out);
    pim4ShowTitle(out, "PIM4 Dense mode Neighbour Table");
    if (!neighboursOfMode_f(out, PIM4_MODE_DENSE))
        pim4ShowNothing(out);
}

void pim4ShowCounters(utlPrintHandleT out)
{
    pim4ShowTitle(out, "PIM4 Counters");
    const uint32_t sparse = modeCount_f(PIM4_MODE_SPARSE);
    const uint32_t dense = modeCount_f(PIM4_MODE_DENSE);
    if (sparse == 0 && dense == 0) {
        pim4ShowNothing(out);
        return;
    }
    if (sparse != 0)
        countersOfMode_f(out, PIM4_MODE_SPARSE, "Sparse Mode");
    if (dense != 0)
        countersOfMode_f(out, PIM4_MODE_DENSE, "Dense Mode");
}

void pim4ShowTimers(utlPrintHandleT out)
{
    const pim4GlobalT &g = pim4Global_g;
    pim4ShowTitle(out, "PIM4 Timers");
    utlPrint(out, "Join/Prune interval ................... %u\r\n", g.joinPruneInterval);
    utlPrint(out, "Register probe time ................... %u\r\n", g.registerProbeTime);
    utlPrint(out, "Register suppression time ............. %u\r\n", g.registerSuppressionTime);
    utlPrint(out, "Keep Alive time ....................... %u\r\n", g.keepAliveTime);
    utlPrint(out, "BSM interval .......................... %u\r\n", g.bsmInterval);
    utlPrint(out, "RP adv interval ....................... %u\r\n", g.rpAdvInterval);
    utlPrint(out, "Prune hold time ....................... %u\r\n", g.pruneHoldTime);
    utlPrint(out, "Source Alive time ..................... %u\r\n", g.sourceAliveTime);
    utlPrint(out, "State refresh interval ................ %u\r\n", g.stateRefreshInterval);
}
