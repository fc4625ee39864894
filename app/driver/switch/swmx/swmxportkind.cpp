// The chip kind of a port's switch instance.
#include "swmxmain.h"

uint32_t swmxPortIsOnKind6Instance(absPortNumT port)
{
    const switchPortT *record = switchPortGet(port);
    return record != nullptr && record->switchInstPt != nullptr && record->switchInstPt->chipKind == SWITCH_CHIP_KIND_6
               ? 1
               : 0;
}
