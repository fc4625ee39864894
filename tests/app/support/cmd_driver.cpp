// The command-line test driver.
#include "cmd_driver.h"

#include "app_utilities_ready.h"
#include "ip_capture.h"

#include "guierr.h"
#include "guimain.h"
#include "ip.h"
#include "mono.h"
#include "scr.h"
#include "sys.h"
#include "sysmod.h"
#include "tty.h"
#include "utlgen.h"
#include "utlprint.h"

std::string cmdDriverResultT::text(uint32_t tty) const
{
    std::string joined;
    auto found = chunks.find(tty);
    if (found != chunks.end()) {
        for (const std::string &chunk : found->second) {
            joined += chunk;
        }
    }
    return joined;
}

namespace {

// The GUI's command error list, emptied, and its response flags set back so
// that the next collect tells whether a message reached the GUI.
std::vector<cmdDriverGuiErrorT> guiErrorsTake_f()
{
    if (guiCommandErrorList() == nullptr)
        guiErrorListsInit();
    std::vector<cmdDriverGuiErrorT> errors;
    utlListIterT iterator{};
    utlListIterInit(&iterator, guiCommandErrorList());
    while (const uintptr_t item = utlListIterNext(&iterator)) {
        const auto *error = reinterpret_cast<const guiErrorItemT *>(item);
        errors.push_back({error->number1, error->number3, error->text3});
    }
    guiCommandErrorsClear();
    return errors;
}

void guiResponsesForget_f()
{
    guiErrorsTake_f();
    guiMain_g.responseReceived = 0;
    guiMain_g.lastCommandFailed[0] = '0';
    guiMain_g.lastCommandFailed[1] = '\0';
}

}  // namespace

cmdDriverResultT cmdDriverCollect()
{
    cmdDriverResultT result;
    utlPrintFlush();
    result.chunks = ttyOutputTakeAll();
    result.logs = logRecordedTake();
    result.guiErrors = guiErrorsTake_f();
    result.guiAnswered = guiMain_g.responseReceived != 0;
    result.guiLastFailed = guiMain_g.lastCommandFailed;
    guiResponsesForget_f();
    return result;
}

cmdDriverResultT cmdDriverRun(const std::string &line, const cmdDriverLineT &how)
{
    const uint32_t walkResult =
        cmdLineRun(line.data(), line.size(), how.handle, how.privilege, how.fromScript);
    cmdDriverResultT result = cmdDriverCollect();
    result.walkResult = walkResult;
    return result;
}

void cmdDriverDiscard()
{
    utlPrintFlush();
    ttyReset();
    logRecordedTake();
    guiResponsesForget_f();
    ipUdpSentTake();
}

void cmdDriverTest::SetUpTestSuite()
{
    appTestUtilitiesReady();
}

void cmdDriverTest::SetUp()
{
    cmdDriverDiscard();
    stkApiEnabledSet(false);
    stkTraceFlags_g = 0;
    sysHostIdSet(0);
    cmdInProgress_g = 0;
    scrBootConfigActive_g = 0;
    utlGenInit();
}
