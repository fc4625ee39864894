// The aggregator operations the mux machine uses beyond the shared header:
// how an aggregation is held on its best link when the switch gives it no
// trunk group.
#pragma once

#include "lacpint.h"

// The switch refused a trunk group for the aggregation that the port was
// joining, or the port's place in the aggregation's trunk group: logged, and
// until a trunk group is destroyed the aggregation waits on its best link,
// as with a full trunk table, or its trunk group carries on without the port.
void lacpAggrTrunkRefused(lacpAggregatorT *aggregator, const lacpPortT *record);
// Forgets the refusals before the waiting aggregators are evaluated again.
void lacpAggrTrunkRefusalsClear();
