// IGMP as application start reaches it.
#include "igmp.h"

void igmpStartupTimerStart() {}
