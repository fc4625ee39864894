// The stack-wide GUI requests at start-up: the outstanding request, the
// request timer, the execute queue and the block pool, the two record types
// attached with the stacking layer, and the traces and error reports every
// part of them writes.
#include "guistk.h"

#include <cstring>

#include "guistk_int.h"
#include "stkapi.h"
#include "stkint.h"
#include "sysmod.h"

guiStkStateT guiStk_g{};
void (*guiStkWaitYield_g)() = nullptr;

namespace {

constexpr uint32_t REFRESH_TIME_f = 5;

// The block pool: fixed records on a free chain, never the heap.
guiStkBlockT blocks_f[GUI_STK_BLOCKS];
guiStkBlockT *blockFree_f = nullptr;
uint32_t blocksFree_f = 0;
bool blocksMade_f = false;

void blocksMake_f()
{
    blockFree_f = nullptr;
    for (guiStkBlockT &block : blocks_f) {
        block.next = blockFree_f;
        blockFree_f = &block;
    }
    blocksFree_f = GUI_STK_BLOCKS;
    blocksMade_f = true;
}

void requestRecord_f(stkSdrT *record) { guiStkProcessGuiGetRequest(record); }
void responseRecord_f(stkSdrT *record) { guiStkProcessGuiGetResponse(record); }

// Both types: not refreshed, acknowledged in delayed acknowledgements, aged
// out after five seconds, no early re-add, data buffers of their size.
constexpr stkSdrTypeT requestType_f{
    STK_SDR_TYPE_GUI_GET, 0, 1, REFRESH_TIME_f, 0, 1, GUI_STK_REQUEST_SIZE,
    nullptr, requestRecord_f, nullptr, nullptr, nullptr, nullptr, nullptr, "GuiGet", {}, STK_MAGIC_TYPE,
};
constexpr stkSdrTypeT responseType_f{
    STK_SDR_TYPE_GUI_GET_RESP, 0, 1, REFRESH_TIME_f, 0, 1, GUI_STK_BLOCK_SIZE,
    nullptr, responseRecord_f, nullptr, nullptr, nullptr, nullptr, nullptr, "GuiGetResp", {}, STK_MAGIC_TYPE,
};

}  // namespace

guiStkBlockT *guiStkBlockTake()
{
    if (!blocksMade_f)
        blocksMake_f();
    guiStkBlockT *block = blockFree_f;
    if (block == nullptr)
        return nullptr;
    blockFree_f = block->next;
    --blocksFree_f;
    std::memset(block, 0, sizeof *block);
    return block;
}

void guiStkBlockGive(guiStkBlockT *block)
{
    if (block == nullptr)
        return;
    block->tag = 0;
    block->next = blockFree_f;
    blockFree_f = block;
    ++blocksFree_f;
}

void guiStkChainGive(guiStkBlockT *chain)
{
    while (chain != nullptr) {
        guiStkBlockT *next = chain->next;
        guiStkBlockGive(chain);
        chain = next;
    }
}

uint32_t guiStkBlocksFree()
{
    if (!blocksMade_f)
        blocksMake_f();
    return blocksFree_f;
}

void guiStkTrace(const char *function, const char *format, uintptr_t a1, uintptr_t a2, uintptr_t a3)
{
    if ((stkTraceFlags_g & STK_DEBUG_EXTENDED) != 0)
        stkUtilTracePrint(function, GUI_STK_SOURCE, format, a1, a2, a3);
}

void guiStkError(const char *function, const char *format, uintptr_t a1, uintptr_t a2, uintptr_t a3)
{
    stkUtilError(function, format, a1, a2, a3);
}

void guiStkReset()
{
    if (guiStk_g.timer.tag == UTL_TIMER_TAG)
        utlTimerStop(&guiStk_g.timer);
    guiStkChainGive(guiStk_g.responses);
    guiStk_g.responses = nullptr;
    guiStk_g.pendingCount = 0;
    guiStk_g.wake = 1;
    guiStkExecuteReset();
}

void guiStkInitialise()
{
    const uint32_t host = sysHostIdGet();
    guiStk_g.outstanding = guiStkRequestT{};
    guiStk_g.outstanding.tag = GUI_STK_TAG;
    guiStk_g.outstanding.requesterHost = host;
    utlTimerInit(&guiStk_g.timer, UTL_TIMER_TICK_100MS, guiStkRequestTimeout, 0);
    utlTimerTimeoutSet(&guiStk_g.timer, GUI_STK_REQUEST_TICKS);
    guiStkReset();
    blocksMake_f();
    // A second start-up (a test's) finds its types attached already.
    for (const stkSdrTypeT *type : {&requestType_f, &responseType_f})
        if (!stkApiSdrTypeAttached(type->typeId))
            stkApiSdrTypeAttach(type);
}
