// The real-time clock's command of the control socket, set on the
// board-state page where the kernel's clock-chip model reads it:
//   rtc battery fail|ok   the backup battery fails (the chip is wiped at its
//                         next access and drops writes while failed) or is good
#include <string>

#include "board_page.h"
#include "vornak_control.h"

namespace {

constexpr char ERROR_RTC[] = "rtc takes: battery fail|ok";
constexpr char BATTERY_FAIL[] = "battery fail";
constexpr char BATTERY_OK[] = "battery ok";

}  // namespace

std::string VornakControlRtcServe(const std::string &, boardPageT *page,
                                  const std::string &argument)
{
    if (argument != BATTERY_FAIL && argument != BATTERY_OK)
        return VornakControlError(ERROR_RTC);
    page->rtcBatteryFailed.store(argument == BATTERY_FAIL ? 1 : 0);
    BoardPageHardwareChanged(page);
    return VornakControlDone("rtc battery");
}
