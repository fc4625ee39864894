// The LED test of the auxiliary component: a test session takes LED
// devices from their normal indication, flashes the chosen elements of
// each (lit and dark for half a second each, all devices in step) and gives
// every device its normal indication back when the test restores it, when
// the session closes or when the session's client goes away. The normal
// indication goes on meanwhile and is kept by the physical LED, so the one
// restored is the one in force at that moment.
#include <map>

#include "led_interface_auxiliary.h"
#include "led_server_int.h"
#include "svr_communication.h"

namespace {

constexpr uint64_t flashHalfMs_f = 500;

struct testDeviceT {
    bool flashing;
    ledVectorT lit;  // the elements the pattern lights
};

uint32_t session_f = 0;
uint32_t sessionClient_f = 0;
bool sessionClientKnown_f = false;
std::map<uint32_t, testDeviceT> devices_f;
svrHandleT timer_f = 0;
bool litPhase_f = false;

const svrTimerBlockT &timers() { return ledSvrApiPt_g->timers; }

constexpr ledVectorT dark_f = {LED_ELEMENT_DARK, LED_ELEMENT_DARK};

void flashStep(svrHandleT, uintptr_t)
{
    litPhase_f = !litPhase_f;
    for (const auto &[id, device] : devices_f) {
        ledPhysicalT *physical = LedPhysicalFind(id);
        if (device.flashing && physical != nullptr && physical->testing != 0)
            LedPhysicalDrive(physical, litPhase_f ? device.lit : dark_f);
    }
}

bool anyFlashing()
{
    for (const auto &[id, device] : devices_f)
        if (device.flashing)
            return true;
    return false;
}

// The flash timer runs while a device flashes.
uint32_t timerFollow()
{
    if (!anyFlashing()) {
        if (timer_f != 0)
            timers().TimerDelete(timer_f);
        timer_f = 0;
        return LED_DONE;
    }
    if (timer_f != 0)
        return LED_DONE;
    if (timers().TimerCreate(flashHalfMs_f, TRUE, flashStep, 0, &timer_f) != SVR_STATUS_SUCCESS) {
        timer_f = 0;
        return LED_FAILURE;
    }
    litPhase_f = true;
    return timers().TimerStart(timer_f) == SVR_STATUS_SUCCESS ? LED_DONE : LED_FAILURE;
}

// The device's test ends: its normal indication is applied again.
void deviceRestore(uint32_t id)
{
    devices_f.erase(id);
    ledPhysicalT *physical = LedPhysicalFind(id);
    if (physical == nullptr || physical->testing == 0)
        return;
    physical->testing = 0;
    LedPhysicalDrive(physical, physical->normal);
}

void sessionEnd()
{
    while (!devices_f.empty())
        deviceRestore(devices_f.begin()->first);
    timerFollow();
    LedHandleRelease(session_f);
    session_f = 0;
    sessionClientKnown_f = false;
}

uint32_t sessionCheck(uint32_t session)
{
    if (session_f == 0)
        return LED_BUSY;
    return session == session_f ? LED_DONE : LED_BAD_ARGUMENT;
}

// The elements a pattern {selector, value} lights: selector 0 the element
// numbered value, selector 1 the elements of colour value; none is refused.
uint32_t patternVector(const ledDescriptorT &descriptor, const ledValueT &pattern, ledVectorT *lit)
{
    if (!LedValueKindValid(pattern))
        return LED_BAD_ARGUMENT;
    *lit = dark_f;
    bool any = false;
    for (uint32_t element = 0; element < descriptor.elementCount; ++element) {
        const bool on = pattern.kind == LED_VALUE_BY_INDEX
                            ? element == pattern.selector
                            : descriptor.elements[element].colour == pattern.selector;
        (*lit)[element] = on ? LED_ELEMENT_LIT : LED_ELEMENT_DARK;
        any = any || on;
    }
    return any ? LED_DONE : LED_BAD_ARGUMENT;
}

uint32_t testOpen(uint32_t session, uint32_t id)
{
    uint32_t status = sessionCheck(session);
    if (status != LED_DONE)
        return status;
    ledPhysicalT *physical = LedPhysicalFind(id);
    if (physical == nullptr)
        return LED_NOT_FOUND;
    if (physical->testing != 0)
        return LED_BUSY;
    physical->normal = physical->applied;
    physical->testing = 1;
    devices_f[id] = {false, dark_f};
    status = LedPhysicalDrive(physical, dark_f);
    return LedFailed(status) ? status : LED_DONE;
}

uint32_t patternStart(uint32_t session, uint32_t id, const ledValueT &pattern)
{
    uint32_t status = sessionCheck(session);
    if (status != LED_DONE)
        return status;
    const auto found = devices_f.find(id);
    const ledPhysicalT *physical = LedPhysicalFind(id);
    if (found == devices_f.end() || physical == nullptr)
        return LED_NOT_FOUND;
    ledVectorT lit = dark_f;
    status = patternVector(physical->descriptor, pattern, &lit);
    if (status != LED_DONE)
        return status;
    found->second = {true, lit};
    return timerFollow();
}

uint32_t testStop(uint32_t session, uint32_t id)
{
    uint32_t status = sessionCheck(session);
    if (status != LED_DONE)
        return status;
    const auto found = devices_f.find(id);
    ledPhysicalT *physical = LedPhysicalFind(id);
    if (found == devices_f.end() || physical == nullptr)
        return LED_NOT_FOUND;
    found->second.flashing = false;
    timerFollow();
    status = LedPhysicalDrive(physical, dark_f);
    return LedFailed(status) ? status : LED_DONE;
}

uint32_t testRestore(uint32_t session, uint32_t id)
{
    const uint32_t status = sessionCheck(session);
    if (status != LED_DONE)
        return status;
    if (!devices_f.contains(id))
        return LED_NOT_FOUND;
    deviceRestore(id);
    return timerFollow();
}

const svrMsgBlockV1T &messages() { return ledSvrApiPt_g->messages; }

// Takes `count` values of the request, or answers LED_BAD_ARGUMENT.
bool valuesTaken(svrHandleT transaction, svrHandleT request, valueT *values, uint32_t count)
{
    if (LedValuesTake(request, values, count))
        return true;
    LedReply(transaction, request, LED_BAD_ARGUMENT);
    return false;
}

uint32_t word(valueT value) { return static_cast<uint32_t>(value); }

}  // namespace

void LedTestSessionOpenHandle(svrHandleT transaction, svrHandleT request)
{
    uint32_t handle = 0;
    const uint32_t status = session_f != 0 ? LED_CLAIM_MISMATCH : LedHandleAllocate(&handle);
    if (status == LED_DONE) {
        session_f = handle;
        sessionClientKnown_f = SvrTransactionClientGet(transaction, &sessionClient_f) == TRUE;
    }
    messages().MsgClear(request);
    messages().MsgAddValue(request, status);
    messages().MsgAddValue(request, status == LED_DONE ? session_f : 0);
    SvrReplySend(ledSvrApiPt_g, transaction, request);
}

void LedTestSessionCloseHandle(svrHandleT transaction, svrHandleT request)
{
    valueT session = 0;
    if (!valuesTaken(transaction, request, &session, 1))
        return;
    const uint32_t status = sessionCheck(word(session));
    if (status == LED_DONE)
        sessionEnd();
    LedReply(transaction, request, status);
}

void LedTestOpenHandle(svrHandleT transaction, svrHandleT request)
{
    valueT values[4] = {};
    if (valuesTaken(transaction, request, values, 4))
        LedReply(transaction, request, testOpen(word(values[0]), word(values[1])));
}

void LedTestPatternStartHandle(svrHandleT transaction, svrHandleT request)
{
    valueT values[4] = {};
    if (valuesTaken(transaction, request, values, 4))
        LedReply(transaction, request,
                 patternStart(word(values[0]), word(values[1]), {word(values[2]), word(values[3])}));
}

void LedTestStopHandle(svrHandleT transaction, svrHandleT request)
{
    valueT values[2] = {};
    if (valuesTaken(transaction, request, values, 2))
        LedReply(transaction, request, testStop(word(values[0]), word(values[1])));
}

void LedTestRestoreHandle(svrHandleT transaction, svrHandleT request)
{
    valueT values[3] = {};
    if (valuesTaken(transaction, request, values, 3))
        LedReply(transaction, request, testRestore(word(values[0]), word(values[1])));
}

void LedTestClientGone()
{
    if (session_f != 0 && sessionClientKnown_f && !SvrClientChannelExists(sessionClient_f))
        sessionEnd();
}

void LedTestShutdown()
{
    if (timer_f != 0)
        timers().TimerDelete(timer_f);
    timer_f = 0;
    devices_f.clear();
    session_f = 0;
    sessionClientKnown_f = false;
}
