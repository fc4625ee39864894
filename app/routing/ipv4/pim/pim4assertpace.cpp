// The one-second steps of the register-stop and assert timers of the
// sparse-mode entries, and the pacing of assert-timer expiries: a pass
// hands out as many expiries as its budget allows (an entry's interfaces
// count once) and marks the rest, and the 100 ms pacing timer hands those
// out PIM4_ASSERT_PACE_PER_RUN at a time until none is left.
#include "pim4bsr.h"
#include "pim4int.h"
#include "pim4sm.h"

namespace {

// Whether the record's timer runs out in this step: a one-second step
// counts it down; a pacing run takes the marked records.
template <typename recordT>
bool expires_f(recordT *record, bool pacingRun)
{
    if (pacingRun)
        return record->assertPaced != 0;
    return record->assertTimer != 0 && --record->assertTimer == 0;
}

// The entry's expiries in one step, given out while the budget lasts (the
// entry takes one from it at its first expiry), marked otherwise.
template <typename recordT, typename machineT>
void entryStep_f(utlListT interfaces, uint32_t *budget, bool pacingRun, machineT machine)
{
    bool counted = false;
    bool allowed = false;
    utlListIterT it{};
    utlListIterInit(&it, interfaces);
    while (recordT *record = pim4ListNext<recordT>(&it)) {
        if (!expires_f(record, pacingRun))
            continue;
        if (!counted) {
            counted = true;
            allowed = *budget != 0;
            if (allowed)
                --*budget;
        }
        record->assertPaced = allowed ? 0 : 1;
        if (allowed)
            machine(record);
        else if (utlTimerIsRunning(&pim4Sm_g.assertPaceTimer) == 0)
            utlTimerStart(&pim4Sm_g.assertPaceTimer);
    }
}

void sgAsserts_f(pim4SGT *sg, uint32_t *budget, bool pacingRun)
{
    entryStep_f<pim4SGIntT>(sg->interfaces, budget, pacingRun,
                            [](pim4SGIntT *sgInt) { pim4StateSGAssert(sgInt, PIM4_EV_TIMER, nullptr, 0, 0); });
}

void starGAsserts_f(pim4StarGT *starG, uint32_t *budget, bool pacingRun)
{
    entryStep_f<pim4StarGIntT>(starG->interfaces, budget, pacingRun, [](pim4StarGIntT *starGInt) {
        pim4StateStarGAssert(starGInt, PIM4_EV_TIMER, nullptr, 0, 0);
    });
}

}  // namespace

void pim4SGRegAssertSecondTick(pim4SGT *sg, uint32_t *assertBudget)
{
    if (sg->regStopTimer != 0 && --sg->regStopTimer == 0)
        pim4StateRegister(sg, PIM4_EV_TIMER);
    sgAsserts_f(sg, assertBudget, false);
}

void pim4StarGAssertSecondTick(pim4StarGT *starG, uint32_t *assertBudget)
{
    starGAsserts_f(starG, assertBudget, false);
}

void pim4SmAssertPaceTick(uintptr_t)
{
    uint32_t budget = PIM4_ASSERT_PACE_PER_RUN;
    utlListIterT groups{};
    utlListIterInit(&groups, pim4Sm_g.starGList);
    while (pim4StarGT *starG = pim4ListNext<pim4StarGT>(&groups)) {
        starGAsserts_f(starG, &budget, true);
        utlListIterT sources{};
        utlListIterInit(&sources, starG->sgList);
        while (pim4SGT *sg = pim4ListNext<pim4SGT>(&sources))
            sgAsserts_f(sg, &budget, true);
    }
}
