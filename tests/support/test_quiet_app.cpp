// An application image that joins the unit's start-up and then only serves
// its framework events. It opens no serial port, so a test can be the one
// client of a port the application would otherwise own.
#include "char_session.h"
#include "os.h"
#include "sms_interface.h"
#include "svr_addrspace.h"
#include "svr_context.h"
#include "svr_event.h"
#include "svr_interface.h"

const char *SvrGetAddressSpaceName() { return "Quillon"; }
BOOL SvrAddressSpaceInSystemImage() { return FALSE; }
BOOL SvrAddressSpaceCountsStartup() { return TRUE; }

namespace {

constexpr uint32_t WATCHDOG_S = 300;
constexpr uint32_t QUEUE_LENGTH = 512;
constexpr uint32_t OVERFLOW_LIMIT = 10;
constexpr uint32_t IDLE_US = 20000;

}  // namespace

int main()
{
    SvrInterfaceListInitialise();
    if (SvrInitialise(1) == FALSE || CharSessionInitialise() == FALSE ||
        SmsInterfaceInitialise() == FALSE ||
        SvrNonFrameworkThreadRegister(WATCHDOG_S, QUEUE_LENGTH, OVERFLOW_LIMIT, nullptr) !=
            SVR_STATUS_SUCCESS)
        return 1;
    SvrNonFrameworkThreadInitialised();
    for (;;) {
        uint32_t handled = 0;
        SvrNonFrameworkThreadPoll(&handled);
        if (handled == 0)
            OsSleepMicroseconds(IDLE_US);
    }
}
