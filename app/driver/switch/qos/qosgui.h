// The QoS module's GUI page: one GUI object per policy, traffic class,
// flow group or member row of the requested object type, built from the
// QoS object model, newest first.
#pragma once

#include <cstdint>

// The module table's GUI page function of module 99: 1 for the object types
// 1, 2, 4, 5, 8, 9, 11, 12 and 13 (their objects added), else 0.
uint32_t qosGuiPage(uint8_t objectType);

// The builders of the object types, in type order.
void qosGuiPoliciesBuild();
void qosGuiPolicyDtcBuild();
void qosGuiPolicyTrafficClassBuild();
void qosGuiTrafficClassesBuild();
void qosGuiTrafficClassFlowGroupBuild();
void qosGuiFlowGroupsBuild();
void qosGuiFlowGroupClassifierBuild();
void qosGuiPolicyPortBuild();
void qosGuiPriorityQueueingBuild();
