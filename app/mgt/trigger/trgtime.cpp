// The time-change entry: no trigger is defined in this image yet, so a
// clock setting activates nothing.
#include "trg.h"

void trgTimeChange(uint32_t) {}
