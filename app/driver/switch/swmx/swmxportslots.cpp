// The driver-table slots of the port and trunk operations.
#include "swmxportmode.h"

void swmxPortSlotsFill(switchDriverFuncsT *funcs)
{
    funcs->portSetMode = swmxPortSetMode;
    funcs->jumboSet = swmxJumboSet;
    funcs->trunkGroup = swmxTrunkGroup;
    funcs->trunkPort = swmxTrunkPort;
}
