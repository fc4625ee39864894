// SHOW GARP and its forms: the applications' settings, ports and values,
// their counters, their debug settings, and for every application its
// database, GID states or connected ring. SHOW changes nothing and asks
// for no rights.
#include "garpcmdint.h"
#include "utlstr.h"

namespace {

constexpr uint32_t RULE_WIDTH = 75;
constexpr int32_t COUNTER_WIDTH = 10;
constexpr uint32_t DEBUG_MODES_WIDTH = 28;
constexpr int32_t DEBUG_OUTPUT_WIDTH = -11;
constexpr int32_t DEBUG_TIMEOUT_WIDTH = -10;

// STP names an application only together with GARP=GVRP; false after 266.
bool stpAllowed_f(const cmdContextT *context, const garpCmdParamsT *params)
{
    if (garpCmdGiven(params, GARP_ITEM_STP) && !garpCmdGiven(params, GARP_ITEM_GARP)) {
        garpCmdError(context, GARP_MSG_STP_NEEDS_GVRP);
        return false;
    }
    return true;
}

// The selection of a SHOW form that takes STP; false after its message.
bool selected_f(cmdContextT *context, garpAppSetT *apps)
{
    const garpCmdParamsT *params = garpCmdParams(context);
    return stpAllowed_f(context, params) && garpCmdApps(context, params, apps);
}

void counterPair_f(uint32_t out, const char *format, uint32_t rx, uint32_t tx)
{
    utlPrint(out, format, rx, COUNTER_WIDTH, tx, COUNTER_WIDTH);
}

void counterOne_f(uint32_t out, const char *format, uint32_t rx)
{
    utlPrint(out, format, rx, COUNTER_WIDTH);
}

void appCounters_f(const garpApplicationT *app, uint32_t out)
{
    const garpCountersT &c = app->counters;
    utlPrint(out, "\r\n GARP Application: %s     STP: %s\r\n", garpAppName(app), app->stpName);
    utlPrint(out, "   Receive:                              Transmit:\r\n");
    counterPair_f(out, "   Total GARP Packets      %U    Total GARP Packets      %U\r\n", c.rxTotal, c.txTotal);
    counterOne_f(out, "   Invalid GARP Packets    %U\r\n", c.rxInvalid);
    utlPrint(out, "\r\n  Discarded:\r\n");
    counterPair_f(out, "   GARP Disabled           %U    GARP Disabled           %U\r\n", c.rxGarpDisabled,
                  c.txGarpDisabled);
    counterPair_f(out, "   Port Not Listening      %U    Port Not Sending        %U\r\n", c.rxPortNotListening,
                  c.txPortNotSending);
    counterOne_f(out, "   Invalid Port            %U\r\n", c.rxInvalidPort);
    counterOne_f(out, "   Invalid Protocol        %U\r\n", c.rxInvalidProtocol);
    counterOne_f(out, "   Invalid Format          %U\r\n", c.rxInvalidFormat);
    counterOne_f(out, "   Database Full           %U\r\n", c.rxDatabaseFull);
    utlPrint(out, "\r\n  GARP Messages:\r\n");
    constexpr const char *MESSAGES[GARP_PDU_EVENTS] = {
        "   LeaveAll                %U    LeaveAll                %U\r\n",
        "   JoinEmpty               %U    JoinEmpty               %U\r\n",
        "   JoinIn                  %U    JoinIn                  %U\r\n",
        "   LeaveEmpty              %U    LeaveEmpty              %U\r\n",
        "   LeaveIn                 %U    LeaveIn                 %U\r\n",
        "   Empty                   %U    Empty                   %U\r\n",
    };
    for (uint32_t event = 0; event < GARP_PDU_EVENTS; ++event)
        counterPair_f(out, MESSAGES[event], c.rxMsg[event], c.txMsg[event]);
    counterOne_f(out, "   Bad Message             %U\r\n", c.rxBadMessage);
    counterOne_f(out, "   Bad Attribute           %U\r\n", c.rxBadAttribute);
    counterOne_f(out, "   GARP Disabled           %U\r\n", c.rxMsgGarpDisabled);
    counterOne_f(out, "   Port Not Forwarding     %U\r\n", c.rxPortNotForwarding);
}

void appDebug_f(const garpApplicationT *app, uint32_t out)
{
    utlPrint(out, "\r\n GARP Application: %s     STP: %s\r\n", garpAppName(app), app->stpName);
    utlPrint(out, "   Enabled Debug Modes         Output     Timeout\r\n   %r\r\n", '-', RULE_WIDTH);
    const uint32_t modes = app->debugModes & GARP_CMD_DEBUG_ALL;
    if (modes == 0) {
        utlPrint(out, "   None\r\n");
    } else {
        const struct {
            uint32_t bit;
            const char *name;
        } names[] = {{GARP_DEBUG_MSG, "MSG"}, {GARP_DEBUG_PKT, "PKT"}, {GARP_DEBUG_STATE, "STATE"}};
        uint32_t written = 0;
        utlPrint(out, "   ");
        for (const auto &n : names) {
            if ((modes & n.bit) == 0)
                continue;
            written += utlPrint(out, written == 0 ? "%s" : ", %s", n.name);
        }
        if (written < DEBUG_MODES_WIDTH)
            utlPrint(out, "%r", ' ', static_cast<int32_t>(DEBUG_MODES_WIDTH - written));
        utlPrint(out, "%U", app->debugOutput, DEBUG_OUTPUT_WIDTH);
        if (app->debugTimeout == 0)
            utlPrint(out, "None\r\n");
        else
            utlPrint(out, "%U\r\n", app->debugTimeout, DEBUG_TIMEOUT_WIDTH);
    }
    utlPrint(out, "   %r\r\n", '-', RULE_WIDTH);
}

}  // namespace

void garpShowApplication(const garpApplicationT *app, uint32_t out)
{
    utlPrint(out, "\r\n");
    utlPrint(out, " GARP Application %r %s\r\n", '.', 10, garpAppName(app));
    utlPrint(out, " STP %r %s\r\n", '.', 23, app->stpName);
    utlPrint(out, "   Status %r %s\r\n", '.', 18, app->enabled != 0 ? "ON" : "OFF");
    utlPrint(out, "   GIP Operation %r %s\r\n", '.', 11, app->gipEnabled != 0 ? "ON" : "OFF");
    utlPrint(out, "   JoinTime %r %u\r\n", '.', 16, app->joinTime);
    utlPrint(out, "   LeaveTime %r %u\r\n", '.', 15, app->leaveTime);
    utlPrint(out, "   LeaveAllTime %r %u\r\n", '.', 12, app->leaveAllTime);
    utlPrint(out, "   Hold Time %r %u\r\n", '.', 15, GARP_HOLD_TICKS);
    utlPrint(out, "\r\n   Port Information:\r\n");
    garpShowPortModes(app, out);
    utlPrint(out, "\r\n   Attribute Information:\r\n");
    garpGvrShowValues(app, out);
}

int32_t garpCmdShow(cmdContextT *context, const utlCmdRecordT *)
{
    const uint32_t out = context->handle;
    utlPrint(out, "\r\n GARP Information\r\n%r\r\n", '-', RULE_WIDTH);
    utlPrint(out, " Size of Database %r %u\r\n", '.', 10, GARP_GID_COUNT);
    garpEachApp(garpApplicationList_f, [out](garpApplicationT *app) { garpShowApplication(app, out); });
    utlPrint(out, "%r\r\n", '-', RULE_WIDTH);
    return 1;
}

int32_t garpCmdShowStp(cmdContextT *context, const utlCmdRecordT *)
{
    garpAppSetT apps{};
    if (!selected_f(context, &apps))
        return 0;
    const uint32_t out = context->handle;
    utlPrint(out, "\r\n GARP Information\r\n%r", '-', RULE_WIDTH);
    for (uint32_t i = 0; i < apps.count; ++i)
        garpShowApplication(apps.apps[i], out);
    utlPrint(out, "%r\r\n", '-', RULE_WIDTH);
    return 1;
}

int32_t garpCmdShowCounter(cmdContextT *context, const utlCmdRecordT *)
{
    garpAppSetT apps{};
    if (!selected_f(context, &apps))
        return 0;
    for (uint32_t i = 0; i < apps.count; ++i)
        appCounters_f(apps.apps[i], context->handle);
    return 1;
}

int32_t garpCmdShowDebug(cmdContextT *context, const utlCmdRecordT *)
{
    garpAppSetT apps{};
    if (!selected_f(context, &apps))
        return 0;
    for (uint32_t i = 0; i < apps.count; ++i)
        appDebug_f(apps.apps[i], context->handle);
    return 1;
}

int32_t garpCmdShowDb(cmdContextT *context, const utlCmdRecordT *)
{
    const uint32_t out = context->handle;
    garpEachApp(garpApplicationList_f, [out](garpApplicationT *app) { garpGvrShowDatabase(app, out); });
    return 1;
}

int32_t garpCmdShowMachine(cmdContextT *context, const utlCmdRecordT *)
{
    const uint32_t out = context->handle;
    garpEachApp(garpApplicationList_f, [out](garpApplicationT *app) { garpShowGidStates(app, out); });
    return 1;
}

int32_t garpCmdShowGip(cmdContextT *context, const utlCmdRecordT *)
{
    const uint32_t out = context->handle;
    garpEachApp(garpApplicationList_f, [out](garpApplicationT *app) { garpShowConnectedRing(app, out); });
    return 1;
}
