// ENABLE, DISABLE and PURGE MSTP: the module as a whole.
#include "mstpcmdint.h"
#include "mstpint.h"
#include "swiprim.h"
#include "user.h"
#include "utllist.h"
#include "zoltint.h"

namespace {

// A ring protection domain is configured: the two protocols would fight
// over the same ports.
bool ringConfigured_f()
{
    return zoltDomainList_f != nullptr && utlListCountGet(zoltDomainList_f) != 0;
}

}  // namespace

int32_t mstpCmdEnable(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (!mstpCmdSupported(context))
        return 0;
    if (mstpEnabledGet() != 0)
        return mstpCmdError(context, MSTP_MSG_ALREADY, "enabled");
    if (ringConfigured_f())
        return mstpCmdError(context, MSTP_MSG_RING);
    if (mstpEnable() == 0)
        return mstpCmdError(context, MSTP_MSG_STP_ENABLED);
    if (switchStpBpduForwardingGet() != 0) {
        switchStpBpduForwardingClear();
        mstpCmdInfo(context, MSTP_MSG_BPDU_FORWARDING);
    }
    return mstpCmdSuccess(context);
}

int32_t mstpCmdDisable(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (mstpEnabledGet() == 0)
        return mstpCmdError(context, MSTP_MSG_ALREADY, "disabled");
    mstpDisable();
    return mstpCmdSuccess(context);
}

int32_t mstpCmdPurge(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    mstpPurge();
    return mstpCmdSuccess(context);
}
