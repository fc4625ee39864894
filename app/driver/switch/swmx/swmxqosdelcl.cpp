// DELETE of a classifier from a flow group (parameter 205): its rule goes,
// the user indexes after it close up in every affected policy, and the
// entry is freed.
#include "swmxqosdel.h"

int32_t swmxQosClassifierRemove(swmxQosCtxT *ctx)
{
    swmxQosTcT *tc = nullptr;
    swmxQosFgT *fg = swmxQosRequestFg(ctx, &tc);
    if (fg == nullptr)
        return SWMX_QOS_NOT_FOUND;
    swmxQosClT *cl = nullptr;
    if (const int32_t found = swmxQosRequestCl(ctx, fg, &cl); found < 0)
        return found;
    swmxQosClRuleRemove(ctx, cl);
    utlListSortedRemove(fg->classifierList, reinterpret_cast<uintptr_t>(cl));
    swmxQosClFree(cl);
    return SWMX_QOS_DONE;
}
