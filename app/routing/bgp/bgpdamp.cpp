// Route flap damping. Damping cannot be switched on in this image: no
// route is damped, nothing is due, the counts are 0 and the listings empty.
#include "bgpdamp.h"
#include "bgprib.h"

uint32_t bgpDampEnabledGet() { return 0; }

uint32_t bgpDampIsEnabled() { return 0; }

void bgpDampShowRoutes(uint32_t) {}

void bgpDampShowParamSets(uint32_t) {}

uint32_t bgpDampGetRoutesInEngine() { return 0; }

uint32_t bgpDampGetMonitoredRoutes() { return 0; }

uint32_t bgpDampGetSuppressedRoutes() { return 0; }

uint32_t bgpDampGetForgottenRoutes() { return 0; }

