// The monitor chips' set-up at start-up, device by device in Device Id
// order: interrupt masks, temperature mode, each fan's divisor and each
// variable's limits (whose texts then show what the chip holds), and the
// start of monitoring. A chip without an operation answers "not
// applicable", which is no failure.
#include "envmon_driver.h"
#include "envmon_server_int.h"

static constexpr char utlSourceName_f[] = "envmon_server_chips";

namespace {

constexpr uint32_t temperatureMode_f = 2;
constexpr uint32_t monitoringStart_f = 0x03;  // start and interrupt enable

constexpr char textMaskFailed_f[] =
    "EnvMon: Unable to set hardware int mask. Device Id=%u Loc=%u";
constexpr char textModeFailed_f[] =
    "EnvMon: Unable to set hardware temperature mode. Device Id=%u Loc=%u";
constexpr char textDivisorFailed_f[] =
    "EnvMon: Unable to set hardware fan tacho config. Device Id=%u Loc=%u";
constexpr char textLimitsFailed_f[] = "EnvMon: Unable to set variable thresholds. Desc=%s";
constexpr char textStartFailed_f[] =
    "EnvMon: Unable to enable hardware monitoring. Device Id=%u Loc=%u";

bool failed(uint32_t result) { return result == ENVMON_DRIVER_FAILED; }

void variableSetUp(envmonInstanceT *instance, envmonVariableT *variable)
{
    if (variable->type == ENVMON_KIND_FAN &&
        failed(EnvmonFanDivisorWrite(instance->kind, instance->device, variable->channel,
                                     variable->fanDivisor)))
        ENVMON_LOG(textDivisorFailed_f, instance->deviceId, instance->location);
    if (failed(EnvmonLimitsWrite(instance->kind, instance->device, variable)))
        ENVMON_LOG(textLimitsFailed_f, variable->description.data());
}

// The result of the last step made for the device: TRUE when it succeeded.
BOOL instanceSetUp(envmonInstanceT *instance)
{
    const uint32_t id = instance->deviceId;
    const uint32_t location = instance->location;
    if (failed(EnvmonInterruptMaskWrite(instance->kind, instance->device,
                                        instance->interruptMask, instance->deviceFlagMask))) {
        ENVMON_LOG(textMaskFailed_f, id, location);
        return FALSE;
    }
    if (failed(EnvmonTemperatureModeWrite(instance->kind, instance->device, temperatureMode_f)))
        ENVMON_LOG(textModeFailed_f, id, location);
    else
        EnvmonVariablesEach(instance, [instance](envmonVariableT *variable) {
            variableSetUp(instance, variable);
        });
    if (failed(EnvmonConfigurationWrite(instance->kind, instance->device, monitoringStart_f))) {
        ENVMON_LOG(textStartFailed_f, id, location);
        return FALSE;
    }
    return TRUE;
}

}  // namespace

BOOL EnvmonChipsInitialise()
{
    BOOL result = TRUE;
    EnvmonInstancesEach([&result](envmonInstanceT *instance) { result = instanceSetUp(instance); });
    return result;
}
