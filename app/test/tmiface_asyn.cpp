// The asyn rows' test: the row's text sent on the line and matched as it
// comes back through a loopback plug, and the modem control signals set by
// a cycle table every 1.2 s and checked against what the plug returns.
#include "tmiface_asyn.h"

#include <cstring>

#include "cmd.h"
#include "log.h"
#include "mono.h"
#include "portcmd.h"
#include "shim_asyn.h"
#include "tty.h"
#include "utlmsg.h"

const tmAsynCycleT tmAsynCycles_g[TM_ASYN_CYCLES] = {
    {ASYN_SIGNAL_OFF, ASYN_SIGNAL_OFF},
    {ASYN_SIGNAL_ON, ASYN_SIGNAL_OFF},
    {ASYN_SIGNAL_OFF, ASYN_SIGNAL_OFF},
    {ASYN_SIGNAL_OFF, ASYN_SIGNAL_ON},
};

namespace {

constexpr uint32_t MODULE_TEST = 18;
constexpr uint32_t MSG_DATA_FAILURE = 276;
// The line as the test runs it: speed index 14, no parity, 8 data bits,
// one stop bit, character flow control both ways, DTR by connection and CD
// ignored.
constexpr uint32_t LINE_SPEED = 14;
constexpr uint8_t LINE_PARITY = 1;
constexpr uint8_t LINE_DATA_BITS = 3;
constexpr uint8_t LINE_STOP = 1;
constexpr uint8_t LINE_FLOW_IN = 1;
constexpr uint8_t LINE_FLOW_OUT = 1;
constexpr uint8_t LINE_DTR_MODE = 2;
constexpr uint8_t LINE_CD_MODE = 0;
constexpr uint32_t REPLY_WAIT = 50;   // 500 ms
constexpr uint32_t FAILURE_LIMIT = 10;
constexpr uint8_t SIGNAL_NOT_IMPLEMENTED = ASYN_SIGNAL_NONE;
constexpr uint32_t SAVED_DTR = 0;
constexpr uint32_t SAVED_RTS = 1;
constexpr char TEXT_START = '<';

constexpr const char *SIGNAL_NAMES[] = {"invalid", "not implemented", "ON", "OFF"};
constexpr char ERASE_LINE[] = "\x1b[K";
constexpr uint32_t DIAGRAM_RULE = 37;

const char *signalName_f(uint8_t value)
{
    return value < std::size(SIGNAL_NAMES) ? SIGNAL_NAMES[value] : SIGNAL_NAMES[0];
}

// The line's bytes go to the received-data queue; the match runs in tmService.
void receive_f(uint32_t rowNumber, switchPktT *buffer)
{
    for (const switchPktT *part = buffer; part != nullptr; part = part->nextBuffer)
        if (part->data != nullptr && part->length > 0)
            tmRxQueueAppend(rowNumber, std::span<const uint8_t>(part->data, part->length));
    if (buffer != nullptr)
        monoAppBufferChainFree(buffer);
}

void signalsSet_f(const tmTestT *row, uint32_t cycle)
{
    asynLineSignalsSet(row->unit, tmAsynCycles_g[cycle].dtr, tmAsynCycles_g[cycle].rts);
}

// The outputs as the line had them, put back when the test ends.
void signalsSave_f(tmTestT *row)
{
    uint8_t dtr = 0;
    uint8_t rts = 0;
    asynLineSignalsGet(row->unit, &dtr, &rts, nullptr, nullptr, nullptr);
    row->savedSignals[SAVED_DTR] = dtr;
    row->savedSignals[SAVED_RTS] = rts;
}

uint32_t attach_f(uint32_t rowNumber, tmTestT *row)
{
    const uint32_t line = row->unit;
    const uint32_t tty = ttyFindByAsynPort(line);
    signalsSave_f(row);
    if (tty != 0 && tty == cmdCurrentTtyGet()) {
        // The line carries the command's own terminal: only the signals are tested.
        row->signalOnly = 1;
        return TM_OK;
    }
    asynAttachParamsT params {};
    params.owner = MODULE_TEST;
    params.context = rowNumber;
    params.receive = receive_f;
    if (asynLineAttach(line, &params) != ASYN_OK)
        return TM_ERROR;
    asynLineSpeedConfigure(line, LINE_SPEED);
    asynLineFormatSet(line, LINE_PARITY, LINE_DATA_BITS, LINE_STOP);
    asynLineFlowModesSet(line, LINE_FLOW_IN, LINE_FLOW_OUT);
    asynLineDtrCdModesSet(line, LINE_DTR_MODE, LINE_CD_MODE);
    // The test cycles DTR itself, and a loopback plug brings it back on
    // DSR: watched as the line's state, DSR would hold the texts while the
    // cycle holds DTR off, and each would come back too late. The signal
    // check reads the inputs itself.
    asynLineDsrModeSet(line, ASYN_DSR_IGNORE);
    asynLineFlowControlSet(line);
    return TM_OK;
}

void send_f(tmTestT *row)
{
    // A text that cannot go out is a text that never comes back: the wait
    // counts it, so the row never stalls.
    row->slots[TM_SLOT_REPLY] = REPLY_WAIT;
    tmCount(row->modes[row->mode].framesSent);
    tmTickActivate();
    const uint32_t length = static_cast<uint32_t>(strnlen(row->text, sizeof row->text));
    void *area = monoAppBufferTryGet();
    if (area == nullptr)
        return;
    auto *buffer = static_cast<switchPktT *>(area);
    std::memset(buffer, 0, sizeof *buffer);
    buffer->data = reinterpret_cast<uint8_t *>(buffer + 1);
    std::memcpy(buffer->data, row->text, length);
    buffer->length = static_cast<uint16_t>(length);
    buffer->totalLength = length;
    if (asynLineTransmit(row->unit, buffer) != ASYN_OK)
        monoAppBufferChainFree(buffer);
}

void begin_f(uint32_t, tmTestT *row)
{
    row->cycle = 0;
    signalsSet_f(row, 0);
    row->slots[TM_SLOT_SIGNAL] = TM_SIGNAL_PERIOD;
    row->slots[TM_SLOT_MODE] = TM_SLOT_IDLE;
    row->matchCursor = nullptr;
    if (row->signalOnly == 0)
        send_f(row);
    tmTickActivate();
}

void detach_f(uint32_t, tmTestT *row)
{
    // The cycle's last outputs are not the line's: RTS left off would hold
    // back a terminal's far end under hardware flow control.
    asynLineSignalsSet(row->unit, row->savedSignals[SAVED_DTR], row->savedSignals[SAVED_RTS]);
    if (row->signalOnly != 0)
        return;
    // A line taken from its terminal session goes back to it as the port's
    // settings attach it, in the port's own speed, format and flow. DSR is
    // the line's state again once the port has put its own DTR back: the
    // cycle's last DTR, looped back by a plug, is no line drop.
    asynLineDetach(row->unit);
    if (ttyFindByAsynPort(row->unit) != 0)
        asynPortRestore(row->unit);
    asynLineDsrModeSet(row->unit, ASYN_DSR_LINE);
}

// One text's result: counted, then the next text, or the halt after ten
// failures in a row.
void result_f(uint32_t rowNumber, tmTestT *row, uint32_t code)
{
    tmModeStatsT &stats = row->modes[row->mode];
    tmCountAdd(stats.time, row->elapsed);
    row->elapsed = 0;
    if (code == TM_RX_GOOD) {
        tmCount(stats.good);
        row->failureRun = 0;
        send_f(row);
        return;
    }
    tmCount(code == TM_RX_WRONG_CONTENTS ? stats.wrongContents : stats.noReply);
    tmCount(stats.bad);
    if (++row->failureRun >= FAILURE_LIMIT) {
        tmTestAnnounce(rowNumber, MSG_DATA_FAILURE);
        tmTestStop(rowNumber, 0);
        return;
    }
    send_f(row);
}

void receiveCheck_f(uint32_t rowNumber, tmTestT *row, const uint8_t *data, uint32_t length)
{
    while (length > 0 && row->running != 0 && row->signalOnly == 0) {
        uint32_t used = 0;
        const uint32_t code = tmAsynMatch(row, data, length, &used);
        data += used;
        length -= used;
        if (code == TM_RX_NO_REPLY)
            return;
        row->matchCursor = nullptr;
        row->slots[TM_SLOT_REPLY] = TM_SLOT_IDLE;
        if (row->resultState == TM_RESULT_TESTING)
            result_f(rowNumber, row, code);
    }
}

void replyExpired_f(uint32_t rowNumber, tmTestT *row)
{
    row->matchCursor = nullptr;
    result_f(rowNumber, row, TM_RX_NO_REPLY);
}

// The signals as the MORE display draws them at the top of the terminal.
void diagramDraw_f(const tmTestT *row, uint8_t rts, uint8_t dtr, uint8_t cts, uint8_t cd, uint8_t ring)
{
    const utlPrintHandleT h = row->handle;
    utlPrint(h, "\x1b" "7" "\x1b[0;0H");
    utlPrint(h, "asyn%u control signals; cycle %u%s\r\n%s", row->unit, row->cycle, ERASE_LINE, ERASE_LINE);
    utlPrint(h, "\r\noutput          input");
    utlPrint(h, "\n\r%r%s", '-', DIAGRAM_RULE, ERASE_LINE);
    utlPrint(h, "\r\nrts  %s  ----  cts  %s%s", signalName_f(rts), signalName_f(cts), ERASE_LINE);
    utlPrint(h, "\r\ndtr  %s  ----  cd   %s%s", signalName_f(dtr), signalName_f(cd), ERASE_LINE);
    utlPrint(h, "\r\n           -  ring %s%s", signalName_f(ring), ERASE_LINE);
    utlPrint(h, "\n\r%r%s\n\r%s", '-', DIAGRAM_RULE, ERASE_LINE, ERASE_LINE);
    utlPrint(h, "\x1b" "8" "\x1b[1A" "\x1b[1A" "\x1b" "E");
}

void signalPeriod_f(uint32_t, tmTestT *row)
{
    uint8_t dtr = 0;
    uint8_t rts = 0;
    uint8_t cd = 0;
    uint8_t cts = 0;
    uint8_t ring = 0;
    asynLineSignalsGet(row->unit, &dtr, &rts, &cd, &cts, &ring);
    if (row->more != 0)
        diagramDraw_f(row, rts, dtr, cts, cd, ring);
    bool fault = false;
    if (cd != SIGNAL_NOT_IMPLEMENTED && cd != dtr) {
        logTextGenerate(0, "TM, asyn%u control fault; cd %s != dtr %s\r\n", row->unit, signalName_f(cd),
                        signalName_f(dtr));
        fault = true;
    }
    if (ring != SIGNAL_NOT_IMPLEMENTED && ring != dtr) {
        logTextGenerate(0, "TM, asyn%u control fault; ring %s != dtr %s\r\n", row->unit, signalName_f(ring),
                        signalName_f(dtr));
        fault = true;
    }
    if (cts != rts) {
        logTextGenerate(0, "TM, asyn%u control fault; cts %s != rts %s\r\n", row->unit, signalName_f(cts),
                        signalName_f(rts));
        fault = true;
    }
    uint32_t &verdict = row->modes[row->mode].controlVerdict;
    if (fault)
        verdict = TM_CONTROL_BAD;
    else if (verdict == TM_CONTROL_NONE)
        verdict = TM_CONTROL_GOOD;
    row->cycle = (row->cycle + 1) % TM_ASYN_CYCLES;
    signalsSet_f(row, row->cycle);
    row->slots[TM_SLOT_SIGNAL] = TM_SIGNAL_PERIOD;
    tmTickActivate();
}

}  // namespace

uint32_t tmAsynMatch(tmTestT *row, const uint8_t *bytes, uint32_t length, uint32_t *used)
{
    const char *const end = row->text + strnlen(row->text, sizeof row->text);
    if (end == row->text) {
        *used = length;
        return TM_RX_WRONG_CONTENTS;
    }
    uint32_t at = 0;
    if (row->matchCursor == nullptr) {
        while (at < length && bytes[at] != TEXT_START)
            ++at;
        if (at == length) {
            *used = at;
            return TM_RX_NO_REPLY;
        }
        row->matchCursor = row->text;
    }
    while (at < length && row->matchCursor < end) {
        if (static_cast<char>(bytes[at++]) != *row->matchCursor) {
            *used = at;
            return TM_RX_WRONG_CONTENTS;
        }
        ++row->matchCursor;
    }
    *used = at;
    return row->matchCursor == end ? TM_RX_GOOD : TM_RX_NO_REPLY;
}

const tmProcedureT tmProcAsyn_g = {attach_f, begin_f, detach_f, receiveCheck_f, replyExpired_f, signalPeriod_f};
