// The CALL step table: entries 0 and 1 step a generic sequence of pages,
// entry 2 is the update check; the other entries take no events.
#include <cstring>

#include "guicall.h"
#include "guiupd.h"

guiCallEntryT guiCallTable_g[GUI_CALL_ENTRIES];

namespace {

inline constexpr uint32_t SEQUENCERS = 2;
inline constexpr uint32_t IDLE = 0;
inline constexpr uint32_t RUNNING = 1;
inline constexpr uint32_t ENDED = 2;
inline constexpr uint32_t COMPLETED = 3;
inline constexpr uint32_t ANY_STEP = 0xFFFFFFFF;
inline constexpr uint32_t EVENT_SECOND_WAY = 12;

struct transitionT {
    uint32_t state;
    uint32_t step;
    uint32_t event;
    uint32_t nextState;
    uint32_t nextStep;
};

constexpr transitionT TRANSITIONS[] = {
    {IDLE, ANY_STEP, 0, RUNNING, 1},  {IDLE, ANY_STEP, 12, RUNNING, 2}, {RUNNING, 0, 0, RUNNING, 1},
    {RUNNING, 0, 12, RUNNING, 2},     {RUNNING, 1, 1, RUNNING, 2},      {RUNNING, 1, 2, ENDED, 6},
    {RUNNING, 2, 3, ENDED, 7},        {RUNNING, 2, 4, RUNNING, 3},      {RUNNING, 2, 6, ENDED, 7},
    {RUNNING, 3, 8, RUNNING, 4},      {RUNNING, 3, 9, ENDED, 8},        {RUNNING, 4, 3, ENDED, 10},
    {RUNNING, 4, 5, ENDED, 10},       {RUNNING, 4, 10, COMPLETED, 5},
};

void sequencerEvent_f(guiCallEntryT *entry, uint32_t event)
{
    if (event == GUI_CALL_EVENT_RESET) {
        entry->state = IDLE;
        entry->step = 0;
        return;
    }
    if (event == GUI_CALL_EVENT_ABANDON) {
        entry->state = ENDED;
        return;
    }
    entry->kind = event == EVENT_SECOND_WAY ? 2 : 1;
    for (const transitionT &row : TRANSITIONS) {
        if (row.state == entry->state && (row.step == ANY_STEP || row.step == entry->step) && row.event == event) {
            entry->state = row.nextState;
            entry->step = row.nextStep;
            return;
        }
    }
}

}  // namespace

void guiCallTableInit()
{
    std::memset(guiCallTable_g, 0, sizeof guiCallTable_g);
    std::memset(guiPortListText_g, 0, sizeof guiPortListText_g);
}

void guiCallEvent(uint32_t entry, uint32_t event)
{
    if (entry < SEQUENCERS)
        sequencerEvent_f(&guiCallTable_g[entry], event);
    else if (entry == GUI_CALL_ENTRY_UPDATE)
        guiUpdateEvent(event);
}
