// PENDING (the DELETE and UPDATE handlers): replaced by its own files before landing.
#include "swmxqosint.h"

int32_t swmxQosPolicyRemove(swmxQosCtxT *) { return SWMX_QOS_NOT_HANDLED; }
int32_t swmxQosTrunkPortRemove(swmxQosCtxT *) { return SWMX_QOS_NOT_HANDLED; }
int32_t swmxQosTcRemove(swmxQosCtxT *) { return SWMX_QOS_NOT_HANDLED; }
int32_t swmxQosFgRemove(swmxQosCtxT *) { return SWMX_QOS_NOT_HANDLED; }
int32_t swmxQosClassifierRemove(swmxQosCtxT *) { return SWMX_QOS_NOT_HANDLED; }
int32_t swmxQosClassifierRefresh(swmxQosCtxT *) { return SWMX_QOS_NOT_HANDLED; }
int32_t swmxQosClRuleRemove(swmxQosCtxT *, swmxQosClT *) { return SWMX_QOS_NOT_HANDLED; }
