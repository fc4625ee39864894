// Spanning tree told of trunk members. The one instance forwards on every
// port and runs no protocol, so a trunk's master changes nothing for it.
#include "stp.h"

void stpTrunkingUpdatePort(absPortNumT, uint32_t) {}

void stpTrunkingDeletePort(absPortNumT) {}

uint32_t stpPortMapSettingsMatch(const switchPortMapT *)
{
    return 1;
}

uint32_t stpFastAgeingActive()
{
    return 0;
}
