// GET 1400: whether the device's fabric adaptor supports fabric QoS, into
// the asker's word: 1 for the adaptor type with it, 0 for the one without.
// An adaptor of another type, or one the kit cannot tell, leaves the word
// unwritten and answers -198, which the asker takes as no fabric QoS.
#include "swmxqosint.h"
#include "swmxqosvalue.h"
#include "switchkit_fabricqos.h"

int32_t swmxQosFabricQosGet(swmxQosCtxT *ctx)
{
    if (const int32_t refused = swmxQosValueCheck(ctx); refused < 0)
        return refused;
    uint32_t type = 0;
    const GT_STATUS status = coreFabricAdaptorTypeGet(static_cast<uint8_t>(ctx->mxDynPt->devNum & 0xFF), &type);
    if (status != GT_OK || (type != SWITCHKIT_FA_TYPE_QOS && type != SWITCHKIT_FA_TYPE_PLAIN)) {
        swmxQosError(1, "swmxQosUpdate: (%u)\r\n  unrecognised fabric adaptor type %u\r\n", __LINE__, type);
        return SWMX_QOS_BAD_ARGUMENT;
    }
    *reinterpret_cast<uint32_t *>(ctx->infoPt->value) = type == SWITCHKIT_FA_TYPE_QOS ? 1 : 0;
    return SWMX_QOS_DONE;
}
