// Placeholder until the chip drivers land: every operation fails.
#include "envmon_driver.h"

uint32_t EnvmonValueRead(uint32_t, uint32_t, uint32_t, uint32_t, envmonTextT *) { return ENVMON_DRIVER_FAILED; }
uint32_t EnvmonStatusRead(uint32_t, uint32_t, uint32_t *, uint32_t *) { return ENVMON_DRIVER_FAILED; }
uint32_t EnvmonRangeGet(const envmonVariableT *, envmonTextT *, envmonTextT *) { return ENVMON_DRIVER_FAILED; }
uint32_t EnvmonLimitsWrite(uint32_t, uint32_t, envmonVariableT *) { return ENVMON_DRIVER_FAILED; }
uint32_t EnvmonLimitsRead(uint32_t, uint32_t, uint32_t, uint32_t, envmonTextT *, envmonTextT *, envmonTextT *) { return ENVMON_DRIVER_FAILED; }
uint32_t EnvmonFanDivisorWrite(uint32_t, uint32_t, uint32_t, uint32_t) { return ENVMON_DRIVER_FAILED; }
uint32_t EnvmonTemperatureModeWrite(uint32_t, uint32_t, uint32_t) { return ENVMON_DRIVER_FAILED; }
uint32_t EnvmonInterruptMaskWrite(uint32_t, uint32_t, uint32_t, uint32_t) { return ENVMON_DRIVER_FAILED; }
uint32_t EnvmonConfigurationWrite(uint32_t, uint32_t, uint32_t) { return ENVMON_DRIVER_FAILED; }
BOOL EnvmonLimitCheck(const char *, const char *, const char *, uint32_t) { return FALSE; }
BOOL EnvmonBayStatusRead(uint8_t *) { return FALSE; }
uint32_t EnvmonBayModuleTypeRead(uint32_t) { return 0; }
