// The LOG command records of CREATE, DESTROY, SET, ADD and DELETE: each
// sends its line to the handler of the object the parameters name, and SET
// LOG UTCOFFSET, which sets the log's and the clock's UTC offset.
#include "cmd.h"
#include "logcmd.h"
#include "shim_rtc.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t MSG_MISSING = 262;
constexpr uint32_t MSG_OFFSET_SET = 296;
constexpr uint32_t MSG_ILLEGAL_TIME = 284;
constexpr uint32_t COMMON_MSG_MISSING = 7;

bool given_f(const logCmdValuesT *values, uint32_t id)
{
    return (values->seen & logCmdBit(id)) != 0;
}

int32_t utcOffsetSet_f(cmdContextT *context)
{
    const logCmdValuesT *values = logCmdValuesGet(context);
    if (!logCmdOnly(context, logCmdBit(LOG_CMD_UTCOFFSET)))
        return 0;
    if (values->zone == LOG_UTC_OFFSET_DEFAULT) {
        logCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, MSG_ILLEGAL_TIME, "DEFAULT", 7);
        return 0;
    }
    // The clock tells the log of every new offset; the log's copy is set
    // here as well so that it holds before the notification arrives.
    if (values->zone != LOG_UTC_OFFSET_NONE && rtcUtcOffsetSet(values->zone) != TIME_SUCCESS) {
        logCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, MSG_ILLEGAL_TIME, "", 0);
        return 0;
    }
    logUtcOffsetStore(values->zone);
    logCmdMsg(context->handle, UTL_MSG_SEVERITY_INFO, MSG_OFFSET_SET);
    return 1;
}

int32_t missing_f(cmdContextT *context)
{
    utlMsgPrint(context->handle,
                utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, LOG_MODULE_LOG, COMMON_MSG_MISSING));
    return 0;
}

int32_t create_f(cmdContextT *context, const utlCmdRecordT *)
{
    return logCmdOutputCreate(context);
}

int32_t set_f(cmdContextT *context, const utlCmdRecordT *)
{
    const logCmdValuesT *values = logCmdValuesGet(context);
    if (given_f(values, LOG_CMD_UTCOFFSET))
        return utcOffsetSet_f(context);
    if (given_f(values, LOG_CMD_RECEIVE))
        return logCmdReceiveSet(context);
    if (given_f(values, LOG_CMD_FILTER))
        return logCmdFilterSet(context);
    if (given_f(values, LOG_CMD_OUTPUT))
        return logCmdOutputSet(context);
    return missing_f(context);
}

int32_t add_f(cmdContextT *context, const utlCmdRecordT *)
{
    const logCmdValuesT *values = logCmdValuesGet(context);
    if (given_f(values, LOG_CMD_RECEIVE))
        return logCmdReceiveAdd(context);
    if (given_f(values, LOG_CMD_OUTPUT))
        return logCmdFilterAdd(context);
    return missing_f(context);
}

int32_t delete_f(cmdContextT *context, const utlCmdRecordT *)
{
    const logCmdValuesT *values = logCmdValuesGet(context);
    if (given_f(values, LOG_CMD_RECEIVE))
        return logCmdReceiveDelete(context);
    if (given_f(values, LOG_CMD_OUTPUT) && given_f(values, LOG_CMD_FILTER))
        return logCmdFilterDelete(context);
    if (given_f(values, LOG_CMD_OUTPUT)) {
        logCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, MSG_MISSING, "FILTER");
        return 0;
    }
    return missing_f(context);
}

}  // namespace

const utlCmdRecordT logCmdCreateRecord_g{"CREATE LOG", logCmdParams_g, logCmdBegin, logCmdStore, create_f, nullptr};
const utlCmdRecordT logCmdDestroyRecord_g{"DESTROY LOG", logCmdParams_g, logCmdBegin, logCmdStore,
                                          logCmdOutputDestroy, nullptr};
const utlCmdRecordT logCmdSetRecord_g{"SET LOG", logCmdParams_g, logCmdBegin, logCmdStore, set_f, nullptr};
const utlCmdRecordT logCmdAddRecord_g{"ADD LOG", logCmdParams_g, logCmdBegin, logCmdStore, add_f, nullptr};
const utlCmdRecordT logCmdDeleteRecord_g{"DELETE LOG", logCmdParams_g, logCmdBegin, logCmdStore, delete_f, nullptr};
