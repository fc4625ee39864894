// The GARP configuration writer (module table slot 2): every application's
// port modes and debug settings that differ from NORMAL and ON, its timers
// when not the defaults, GIP when disabled and the application when
// enabled, keywords in lower case; then the GARP lines that failed at
// restore because their port was missing. Learnt VLANs and debug settings
// are never written.
#include "garpcmd.h"
#include "garpcmdint.h"
#include "swiprim.h"
#include "utllayout.h"
#include "utlstr.h"

namespace {

// The configuration engine's passes that write GARP: the module's own
// output (0) and GARP's place after the VLAN configuration (2).
constexpr uint8_t PASS_MODULE = 0;
constexpr uint8_t PASS_AFTER_VLAN = 2;

void portLine_f(utlPrintHandleT out, const garpApplicationT *app, const garpPortT *record, const char *keyword,
                const char *value)
{
    utlPrint(out, "set %z=%z %z=%P %z=", "GARP", "GVRP", "PORT", switchPortGetDisplayNum(record->port), keyword);
    utlPrint(out, "%z %z=%s\r\n", value, "STP", app->stpName);
}

void timers_f(utlPrintHandleT out, const garpApplicationT *app)
{
    const struct {
        const char *keyword;
        uint32_t value;
        uint32_t standard;
    } timers[] = {{"JOINTIME", app->joinTime, GARP_JOIN_TIME},
                  {"LEAVETIME", app->leaveTime, GARP_LEAVE_TIME},
                  {"LEAVEALLTIME", app->leaveAllTime, GARP_LEAVEALL_TIME}};
    bool started = false;
    for (const auto &timer : timers) {
        if (timer.value == timer.standard)
            continue;
        if (!started)
            utlPrint(out, "set %z=%z %z ", "GARP", "GVRP", "TIMER");
        started = true;
        utlPrint(out, "%z=%u ", timer.keyword, timer.value);
    }
    if (started)
        utlPrint(out, "%z=%s\r\n", "STP", app->stpName);
}

void app_f(utlPrintHandleT out, const garpApplicationT *app)
{
    garpEachPort(app->ports, [out, app](garpPortT *record) {
        if (record->mode == GARP_MODE_NONE)
            portLine_f(out, app, record, "MODE", "NONE");
        if (record->debug == 0)
            portLine_f(out, app, record, "SHOWDEBUG", "OFF");
    });
    timers_f(out, app);
    if (app->gipEnabled == 0)
        utlPrint(out, "disable %z=%z %z %z=%s\r\n", "GARP", "GVRP", "GIP", "STP", app->stpName);
    if (app->enabled != 0)
        utlPrint(out, "enable %z=%z %z=%s\r\n", "GARP", "GVRP", "STP", app->stpName);
}

bool garpLine_f(const char *line)
{
    return utlStrCaseStr(line, " garp") != nullptr;
}

void swappedOut_f(utlPrintHandleT out)
{
    bool any = false;
    for (uint32_t n = 0; switchFailedPortCmdGet(n) != nullptr; ++n)
        any = any || garpLine_f(switchFailedPortCmdGet(n));
    if (!any)
        return;
    printConfigHeader(out, "GARP (post-VLAN) swapped out");
    for (uint32_t n = 0; const char *line = switchFailedPortCmdGet(n); ++n)
        if (switchRestoreFailedPortCmd(line) != 0 && garpLine_f(line))
            utlPrint(out, "%s\r\n", line);
}

}  // namespace

void garpConfigWrite(uint16_t handle, uint8_t pass)
{
    if (pass != PASS_MODULE && pass != PASS_AFTER_VLAN)
        return;
    const auto out = static_cast<utlPrintHandleT>(handle);
    printConfigHeaderModule(out, GARP_MODULE_ID);
    garpEachApp(garpApplicationList_f, [out](garpApplicationT *app) { app_f(out, app); });
    swappedOut_f(out);
}
