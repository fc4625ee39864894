// RED curves by number: whether one exists, destroying one, the per-speed
// default curves and all operator curves.
#include "qosdataint.h"
#include "qosmsg.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t MSG_DEFAULT_RED = 280;
// Curves 0 and 1 belong to the chip's own set-up and always stay.
constexpr uint32_t FIXED_CURVES = 2;

}  // namespace

uint32_t qosRedCurveExists(uint32_t number)
{
    return qosRedCurveFind(qosKey(number)) != nullptr ? 1 : 0;
}

int32_t qosRedCurveDestroyByNumber(uint32_t ctx, uint32_t number)
{
    return qosRedCurveDestroy(ctx, qosKey(number));
}

uint32_t qosRedSpeedDefaultFind(uint32_t number, uint32_t *index)
{
    for (uint32_t speed = 0; speed < QOS_SPEED_CLASSES; ++speed) {
        const qosRedCurveT *curve = qosRedSpeedDefault_f[speed];
        if (curve != nullptr && qosNumber(curve->p.number) == number) {
            if (index != nullptr)
                *index = speed;
            return 1;
        }
    }
    return 0;
}

int32_t qosRedSpeedDefaultsDestroy(uint32_t ctx)
{
    int32_t result = 0;
    for (uint32_t speed = 0; speed < QOS_SPEED_CLASSES; ++speed) {
        const qosRedCurveT *curve = qosRedSpeedDefault_f[speed];
        if (curve != nullptr && qosRedCurveDestroy(ctx, curve->p.number) < 0)
            result = QOS_FAILED;
    }
    return result;
}

int32_t qosRedCurvesDestroyAll(uint32_t ctx)
{
    qosRedCurveT *curve = qosRedCurveGetFirst();
    while (curve != nullptr) {
        qosRedCurveT *next = qosRedCurveGetNext(curve);
        const uint32_t number = qosNumber(curve->p.number);
        if (qosRedSpeedDefaultFind(number, nullptr) != 0) {
            utlMsgPrint(ctx, utlMsgCodeMake(UTL_MSG_SEVERITY_WARNING, QOS_MODULE_ID, MSG_DEFAULT_RED), number);
        } else if (number >= FIXED_CURVES) {
            qosRedCurveDestroy(ctx, curve->p.number);
        }
        curve = next;
    }
    return 0;
}
