// The "ASYN information" display of a port: its line settings as the UART
// service reports them, the shim's own values, the control signals, and
// then the display of the port's terminal session.
#include <array>
#include <cstring>
#include <span>

#include "portcmd_int.h"
#include "shim_asyn_int.h"
#include "sys.h"
#include "tty.h"
#include "utlmsg.h"
#include "utlprint.h"

namespace {

constexpr char DOT = '.';
constexpr uint32_t UPTIME_TICKS_PER_SECOND = 100;
constexpr uint32_t SECONDS_DIGITS = 10;
constexpr int32_t STATE_WIDTH = 3;
constexpr int32_t MODE_WIDTH = 7;
constexpr uint32_t NAME_SIZE = 256;
constexpr const char *UNKNOWN = "?";
// A code no name table holds: shown as "?".
constexpr uint8_t CODE_UNREAD = 0xFF;

constexpr std::array<const char *, 7> parityNames_f = {
    "?", "none", "odd", "even", "mark", "space", "?",
};
constexpr std::array<const char *, 4> dataBitsNames_f = {"5", "6", "7", "8"};
constexpr std::array<const char *, 5> stopNames_f = {"?", "1", "2", "*", "*"};
constexpr std::array<const char *, 3> flowNames_f = {"none", "XON/XOFF", "Hardware"};
constexpr std::array<const char *, 4> signalStateNames_f = {"?", "n/a", "on", "off"};
constexpr std::array<const char *, 4> dtrModeNames_f = {"off", "on", "connect", "same"};
constexpr std::array<const char *, 4> cdModeNames_f = {"ignore", "connect", "online", "same"};

// The name of a code from its table, "?" for a code beyond it.
const char *nameOf_f(std::span<const char *const> names, uint32_t code)
{
    return code < names.size() ? names[code] : UNKNOWN;
}

const char *enableStateName_f(uint8_t state)
{
    switch (state) {
    case ASYN_DISABLED:
        return "disabled";
    case ASYN_DOWN_DISABLED:
        return "down-disabled";
    default:
        return "enabled";
    }
}

uint32_t changesOf_f(const asynSignalEntryT &entry) { return entry.changes - entry.changesAtReset; }

void headingPrint_f(uint32_t handle, const asynPortT *record)
{
    utlPrint(handle, "\r\nASYN %u : %d seconds   Last change at: %d seconds\r\n\r\n",
             record->portNumber, sysUptimeTicksGet() / UPTIME_TICKS_PER_SECOND, SECONDS_DIGITS,
             record->lastChange, SECONDS_DIGITS);
    utlPrintString(handle, "ASYN information\r\n");
}

// Returns the current speed index (CODE_UNREAD when it could not be read).
uint8_t lineSettingsPrint_f(uint32_t handle, const asynPortT *record)
{
    const uint32_t port = record->portNumber;
    char name[NAME_SIZE] = "";
    uint32_t length = sizeof name;
    if (UartIfaceNameGet(port, name, &length) != UART_STATUS_SUCCESS)
        name[0] = '\0';
    utlPrint(handle, "Name %r %w\r\nStatus %r %s\r\n", DOT, 22, name,
             static_cast<int32_t>(std::strlen(name)), DOT, 20,
             enableStateName_f(record->config.enableState));
    uint8_t mode = ASYN_LINE_MODE_TERMINAL;
    asynLineModeGet(port, &mode);
    utlPrint(handle, "Mode %r %s\r\n", DOT, 22,
             mode == ASYN_LINE_MODE_FRAMED ? "PPP    " : "Ten    ");
    uint8_t speed = CODE_UNREAD;
    asynLineSpeedGet(port, &speed);
    utlPrint(handle, "Data rate %r %s\r\n", DOT, 17, nameOf_f(asynSpeedNames_g, speed));
    // A format that could not be read shows "?" throughout.
    uint8_t parity = 0;
    uint8_t dataBits = CODE_UNREAD;
    uint8_t stop = 0;
    asynLineFormatGet(port, &parity, &dataBits, &stop);
    utlPrint(handle, "Parity %r %s\r\nData bits %r %s\r\nStop bits %r %s\r\n", DOT, 20,
             nameOf_f(parityNames_f, parity), DOT, 17, nameOf_f(dataBitsNames_f, dataBits), DOT, 17,
             nameOf_f(stopNames_f, stop));
    return speed;
}

// The flow lines and the autobaud line; the flow modes read here are kept
// in the port's configuration.
void flowPrint_f(uint32_t handle, asynPortT *record, uint8_t speed)
{
    const uint32_t port = record->portNumber;
    uint8_t inFlow = record->config.inFlow;
    uint8_t outFlow = record->config.outFlow;
    if (asynLineFlowModesGet(port, &inFlow, &outFlow) == ASYN_OK) {
        record->config.inFlow = inFlow;
        record->config.outFlow = outFlow;
    }
    uint32_t inState = 0;
    uint32_t outState = 0;
    if (UartIfaceFlowStateGet(port, &inState, &outState) != UART_STATUS_SUCCESS)
        inState = outState = 0;
    utlPrint(handle, "In flow state (mode) %r %s (%s)\r\n", DOT, 6, inState == 1 ? "on " : "off",
             nameOf_f(flowNames_f, inFlow));
    utlPrint(handle, "Out flow state (mode) %r %s (%s)\r\n", DOT, 5, outState == 1 ? "on " : "off",
             nameOf_f(flowNames_f, outFlow));
    utlPrint(handle, "Autobaud mode %r ", DOT, 13);
    if (speed != UART_SPEED_AUTOBAUD)
        utlPrintString(handle, "disabled");
    else
        utlPrint(handle, "%s (%s)",
                 record->config.autobaud == ASYN_AUTOBAUD_ENABLED ? "enabled" : "disabled",
                 inState == 1 ? "found" : "searching");
}

void queuesPrint_f(uint32_t handle, const asynPortT *record)
{
    utlPrint(handle, "\r\nMax tx queue length %r ", DOT, 7);
    if (record->txQueueLimit != 0)
        utlPrint(handle, "%u\r\n", record->txQueueLimit);
    else
        utlPrintString(handle, "unrestricted\r\n");
    utlPrint(handle, "TX queue length %r %u\r\n", DOT, 11, record->txQueueLength);
    utlPrint(handle, "RX queue length %r %u\r\n", DOT, 11, record->rxQueueLength);
    utlPrint(handle, "Enable Mode %r %s\r\n", DOT, 15,
             record->config.enableMode == ASYN_ENABLE_MODE_BREAK ? "break" : "none ");
    uint32_t left = 0;
    asynLineEnableTimeLeftGet(record->portNumber, &left);
    utlPrint(handle, "Enabled Status Time Left %r %u\r\n", DOT, 2, left);
}

void signalsPrint_f(uint32_t handle, const asynPortT *record)
{
    const uint32_t port = record->portNumber;
    uint8_t dtr = 0;
    uint8_t rts = 0;
    uint8_t cd = 0;
    uint8_t cts = 0;
    uint8_t rng = 0;
    asynLineSignalsGet(port, &dtr, &rts, &cd, &cts, &rng);
    uint8_t dtrMode = CODE_UNREAD;
    uint8_t cdMode = CODE_UNREAD;
    asynLineDtrCdModesGet(port, &dtrMode, &cdMode);
    const auto state = [](uint8_t value) { return nameOf_f(signalStateNames_f, value); };
    utlPrintString(handle, "\r\nControl signals\r\n");
    utlPrint(handle, "  DTR (out) %r %w %w %u\r\n", DOT, 15, state(dtr), STATE_WIDTH,
             nameOf_f(dtrModeNames_f, dtrMode), MODE_WIDTH,
             changesOf_f(record->outSignals[ASYN_OUT_DTR]));
    utlPrint(handle, "  RTS (out) %r %w %w %u\r\n", DOT, 15, state(rts), STATE_WIDTH, "-",
             MODE_WIDTH, changesOf_f(record->outSignals[ASYN_OUT_RTS]));
    utlPrint(handle, "  CD  (in)  %r %w %w %u\r\n", DOT, 15, state(cd), STATE_WIDTH,
             nameOf_f(cdModeNames_f, cdMode), MODE_WIDTH,
             changesOf_f(record->inSignals[ASYN_IN_CD]));
    utlPrint(handle, "  CTS (in)  %r %w %w %u\r\n", DOT, 15, state(cts), STATE_WIDTH, "-",
             MODE_WIDTH, changesOf_f(record->inSignals[ASYN_IN_CTS]));
    utlPrint(handle, "  RNG (in)  %r %w %w ", DOT, 15, state(rng), STATE_WIDTH, "-", MODE_WIDTH);
    if (rng == ASYN_SIGNAL_NONE)
        utlPrintString(handle, "-\r\n");
    else
        utlPrint(handle, "%u\r\n", changesOf_f(record->inSignals[ASYN_IN_RNG]));
}

}  // namespace

uint32_t asynShowInformation(uint32_t handle, uint32_t port, uint32_t force)
{
    asynPortT *record = asynPortGet(port);
    if (record == nullptr) {
        asynCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, ASYN_MSG_INVALID_ASYN);
        return 0;
    }
    uint16_t kind = 0;
    ttySessionOwnerGet(handle, nullptr, &kind, nullptr);
    if (kind != TTY_KIND_ASYN && force == 0) {
        ttyShowSession(handle, handle);
        return 1;
    }
    const uint32_t tty = ttyFindByAsynPort(port);
    if (tty == 0)
        return 0;
    headingPrint_f(handle, record);
    const uint8_t speed = lineSettingsPrint_f(handle, record);
    flowPrint_f(handle, record, speed);
    queuesPrint_f(handle, record);
    signalsPrint_f(handle, record);
    ttyShowSession(handle, tty);
    return 1;
}
