// PENDING (the block shift, the action configuration, port-group members): replaced by its own files before landing.
#include "swmxqosint.h"

void swmxQosBlockShift(absPortNumT, const swmxQosPortGroupingT &, int32_t) {}
int32_t swmxQosActionConfigure(swmxDynT *, swmxPclUserRuleT *, qosActionT) { return 0; }
int32_t swmxQosPortGroupMembersOnDevice(const swmxDynT *, uint32_t, switchPortMapT *) { return 0; }
