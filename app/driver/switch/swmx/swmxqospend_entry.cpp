// PENDING (the entry, dispatch and block shift): replaced by its own files before landing.
#include "swmxqosint.h"

void swmxQosError(uint32_t, const char *, ...) {}
void swmxQosTrace(const char *, ...) {}
void swmxQosBlockShift(absPortNumT, const swmxQosPortGroupingT &, int32_t) {}
int32_t swmxQosActionConfigure(swmxDynT *, swmxPclUserRuleT *, qosActionT) { return 0; }
int32_t swmxQosPortGroupMembersOnDevice(const swmxDynT *, uint32_t, switchPortMapT *) { return 0; }
int32_t swmxQosUpdate(switchInstanceT *, swmxQosInfoT *) { return SWMX_QOS_NOT_HANDLED; }
int32_t swmxQosRedCurveSetConvert(uint32_t, uint32_t *) { return SWMX_QOS_BAD_ARGUMENT; }
void swmxQosInitialise() {}
