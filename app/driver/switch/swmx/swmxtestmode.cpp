// The chip's test mode: the ports whose frames the switch layer has hooked
// for a loopback test trap every frame they receive to the CPU, neither
// learned nor forwarded; the instance's other ports work as before. Start
// brings the chip in line with the hooks (it is called again whenever a
// hook is added or removed); stop takes every port out of test mode.
#include "swmxmain.h"
#include "swmxtestmode.h"
#include "switchkit_vlan.h"

namespace {

int32_t testModeSet_f(switchInstanceT *instance, bool start)
{
    const swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr)
        return SWITCH_ERR_GENERAL;
    int32_t result = SWITCH_OK;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_ALL, &cursor, &port) != 0) {
        const switchPortT *record = switchPortGet(port);
        if (record == nullptr || record->switchInstPt != instance || record->portOnDevice >= SWITCH_DEV_PORT_MAX)
            continue;
        const uint32_t on = start && instance->hookEnable[record->portOnDevice] != 0 ? 1 : 0;
        if (gprtTestCaptureSet(swmxPortWord(dyn, record->portOnDevice), on) != GT_OK)
            result = SWITCH_ERR_GENERAL;
    }
    return result;
}

}  // namespace

int32_t swmxTestModeStart(switchInstanceT *instance)
{
    return testModeSet_f(instance, true);
}

int32_t swmxTestModeStop(switchInstanceT *instance)
{
    return testModeSet_f(instance, false);
}
