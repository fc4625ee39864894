// The check every handler that reads its request's value words makes first.
#include "swmxqosvalue.h"

#include "swmxqosint.h"

int32_t swmxQosValueCheck(const swmxQosCtxT *ctx)
{
    if (ctx == nullptr || ctx->infoPt == nullptr || ctx->mxDynPt == nullptr)
        return SWMX_QOS_BAD_ARGUMENT;
    if (ctx->infoPt->value == 0) {
        swmxQosError(1, "swmxQosUpdate: (%u)\r\n  parameter %u without a value\r\n", __LINE__, ctx->infoPt->parameter);
        return SWMX_QOS_BAD_ARGUMENT;
    }
    return SWMX_QOS_DONE;
}
