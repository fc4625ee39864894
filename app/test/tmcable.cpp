// The cable rows' diagnostic: the chip measures the port's four pairs; the
// row polls it every 200 ms and completes when it reports, or after 10 s.
#include "tmcable.h"

#include "swicable.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t MODULE_TEST = 18;
constexpr uint32_t MSG_COMPLETE = 278;
constexpr char PORT_NAME[] = "port";

static_assert(TM_CABLE_PAIRS == SWITCH_CABLE_PAIRS, "the row keeps every pair the chip reports");

uint32_t attach_f(uint32_t, tmTestT *row)
{
    switchCablePairT pairs[SWITCH_CABLE_PAIRS];
    for (uint32_t pair = 0; pair < TM_CABLE_PAIRS; pair++) {
        row->pairs[pair] = {TM_PAIR_PENDING, 0};
        pairs[pair] = {TM_PAIR_PENDING, 0};
    }
    if (switchCableTestStart(row->unit, pairs, row->handle) == 0) {
        row->resultState = TM_RESULT_NONE;
        return TM_ERROR;
    }
    return TM_OK;
}

// The 10-second limit holds whatever time the command gave.
void begin_f(uint32_t, tmTestT *row)
{
    row->slots[TM_SLOT_DURATION] = TM_CABLE_LIMIT;
    row->slots[TM_SLOT_REPLY] = TM_CABLE_POLL;
    tmTickActivate();
}

void poll_f(uint32_t rowNumber, tmTestT *row)
{
    uint32_t done = 0;
    switchCablePairT pairs[SWITCH_CABLE_PAIRS] {};
    if (switchCableTestPoll(row->unit, pairs, &done) != 0 && done != 0) {
        for (uint32_t pair = 0; pair < TM_CABLE_PAIRS; pair++)
            row->pairs[pair] = {pairs[pair].status, pairs[pair].distance};
        const utlPrintHandleT handle = row->handle;
        tmTestStop(rowNumber, 1);
        utlMsgPrint(handle, utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, MODULE_TEST, MSG_COMPLETE), PORT_NAME,
                    tmTestDisplayNumber(rowNumber));
        return;
    }
    row->slots[TM_SLOT_REPLY] = TM_CABLE_POLL;
    tmTickActivate();
}

}  // namespace

const tmProcedureT tmProcCable_g = {attach_f, begin_f, nullptr, nullptr, poll_f, nullptr};
