// Whether a port's speed may be set: a port in a cage takes the speed its
// module can run.
#include "shim_board_info.h"
#include "swiportop.h"
#include "swmxgbic.h"

namespace {

// The base boards whose transceivers may run more than one speed.
constexpr uint32_t HYBRID_FIRST = 217;
constexpr uint32_t HYBRID_LAST = 225;
constexpr uint32_t MULTI_SPEED_BOARDS[] = {255, 270, 271, 280};

bool multiSpeedBoard_f(uint32_t board)
{
    if (board >= HYBRID_FIRST && board <= HYBRID_LAST)
        return true;
    for (const uint32_t listed : MULTI_SPEED_BOARDS)
        if (listed == board)
            return true;
    return false;
}

}  // namespace

uint32_t switchPortIsSpeedSettable(absPortNumT port)
{
    const switchPortT *record = switchPortGet(port);
    if (record == nullptr)
        return 0;
    if (record->gbicPort == 0 || record->xcvrPresent == 0)
        return 1;
    if (!multiSpeedBoard_f(boardTypeCodeGet(0)))
        return 0;
    return SwmxXcvrSupportsMultiSpeed(record) != 0 ? 1 : 0;
}
