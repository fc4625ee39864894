// QoS objects on the ports: an object reaches the hardware only while the
// chain classifier - flow group - traffic class - policy - port is whole.
// These operations send an object with its parameters and children to the
// ports it concerns, take it off again, send single parameter changes,
// refresh changed classifiers and check a policy's bandwidth. An addition
// that fails part-way is undone on the ports already done. Keys throughout;
// a port argument is a port key, or QOS_NOT_SET for every port of the
// policy. Results: 0, the send's -99/-100, -100 a missing object, -99 the
// meter refusal.
#pragma once

#include <cstdint>

#include "class.h"
#include "qos.h"

// Positions, counted from the newest; -3 when the object is not active.
uint32_t qosPolicyActiveIndex(uint32_t policyKey);
uint32_t qosTrafficClassActiveIndex(uint32_t trafficClassKey);
uint32_t qosFlowGroupActiveIndex(uint32_t flowGroupKey);
uint32_t qosFlowGroupClassifierIndex(uint32_t flowGroupKey, uint32_t classifier);

int32_t qosPolicyActivate(uint32_t ctx, uint32_t policyKey, uint32_t portKey);
int32_t qosPolicyDeactivate(uint32_t ctx, uint32_t policyKey, uint32_t portKey);
int32_t qosPolicyUpdate(uint32_t ctx, uint32_t policyKey, uint32_t parameter, uintptr_t value);
int32_t qosPolicyPortUpdate(uint32_t ctx, uint32_t portKey, uint32_t policyKey, uint32_t parameter, uintptr_t value);
int32_t qosPolicyPortQuery(uint32_t ctx, uint32_t portKey, uint32_t policyKey, uint32_t parameter, uintptr_t value);

int32_t qosTrafficClassActivate(uint32_t ctx, uint32_t trafficClassKey, uint32_t portKey);
int32_t qosTrafficClassDeactivate(uint32_t ctx, uint32_t trafficClassKey);
int32_t qosTrafficClassUpdate(uint32_t ctx, uint32_t trafficClassKey, uint32_t parameter, uintptr_t value);
int32_t qosTrafficClassPortUpdate(uint32_t ctx, uint32_t portKey, uint32_t trafficClassKey, uint32_t parameter,
                                  uintptr_t value);
int32_t qosTrafficClassPortQuery(uint32_t ctx, uint32_t portKey, uint32_t trafficClassKey, uint32_t parameter,
                                 uintptr_t value);

int32_t qosFlowGroupActivate(uint32_t ctx, uint32_t flowGroupKey, uint32_t portKey);
int32_t qosFlowGroupDeactivate(uint32_t ctx, uint32_t flowGroupKey);
int32_t qosFlowGroupUpdate(uint32_t ctx, uint32_t flowGroupKey, uint32_t parameter, uintptr_t value);
int32_t qosFlowGroupPortUpdate(uint32_t ctx, uint32_t portKey, uint32_t flowGroupKey, uint32_t parameter,
                               uintptr_t value);

int32_t qosFlowGroupClassifierActivate(uint32_t ctx, uint32_t flowGroupKey, uint32_t classifier, uint32_t portKey);
int32_t qosFlowGroupClassifierDeactivate(uint32_t ctx, uint32_t flowGroupKey, uint32_t classifier);
int32_t qosClassifierRefresh(uint32_t ctx, uint32_t classifier);
// The classifier module's change callback (the rule's number; the
// previous rule and the asking session are not needed): 1 when the
// refresh succeeded.
uint32_t qosClassifierChanged(uint32_t classifier, const classRuleT *previous, uint32_t handle);

// 1 when the policy's ports have room for the requested kbit/s (-3 as 0)
// beside its classes' minimum bandwidths and its default class's share.
uint32_t qosPolicyBandwidthCheck(uint32_t policyKey, uint32_t requested);
