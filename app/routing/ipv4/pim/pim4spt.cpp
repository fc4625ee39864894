// The SPT bit of an (S,G): set once the source's data is seen arriving on
// the RPF interface toward the source, so that the entry forwards along the
// shortest-path tree and prunes the source off the RP tree.
#include "pim4int.h"
#include "pim4sm.h"

namespace {

bool lostAssertOn_f(const pim4SGT *sg, const pim4InterfaceT *pimInt)
{
    const pim4SGIntT *sgInt = pim4SGIntFind(sg, pimInt);
    return sgInt != nullptr && sgInt->assertState == PIM4_ST_ASSERT_LOSER;
}

// The reasons data on the RPF interface toward the source may set the bit
// (any one of them suffices).
bool anyReason_f(const pim4SGT *sg, const pim4InterfaceT *inInterface)
{
    const pim4StarGT *starG = sg->starGPt;
    return sg->sourcePt->directSrcIntPt != nullptr || pim4SGIAmRP(sg) ||
           (starG->RPFIntToRP != nullptr && starG->RPFIntToRP->pimInterface != sg->RPFIntToSrc->pimIntPt) ||
           sg->numInheRPTOutInt == 0 || (sg->RPFNbrToSrc != nullptr && sg->RPFNbrToSrc == starG->currentRPFtoRP) ||
           lostAssertOn_f(sg, inInterface);
}

void traceWhyNot_f(const pim4SGT *sg, const pim4InterfaceT *inInterface, uint32_t line)
{
    const pim4StarGT *starG = sg->starGPt;
    pim4Trace(PIM4_DEBUG_DEVELOP, "%s %u: \r\n", "pim4UpdateSPTbit", line);
    pim4Trace(PIM4_DEBUG_DEVELOP, "(SGPt->RPFIntToSrc && (SGPt->RPFIntToSrc->pimIntPt == inIntPt)) == %u\r\n",
              sg->RPFIntToSrc != nullptr && sg->RPFIntToSrc->pimIntPt == inInterface ? 1u : 0u);
    pim4Trace(PIM4_DEBUG_DEVELOP, "(SGPt->joinDesired != FALSE) || (SGPt->externalOlistEmpty == FALSE) == %u: \r\n",
              sg->joinDesired != 0 ? 1u : 0u);
    pim4Trace(PIM4_DEBUG_DEVELOP, "SGPt->sourcePt->directSrcIntPt=%u\r\n",
              sg->sourcePt->directSrcIntPt != nullptr ? 1u : 0u);
    pim4Trace(PIM4_DEBUG_DEVELOP, "SGPt->starGPt->RPFIntToRP=%u\r\n", starG->RPFIntToRP != nullptr ? 1u : 0u);
    pim4Trace(PIM4_DEBUG_DEVELOP, "SGPt->numInheRPTOutInt=%u\r\n", sg->numInheRPTOutInt);
    pim4Trace(PIM4_DEBUG_DEVELOP, "SGPt->RPFNbrToSrc=%u\r\n", sg->RPFNbrToSrc != nullptr ? 1u : 0u);
    pim4Trace(PIM4_DEBUG_DEVELOP, "SGPt->starGPt->currentRPFtoRP=%u\r\n", starG->currentRPFtoRP != nullptr ? 1u : 0u);
}

}  // namespace

void pim4UpdateSPTbit(pim4SGT *sg, pim4InterfaceT *inInterface)
{
    if (sg->RPFIntToSrc != nullptr && sg->RPFIntToSrc->pimIntPt == inInterface && sg->joinDesired != 0 &&
        anyReason_f(sg, inInterface)) {
        pim4Trace(PIM4_DEBUG_DEVELOP, "%s %u: Setting SPT bit.\r\n", "pim4UpdateSPTbit", static_cast<uint32_t>(__LINE__));
        pim4SPTbitSet(sg, 1);
        return;
    }
    traceWhyNot_f(sg, inInterface, static_cast<uint32_t>(__LINE__));
}

void pim4SPTbitSet(pim4SGT *sg, uint32_t value)
{
    value = value != 0 ? 1 : 0;
    if (sg->sptBit == value)
        return;
    sg->sptBit = value;
    utlListIterT it{};
    utlListIterInit(&it, sg->interfaces);
    while (pim4SGIntT *sgInt = pim4ListNext<pim4SGIntT>(&it)) {
        pim4EventSGInheOut(sgInt);
        pim4SGAssertFlagsUpdate(sgInt);
    }
    pim4EventSGrptPruneDesire(sg);
}
