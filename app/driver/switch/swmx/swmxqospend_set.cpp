// PENDING (the SET handlers): replaced by its own files before landing.
#include "swmxqosint.h"

int32_t swmxQosMarkSet(swmxQosCtxT *) { return SWMX_QOS_NOT_HANDLED; }
int32_t swmxQosMeterSet(swmxQosCtxT *) { return SWMX_QOS_NOT_HANDLED; }
