// The steps of OSPF's configuration writer, one per kind of record, in the
// order the writer calls them.
#pragma once

#include <cstdint>

#include "utlprint.h"

struct ospfShowTextT;

// One "add ospf red prot=..." line per redistribution definition, in list order.
void ospfCfgRedistWrite(utlPrintHandleT out);
// The "set ospf" line of the general configuration, then "enable ospf log"
// while logging is on.
void ospfCfgGeneralWrite(utlPrintHandleT out);
// Summary addresses, areas, ranges and configured stub hosts, each kind in
// its list's order.
void ospfCfgSummaryAddrWrite(utlPrintHandleT out);
void ospfCfgAreaWrite(utlPrintHandleT out);
void ospfCfgRangeWrite(utlPrintHandleT out);
void ospfCfgHostWrite(utlPrintHandleT out);
// The configured interfaces in name order, each followed by its MD5 keys.
void ospfCfgIfWrite(utlPrintHandleT out);
// The configured NBMA neighbours.
void ospfCfgNbrWrite(utlPrintHandleT out);

// An area as the configuration lines name it: "backbone" or the dotted ID.
const char *ospfCfgAreaText(uint32_t areaId, ospfShowTextT *buffer);
