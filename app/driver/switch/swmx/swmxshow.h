// The chip layer's displays of the kit's tables and the fabric's counters,
// each printed to an output handle.
#pragma once

#include <cstdint>

#include "utlprint.h"

#include "swi.h"

struct swmxDynT;

// The absolute port number of device port `port` from the device's port
// table; SWITCH_PORT_NONE when the table has none.
absPortNumT swmxDevicePortAbs(const swmxDynT *dyn, uint32_t port);

// The kit's output LIF list from entry `first` (counted from 1), `count`
// entries or, with count 0, to the end: 0, or 1 when the kit has no list.
uint32_t swmxShowOutLifTable(const swmxDynT *dyn, utlPrintHandleT handle, uint32_t first,
                             uint32_t count);
// A dotted line: the label, dots up to `column` (none when the label
// reaches it), then the value in `format`.
void swmxShowDotted(utlPrintHandleT handle, const char *label, int32_t column, const char *format, uint32_t value);
// An action's output logical interface word: the word, dots up to
// `column`, and when it is not 0 its VID and its VIDX, trunk or port.
void swmxOutlifShow(const swmxDynT *dyn, utlPrintHandleT handle, uint32_t outLif, int32_t column);
// The device's internal input LIF table, one entry per port, and the ports'
// external input LIF tables.
void swmxShowIntInterface(const swmxDynT *dyn, utlPrintHandleT handle);

// The crossbar and fabric adapter counters of the fabric devices of the
// packet processor with kit device number `device`, in the layout of their
// generation (2 or 3); another generation prints nothing.
void swmxCfgXbarCountersShow(utlPrintHandleT handle, uint32_t device);
void swmxCfgFaCountersShow(utlPrintHandleT handle, uint32_t device);

// The layer-2 multicast group and VLAN flood entries of the forwarding
// table with their member ports: `first` qualifying entries passed over,
// `count` printed (0 all). 1 without a record or with `first` outside the
// table, else the status of the last device read.
int32_t swmxShowL2McGroupTable(const swmxDynT *dyn, utlPrintHandleT handle, uint32_t first, uint32_t count);
// The generic flow (classifier) table from 1-based position `first` (0 as
// 1) over `count` positions (0 to the end). 1 without a record or with
// `first` outside the table, else 0.
int32_t swmxShowGenericFlowTable(const swmxDynT *dyn, utlPrintHandleT handle, uint32_t first, uint32_t count);
