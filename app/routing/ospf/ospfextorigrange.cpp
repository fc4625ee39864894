// The flush of what an area range originated.
#include "ospfext.h"

uint32_t ospfLsaRangeFlush(ospfRangeT *) { return 0; }
