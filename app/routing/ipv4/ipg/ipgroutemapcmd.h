// The route-map, community-list and AS-path-list commands: the records and
// value nodes the IP command tables point to.
#pragma once

#include "utlcmd.h"

// ADD and SET IP ROUTEMAP=name ENTRY=n [ACTION] [MATCH ... | SET ...].
extern const utlCmdValueTableT ipRouteMapAddValue_g;
extern const utlCmdValueTableT ipRouteMapSetValue_g;
extern const utlCmdRecordT ipRouteMapDeleteRecord_g;
extern const utlCmdRecordT ipRouteMapShowRecord_g;
extern const utlCmdRecordT ipCommunityListAddRecord_g;
extern const utlCmdRecordT ipCommunityListDeleteRecord_g;
extern const utlCmdRecordT ipCommunityListShowRecord_g;
extern const utlCmdRecordT ipAsPathListAddRecord_g;
extern const utlCmdRecordT ipAsPathListDeleteRecord_g;
extern const utlCmdRecordT ipAsPathListShowRecord_g;
