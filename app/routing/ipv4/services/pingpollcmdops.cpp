// DELETE, ENABLE, DISABLE, RESET and SHOW PING POLL: each names an existing
// poll (SHOW may name none) and hands it to its operation.
#include "cmd.h"
#include "pingpollcmd.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t COMMON_SUCCESS_f = 3;
constexpr uint32_t COMMON_REQUIRED_f = 59;
constexpr uint32_t COMMON_NOT_FOUND_f = 61;
constexpr char INSTANCE_f[] = "PING poll instance";

// The existing poll the line names, or 0 after the message.
uint32_t pollNamed_f(cmdContextT *context, const pingPollCmdT *params)
{
    if (params->given[PING_POLL_P_POLL] == 0) {
        pingPollMsg(context->handle, UTL_MSG_SEVERITY_ERROR, COMMON_REQUIRED_f, "POLL");
        return 0;
    }
    const uint32_t poll = params->values[PING_POLL_P_POLL];
    if (pingPollGet(poll) == nullptr) {
        pingPollMsg(context->handle, UTL_MSG_SEVERITY_ERROR, COMMON_NOT_FOUND_f, INSTANCE_f);
        return 0;
    }
    return poll;
}

int32_t success_f(const cmdContextT *context)
{
    pingPollMsg(context->handle, UTL_MSG_SEVERITY_INFO, COMMON_SUCCESS_f);
    return 1;
}

}  // namespace

int32_t pingPollCmdDelete(cmdContextT *context, const utlCmdRecordT *)
{
    const uint32_t poll = pollNamed_f(context, pingPollCmdGet(context));
    if (poll == 0)
        return 0;
    pingPollDelete(poll);
    return success_f(context);
}

int32_t pingPollCmdEnable(cmdContextT *context, const utlCmdRecordT *)
{
    const pingPollCmdT *params = pingPollCmdGet(context);
    const uint32_t poll = pollNamed_f(context, params);
    if (poll == 0)
        return 0;
    pingPollEnable(poll, params->given[PING_POLL_P_DEBUG], context->handle);
    return success_f(context);
}

int32_t pingPollCmdDisable(cmdContextT *context, const utlCmdRecordT *)
{
    const pingPollCmdT *params = pingPollCmdGet(context);
    const uint32_t poll = pollNamed_f(context, params);
    if (poll == 0)
        return 0;
    pingPollDisable(poll, params->given[PING_POLL_P_DEBUG]);
    return success_f(context);
}

int32_t pingPollCmdReset(cmdContextT *context, const utlCmdRecordT *)
{
    const uint32_t poll = pollNamed_f(context, pingPollCmdGet(context));
    if (poll == 0)
        return 0;
    pingPollReset(poll);
    return success_f(context);
}

int32_t pingPollCmdShow(cmdContextT *context, const utlCmdRecordT *)
{
    const pingPollCmdT *params = pingPollCmdGet(context);
    const uint32_t poll = params->values[PING_POLL_P_POLL];
    if (poll != 0 && pingPollGet(poll) == nullptr) {
        pingPollMsg(context->handle, UTL_MSG_SEVERITY_ERROR, COMMON_NOT_FOUND_f, INSTANCE_f);
        return 0;
    }
    const uint32_t filter = params->given[PING_POLL_P_STATE] != 0 ? params->values[PING_POLL_P_STATE]
                                                                  : PING_POLL_FILTER_NONE;
    pingPollShow(context->handle, poll, params->given[PING_POLL_P_FULL], params->given[PING_POLL_P_COUNTER], filter);
    return 1;
}
