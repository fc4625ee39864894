// A received Hello: the neighbour's holdtime, DR priority, generation id and
// state-refresh capability, and the DR election they may call for.
#include "pim4dm.h"
#include "pim4int.h"
#include "pim4msg.h"
#include "pim4sm.h"

namespace {

constexpr uint32_t GENID_DELAY_MAX_f = 50;  // ticks of 100 ms
constexpr uint32_t BSM_AFTER_HELLO_f = 3;   // seconds

// A bootstrap message goes to the neighbour unicast once the triggered
// Hello (`delay` ticks from now) has gone and three more seconds passed;
// a timer already set later than that is left alone.
void bsmToNbrSchedule_f(pim4NbrT *nbr, uint32_t delay)
{
    nbr->bsmPending = 1;
    const uint32_t seconds = delay / 10 + BSM_AFTER_HELLO_f;
    utlTimerT *timer = &pim4Global_g.bsmToNbrsTimer;
    if (utlTimerIsRunning(timer) != 0 && utlTimerRemainingGet(timer) >= seconds)
        return;
    utlTimerTimeoutSet(timer, seconds);
    utlTimerStart(timer);
}

void generationIdChange_f(pim4NbrT *nbr, uint32_t generationId)
{
    pim4InterfaceT *pimInt = nbr->pimInterface;
    uint32_t delay = pim4RandomTicks(1, GENID_DELAY_MAX_f);
    if (utlTimerIsRunning(&pimInt->helloTimer) == 0) {
        utlTimerTimeoutSet(&pimInt->helloTimer, delay);
        utlTimerStart(&pimInt->helloTimer);
    } else {
        delay = utlTimerRemainingGet(&pimInt->helloTimer);
    }
    const bool sparse = pimInt->mode == PIM4_MODE_SPARSE;
    if (sparse)
        bsmToNbrSchedule_f(nbr, delay);
    const uint32_t old = nbr->generationId;
    nbr->generationId = generationId;
    if (old == 0)
        return;
    pim4SendHello(reinterpret_cast<uintptr_t>(pimInt));
    pim4Log(PIM4_LOG_NBR_GENID, nbr->address, 0u, old, PIM4_HEX_WORD_DIGITS, generationId, PIM4_HEX_WORD_DIGITS,
            pim4IntName(pimInt));
    if (sparse)
        pim4SmNbrRestart(nbr);
    else
        pim4dmNbrRestart(nbr);
}

}  // namespace

void pim4RxHello(const uint8_t *body, uint32_t length, pim4NbrT *nbr, uint32_t destination, uint32_t newNbr)
{
    pim4InterfaceT *pimInt = nbr->pimInterface;
    pim4CountIn(pimInt, PIM4_TYPE_HELLO);
    pim4Trace(PIM4_DEBUG_HELLO, "\r\nPIM4 Rx Hello from %I\r\n", nbr->address, 0u);
    if (destination != PIM4_ALL_PIM_ROUTERS) {
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 drop Hello dest to %I\r\n", destination, 0u);
        pim4Log(PIM4_LOG_INVALID_DESTINATION, pim4MsgTypeName(PIM4_TYPE_HELLO), destination, 0u,
                pim4IntName(pimInt));
        pim4TrapBadPacket(PIM4_TRAP_DESTINATION);
        pim4CountBad(pimInt, PIM4_TYPE_HELLO);
        return;
    }
    pim4HelloT hello{};
    if (pim4HelloParse(body, length, &hello) == PIM4_MSG_NO_HOLDTIME) {
        pim4NbrHoldtimeSet(nbr, 1);
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 drop Hello without Hold Time option\r\n");
        pim4Log(PIM4_LOG_MISSING_OPTION, pim4MsgTypeName(PIM4_TYPE_HELLO), "Hold Time", pim4IntName(pimInt));
        pim4TrapBadPacket(PIM4_TRAP_MISSING_OPTION);
        pim4CountBad(pimInt, PIM4_TYPE_HELLO);
        return;
    }
    pim4NbrHoldtimeSet(nbr, hello.holdtime);
    bool priorityChanged = false;
    if (hello.hasDrPriority != 0) {
        priorityChanged = nbr->drPriority != hello.drPriority;
        nbr->drPriority = hello.drPriority;
    }
    if (hello.hasGenerationId != 0 && hello.generationId != nbr->generationId)
        generationIdChange_f(nbr, hello.generationId);
    if (hello.hasStateRefresh != 0) {
        nbr->stateRefreshCapable = 1;
        nbr->stateRefreshVersion = 1;
        nbr->stateRefreshInterval = hello.stateRefreshInterval;
    }
    const bool presenceChanged = nbr->drPriorityPresent != hello.hasDrPriority;
    nbr->drPriorityPresent = hello.hasDrPriority;
    if (pimInt->mode == PIM4_MODE_SPARSE && (newNbr != 0 || priorityChanged || presenceChanged))
        pim4DRElect(pimInt);
}
