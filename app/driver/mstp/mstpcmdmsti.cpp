// CREATE and DESTROY MSTP, and ADD and DELETE MSTP: the MSTIs and the VLANs
// mapped to them.
#include "mstpcmdint.h"
#include "mstpint.h"
#include "stp.h"
#include "user.h"

namespace {

constexpr uint32_t BRIDGE_PRIORITY_MASK = 0xF000;

// The MSTI and VLAN checks ADD and DELETE share.
bool vlanCommandChecks_f(const cmdContextT *context, const mstpCmdParamsT *params)
{
    return mstpCmdNeeds(context, params, MSTP_P_MSTI, "MSTI") && mstpCmdNeeds(context, params, MSTP_P_VLAN, "VLAN") &&
           mstpCmdMstiKnown(context, mstpCmdValue(params, MSTP_P_MSTI));
}

bool allVlans_f(const mstpCmdParamsT *params)
{
    return mstpCmdValue(params, MSTP_P_VLAN) == MSTP_CMD_ALL;
}

// A list whose operation failed, or that came out empty.
int32_t listFailed_f(const cmdContextT *context)
{
    mstpCmdInfo(context, MSTP_CMSG_INTERNAL);
    return 0;
}

}  // namespace

int32_t mstpCmdCreate(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const mstpCmdParamsT *params = mstpCmdParams(context);
    if (!mstpCmdSupported(context) || !mstpCmdNeedsCommon(context, params, MSTP_P_MSTI, "MSTI"))
        return 0;
    const uint32_t mstiId = mstpCmdValue(params, MSTP_P_MSTI);
    if (mstpMstiExists(mstiId) != 0)
        return mstpCmdError(context, MSTP_CMSG_EXISTS, "Specified MSTI");
    if (mstpMstiCount() >= MSTP_MSTI_MAX)
        return mstpCmdError(context, MSTP_MSG_MAX_MSTIS);
    if (stpIndexAllUsed() != 0)
        return mstpCmdError(context, MSTP_MSG_INDEX_FULL);
    const uint32_t priority =
        mstpCmdPriorityRound(context, mstpCmdValue(params, MSTP_P_PRIORITY), BRIDGE_PRIORITY_MASK);
    switch (mstpMstiCreate(mstiId, static_cast<uint16_t>(priority))) {
    case MSTP_CREATE_OK:
        return mstpCmdSuccess(context);
    case MSTP_CREATE_LIMIT:
        return mstpCmdError(context, MSTP_MSG_MAX_MSTIS);
    case MSTP_CREATE_NO_INDEX:
        return mstpCmdError(context, MSTP_MSG_INDEX_FULL);
    default:
        return mstpCmdError(context, MSTP_MSG_CREATE_FAILED);
    }
}

int32_t mstpCmdDestroy(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const mstpCmdParamsT *params = mstpCmdParams(context);
    if (!mstpCmdNeedsCommon(context, params, MSTP_P_MSTI, "MSTI"))
        return 0;
    const uint32_t mstiId = mstpCmdValue(params, MSTP_P_MSTI);
    if (!mstpCmdMstiKnown(context, mstiId))
        return 0;
    if (mstpVlanMapMstiUnused(mstiId) == 0)
        return mstpCmdError(context, MSTP_MSG_HAS_VLANS, mstiId);
    if (mstpMstiDestroy(mstiId) == 0)
        return mstpCmdError(context, MSTP_MSG_DESTROY_FAILED);
    return mstpCmdSuccess(context);
}

int32_t mstpCmdAddVlan(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const mstpCmdParamsT *params = mstpCmdParams(context);
    if (!vlanCommandChecks_f(context, params))
        return 0;
    const uint32_t mstiId = mstpCmdValue(params, MSTP_P_MSTI);
    if (allVlans_f(params)) {
        if (mstpVlanMapOnlyOrNone(mstiId) == 0)
            return mstpCmdError(context, MSTP_MSG_ALREADY_MAPPED_ALL);
        if (mstpMstiVlansAddAll(mstiId) == 0)
            return mstpCmdError(context, MSTP_MSG_ADD_FAILED, "ALL", mstiId);
        return mstpCmdSuccess(context);
    }
    for (uint32_t i = 0; i < mstpCmdVids_g.count; ++i) {
        const uint32_t mapped = mstpVlanMapGet(mstpCmdVids_g.vid[i]);
        if (mapped != 0)
            return mstpCmdError(context, MSTP_MSG_MAPPED, mapped);
    }
    if (mstpCmdVids_g.count == 0 || mstpMstiVlansAdd(mstiId, mstpCmdVids_g.vid, mstpCmdVids_g.count) == 0)
        return listFailed_f(context);
    return mstpCmdSuccess(context);
}

int32_t mstpCmdDeleteVlan(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const mstpCmdParamsT *params = mstpCmdParams(context);
    if (!vlanCommandChecks_f(context, params))
        return 0;
    const uint32_t mstiId = mstpCmdValue(params, MSTP_P_MSTI);
    if (allVlans_f(params)) {
        if (mstpMstiVlansRemoveAll(mstiId) == 0)
            return mstpCmdError(context, MSTP_MSG_DELETE_FAILED, "ALL", mstiId);
        return mstpCmdSuccess(context);
    }
    for (uint32_t i = 0; i < mstpCmdVids_g.count; ++i) {
        if (mstpVlanMapGet(mstpCmdVids_g.vid[i]) != mstiId)
            return mstpCmdError(context, MSTP_MSG_NOT_MAPPED, mstiId);
    }
    if (mstpCmdVids_g.count == 0 || mstpMstiVlansRemove(mstiId, mstpCmdVids_g.vid, mstpCmdVids_g.count) == 0)
        return listFailed_f(context);
    return mstpCmdSuccess(context);
}
