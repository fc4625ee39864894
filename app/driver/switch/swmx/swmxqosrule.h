// The action of a QoS policy rule: what the default traffic class's rule
// and each classifier rule of a flow group carry, worked out from the
// premarking, mark value and action stored at each level, so that every
// request that writes a QoS rule writes the same action for the same
// records.
#pragma once

#include <cstdint>

#include "class.h"
#include "swmxqosint.h"

// The remark mode (markCmd) of a premarking: 0 USEMARKVALUE marks with the
// mark value (2), 1 USEDSCP keeps the packet's DSCP (3), anything else,
// -1 (not set) included, marks nothing (0).
uint32_t swmxQosRemarkMode(uint32_t premarking);

// The action part of a rule through a conditioner: forward through it, no
// copies, no redirect, the remark mode and mark value given. The outLif
// word is left to swmxQosActionConfigure.
void swmxQosRuleActionFill(swmxPclActionT *action, uint32_t premarking, uint32_t markValue, uint32_t trafficCondId);

// A classifier rule's values: the flow group's premarking when it is set
// (not -1), else the traffic class's; the flow group's mark value when it
// is not 0, else the traffic class's; the traffic class's conditioner.
void swmxQosClActionFill(swmxPclActionT *action, const swmxQosTcT *tc, const swmxQosFgT *fg);
// The QoS action of a classifier rule: the traffic class's when the flow
// group has none of its own (QOS_ACTION_NONE), else the flow group's.
qosActionT swmxQosClActionOf(const swmxQosTcT *tc, const swmxQosFgT *fg);

// A classifier that matches an ingress port may only serve the policy of
// that port: 0 when it matches none or the request's port; otherwise
// message 326 to the asking session (when it has a handle) and -396.
int32_t swmxQosClIngressPortCheck(const swmxQosCtxT *ctx, const classRuleT *rule);
