// Port limits: stored (the egress queues' descriptor limits are in
// switchkit_egresscalls.cpp).
#include "switchkit_portlimits.h"

#include "switchkit_settings.h"

GT_STATUS gtCpuRxBufLimitSet(uint32_t cpuPort, uint32_t limit)
{
    return kitDevSettingCall("gtCpuRxBufLimitSet", {cpuPort}, {limit});
}

GT_STATUS gtPortRxBufLimitSet(uint32_t port, uint32_t limit)
{
    return kitDevSettingCall("gtPortRxBufLimitSet", {port}, {limit});
}

GT_STATUS gtPortXoffLimitSet(uint32_t port, uint32_t limit)
{
    return kitDevSettingCall("gtPortXoffLimitSet", {port}, {limit});
}

GT_STATUS gtPortXonLimitSet(uint32_t port, uint32_t limit)
{
    return kitDevSettingCall("gtPortXonLimitSet", {port}, {limit});
}

GT_STATUS gprtPortBackPressureEnable(uint32_t port, uint32_t enable)
{
    return kitDevSettingCall("gprtPortBackPressureEnable", {port}, {enable});
}
