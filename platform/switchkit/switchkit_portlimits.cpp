// Port limits: stored.
#include "switchkit_portlimits.h"

#include "switchkit_settings.h"

GT_STATUS gtCpuRxBufLimitSet(uint32_t cpuPort, uint32_t limit)
{
    return kitDevSettingCall("gtCpuRxBufLimitSet", {cpuPort}, {limit});
}

GT_STATUS gtTxPortMaxDescNumber(uint32_t port, uint32_t limit)
{
    return kitDevSettingCall("gtTxPortMaxDescNumber", {port}, {limit});
}

GT_STATUS gtTxPort4TcMaxDescNumber(uint32_t port, uint32_t trafficClass, uint32_t limit)
{
    return kitDevSettingCall("gtTxPort4TcMaxDescNumber", {port, trafficClass}, {limit}, trafficClass <= 7);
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
