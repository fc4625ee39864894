// The steps the ADD handlers of the chip QoS update share: the conditioner
// of a new traffic class or default traffic class, the attachment a QoS
// rule is bound to with the member ports behind it, the placement of one
// rule on every device of the attachment, and the move of later rule
// indexes when a classifier rule is inserted.
#pragma once

#include <array>
#include <cstdint>

#include "swmxqosint.h"

// The conditioners of a new traffic class or default traffic class, one on
// each device `devices` names, each as the attach and the traffic class add
// make it: metering at the highest rate with the largest buckets, so that
// it passes every frame until its meters are set, and, on a device in
// counting mode, its counter record. 0 with the id of every device filled
// in; on a failure the conditioners made are gone again and every id is 0:
// -193 after message 403 completed with `what` when a device has no free
// conditioner; -195 for a device without a record; -300 for another kit
// failure; the counter record's failure code.
int32_t swmxQosConditionersCreate(swmxQosCtxT *ctx, const swmxQosInstalledT &devices, const char *what,
                                  swmxQosCondIdsT *ids);
// The stored meter settings written into the conditioners of a default
// traffic class or traffic class, on every device that holds one (the
// committed rate raised into the peak's range as SET 28 and 125 do). 0; the
// first device's failure: -300 for the kit, else the counting unit's code.
int32_t swmxQosMeterApply(swmxQosCtxT *ctx, swmxQosMeterT *meter, const swmxQosCondIdsT &conditioners, bool dtc);
// Whether a meter holds other settings than a new record's: a conditioner
// whose meter is unset is left as it was made.
bool swmxQosMeterIsSet(const swmxQosMeterT &meter);
// Switches policing on for a device at its first policy; it stays on. 0;
// -300 when the kit refuses.
int32_t swmxQosPolicingEnable(const swmxDynT *mxDynPt);

// The devices a policy meters on: those holding a conditioner of its
// default traffic class.
swmxQosInstalledT swmxQosPolicyDevices(const swmxQosPolicyT *policy);
// The devices of a new policy: the request port's, and for a trunk or port
// group those of every member of `members` (members without a device are
// left to the placement, which refuses them).
swmxQosInstalledT swmxQosAttachDevices(const swmxQosCtxT *ctx, const switchPortMapT *members);

// Where the request port's QoS rules are bound: its trunk when it is a
// trunk member, else its port group, else the port itself on its device.
struct swmxQosTargetT {
    uint32_t attachType;  // SWMX_PCL_ATTACH_*
    uint32_t attachIntf;  // trunk group id, port group id or port on the device
};
swmxQosTargetT swmxQosTargetOf(const swmxQosCtxT *ctx);
// The member ports of the request port's trunk or port group: 0; the
// trunk lookup's code or -200 for a port group, after the error line.
int32_t swmxQosMembersGet(const swmxQosCtxT *ctx, switchPortMapT *members);

// The devices holding one rule, by switch instance number.
struct swmxQosPlacedT {
    std::array<uint8_t, SWMX_QOS_INSTANCES> installed;
    std::array<swmxDynT *, SWMX_QOS_INSTANCES> device;
};
// Places the request's rule (ctx->pclInfo) at userIndex of the QoS user:
// on the request's device first, as the counting copy, then once on every
// other device that holds a port of `members` (null for a port
// attachment), each copy bound to that device's conditioner of
// `conditioners`. 0 with `placed` naming every device. On a failure every
// copy placed is removed again and `placed` is empty: -193 after message
// 341 when a device has no room, -195 for a member without a port record
// or device, -200 for a device without a conditioner of the class, else
// the rule add's code.
int32_t swmxQosRulePlace(swmxQosCtxT *ctx, uint32_t userIndex, const switchPortMapT *members,
                         const swmxQosCondIdsT &conditioners, swmxQosPlacedT *placed);
// Removes the copies `placed` names; the failures are reported and the
// other copies removed all the same.
void swmxQosRuleUnplace(uint32_t userIndex, swmxQosPlacedT *placed);

// The rule request of a classifier of a flow group in ctx->pclInfo,
// pointing at `rule`: a copy of the classifier rule without a match on the
// policy's own port, bound to the request port's attachment and checked,
// through its traffic class's conditioner with the marking and action of
// its flow group or, where those are not set, its traffic class. 0; -396
// for no such classifier or another ingress port (message 326); the
// check's or the action configuration's failure.
int32_t swmxQosClRuleBuild(swmxQosCtxT *ctx, const swmxQosTcT *tc, const swmxQosFgT *fg, uint32_t classifier,
                           swmxPclQosAttachT *rule);

// A classifier rule inserted at userIndex: every later index of the store
// moves up by one as the rule manager moved the rules, then the entry is
// linked into its flow group.
void swmxQosClInsert(const swmxQosCtxT *ctx, swmxQosFgT *fg, swmxQosClT *cl);


// A trunk's policy taken onto one more device, the request port's, when a
// port of that device joins the trunk: its default traffic class's and
// each traffic class's conditioner made there with the stored meters, then
// a copy there of the DTC rule and of every classifier rule, each bound to
// that device's conditioner. 0; on a failure everything made there goes
// again and the failure is answered (the codes of the conditioner make and
// the placement, -396 for a classifier the port cannot use).
int32_t swmxQosPolicyDeviceJoin(swmxQosCtxT *ctx, swmxQosPolicyT *policy);
// Takes back a join: every rule copy and conditioner of the policy on the
// request port's device goes (the other devices keep theirs).
void swmxQosPolicyDeviceLeave(swmxQosCtxT *ctx, swmxQosPolicyT *policy);
// A rule add's failure as the request's result: no room becomes -193 with
// message 341 to the requester; other codes are kept.
int32_t swmxQosRuleAddFailure(const swmxQosCtxT *ctx, int32_t result);
