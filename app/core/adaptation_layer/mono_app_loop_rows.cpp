// The application's main-loop pass: which module's work word each row reads
// and what it runs. A module may rely on running after the rows above it.
#include <array>

#include "bgp.h"
#include "cmd.h"
#include "enco.h"
#include "eth.h"
#include "gui.h"
#include "ip.h"
#include "ipv6.h"
#include "loader.h"
#include "log.h"
#include "mono_app_int.h"
#include "mono_app_main.h"
#include "ospf.h"
#include "pkim.h"
#include "shim_thread.h"
#include "snmp.h"
#include "svr_context.h"
#include "svr_event.h"
#include "switch.h"
#include "sys.h"
#include "tcp.h"
#include "tm.h"
#include "tty.h"
#include "utlgen.h"
#include "utlprint.h"
#include "utltimer.h"

volatile uint32_t monoAppOspfRunTime_g = 0;

namespace {

void ospfResume_f()
{
    const uint32_t start = sysMicrosecondsGet();
    threadResume(ospfThreadRecord_g);
    monoAppOspfRunTime_g = monoAppOspfRunTime_g + (sysMicrosecondsGet() - start);
}

constexpr std::array<monoAppWorkRowT, 19> rows_f = {{
    {[] { return utlPrintQueued(); }, [] { utlPrintFlush(); }},
    {[] { return utlGenWorkFlag_g != 0; },
     [] {
         utlGenWorkFlag_g = 0;
         utlGenSendPass();
     }},
    {[] { return ethWork_g != 0; }, ethService},
    {[] { return ttyWork_g != 0; }, ttyService},
    {[] { return ipWork_g != 0; }, ipService},
    {[] { return ipv6Work_g != 0; }, ipv6Service},
    {[] { return ospfRunRequest_g != 0; }, ospfResume_f},
    {[] { return tcpWork_g != 0; }, tcpService},
    {[] { return tmWork_g != 0; }, tmService},
    {[] { return sysTimerFlags_g != 0; }, [] { utlTimerProcess(); }},
    {[] { return loaderWork_g != 0; }, loaderService},
    {[] { return logWork_g != 0; }, logMainLoopStep, logWorkReady},
    {[] { return snmpWork_g != 0; }, snmpService, snmpWorkReady},
    {[] { return encoWorkWord_g != 0; }, encoService},
    {[] { return switchWork_g != 0; }, switchIdleEntry},
    {[] { return swmxWorkFlags_g != 0; }, swmxService},
    {[] { return pkimWork_g != 0; }, pkimService},
    {[] { return bgpWork_g != 0; }, bgpMainService},
    {[] { return guiWorkFlags_g != 0; }, [] { threadResume(guiThread_g); }},
}};

bool frameworkEventHandle_f()
{
    uint32_t handled = 0;
    SvrNonFrameworkThreadPoll(&handled);
    return handled != 0;
}

}  // namespace

const monoAppLoopT monoAppLoop_g = {
    rows_f,
    frameworkEventHandle_f,
    cmdThreadRunnable,
    [] { threadResume(cmdThreadRecord_g); },
    [] { return monoAppTenthSecondTake() != FALSE; },
    monoAppTenthSecondStep,
    [] { return monoAppIdleWait() != FALSE; },
};
