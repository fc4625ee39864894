// SET GARP PORT and SET GARP TIMER: the ports' mode and debug setting, and
// the applications' join, leave and leave-all times, which must keep the
// timer criterion. Each handler asks for security-officer rights first and
// changes nothing when it refuses.
#include "garpcmdint.h"
#include "user.h"
#include "utlstr.h"

namespace {

bool named_f(const garpCmdParamsT *params)
{
    return garpCmdGiven(params, GARP_ITEM_STP) && utlStringCaseCompare(params->stpName, "ALL") != 0;
}

// The given time, or the application's own.
uint32_t timeOf_f(const garpCmdParamsT *params, uint32_t item, uint32_t current)
{
    return garpCmdGiven(params, item) ? garpCmdValue(params, item) : current;
}

// LeaveTime at least three join times, LeaveAllTime at least eight leave
// times; false after message 270 naming the pair that fails.
bool timerCheck_f(const cmdContextT *context, const garpCmdParamsT *params, const garpApplicationT *app)
{
    const uint32_t join = timeOf_f(params, GARP_ITEM_JOINTIME, app->joinTime);
    const uint32_t leave = timeOf_f(params, GARP_ITEM_LEAVETIME, app->leaveTime);
    const uint32_t leaveAll = timeOf_f(params, GARP_ITEM_LEAVEALLTIME, app->leaveAllTime);
    if (leave < 3 * join) {
        garpCmdError(context, GARP_MSG_TIMER_CRITERION, "GVRP", "LEAVETIME", "JOINTIME");
        return false;
    }
    if (leaveAll < 8 * leave) {
        garpCmdError(context, GARP_MSG_TIMER_CRITERION, "GVRP", "LEAVEALLTIME", "LEAVETIME");
        return false;
    }
    return true;
}

void timerStore_f(const garpCmdParamsT *params, garpApplicationT *app)
{
    app->joinTime = timeOf_f(params, GARP_ITEM_JOINTIME, app->joinTime);
    app->leaveTime = timeOf_f(params, GARP_ITEM_LEAVETIME, app->leaveTime);
    app->leaveAllTime = timeOf_f(params, GARP_ITEM_LEAVEALLTIME, app->leaveAllTime);
    garpAppTimersApply(app);
}

int32_t setTimer_f(cmdContextT *context, const garpCmdParamsT *params)
{
    if (!garpCmdGiven(params, GARP_ITEM_JOINTIME) && !garpCmdGiven(params, GARP_ITEM_LEAVETIME) &&
        !garpCmdGiven(params, GARP_ITEM_LEAVEALLTIME))
        return garpCmdError(context, GARP_MSG_MORE_PARAMETERS, "SET GARP TIMER");
    garpAppSetT apps{};
    if (!garpCmdApps(context, params, &apps))
        return 0;
    for (uint32_t i = 0; i < apps.count; ++i)
        if (!timerCheck_f(context, params, apps.apps[i]))
            return 0;
    for (uint32_t i = 0; i < apps.count; ++i)
        timerStore_f(params, apps.apps[i]);
    return garpCmdSuccess(context);
}

// The named application must have ports, and (unless PORT=ALL) every port
// of the map; false after message 281 or 269.
bool portCheck_f(const cmdContextT *context, const garpCmdParamsT *params, garpApplicationT *app)
{
    if (app->ports == nullptr) {
        garpCmdError(context, GARP_MSG_NO_PORTS_SET, app->stpName);
        return false;
    }
    if (params->allPorts != 0)
        return true;
    absPortNumT port = SWITCH_PORT_START;
    while (switchPortMapGetNextPort(&params->ports, &port) == 0) {
        garpPortT *record = nullptr;
        if (garpPortFind(app->ports, port, &record) == 0) {
            garpCmdError(context, GARP_MSG_NOT_MEMBER, switchPortGetDisplayNum(port), "GVRP");
            return false;
        }
    }
    return true;
}

// The given settings on the application's ports of the map; true when the
// application had a port of the map.
bool portApply_f(const garpCmdParamsT *params, garpApplicationT *app)
{
    bool set = false;
    if (garpCmdGiven(params, GARP_ITEM_MODE))
        set = garpAppPortStateSet(app, &params->ports, garpCmdValue(params, GARP_ITEM_MODE)) == 1;
    if (garpCmdGiven(params, GARP_ITEM_SHOWDEBUG))
        set = (garpAppPortDebugSet(app, &params->ports, garpCmdValue(params, GARP_ITEM_SHOWDEBUG)) == 1) || set;
    return set;
}

int32_t setPort_f(cmdContextT *context, const garpCmdParamsT *params)
{
    garpAppSetT apps{};
    if (!garpCmdApps(context, params, &apps))
        return 0;
    if (named_f(params)) {
        if (!portCheck_f(context, params, apps.apps[0]))
            return 0;
        portApply_f(params, apps.apps[0]);
        return garpCmdSuccess(context);
    }
    bool anySet = false;
    for (uint32_t i = 0; i < apps.count; ++i) {
        const bool set = portApply_f(params, apps.apps[i]);
        if (!set && params->allPorts != 0)
            garpCmdInfo(context, GARP_MSG_NO_PORTS_SET, apps.apps[i]->stpName);
        anySet = anySet || set;
    }
    if (!anySet)
        return garpCmdError(context, GARP_MSG_NO_PORTS_ANY);
    return garpCmdSuccess(context);
}

}  // namespace

int32_t garpCmdSetTimer(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    return setTimer_f(context, garpCmdParams(context));
}

int32_t garpCmdSetTimerDefault(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    garpAppSetT apps{};
    if (!garpCmdApps(context, garpCmdParams(context), &apps))
        return 0;
    for (uint32_t i = 0; i < apps.count; ++i) {
        apps.apps[i]->joinTime = GARP_JOIN_TIME;
        apps.apps[i]->leaveTime = GARP_LEAVE_TIME;
        apps.apps[i]->leaveAllTime = GARP_LEAVEALL_TIME;
        garpAppTimersApply(apps.apps[i]);
    }
    return garpCmdSuccess(context);
}

int32_t garpCmdSetPort(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    return setPort_f(context, garpCmdParams(context));
}
