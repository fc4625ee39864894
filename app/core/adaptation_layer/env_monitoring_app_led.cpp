// The alarm indications: one word per alarm name, one use count per LED
// (the alarm LED and the two bay LEDs). The first user of an LED lights it
// and the last one switches it back; a failed LED operation leaves the
// count and the word as they were.
#include "env_monitoring_app_int.h"
#include "led_interface.h"

namespace {

// The LEDs' instances in the unit's instance table, by ENVMON_LED_*.
constexpr uint32_t ledInstances_f[ENVMON_LEDS] = {0, 1, 2};
// The state that lights an LED's element 1, the fault indication.
constexpr ledStateT ledFaultState_f = {0, 1};

// Each LED's claim has a handle of its own: the service hands out one per
// claim, and a claim made with a handle already held would ask for the
// exclusive control of every LED.
uint32_t ledClientIds_f[ENVMON_LEDS] = {};
uint32_t ledOpen_f[ENVMON_LEDS] = {};

// Takes control of the LED once.
int32_t serviceLedOpen(uint32_t led)
{
    if (ledOpen_f[led] != 0)
        return LED_STATUS_SUCCESS;
    uint32_t clientId = 0;
    const int32_t status = LedIfaceOpen(&clientId, ledInstances_f[led], nullptr, nullptr);
    if (status >= 0) {
        ledClientIds_f[led] = clientId;
        ledOpen_f[led] = 1;
    }
    return status;
}

// The answers that say the claim is gone: its LED was withdrawn, or the
// handle no longer owns it.
bool serviceLedClaimLost(int32_t status)
{
    return status == LED_STATUS_NO_MATCH || status == LED_STATUS_NOT_CONTROLLED ||
           status == LED_STATUS_INVALID_STATE;
}

using ledClaimRequestT = int32_t (*)(uint32_t clientId, uint32_t instance);

// The request on the LED's claim; a lost claim is forgotten, made again
// and the request tried once more.
int32_t serviceLedRequest(uint32_t led, ledClaimRequestT request)
{
    int32_t status = serviceLedOpen(led);
    if (status < 0)
        return status;
    status = request(ledClientIds_f[led], ledInstances_f[led]);
    if (!serviceLedClaimLost(status))
        return status;
    ledOpen_f[led] = 0;
    ledClientIds_f[led] = 0;
    status = serviceLedOpen(led);
    return status < 0 ? status : request(ledClientIds_f[led], ledInstances_f[led]);
}

int32_t serviceLedOn(uint32_t led)
{
    return serviceLedRequest(led, [](uint32_t clientId, uint32_t instance) {
        return LedIfaceStateSet(clientId, instance, &ledFaultState_f);
    });
}

int32_t serviceLedOff(uint32_t led)
{
    return serviceLedRequest(led, [](uint32_t clientId, uint32_t instance) {
        return LedIfaceDefaultRestore(clientId, instance);
    });
}

constexpr envmonLedOpsT serviceLedOps_f = {serviceLedOn, serviceLedOff};
const envmonLedOpsT *ledOps_f = &serviceLedOps_f;

uint32_t ledUsers_f[ENVMON_LEDS] = {};

// The raised words of "ENVMONFAIL", "TEMPALARM", "HSINKFANFAIL" and the two
// bays' fault indications.
uint32_t envFail_f = 0;
uint32_t tempAlarm_f = 0;
uint32_t fanAlarm_f = 0;
uint32_t bayFault_f[2] = {};

uint32_t ledTake(uint32_t led)
{
    if (ledUsers_f[led] == 0 && ledOps_f->LedOn(led) < 0)
        return 1;
    ++ledUsers_f[led];
    return 0;
}

uint32_t ledRelease(uint32_t led)
{
    if (ledUsers_f[led] == 0)
        return 0;
    if (ledUsers_f[led] == 1 && ledOps_f->LedOff(led) < 0)
        return 1;
    --ledUsers_f[led];
    return 0;
}

// Raises or clears one word: only a change of the word takes or releases
// the LED.
uint32_t wordSet(uint32_t *word, uint32_t led, uint32_t raised)
{
    if (raised != 0 && *word == 0) {
        if (ledTake(led) != 0)
            return 1;
        *word = 1;
    } else if (raised == 0 && *word != 0) {
        if (ledRelease(led) != 0)
            return 1;
        *word = 0;
    }
    return 0;
}

}  // namespace

uint32_t envmonEnvFailSet(uint32_t raised) { return wordSet(&envFail_f, ENVMON_LED_ALARM, raised); }

uint32_t envmonBurnInFailSet(uint32_t raised)
{
    return raised != 0 ? ledTake(ENVMON_LED_ALARM) : ledRelease(ENVMON_LED_ALARM);
}

uint32_t envmonTempAlarmSet(uint32_t raised)
{
    return wordSet(&tempAlarm_f, ENVMON_LED_ALARM, raised);
}

uint32_t envmonFanAlarmSet(uint32_t raised)
{
    return wordSet(&fanAlarm_f, ENVMON_LED_ALARM, raised);
}

void envmonAlarmShow(uint32_t type, uint32_t raised)
{
    switch (type) {
    case ENVMON_ALARM_TEMPERATURE:
        envmonTempAlarmSet(raised);
        break;
    case ENVMON_ALARM_FAN:
        envmonFanAlarmSet(raised);
        break;
    case ENVMON_ALARM_BAY1:
        wordSet(&bayFault_f[0], ENVMON_LED_BAY1, raised);
        break;
    case ENVMON_ALARM_BAY2:
        wordSet(&bayFault_f[1], ENVMON_LED_BAY2, raised);
        break;
    default:
        break;
    }
}

uint32_t envmonLedUsersGet(uint32_t led) { return led < ENVMON_LEDS ? ledUsers_f[led] : 0; }

void envmonLedOpsSet(const envmonLedOpsT *ops)
{
    ledOps_f = ops != nullptr ? ops : &serviceLedOps_f;
}

void envmonIndicationsReset()
{
    for (uint32_t &users : ledUsers_f)
        users = 0;
    envFail_f = 0;
    tempAlarm_f = 0;
    fanAlarm_f = 0;
    bayFault_f[0] = 0;
    bayFault_f[1] = 0;
}
