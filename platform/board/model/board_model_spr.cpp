// The processor's special registers the board's code touches: the time
// base and the Book-E timer control and status registers, which live in
// the board-state page so the launcher can play the watchdog.
#include <atomic>
#include <ctime>

#include "board_model_int.h"
#include "board_page.h"

struct boardTimeBaseT {
    std::atomic<uint32_t> hz;
    std::atomic<uint64_t> startNs;
};

static boardTimeBaseT boardTimeBase_s;

static uint64_t boardMonotonicNs_f()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
}

void boardModelTimeBaseStart(uint32_t hz)
{
    boardTimeBase_s.startNs.store(boardMonotonicNs_f());
    boardTimeBase_s.hz.store(hz);
}

// Time-base ticks since the model started; 0 before it started.
static uint64_t boardTimeBaseTicks_f()
{
    const uint32_t hz = boardTimeBase_s.hz.load();
    if (hz == 0)
        return 0;
    const uint64_t elapsedNs = boardMonotonicNs_f() - boardTimeBase_s.startNs.load();
    return static_cast<uint64_t>(static_cast<unsigned __int128>(elapsedNs) * hz / 1000000000u);
}

uint32_t BoardSprRead(uint32_t spr)
{
    boardPageT *page = BoardPageAttach();
    switch (spr) {
    case BOARD_SPR_TBL_READ:
        return static_cast<uint32_t>(boardTimeBaseTicks_f());
    case BOARD_SPR_TBU_READ:
        return static_cast<uint32_t>(boardTimeBaseTicks_f() >> 32);
    case BOARD_SPR_TCR:
        return page->tcr.load();
    case BOARD_SPR_TSR:
        return page->tsr.load();
    default:
        return 0;
    }
}

void BoardSprWrite(uint32_t spr, uint32_t value)
{
    boardPageT *page = BoardPageAttach();
    switch (spr) {
    case BOARD_SPR_TCR:
        page->tcr.store(value);
        break;
    case BOARD_SPR_TSR:
        page->tsr.fetch_and(~value);
        if ((value & BOARD_TSR_ENW) != 0)
            BoardPageWatchdogClear(page);
        break;
    default:
        break;
    }
}
