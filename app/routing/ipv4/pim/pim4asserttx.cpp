// Assert messages: the (S,G) and (*,G) asserts with this router's metric,
// and the cancels that give up a won assert (infinite metric, rpt bit set).
#include "pim4int.h"
#include "pim4msg.h"
#include "pim4sm.h"

uint32_t pim4SendAssert(pim4InterfaceT *pimInt, uint32_t source, uint32_t group, uint32_t rpt, uint32_t preference,
                        uint32_t metric)
{
    uint8_t buffer[PIM4_HDR_LEN + 32];
    pim4WriterT writer{};
    pim4WriterInit(&writer, buffer, sizeof buffer);
    const pim4AssertT assert{{group, 32}, source, rpt, preference, metric};
    pim4AssertBuild(&writer, &assert);
    uint32_t length = 0;
    if (pim4MsgFinish(&writer, PIM4_TYPE_ASSERT, &length) != PIM4_MSG_OK)
        return 1;
    pim4Trace(PIM4_DEBUG_ASSERT, "\r\nPIM4 Send Assert to interface %w\r\n", pim4IntName(pimInt), 0);
    return pim4PktSend(pimInt, PIM4_ALL_PIM_ROUTERS, 0, PIM4_TYPE_ASSERT, buffer, length);
}

uint32_t pim4SendSGAssert(pim4SGIntT *sgInt)
{
    const pim4AssertMetricT own = pim4SGAssertMetric(sgInt);
    return pim4SendAssert(sgInt->pimIntPt, sgInt->sg->sourcePt->address, sgInt->sg->starGPt->group, own.rpt,
                          own.preference, own.metric);
}

uint32_t pim4SendSGAssertCancel(pim4SGIntT *sgInt)
{
    return pim4SendAssert(sgInt->pimIntPt, sgInt->sg->sourcePt->address, sgInt->sg->starGPt->group, 1,
                          PIM4_ASSERT_CANCEL_PREFERENCE, PIM4_ASSERT_CANCEL_METRIC);
}

uint32_t pim4SendStarGAssert(pim4StarGIntT *starGInt)
{
    const pim4AssertMetricT own = pim4StarGAssertMetric(starGInt);
    return pim4SendAssert(starGInt->pimInterface, 0, starGInt->starG->group, 1, own.preference, own.metric);
}

uint32_t pim4SendStarGAssertCancel(pim4StarGIntT *starGInt)
{
    return pim4SendAssert(starGInt->pimInterface, 0, starGInt->starG->group, 1, PIM4_ASSERT_CANCEL_PREFERENCE,
                          PIM4_ASSERT_CANCEL_METRIC);
}
