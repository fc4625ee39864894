// SHOW ASYN: a port's information display, the summary table, a port
// session's command history and the port counters.
#include "cmd.h"
#include "portcmd_cmd.h"
#include "shim_asyn.h"
#include "sys.h"
#include "tty.h"
#include "utlprint.h"

namespace {

constexpr uint32_t TICKS_PER_SECOND = 100;
constexpr int32_t SECONDS_WIDTH = 10;
constexpr int32_t COUNTERS_GAP = 4;
constexpr uint32_t HISTORY_ALL_ENTRIES = 0xFFFF;
constexpr uint64_t ASYN_ONLY = asynParamBit(ASYN_PARAM_ASYN);
constexpr uint64_t MODES = asynParamBit(ASYN_PARAM_SUMMARY) | asynParamBit(ASYN_PARAM_HISTORY) |
                           asynParamBit(ASYN_PARAM_COUNTERS);

void error_f(uint32_t handle, uint32_t number)
{
    asynCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, number);
}

// SHOW ASYN[={n|ALL}]: the information display of the issuer's own port, of
// port n or of every port.
int32_t informationShow_f(uint32_t handle, const asynCmdBlockT *block)
{
    if (block->portGiven == 0) {
        uint32_t port = 0;
        uint16_t kind = 0;
        if (asynCmdIssuerPort(handle, &port)) {
            asynShowInformation(handle, port, 0);
            return 1;
        }
        ttySessionOwnerGet(handle, nullptr, &kind, nullptr);
        if (kind == TTY_KIND_NETWORK) {
            ttyShowSession(handle, handle);
            return 1;
        }
        asynCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, ASYN_MSG_NOT_ASYN_TERMINAL, "show asyn");
        return 0;
    }
    if (block->port != ASYN_PORT_ALL) {
        asynShowInformation(handle, block->port, 1);
        return 1;
    }
    const uint32_t count = asynPortCountGet();
    if (count == 0) {
        error_f(handle, ASYN_MSG_NONE_FITTED);
        return 0;
    }
    for (uint32_t port = 0; port < count; ++port) {
        asynShowInformation(handle, port, 1);
        utlPrintString(handle, "\r\n\r\n");
    }
    return 1;
}

int32_t historyShow_f(uint32_t handle, const asynCmdBlockT *block)
{
    if (block->portGiven == 0) {
        ttyHistorySelect(static_cast<utlPrintHandleT>(handle), handle, HISTORY_ALL_ENTRIES);
        return 1;
    }
    if (block->port == ASYN_PORT_ALL) {
        error_f(handle, ASYN_MSG_HISTORY_ALL);
        return 0;
    }
    const uint32_t tty = asynCmdPortTty(block->port);
    if (tty == 0) {
        error_f(handle, ASYN_MSG_UNUSED);
        return 0;
    }
    ttyHistorySelect(static_cast<utlPrintHandleT>(handle), tty, HISTORY_ALL_ENTRIES);
    return 1;
}

int32_t summaryShow_f(const cmdContextT *context, const asynCmdBlockT *block)
{
    const uint32_t handle = context->handle;
    if (!asynCmdPrivileged(context) && block->portGiven != 0 && block->port != 0) {
        asynCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, ASYN_MSG_PRIVILEGE, "show port summary");
        return 0;
    }
    uint32_t port = block->port;
    if (block->portGiven == 0 && !asynCmdIssuerPort(handle, &port)) {
        asynCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, ASYN_MSG_NOT_ASYN_TERMINAL, "give summary");
        return 0;
    }
    asynPortSummaryShow(handle, port);
    return 1;
}

// The counters of one port: its heading, then the selected displays.
void portCountersShow_f(uint32_t handle, uint32_t port, uint32_t selection)
{
    uint32_t lastChange = 0;
    if (asynLineLastChangeGet(port, &lastChange) != ASYN_OK)
        return;
    const uint32_t uptime = sysUptimeTicksGet() / TICKS_PER_SECOND;
    utlPrint(static_cast<utlPrintHandleT>(handle),
             "\r\nASYN %u: %U seconds%rLast change at: %U seconds\r\n\r\n", port, uptime,
             SECONDS_WIDTH, ' ', COUNTERS_GAP, lastChange, SECONDS_WIDTH);
    if ((selection & ASYN_COUNTERS_RS232) != 0)
        asynShowRs232Counters(handle, port);
    if ((selection & ASYN_COUNTERS_DIAGNOSTIC) != 0)
        asynShowDiagnosticCounters(handle, port);
    if ((selection & ASYN_COUNTERS_INTERFACE) != 0)
        asynShowInterfaceCounters(handle, port);
}

int32_t countersShow_f(const cmdContextT *context, const asynCmdBlockT *block)
{
    const uint32_t handle = context->handle;
    if (!asynCmdPrivileged(context)) {
        asynCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, ASYN_MSG_PRIVILEGE, "show port counters");
        return 0;
    }
    uint32_t port = block->port;
    if (block->portGiven == 0 && !asynCmdIssuerPort(handle, &port)) {
        asynCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, ASYN_MSG_NOT_ASYN_TERMINAL, "show counters");
        return 0;
    }
    if (port != ASYN_PORT_ALL) {
        portCountersShow_f(handle, port, block->counters);
        return 1;
    }
    for (uint32_t each = 0; each < asynPortCountGet(); ++each)
        portCountersShow_f(handle, each, block->counters);
    return 1;
}

int32_t execute_f(cmdContextT *context, const utlCmdRecordT *)
{
    const asynCmdBlockT *block = asynCmdBlockGet(context);
    const uint32_t handle = context->handle;
    const uint64_t modes = block->given & MODES;
    if (!asynCmdGivenOnly(block, ASYN_ONLY | MODES) || (modes & (modes - 1)) != 0) {
        error_f(handle, ASYN_MSG_SHOW_USAGE);
        return 0;
    }
    if (block->portGiven != 0 && block->port != ASYN_PORT_ALL &&
        block->port >= asynPortCountGet()) {
        error_f(handle, ASYN_MSG_INVALID_ASYN);
        return 0;
    }
    if (asynCmdGiven(block, ASYN_PARAM_SUMMARY))
        return summaryShow_f(context, block);
    if (asynCmdGiven(block, ASYN_PARAM_COUNTERS))
        return countersShow_f(context, block);
    if (!asynCmdPrivileged(context) && block->portGiven != 0) {
        error_f(handle, ASYN_MSG_USER_MODE);
        return 0;
    }
    if (asynCmdGiven(block, ASYN_PARAM_HISTORY))
        return historyShow_f(handle, block);
    return informationShow_f(handle, block);
}

}  // namespace

const utlCmdRecordT asynShowRecord_g{"SHOW ASYN",  asynCmdParams_g, asynCmdBegin,
                                     asynCmdStore, execute_f,       nullptr};
