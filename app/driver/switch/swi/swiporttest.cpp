// The switch ports' loopback test: the port capture and the chip's test
// mode kept in step.
#include "swiporttest.h"

#include "swiprim.h"

uint32_t switchPortTestRxHookAdd(switchCaptureRequestT *request)
{
    if (switchCaptureEnable(request) == 0)
        return 0;
    switchTestModuleStart();
    return 1;
}

uint32_t switchPortTestRxHookRemove(absPortNumT port)
{
    const uint32_t removed = switchCaptureDisable(port);
    if (switchCaptureActive() != 0)
        switchTestModuleStart();
    else
        switchTestModuleStop();
    return removed;
}

void switchPortTestTx(switchPktT *packet, absPortNumT port)
{
    switchCaptureTxPkt(packet, port, 0);
}
