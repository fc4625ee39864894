// ENABLE, DISABLE and RESET GARP: the applications themselves, their GIP
// propagation and their debugging, and the static entry for the GVRP
// address that follows the applications' enable state. Every handler asks
// for security-officer rights first and changes nothing when refused.
#include "garpcmdint.h"
#include "mstp.h"
#include "swiprim.h"
#include "user.h"
#include "utlstr.h"
#include "vlan.h"
#include "zolt.h"

namespace {

// An application fits the spanning-tree mode when it belongs to an MSTP
// tree while MSTP runs, or to a classic instance while it does not.
bool fitsMode_f(const garpApplicationT *app)
{
    return (mstpApiTreeNameValid(app->stpName) != 0) == (mstpApiMstpEnabledGet() != 0);
}

// No port of the application may be under VLAN assignment or a ring
// protection ring port; false after the message for the first one.
bool portsFit_f(const cmdContextT *context, const garpApplicationT *app)
{
    bool fit = true;
    garpEachPort(app->ports, [&](garpPortT *record) {
        if (!fit)
            return;
        const uint32_t display = switchPortGetDisplayNum(record->port);
        if (vlanAssignPortIsEnabled(record->port) != 0) {
            garpCmdError(context, GARP_MSG_VLAN_ASSIGNMENT, display);
            fit = false;
        } else if (zoltApiIsRingPort(record->port) != 0) {
            garpCmdError(context, GARP_MSG_RING_PORT, display);
            fit = false;
        }
    });
    return fit;
}

int32_t enable_f(cmdContextT *context, const garpCmdParamsT *params)
{
    garpAppSetT apps{};
    if (!garpCmdApps(context, params, &apps))
        return 0;
    const bool named = apps.count == 1 && garpCmdGiven(params, GARP_ITEM_STP) &&
                       utlStringCaseCompare(params->stpName, "ALL") != 0;
    if (named && !fitsMode_f(apps.apps[0]))
        return garpCmdError(context, GARP_MSG_MSTP_MODE, apps.apps[0]->stpName,
                            mstpApiMstpEnabledGet() != 0 ? "enabled" : "disabled");
    // Every port of every application to enable is checked before any is.
    for (uint32_t i = 0; i < apps.count; ++i)
        if (fitsMode_f(apps.apps[i]) && !portsFit_f(context, apps.apps[i]))
            return 0;
    for (uint32_t i = 0; i < apps.count; ++i)
        if (fitsMode_f(apps.apps[i]))
            garpAppEnable(apps.apps[i], context->handle);
    garpGvrpTrapUpdate(1, GARP_KIND_GVRP);
    return garpCmdSuccess(context);
}

// Runs the operation on every selected application, then message 3.
template <typename F>
int32_t each_f(cmdContextT *context, F operation)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    garpAppSetT apps{};
    if (!garpCmdApps(context, garpCmdParams(context), &apps))
        return 0;
    for (uint32_t i = 0; i < apps.count; ++i)
        operation(apps.apps[i]);
    return garpCmdSuccess(context);
}

// Debugging on: the modes, the output and the debug period.
void debugApply_f(const cmdContextT *context, const garpCmdParamsT *params, garpApplicationT *app)
{
    const uint32_t modes = garpCmdValue(params, GARP_ITEM_DEBUG);
    app->debugModes |= modes;
    if (modes == GARP_DEBUG_PCTEST)
        garpTrace_f = 1;
    app->debugOutput = garpCmdGiven(params, GARP_ITEM_OUTPUT) ? garpCmdValue(params, GARP_ITEM_OUTPUT)
                                                              : context->handle;
    if (garpCmdGiven(params, GARP_ITEM_TIMEOUT))
        app->debugTimeout = garpCmdValue(params, GARP_ITEM_TIMEOUT);
    else if (app->debugTimeout == 0)
        return;
    if (app->debugTimeout == 0) {
        utlTimerStop(&app->debugTimer);
        return;
    }
    utlTimerTimeoutSet(&app->debugTimer, app->debugTimeout);
    utlTimerStart(&app->debugTimer);
}

bool hasPctest_f()
{
    bool found = false;
    auto look = [&found](garpApplicationT *app) { found = found || (app->debugModes & GARP_DEBUG_PCTEST) != 0; };
    garpEachApp(garpGmrpApplicationList_f, look);
    garpEachApp(garpApplicationList_f, look);
    return found;
}

// Debugging off: the modes' bits only; the output, timeout and timer stay.
void debugClear_f(const garpCmdParamsT *params, garpApplicationT *app)
{
    app->debugModes &= ~garpCmdValue(params, GARP_ITEM_DEBUG);
}

}  // namespace

void garpGvrpTrapUpdate(uint32_t on, uint32_t kind)
{
    if (switchChipVariantCheck() == 0 || kind != GARP_KIND_GVRP)
        return;
    if (on != 0) {
        if (garpGvrpTrapAdded_f != 0)
            return;
        garpGvrpTrapAdded_f = 1;
        switchMacAdd(garpGvrpAddress, 0xFFFF, static_cast<absPortNumT>(-1), 1, 0, 0);
        return;
    }
    bool anyEnabled = false;
    garpEachApp(garpApplicationList_f,
                [&anyEnabled](garpApplicationT *app) { anyEnabled = anyEnabled || app->enabled != 0; });
    if (anyEnabled)
        return;
    garpGvrpTrapAdded_f = 0;
    switchMacDelete(garpGvrpAddress, 0xFFFF);
}

int32_t garpCmdEnable(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    return enable_f(context, garpCmdParams(context));
}

int32_t garpCmdDisable(cmdContextT *context, const utlCmdRecordT *)
{
    const int32_t result = each_f(context, [context](garpApplicationT *app) { garpAppDisable(app, context->handle); });
    if (result != 0)
        garpGvrpTrapUpdate(0, GARP_KIND_GVRP);
    return result;
}

int32_t garpCmdEnableGip(cmdContextT *context, const utlCmdRecordT *)
{
    return each_f(context, [context](garpApplicationT *app) { garpAppGipEnable(app, context->handle); });
}

int32_t garpCmdDisableGip(cmdContextT *context, const utlCmdRecordT *)
{
    return each_f(context, [context](garpApplicationT *app) { garpAppGipDisable(app, context->handle); });
}

int32_t garpCmdReset(cmdContextT *context, const utlCmdRecordT *)
{
    return each_f(context, [](garpApplicationT *app) { garpAppReset(app); });
}

int32_t garpCmdEnableDebug(cmdContextT *context, const utlCmdRecordT *)
{
    const garpCmdParamsT *params = garpCmdParams(context);
    return each_f(context, [context, params](garpApplicationT *app) { debugApply_f(context, params, app); });
}

int32_t garpCmdDisableDebug(cmdContextT *context, const utlCmdRecordT *)
{
    const garpCmdParamsT *params = garpCmdParams(context);
    const int32_t result = each_f(context, [params](garpApplicationT *app) { debugClear_f(params, app); });
    if (result != 0 && garpCmdValue(params, GARP_ITEM_DEBUG) == GARP_DEBUG_PCTEST && !hasPctest_f())
        garpTrace_f = 0;
    return result;
}
