// Port capture. Learning goes off when the first port is captured, unless
// the operator had it off already, and back on only when the last captured
// port of all instances is released and capture was what turned it off.
#include "swicapture.h"

#include "mono.h"
#include "swiidle.h"
#include "swiint.h"
#include "swiprim.h"
#include "swiportop.h"
#include "vlan.h"

switchCaptureVlanOpsT switchCaptureVlanOps_g{};

namespace {

constexpr uint32_t LINK_UP = 0x40;
constexpr uint32_t MAC_LAST = 5;

uint32_t capturedPorts_f = 0;
bool learningTakenOff_f = false;
switchPortMapT pending_f{};
utlTimerT timer_f{};
bool timerMade_f = false;

void learningSet_f(uint32_t enable)
{
    switchSettings_g.learningEnabled = enable;
    switchMacLearningSet(enable, SWITCH_CONSOLE);
}

// The port's VLANs programmed again, with the port as the VLAN table has it.
void vlansRestore_f(absPortNumT port)
{
    uint32_t vids[VLAN_VID_LIMIT];
    const uint32_t count = vlanGetVidsOfPort(port, vids);
    for (uint32_t n = 0; n < count && n < VLAN_VID_LIMIT; ++n) {
        if (const vlanRecordT *vlan = vlanGetVlanPt(vids[n]); vlan != nullptr) {
            const vlanKeyT key = vlanKeyOf(vlan);
            switchVlanSetPortMap(&key, &vlan->untaggedPorts, &vlan->taggedPorts);
        }
    }
}

}  // namespace

uint32_t switchCaptureEnable(switchCaptureRequestT *request)
{
    switchPortT *record = request != nullptr ? switchPortGet(request->port) : nullptr;
    if (record == nullptr || record->switchInstPt == nullptr || request->mode != SWITCH_CAPTURE_MODE ||
        (record->siModeAct & LINK_UP) == 0)
        return 0;
    if (switchCaptureVlanOps_g.accept != nullptr && switchCaptureVlanOps_g.accept(request->port) == 0)
        return 0;
    switchInstanceT *instance = record->switchInstPt;
    const uint32_t devicePort = record->portOnDevice;
    if (capturedPorts_f == 0 && switchSettings_g.learningEnabled != 0) {
        learningSet_f(0);
        learningTakenOff_f = true;
    }
    if (instance->hookEnable[devicePort] == 0) {
        ++capturedPorts_f;
        switchPortMapRemovePort(&instance->portMap2, request->port);
    }
    instance->rxHook = request->hook;
    instance->hookEnable[devicePort] = 1;
    instance->hookData[devicePort] = request->hookData;
    const uint8_t *mac = switchSettings_g.mac;
    for (uint32_t i = 0; i < sizeof request->mac; ++i)
        request->mac[i] = mac[i];
    request->mac[MAC_LAST] = static_cast<uint8_t>(mac[MAC_LAST] + devicePort);
    return 1;
}

uint32_t switchCaptureDisable(absPortNumT port)
{
    switchPortT *record = switchPortGet(port);
    switchInstanceT *instance = record != nullptr ? record->switchInstPt : nullptr;
    if (instance == nullptr || instance->hookEnable[record->portOnDevice] == 0)
        return 0;
    instance->hookEnable[record->portOnDevice] = 0;
    instance->hookData[record->portOnDevice] = 0;
    switchPortMapAddPort(&instance->portMap2, port);
    bool hooked = false;
    for (uint32_t enable : instance->hookEnable)
        hooked = hooked || enable != 0;
    if (!hooked)
        instance->rxHook = nullptr;
    if (capturedPorts_f > 0)
        --capturedPorts_f;
    if (capturedPorts_f == 0 && learningTakenOff_f) {
        learningTakenOff_f = false;
        learningSet_f(1);
    }
    switchPortMapAddPort(&pending_f, port);
    if (!timerMade_f) {
        utlTimerInit(&timer_f, UTL_TIMER_TICK_100MS, switchCaptureTimer, 0);
        timerMade_f = true;
    }
    utlTimerTimeoutSet(&timer_f, SWITCH_CAPTURE_TICKS);
    utlTimerStart(&timer_f);
    return 1;
}

void switchCaptureTimer(uintptr_t)
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortMapIsEmpty(&pending_f) == 0 && switchPortGetNext(SWITCH_SCOPE_ALL, &cursor, &port) != 0) {
        if (switchPortMapIsMember(&pending_f, port) == 0)
            continue;
        switchPortMapRemovePort(&pending_f, port);
        if (switchCaptureVlanOps_g.restore != nullptr)
            switchCaptureVlanOps_g.restore(port);
        else
            vlansRestore_f(port);
    }
    switchPortMapClear(&pending_f);
}

void switchCaptureTxPkt(switchPktT *packet, absPortNumT port, uint32_t untagged)
{
    const switchPortT *record = switchPortGet(port);
    if (record == nullptr || record->switchInstPt == nullptr) {
        monoAppBufferChainFree(packet);
        return;
    }
    // The test frame goes to the port alone, whatever the VLAN its tag names.
    switchTxPktPerPort(packet, record->switchInstPt, record->portOnDevice, untagged);
}

uint32_t switchCaptureActive()
{
    return capturedPorts_f != 0 ? 1 : 0;
}

void switchCaptureClear()
{
    capturedPorts_f = 0;
    learningTakenOff_f = false;
    switchPortMapClear(&pending_f);
    if (timerMade_f)
        utlTimerStop(&timer_f);
    timerMade_f = false;
}
