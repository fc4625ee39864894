// Route flap damping. No route is damped in this image: nothing is due.
#include "bgpint.h"

void bgpDampProcessRoutes() {}
