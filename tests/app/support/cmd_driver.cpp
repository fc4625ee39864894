// The command-line test driver.
#include "cmd_driver.h"

#include "app_utilities_ready.h"
#include "ip_capture.h"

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

cmdDriverResultT cmdDriverCollect()
{
    cmdDriverResultT result;
    utlPrintFlush();
    result.chunks = ttyOutputTakeAll();
    result.logs = logRecordedTake();
    result.gui = guiResponseTake();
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
    guiResponseTake();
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
