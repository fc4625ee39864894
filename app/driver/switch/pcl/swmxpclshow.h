// The debug displays of a packet processor's policy tables, read back from
// the kit and the device's memory and registers: the PCL action table with
// the profile template default actions, the PCL table (the kit's summary,
// the PCE blocks of every kit PCL, the hardware PCE table) and the PCL
// profile table. They only read. first is the first entry to show and
// count the number of entries, 0 up to the end of the table.
#pragma once

#include <cstdint>
#include <span>

#include "utlprint.h"

struct swmxDynT;

// What an action's words are: the kind picks the layout of the words and
// the text after the entry number.
enum swmxPclActionKindT : uint32_t {
    SWMX_PCL_ACTION_PCL = 0,
    SWMX_PCL_ACTION_DEFAULT = 1,
    SWMX_PCL_ACTION_IPV6MC_DEFAULT = 2,
    SWMX_PCL_ACTION_PROFILE_TEMPLATE_DEFAULT = 3,
    SWMX_PCL_ACTION_FLOW_TEMPLATE_DEFAULT = 4,
    SWMX_PCL_ACTION_IP_FLOW = 5,
};

// The action table's entries first.. (of 1024), the profile template
// default action table and, on a 10-gigabit device, the default and IPv6
// multicast default actions. 0; -194 a range outside the table; -200 a
// failed read; a failed show's result.
int32_t swmxShowPCLActionTable(const swmxDynT *device, utlPrintHandleT handle, uint32_t first, uint32_t count);
// One action from its words (at least two): 0 shown; 2 an all-zero PCL
// action, not shown; -194 a kind above 5; -195 no device.
int32_t swmxPclActionShow(const swmxDynT *device, utlPrintHandleT handle, uint32_t entry,
                          std::span<const uint32_t> words, uint32_t kind);
// The 16 entries of the profile template default action table: 0, or -200
// when any entry could not be read or shown.
int32_t swmxPclProfileTemplateDefActionTableShow(const swmxDynT *device, utlPrintHandleT handle);

// The kit's PCL summary and PCLs, then the hardware PCE table's entries
// first.. (of 1024). 0; -200 a failed status read or allocation, or a
// range outside the table.
int32_t swmxShowPCLTable(const swmxDynT *device, utlPrintHandleT handle, uint32_t first, uint32_t count);
// The profile table's entries first.. (of 16; a first above 15 shows 15):
// 0, or -200 when a register read fails.
int32_t swmxShowPCLProfileTable(const swmxDynT *device, utlPrintHandleT handle, uint32_t first, uint32_t count);

// The names of a kit PCE packet type and of a kit field type.
const char *swmxPclPktTypeNameGet(uint32_t pktType);
const char *swmxPclFieldTypeNameGet(uint32_t fieldType);
