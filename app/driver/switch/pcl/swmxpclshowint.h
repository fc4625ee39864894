// What the policy table displays share: table sizes, the heading and
// dotted-line conventions, the device values they read without a call and
// the two bit layouts of an action's words.
#pragma once

#include <cstdint>

#include "utlprint.h"

struct swmxDynT;

// The path the build records for the displays' sources; a trace filter
// equal to it selects their traces.
inline constexpr char SWMX_PCL_SHOW_SOURCE[] = "driver/switch/pcl/swmxpclshow";

inline constexpr uint32_t SWMX_PCL_HW_TABLE_ENTRIES = 1024;
inline constexpr uint32_t SWMX_PCL_PROFILE_ENTRIES = 16;
inline constexpr int32_t SWMX_PCL_HW_RULE = 79;
inline constexpr int32_t SWMX_PCL_SW_RULE = 80;
// The column of the space before a dotted line's value.
inline constexpr int32_t SWMX_PCL_DOT_COLUMN = 40;

// A display asked for a device record it was not given.
inline constexpr int32_t SWMX_PCL_SHOW_NO_DEVICE = -195;

// The kit's device number, family and owning switch instance number of a
// device record (family 0 when the kit has no such device), and whether it
// is a 10-gigabit device, whose tables have their own layout.
struct swmxPclShowDeviceT {
    uint8_t devNum;
    uint32_t family;
    uint32_t instance;
    bool family6;
};
swmxPclShowDeviceT swmxPclShowDeviceGet(const swmxDynT &device);

// "label", dots up to the value column, " value\r\n".
void swmxPclShowDotted(utlPrintHandleT handle, const char *label, uint32_t value);

// The fields of an action as two words carry them.
struct swmxPclActionFieldsT {
    uint32_t packetCommand;
    uint32_t mirrorToAnalyzer;
    uint32_t mirrorToCpu;
    uint32_t markDropPrecedence;
    uint32_t cosMarkingCommand;
    uint32_t dscp;
    uint32_t trafficConditioner;
    uint32_t dropPrecedence;
    uint32_t trafficClass;
    uint32_t userPriority;
    uint32_t markDscp;
    uint32_t markTrafficClass;
    uint32_t markUserPriority;
    uint32_t flowRedirectCommand;
    uint32_t outLif;
    uint32_t setLoadBalanceIndex;
    uint32_t loadBalanceIndex;
};
// The packet command that hands frames to a traffic conditioner.
inline constexpr uint32_t SWMX_PCL_COMMAND_CONDITIONER = 3;
// Layout A: the action table's; layout B: the profile template default
// action table's and the hardware PCE record's.
swmxPclActionFieldsT swmxPclActionDecodeA(uint32_t w0, uint32_t w1);
swmxPclActionFieldsT swmxPclActionDecodeB(uint32_t w0, uint32_t w1);
