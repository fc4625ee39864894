// GARP applications: creation and destruction, enable, disable and reset,
// GIP on and off, the timers and the per-port settings the commands change.
#include <cstdio>
#include <cstring>

#include "garpint.h"
#include "stp.h"
#include "utlmsg.h"

namespace {

void trace_f(const garpApplicationT *app, const char *what)
{
    if (garpTrace_f == 0)
        return;
    utlPrint(GARP_OUTPUT_DEFAULT, "  %s GARP instance : ", what);
    if (app->kind == GARP_KIND_GVRP) {
        utlPrint(GARP_OUTPUT_DEFAULT, " STP %s\r\n", app->stpName);
    } else {
        uint32_t vid = 0;
        std::memcpy(&vid, app->stpName, sizeof vid);
        utlPrint(GARP_OUTPUT_DEFAULT, " VLAN %u\r\n", vid);
    }
}

// The instance text of the numbered messages: the STP name or the VID.
const char *instanceText_f(const garpApplicationT *app, char (&text)[GARP_STP_NAME_SIZE])
{
    if (app->kind == GARP_KIND_GVRP)
        return app->stpName;
    uint32_t vid = 0;
    std::memcpy(&vid, app->stpName, sizeof vid);
    std::snprintf(text, sizeof text, "%u", vid);
    return text;
}

bool canForward_f(const garpApplicationT *app, absPortNumT port)
{
    return stpPortCanForwardByName(app->stpName, port) != 0;
}

}  // namespace

const char *garpAppName(const garpApplicationT *app)
{
    return app->kind == GARP_KIND_GMRP ? "GMRP" : "GVRP";
}

garpApplicationT *garpGvrApplicationCreate(const char *stpName)
{
    auto *app = static_cast<garpApplicationT *>(utlFreeListGetZeroed(&garpAppFreeList_f));
    if (app == nullptr)
        garpAssertFail("garpapp", __LINE__);
    app->ports = nullptr;
    app->maxGidIndex = GARP_GID_COUNT - 1;
    app->lastGidUsed = GARP_GID_NONE;
    app->callbacks = &garpGvrCallbacks;
    app->context = app;
    app->kind = GARP_KIND_GVRP;
    app->debugOutput = GARP_OUTPUT_DEFAULT;
    utlTimerInitInQueue(&app->debugTimer, &garpDebugTimerQueue_f, garpDebugTimerExpired,
                        reinterpret_cast<uintptr_t>(app));
    app->gipEnabled = 1;
    app->joinTime = GARP_JOIN_TIME;
    app->leaveTime = GARP_LEAVE_TIME;
    app->leaveAllTime = GARP_LEAVEALL_TIME;
    std::snprintf(app->stpName, sizeof app->stpName, "%s", stpName);
    garpGvdInit(&app->gvd);
    return app;
}

void garpGvrApplicationDestroy(garpApplicationT *app)
{
    while (app->ports != nullptr)
        garpPortRemove(app, app->ports->port);
    utlTimerStop(&app->debugTimer);
    utlFreeListPut(&garpAppFreeList_f, app);
}

void garpAppEnable(garpApplicationT *app, uint32_t out)
{
    trace_f(app, "Enabling");
    char text[GARP_STP_NAME_SIZE];
    if (app->enabled != 0) {
        garpMsg(out, UTL_MSG_SEVERITY_INFO,
                app->kind == GARP_KIND_GVRP ? GARP_MSG_GVRP_ENABLED : GARP_MSG_GMRP_ENABLED,
                instanceText_f(app, text));
        return;
    }
    app->enabled = 1;
    garpEachPort(app->ports, [](garpPortT *record) { garpGidPortEnable(record); });
}

void garpAppDisable(garpApplicationT *app, uint32_t out)
{
    trace_f(app, "Disabling");
    char text[GARP_STP_NAME_SIZE];
    if (app->enabled == 0) {
        garpMsg(out, UTL_MSG_SEVERITY_INFO,
                app->kind == GARP_KIND_GVRP ? GARP_MSG_GVRP_DISABLED : GARP_MSG_GMRP_DISABLED,
                instanceText_f(app, text));
        return;
    }
    app->enabled = 0;
    utlTimerStop(&app->debugTimer);
    garpEachPort(app->ports, [](garpPortT *record) { garpGidPortDisable(record); });
    app->callbacks->reorganise(app);
}

void garpAppReset(garpApplicationT *app)
{
    trace_f(app, "Resetting");
    app->callbacks->reset(app->context);
}

void garpAppGipEnable(garpApplicationT *app, uint32_t out)
{
    trace_f(app, "Enabling GIP operation on");
    char text[GARP_STP_NAME_SIZE];
    if (app->gipEnabled != 0) {
        garpMsg(out, UTL_MSG_SEVERITY_INFO, app->kind == GARP_KIND_GVRP ? GARP_MSG_GVRP_GIP : GARP_MSG_GMRP_GIP,
                instanceText_f(app, text), "enabled");
        return;
    }
    app->gipEnabled = 1;
    garpEachPort(app->ports, [app](garpPortT *record) {
        if (canForward_f(app, record->port))
            garpGipConnectPort(app, record->port);
    });
}

void garpAppGipDisable(garpApplicationT *app, uint32_t out)
{
    trace_f(app, "Disabling GIP operation on");
    char text[GARP_STP_NAME_SIZE];
    if (app->gipEnabled == 0) {
        garpMsg(out, UTL_MSG_SEVERITY_INFO, app->kind == GARP_KIND_GVRP ? GARP_MSG_GVRP_GIP : GARP_MSG_GMRP_GIP,
                instanceText_f(app, text), "disabled");
        return;
    }
    garpEachPort(app->ports, [app](garpPortT *record) { garpGipDisconnectPort(app, record->port); });
    app->gipEnabled = 0;
}

void garpAppTimersApply(garpApplicationT *app)
{
    garpEachPort(app->ports, [app](garpPortT *record) {
        record->joinTimeout = app->joinTime;
        record->leaveStep = app->leaveTime / 4;
        record->leaveAllStep = app->leaveAllTime / 4;
        if (utlTimerIsRunning(&record->leaveAllTimer) != 0) {
            record->leaveAllCountdown = GARP_LEAVEALL_COUNTDOWN;
            garpTimerStart(&record->leaveAllTimer, record->leaveAllStep);
        }
    });
}

uint32_t garpAppPortDebugSet(garpApplicationT *app, const switchPortMapT *ports, uint32_t on)
{
    uint32_t matched = 0;
    garpEachPort(app->ports, [&](garpPortT *record) {
        if (switchPortMapIsMember(ports, record->port) == 0)
            return;
        record->debug = on == 1 ? 1 : 0;
        matched = 1;
    });
    return matched;
}

uint32_t garpAppPortStateSet(garpApplicationT *app, const switchPortMapT *ports, uint32_t value)
{
    uint32_t matched = 0;
    garpEachPort(app->ports, [&](garpPortT *record) {
        if (switchPortMapIsMember(ports, record->port) == 0)
            return;
        if (value == GARP_PORT_STATE_ENABLE)
            garpGidPortEnable(record);
        else if (value == GARP_PORT_STATE_DISABLE)
            garpGidPortDisable(record);
        else
            record->mode = value;
        matched = 1;
    });
    return matched;
}
