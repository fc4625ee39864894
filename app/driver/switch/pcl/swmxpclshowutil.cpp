// The policy table displays' shared steps: the device values of a heading,
// the dotted line and the decoding of action words in their two layouts.
#include "swi.h"
#include "switchkit_device.h"
#include "swmxint.h"
#include "swmxmain.h"
#include "swmxpclshowint.h"
#include "swmxshow.h"

namespace {

// Where a field lies: word 0 or 1 of the action, its highest and lowest bit.
struct bitsT {
    uint8_t word;
    uint8_t high;
    uint8_t low;
};

// A layout: each field's place; the output logical interface has its bit 0
// in one place and its bits 29-1 in another.
struct layoutT {
    bitsT packetCommand, mirrorToAnalyzer, mirrorToCpu, markDropPrecedence, cosMarkingCommand, dscp,
        trafficConditioner, dropPrecedence, trafficClass, userPriority, markDscp, markTrafficClass, markUserPriority,
        flowRedirectCommand, outLifBit0, outLifHigh, setLoadBalanceIndex, loadBalanceIndex;
};

constexpr layoutT LAYOUT_A = {
    {0, 31, 30}, {0, 29, 29}, {0, 28, 28}, {0, 27, 27}, {0, 26, 25}, {0, 24, 19}, {0, 18, 6}, {0, 18, 17}, {0, 16, 14},
    {0, 13, 11}, {0, 5, 5},   {0, 4, 4},   {0, 3, 3},   {0, 2, 1},   {0, 0, 0},   {1, 31, 3}, {1, 2, 2},  {1, 1, 0},
};
constexpr layoutT LAYOUT_B = {
    {0, 1, 0},   {0, 2, 2},   {0, 3, 3},   {0, 4, 4},   {0, 6, 5},   {0, 12, 7},  {0, 25, 13}, {0, 14, 13}, {0, 17, 15},
    {0, 20, 18}, {0, 26, 26}, {0, 28, 28}, {0, 27, 27}, {0, 30, 29}, {0, 31, 31}, {1, 28, 0},  {1, 29, 29}, {1, 31, 30},
};

swmxPclActionFieldsT decode_f(const layoutT &layout, uint32_t w0, uint32_t w1)
{
    const auto bits = [w0, w1](bitsT place) {
        const uint32_t word = place.word == 0 ? w0 : w1;
        const uint32_t width = place.high - place.low + 1;
        return word >> place.low & (width == 32 ? 0xFFFFFFFF : (uint32_t{1} << width) - 1);
    };
    swmxPclActionFieldsT a{};
    a.packetCommand = bits(layout.packetCommand);
    a.mirrorToAnalyzer = bits(layout.mirrorToAnalyzer);
    a.mirrorToCpu = bits(layout.mirrorToCpu);
    a.markDropPrecedence = bits(layout.markDropPrecedence);
    a.cosMarkingCommand = bits(layout.cosMarkingCommand);
    a.dscp = bits(layout.dscp);
    a.trafficConditioner = bits(layout.trafficConditioner);
    a.dropPrecedence = bits(layout.dropPrecedence);
    a.trafficClass = bits(layout.trafficClass);
    a.userPriority = bits(layout.userPriority);
    a.markDscp = bits(layout.markDscp);
    a.markTrafficClass = bits(layout.markTrafficClass);
    a.markUserPriority = bits(layout.markUserPriority);
    a.flowRedirectCommand = bits(layout.flowRedirectCommand);
    a.outLif = bits(layout.outLifHigh) << 1 | bits(layout.outLifBit0);
    a.setLoadBalanceIndex = bits(layout.setLoadBalanceIndex);
    a.loadBalanceIndex = bits(layout.loadBalanceIndex);
    return a;
}

}  // namespace

swmxPclShowDeviceT swmxPclShowDeviceGet(const swmxDynT &device)
{
    swmxPclShowDeviceT shown{static_cast<uint8_t>(device.devNum), 0, 0, swmxPortIs10GDevicePort(&device) != 0};
    if (const switchKitDeviceT *record = SwitchKitDeviceGet(shown.devNum); record != nullptr)
        shown.family = record->family;
    if (device.switchInstPt != nullptr)
        shown.instance = device.switchInstPt->index;
    return shown;
}

void swmxPclShowDotted(utlPrintHandleT handle, const char *label, uint32_t value)
{
    swmxShowDotted(handle, label, SWMX_PCL_DOT_COLUMN, " %u\r\n", value);
}

swmxPclActionFieldsT swmxPclActionDecodeA(uint32_t w0, uint32_t w1)
{
    return decode_f(LAYOUT_A, w0, w1);
}

swmxPclActionFieldsT swmxPclActionDecodeB(uint32_t w0, uint32_t w1)
{
    return decode_f(LAYOUT_B, w0, w1);
}
