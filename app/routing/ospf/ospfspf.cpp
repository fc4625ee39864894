// The route calculation's schedule and driver.
#include "ospfspf.h"

#include "ospfarea.h"
#include "ospfmain.h"

void ospfSpfSchedule() {}

void ospfSpfEvent(uintptr_t, uintptr_t) { ospfRouteCalculate(); }

void ospfRouteCalculate() {}
