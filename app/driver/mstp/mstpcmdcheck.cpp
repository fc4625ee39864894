// The checks and finishing steps the MSTP command handlers share: support
// on this switch, required parameters, known MSTIs, priority rounding and
// the one change request at the end of a command.
#include "mstpcmdint.h"
#include "mstpint.h"
#include "mstpsvcint.h"
#include "swi.h"
#include "utllist.h"

bool mstpCmdSupported(const cmdContextT *context)
{
    if (switchStpLimitEnabledGet() != 0)
        return true;
    mstpCmdError(context, MSTP_MSG_NOT_SUPPORTED);
    return false;
}

bool mstpCmdNeeds(const cmdContextT *context, const mstpCmdParamsT *params, uint32_t id, const char *name)
{
    if (mstpCmdGiven(params, id))
        return true;
    mstpCmdError(context, MSTP_MSG_PARAM_REQUIRED, name);
    return false;
}

bool mstpCmdNeedsCommon(const cmdContextT *context, const mstpCmdParamsT *params, uint32_t id, const char *name)
{
    if (mstpCmdGiven(params, id))
        return true;
    mstpCmdError(context, MSTP_CMSG_REQUIRED, name);
    return false;
}

bool mstpCmdMstiKnown(const cmdContextT *context, uint32_t mstiId)
{
    if (mstpMstiExists(mstiId) != 0)
        return true;
    mstpCmdError(context, MSTP_MSG_NO_MSTI, mstiId);
    return false;
}

uint32_t mstpCmdPriorityRound(const cmdContextT *context, uint32_t value, uint32_t mask)
{
    const uint32_t rounded = value & mask;
    if (rounded != value)
        mstpCmdInfo(context, MSTP_MSG_ROUNDED, rounded);
    return rounded;
}

void mstpCmdChangeApply(uint32_t level, uint32_t tree)
{
    if (level > 0)
        mstpChangeRequest(level, tree);
}

uint32_t mstpCmdMstiIds(uint32_t *ids)
{
    uint32_t count = 0;
    const utlListT list = mstpMstiListGet();
    for (auto *tree = reinterpret_cast<const mstpTreeT *>(utlListGetFirst(list));
         tree != nullptr && count < MSTP_CMD_MSTIS; tree = reinterpret_cast<const mstpTreeT *>(utlListGetNext(list)))
        ids[count++] = tree->mstiId;
    return count;
}
