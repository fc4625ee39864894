// PENDING (the ADD handlers): replaced by its own files before landing.
#include "swmxqosint.h"

int32_t swmxQosPolicyAttach(swmxQosCtxT *) { return SWMX_QOS_NOT_HANDLED; }
int32_t swmxQosTcAdd(swmxQosCtxT *) { return SWMX_QOS_NOT_HANDLED; }
int32_t swmxQosFgAdd(swmxQosCtxT *) { return SWMX_QOS_NOT_HANDLED; }
int32_t swmxQosClassifierAdd(swmxQosCtxT *) { return SWMX_QOS_NOT_HANDLED; }
int32_t swmxQosTrunkPortAdd(swmxQosCtxT *) { return SWMX_QOS_NOT_HANDLED; }
