// What neighbour and interface changes do to the dense-mode machines: a
// restarted neighbour, a neighbour added to or deleted from an interface, a
// deleted assert winner, and the ports the records of an interface join
// after its neighbours moved.
#include "pim4bsr.h"
#include "pim4dm.h"
#include "pim4int.h"

void pim4dmNbrRestart(pim4NbrT *nbr)
{
    pim4dmSGForEach([nbr](pim4dmSGT *sg) {
        if (sg->rpfPrime == nbr) {
            pim4dmStateSGUpstreamJP(sg, PIM4_EV_GENID_CHANGED);
            return;
        }
        pim4dmSGIntT *record = pim4dmSGIntFind(sg, nbr->pimInterface);
        if (record != nullptr && record != sg->upstream)
            pim4dmStateSGDownstreamJP(record, PIM4DM_EV_NBR_RESTART, nullptr);
    });
}

void pim4dmIntNbrChange(pim4InterfaceT *pimInt)
{
    pim4dmIntRecordsForEach(pimInt, [pimInt](pim4dmSGIntT *record) {
        pim4dmEventSGImmeOut(record, 1);
        if (pimInt->nbrCount == 0 || record->couldAssert == 0 || record->assertWinner != nullptr)
            return;
        if (record->assertState == PIM4_ST_NO_INFO)
            pim4dmStateSGAssert(record, PIM4_EV_RPF_WORKAROUND, nullptr, 0, 0, 0);
        else if (record->assertState == PIM4_ST_ASSERT_WINNER)
            pim4dmStateSGAssert(record, PIM4_EV_ASSERT_RESEND, nullptr, 0, 0, 0);
    });
}

void pim4dmNbrAssertClear(pim4NbrT *nbr)
{
    pim4dmIntRecordsForEach(nbr->pimInterface, [nbr](pim4dmSGIntT *record) {
        if (record->assertWinner == nbr)
            pim4dmStateSGAssert(record, PIM4_EV_WINNER_DELETED, nullptr, 0, 0, 0);
    });
}

void pim4dmIntSnoopJoinRefresh(pim4InterfaceT *pimInt)
{
    pim4dmIntRecordsForEach(pimInt, [](pim4dmSGIntT *record) { pim4dmSGIntSnoopJoinUpdate(record); });
}
