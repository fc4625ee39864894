// What the rule entry points share among themselves: the aggregates a
// rule or a port may be attached to, their member ports on a device, and
// the profile room check of a rule add.
#pragma once

#include <cstdint>

#include "swi.h"
#include "swmxpclmint.h"
#include "switrace.h"
#include "utllist.h"

struct swmxDynT;

// A trace of the entry points, selected as the manager's traces are.
template <typename... Arguments>
void swmxPclEntryTrace(const char *format, Arguments... arguments)
{
    switchTraceLine(SWMX_PCLM_SOURCE, format, arguments...);
}

// Whether the device has a management instance of the database.
bool swmxPclDeviceHasInstance(const swmxDynT *mxDynPt);

// Whether a trunk group with that id (1 to 12) or a QoS port group with
// that number (1 to 32) exists.
bool swmxPclTrunkExists(uint32_t trunkId);
bool swmxPclPortGroupExists(uint32_t groupId);

// Whether the instance's profiles can take the match fields of every
// record of the chains (checked on copies, nothing written); 0, -299 when
// a profile's packet type would need more than its match bytes, -198 when
// its field array would overflow or a profile cannot be read.
int32_t swmxPclProfileRoomCheck(uint32_t mgmtInst, utlListT chainList);
