// The system location as other modules read it.
#include "mib_ii.h"

const char *sysLocationGet()
{
    return sysGroup_g.sysLocation.text;
}
