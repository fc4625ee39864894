// The reboot: release an I2C bus that a transfer still holds, then stop
// serving the watchdog so that it resets the board.
#include <atomic>

#include "board_services.h"

namespace {

// The wait before the reboot starts, letting pending output drain.
constexpr uint32_t rebootSettleMicroseconds_f = 10000;
constexpr uint32_t idleSeconds_f = 1;

boardRebootHooksT hooks_f{};
std::atomic<BOOL> hooksSet_f{FALSE};

}  // namespace

void BoardRebootHooksSet(const boardRebootHooksT *hooks)
{
    hooks_f = *hooks;
    hooksSet_f.store(TRUE);
}

uint32_t BoardRebootPrepare()
{
    BoardDelayMicroseconds(rebootSettleMicroseconds_f);
    const boardRebootHooksT hooks = hooksSet_f.load() ? hooks_f : boardRebootHooksT{};
    uint32_t releases = 0;
    while (hooks.i2cBusBusy != nullptr && hooks.i2cBusBusy() &&
           releases < BOARD_REBOOT_RELEASES_MAX) {
        if (hooks.watchdogTickle != nullptr)
            hooks.watchdogTickle();
        if (hooks.i2cBusRelease != nullptr)
            hooks.i2cBusRelease();
        ++releases;
    }
    if (hooks.watchdogReset != nullptr)
        hooks.watchdogReset();
    return releases;
}

void BoardReboot()
{
    BoardRebootPrepare();
    for (;;)
        OsSleepSeconds(idleSeconds_f);
}
