// The two machines of a MAC-based supplicant run together after an event,
// and the initialize pulse that restarts both.
#include "pamacint.h"

void pamacSuppMachinesRun(pamacSuppT *supp)
{
    if (supp == nullptr) {
        pamacInternalError(__LINE__, PAMAC_ERROR_NO_RECORD);
        return;
    }
    pamacAuthPaeRun(supp, 0);
    pamacBackendRun(supp, 0);
}

void pamacSuppInitialize(pamacSuppT *supp)
{
    if (supp == nullptr) {
        pamacInternalError(__LINE__, PAMAC_ERROR_NO_RECORD);
        return;
    }
    supp->initialize = 1;
    pamacSuppMachinesRun(supp);
    supp->initialize = 0;
    pamacSuppMachinesRun(supp);
}
