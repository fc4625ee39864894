// The aggregator operations the mux machine uses beyond the shared header:
// how an aggregation is held on its best link when the switch gives it no
// trunk group.
#pragma once

#include "lacpint.h"

// The switch refused a trunk group for the aggregation that the port was
// joining: logged, and the aggregation waits on its best link until a trunk
// group is destroyed, as with a full trunk table.
void lacpAggrTrunkRefused(lacpAggregatorT *aggregator, const lacpPortT *record);
// Forgets the refusals before the waiting aggregators are evaluated again.
void lacpAggrTrunkRefusalsClear();
