// The CoS stage of a policy action: the frame's class of service as it
// came in, the action's marks, its traffic conditioner with the remarks
// the conditioner asks, and the DSCP the frame leaves with.
#include "switchkit_cos.h"

namespace {

constexpr uint8_t PRIORITY_BITS = 7;
constexpr uint8_t DSCP_BITS = 0x3F;
constexpr uint8_t RED = 2;

// The CoS of a frame before any mark: the DSCP of its IP header, green;
// its traffic class and priority are the ones it came in with.
void received(skFrameT &f)
{
    uint8_t dscp = 0;
    skCosDscpRead(f, &dscp);
    f.cos.dscp = dscp;
    f.cos.dropPrecedence = 0;
}

void premark(uint8_t dscp, skFrameT &f)
{
    f.cos = skCosByDscpDp(skCosMapT::PREMARKING, dscp & DSCP_BITS, f.cos.dropPrecedence);
    f.classMarked = true;
    f.priorityMarked = true;
}

void marksApply(const skPceActionT &action, skFrameT &f)
{
    switch (action.markCmd) {
    case KIT_ACTION_MARK_FROM_ACTION:
        if (action.markUserPriority) {
            f.cos.userPriority = action.userPriority & PRIORITY_BITS;
            f.priorityMarked = true;
        }
        if (action.markTrafficClass) {
            f.classMarked = true;
            f.cos.trafficClass = action.trafficClass & PRIORITY_BITS;
        }
        if (action.markDscp) {
            f.cos.dscp = action.dscp & DSCP_BITS;
        }
        if (action.markDropPrecedence) {
            f.cos.dropPrecedence = action.dropPrecedence <= RED ? action.dropPrecedence : RED;
        }
        return;
    case KIT_ACTION_MARK_ACTION_DSCP:
        premark(action.dscp, f);
        return;
    case KIT_ACTION_MARK_FRAME_DSCP:
        premark(f.cos.dscp, f);
        return;
    default:
        return;  // the frame's marks kept
    }
}

// The conditioner's verdict on the frame and the remarks it asks; false
// when it drops the frame. A frame whose conditioner is gone, or whose
// device polices nothing, passes as it is.
bool meter(const skPceActionT &action, uint32_t bytes, skFrameT &f)
{
    skTcVerdictT verdict{};
    if (!action.conditioned ||
        !skTcMeterFrame(action.trafficCondDevice, action.trafficCondId, bytes, f.cos, skClockNowNs(), &verdict)) {
        return true;
    }
    if (verdict.drop) {
        return false;
    }
    const uint8_t colour =
        verdict.bandwidthClass >= 1 && verdict.bandwidthClass <= 3 ? uint8_t(verdict.bandwidthClass - 1) : RED;
    if (verdict.remarkCos) {
        f.cos = skCosByDscpDp(skCosMapT::REMARKING, f.cos.dscp, colour);
        f.classMarked = true;
        f.priorityMarked = true;
    }
    if (verdict.remarkDp) {
        f.cos.dropPrecedence = colour;
    }
    if (verdict.remarkUserPriority) {
        f.cos.userPriority = skCosPriorityByTcDp(f.cos.trafficClass, f.cos.dropPrecedence);
        f.priorityMarked = true;
    }
    return true;
}

}  // namespace

bool skCosApply(skDeviceT &device, const skPceActionT &action, uint32_t bytes, skFrameT &f)
{
    received(f);
    const uint8_t dscpIn = f.cos.dscp;
    marksApply(action, f);
    if (!meter(action, bytes, f)) {
        return false;
    }
    if (f.cos.dscp != dscpIn && skGlobal().dscpMarking.load(std::memory_order_relaxed)) {
        skCosDscpWrite(device, f.cos.dscp, f);
    }
    skPathScratchReset(*f.scratch);  // the tag's user priority may have changed
    return true;
}
