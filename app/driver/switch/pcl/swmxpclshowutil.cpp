// The policy table displays' shared steps: the device values of a heading,
// the dotted line and the decoding of action words in their two layouts.
#include "swi.h"
#include "switchkit_device.h"
#include "swmxint.h"
#include "swmxpclshowint.h"
#include "swmxshow.h"

namespace {

constexpr uint32_t Bits(uint32_t word, uint32_t high, uint32_t low)
{
    return word >> low & ((uint32_t{1} << (high - low + 1)) - 1);
}

}  // namespace

swmxPclShowDeviceT swmxPclShowDeviceGet(const swmxDynT &device)
{
    swmxPclShowDeviceT shown{static_cast<uint8_t>(device.devNum), 0, 0};
    if (const switchKitDeviceT *record = SwitchKitDeviceGet(shown.devNum); record != nullptr)
        shown.family = record->family;
    if (device.switchInstPt != nullptr)
        shown.instance = device.switchInstPt->index;
    return shown;
}

bool swmxPclShowIsFamily6(const swmxPclShowDeviceT &device)
{
    return device.family == SWITCHKIT_FAMILY_10G;
}

void swmxPclShowDotted(utlPrintHandleT handle, const char *label, uint32_t value)
{
    swmxShowDotted(handle, label, SWMX_PCL_DOT_COLUMN, " %u\r\n", value);
}

swmxPclActionFieldsT swmxPclActionDecodeA(uint32_t w0, uint32_t w1)
{
    swmxPclActionFieldsT a{};
    a.packetCommand = Bits(w0, 31, 30);
    a.mirrorToAnalyzer = Bits(w0, 29, 29);
    a.mirrorToCpu = Bits(w0, 28, 28);
    a.markDropPrecedence = Bits(w0, 27, 27);
    a.cosMarkingCommand = Bits(w0, 26, 25);
    a.dscp = Bits(w0, 24, 19);
    a.trafficConditioner = Bits(w0, 18, 6);
    a.dropPrecedence = Bits(w0, 18, 17);
    a.trafficClass = Bits(w0, 16, 14);
    a.userPriority = Bits(w0, 13, 11);
    a.markDscp = Bits(w0, 5, 5);
    a.markTrafficClass = Bits(w0, 4, 4);
    a.markUserPriority = Bits(w0, 3, 3);
    a.flowRedirectCommand = Bits(w0, 2, 1);
    a.outLif = Bits(w1, 31, 3) << 1 | Bits(w0, 0, 0);
    a.setLoadBalanceIndex = Bits(w1, 2, 2);
    a.loadBalanceIndex = Bits(w1, 1, 0);
    return a;
}

swmxPclActionFieldsT swmxPclActionDecodeB(uint32_t w0, uint32_t w1)
{
    swmxPclActionFieldsT a{};
    a.packetCommand = Bits(w0, 1, 0);
    a.mirrorToAnalyzer = Bits(w0, 2, 2);
    a.mirrorToCpu = Bits(w0, 3, 3);
    a.markDropPrecedence = Bits(w0, 4, 4);
    a.cosMarkingCommand = Bits(w0, 6, 5);
    a.dscp = Bits(w0, 12, 7);
    a.trafficConditioner = Bits(w0, 25, 13);
    a.dropPrecedence = Bits(w0, 14, 13);
    a.trafficClass = Bits(w0, 17, 15);
    a.userPriority = Bits(w0, 20, 18);
    a.markDscp = Bits(w0, 26, 26);
    a.markTrafficClass = Bits(w0, 28, 28);
    a.markUserPriority = Bits(w0, 27, 27);
    a.flowRedirectCommand = Bits(w0, 30, 29);
    a.outLif = Bits(w1, 28, 0) << 1 | Bits(w0, 31, 31);
    a.setLoadBalanceIndex = Bits(w1, 29, 29);
    a.loadBalanceIndex = Bits(w1, 31, 30);
    return a;
}
