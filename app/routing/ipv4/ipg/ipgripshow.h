// The RIP displays shared by SHOW IP RIP's forms and the configuration
// writer: the value names and the counter and redistribution displays.
#pragma once

#include <cstdint>

#include "cmd.h"
#include "utlprint.h"

struct ipRipNeighbourT;

// Names of the send, receive and authentication values, indexed by value:
// 0 "NONE", 1 "RIP1", 2 "RIP2", 3 "COMPATIBLE", 4 "BOTH", 5 "PASS", 6 "MD5".
inline constexpr uint32_t IP_RIP_VALUE_NAMES = 7;
extern const char *const ipRipValueNames_g[IP_RIP_VALUE_NAMES];
// The name of a value; "-" for one outside the table.
const char *ipRipValueName(uint32_t value);

// "IP RIP Counters": one neighbour's counters, or (neighbour nullptr) every
// neighbour's followed by the summary.
void ipRipCountersShow(utlPrintHandleT out, const ipRipNeighbourT *neighbour);
// The title and the sums over every neighbour.
void ipRipCounterSummaryShow(utlPrintHandleT out, const char *title);
// The redistribution table, or the message that there is none; 1.
int32_t ipRipRedistShow(const cmdContextT *context, utlPrintHandleT out);
