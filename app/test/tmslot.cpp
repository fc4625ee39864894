// The rows' six countdown slots: the 100 ms step counts them down in
// hundredths of a second and calls each expired slot's handler.
#include "swiprim.h"
#include "tm.h"
#include "tmcmd.h"
#include "tmrowint.h"
#include "tmstress.h"
#include "utlmsg.h"

namespace {

bool tickActive_f = false;

constexpr uint32_t MSG_TEST_COMPLETE = 278;   // "Test on %s%P complete"

// Slot 0: the next frame sent changes to the next mode.
void modePeriod_f(uint32_t, tmTestT *test)
{
    test->modeChangePending = 1;
}

void replyExpired_f(uint32_t rowNumber, tmTestT *test)
{
    const tmProcedureT *procedure = tmRowProcedure(test);
    if (procedure != nullptr && procedure->replyExpired != nullptr)
        procedure->replyExpired(rowNumber, test);
}

// Slot 2: a signal-only run has no frames to time it, so the period adds
// to the mode's time here.
void signalPeriod_f(uint32_t rowNumber, tmTestT *test)
{
    if (test->signalOnly != 0)
        tmCountAdd(test->modes[test->mode % TM_MODES_MAX].time, test->elapsed);
    const tmProcedureT *procedure = tmRowProcedure(test);
    if (test->type == TM_TYPE_ASYN && procedure != nullptr && procedure->signalPeriod != nullptr)
        procedure->signalPeriod(rowNumber, test);
}

// Slot 3: the failure-run window closed without a second failure.
void failureWindow_f(uint32_t, tmTestT *test)
{
    if (test->type == TM_TYPE_ETH || test->type == TM_TYPE_PORT)
        test->failureRun = 0;
}

void duration_f(uint32_t rowNumber, tmTestT *test)
{
    if (test->announce != 0)
        tmRowMessage(test->handle, UTL_MSG_SEVERITY_INFO, MSG_TEST_COMPLETE, rowNumber);
    tmTestStop(rowNumber, 1);
    // The chips leave the test mode with the last interface row, as after
    // DISABLE: one row's time, or a cable diagnostic's limit, running out
    // must not stop the trap of a port row still under test.
    if (!tmCmdRowsRunning(TM_CMD_GROUP_ALL, 0))
        switchTestModuleStop();
}

void spare_f(uint32_t, tmTestT *) {}

using slotHandlerT = void (*)(uint32_t rowNumber, tmTestT *test);
constexpr slotHandlerT handlers_f[TM_SLOTS] = {modePeriod_f,    replyExpired_f, signalPeriod_f,
                                               failureWindow_f, duration_f,     spare_f};

}  // namespace

void tmSlotExpire(uint32_t rowNumber, uint32_t slot)
{
    tmTestT *test = tmTestRowGet(rowNumber);
    if (test != nullptr && slot < TM_SLOTS)
        handlers_f[slot](rowNumber, test);
}

void tmTickActivate()
{
    tickActive_f = true;
}

void tmTick()
{
    if (tickActive_f) {
        tickActive_f = false;
        for (uint32_t n = 1; n <= tmTestRowCount(); ++n) {
            tmTestT *test = tmTestRowGet(n);
            tmCountAdd(test->elapsed, TM_TICK_HUNDREDTHS);
            for (uint32_t slot = 0; slot < TM_SLOTS; ++slot) {
                // A handler may stop the row, or stop and rebuild nothing:
                // the row is looked up again for every slot.
                test = tmTestRowGet(n);
                if (test == nullptr)
                    break;
                const uint32_t value = test->slots[slot];
                if (value == TM_SLOT_IDLE)
                    continue;
                if (value <= TM_TICK_HUNDREDTHS) {
                    test->slots[slot] = TM_SLOT_IDLE;
                    tmSlotExpire(n, slot);
                } else if (value != TM_SLOT_NEVER) {
                    test->slots[slot] = value - TM_TICK_HUNDREDTHS;
                }
            }
            // Still counting, or set again by a handler (the next reply wait,
            // the next signal period).
            test = tmTestRowGet(n);
            if (test != nullptr)
                for (uint32_t value : test->slots)
                    if (value != TM_SLOT_IDLE)
                        tickActive_f = true;
        }
    }
    tmStressTick();
}
