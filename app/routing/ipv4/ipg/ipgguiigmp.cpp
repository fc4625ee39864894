// GUI object types 9, 10, 11 and 17: IGMP's settings, interfaces, groups
// and static group associations.
#include "ipg.h"
#include "ipggui.h"
#include "ipgguiint.h"

void ipGuiIgmpSettingsBuild()
{
}

void ipGuiIgmpInterfacesBuild()
{
}

void ipGuiIgmpGroupsBuild()
{
}

void ipGuiIgmpStaticBuild()
{
}
