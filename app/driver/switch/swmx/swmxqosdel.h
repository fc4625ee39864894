// The steps the QoS removal requests share: a QoS rule taken off every
// device that holds a copy, the user indexes after a removed classifier
// rule closed up, a flow group or traffic class emptied of what it owns,
// and a conditioner given back with its counter record.
#pragma once

#include <array>
#include <cstdint>

#include "swmxqosint.h"

// The request port's policy; null after the "Policy is not attached" trace.
swmxQosPolicyT *swmxQosPolicyHeld(const swmxQosCtxT *ctx);
// The flow group the request names in the port's policy and its traffic
// class; null after the trace of the one missing (the policy first).
swmxQosFgT *swmxQosRequestFg(const swmxQosCtxT *ctx, swmxQosTcT **tc);
// The request's classifier number taken from its value word into its
// classifier field and the flow group's entry of it: 0; -393 after the
// trace when the flow group holds none; -198 for a request without a value.
int32_t swmxQosRequestCl(const swmxQosCtxT *ctx, const swmxQosFgT *fg, swmxQosClT **cl);

// The chip-layer record of a switch instance number; null for none.
swmxDynT *swmxQosInstanceDyn(uint32_t index);

// The QoS rule at userIndex deleted on the request's device and on every
// other switch instance whose installed flag is set (the flag of each
// instance that lost it cleared); each failure gets its error line. 0, or
// the first failure of the request's own device.
int32_t swmxQosRuleDeleteCopies(const swmxQosCtxT *ctx, uint32_t userIndex, swmxQosInstalledT *installed);

// After the QoS rule at userIndex left the manager, which moved every later
// rule of the QoS user down by one: the store's indexes after it follow,
// in the request port's policy and in every policy whose block lies after
// it. The entries at userIndex itself keep their index.
void swmxQosClIndexClose(const swmxQosCtxT *ctx, uint32_t userIndex);

// Every classifier entry of a flow group, first first: its rule removed,
// the indexes closed up, the entry unlinked and freed.
void swmxQosFgEmpty(swmxQosCtxT *ctx, swmxQosFgT *fg);
// Every flow group of a traffic class emptied, unlinked and freed, then its
// conditioner and counter record given back.
void swmxQosTcEmpty(swmxQosCtxT *ctx, swmxQosTcT *tc);
// A conditioner deleted in the kit (a failure gets its error line and
// changes nothing else) and, on a device in counting mode, its counter
// record freed.
void swmxQosConditionerRemove(swmxDynT *mxDynPt, uint32_t trafficCondId);
// The conditioners of a default traffic class or traffic class removed on
// every device that holds one, and the ids cleared.
void swmxQosConditionersRemove(swmxQosCondIdsT *ids);
