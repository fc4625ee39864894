// PENDING (gui): not-yet-built operations answer failure until their
// owner replaces this file with the real definitions.
#include "qosgui.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

uint32_t qosGuiPage(uint8_t objectType)
{
    return 0;
}

void qosGuiPoliciesBuild()
{}

void qosGuiPolicyDtcBuild()
{}

void qosGuiPolicyTrafficClassBuild()
{}

void qosGuiTrafficClassesBuild()
{}

void qosGuiTrafficClassFlowGroupBuild()
{}

void qosGuiFlowGroupsBuild()
{}

void qosGuiFlowGroupClassifierBuild()
{}

void qosGuiPolicyPortBuild()
{}

void qosGuiPriorityQueueingBuild()
{}
