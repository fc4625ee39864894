// The device counters display's frame, as each of its sections sees it.
#pragma once

#include <cstdint>

#include "swmxint.h"
#include "switchkit_regaddr.h"
#include "utlprint.h"

struct swmxCounterDisplayT {
    utlPrintHandleT handle;
    swmxDynT *dyn;
    uint8_t device;
    const switchKitRegAddrT *db;
    const char *name;
    uint32_t display;  // 0: clear the counters in place of printing them
    bool all;          // "ALL" or "FULL"
    bool found;        // a section was selected
    uint16_t baseBoardType;
};

// A section: runs when selected; true when it ended the display.
using swmxCounterSectionT = bool (*)(swmxCounterDisplayT &frame);
// True when the name selects the section of that name.
bool swmxCounterSelected(const swmxCounterDisplayT &frame, const char *section);
// The display number of a device port index of the frame's device.
uint32_t swmxCounterPortDisplayNum(const swmxCounterDisplayT &frame, uint32_t devicePort);

// A counter register of the frame's device (those that clear when read clear).
uint32_t swmxCounterRead(const swmxCounterDisplayT &frame, uint32_t address);
// One counter's line: the format with its dots and the register's value.
void swmxCounterLine(const swmxCounterDisplayT &frame, const char *format, uint32_t dots, uint32_t address);
// A 64-bit counter of two registers, the low one first.
uint64_t swmxCounterRead64(const swmxCounterDisplayT &frame, uint32_t low, uint32_t high);

bool swmxShowSdmaCounters(swmxCounterDisplayT &frame);
bool swmxShowIpv4Counters(swmxCounterDisplayT &frame);
bool swmxShowBufferCounters(swmxCounterDisplayT &frame);
bool swmxShowIntrCounters(swmxCounterDisplayT &frame);
bool swmxShowBridgeCounters(swmxCounterDisplayT &frame);
bool swmxShowEgressCounters(swmxCounterDisplayT &frame);
bool swmxShowTrafficCounters(swmxCounterDisplayT &frame);
bool swmxShowFabricAdapterCounters(swmxCounterDisplayT &frame);
bool swmxShowCrossbarCounters(swmxCounterDisplayT &frame);
