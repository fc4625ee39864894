// The day-change entry: no trigger is defined in this image yet, so a new
// day activates nothing.
#include "trg.h"

void trgDayChange() {}
