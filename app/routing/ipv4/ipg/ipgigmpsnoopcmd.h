// The IGMPSNOOPING commands: the records the verb tables point at.
#pragma once

#include "utlcmd.h"

extern const utlCmdRecordT ipgIgmpSnoopEnableRecord_g;
extern const utlCmdRecordT ipgIgmpSnoopDisableRecord_g;
extern const utlCmdRecordT ipgIgmpSnoopSetRecord_g;
extern const utlCmdRecordT ipgIgmpSnoopAddRecord_g;
extern const utlCmdRecordT ipgIgmpSnoopDeleteRecord_g;
extern const utlCmdRecordT ipgIgmpSnoopShowRecord_g;
