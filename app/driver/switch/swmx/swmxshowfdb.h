// The software forwarding database displays and the DLF rate rounding.
#pragma once

#include <cstdint>

#include "swi.h"
#include "switchkit_status.h"
#include "utlprint.h"

struct swmxDynT;

// What the display filters by; each filter only when its flag is set.
struct swmxFdbFilterT {
    switchPortMapT portMap;
    bool usePortMap;
    uint32_t vid;
    bool useVlan;
    uint8_t mac[6];
    bool useMac;
    uint8_t status;  // 0 dynamic (2 counts as 0), 1 static
    bool useStatus;
};
// The matching entries VLAN by VLAN: counted, and printed unless countOnly
// (waiting for the reader after each entry printed, and stopping when the
// user quit the output); the kit's last status (0x0D when the walk ran off
// the end).
GT_STATUS swmxFdbSWTableWalk(switchInstanceT *instance, utlPrintHandleT handle, const swmxFdbFilterT &filter,
                             uint32_t *count, bool countOnly);
// SHOW SWITCH FDB: the heading with the count, then the entries (one
// looked up when both VLAN and MAC are given).
void swmxShowFdbSWTable(switchInstanceT *instance, utlPrintHandleT handle, const swmxFdbFilterT &filter);
// The table by index from `first` (1-based, 0 the start), `number` entries (0 all).
void swmxShowFdbSWTableByIndex(const swmxDynT *dyn, utlPrintHandleT handle, uint32_t first, uint32_t number);
// A rate raised to the next multiple of 100: 1 raised, 0 already one.
uint32_t swmxRateRoundUp(uint32_t *rate);
