// Trunk membership changes as the chip layer keeps them.
#include "swmxtrunkupd.h"

#include "swmxmain.h"
#include "switrace.h"

void swmxTrunkPortsUpdate(const switchPortMapT *ports, switchTrunkT *trunk, uint32_t joined)
{
    switchTraceLine(SWMX_MAIN_SOURCE, "swmxTrunkPortsUpdate - Trunk:%s, %s", trunk != nullptr ? trunk->name : "",
                    joined != 0 ? "joined" : "left");
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        const switchPortT *record = switchPortGet(port);
        if (switchPortMapIsMember(ports, port) == 0 || record == nullptr || record->switchInstPt == nullptr)
            continue;
        swmxMacDeleteAllByPort(record->switchInstPt, port, 0);
    }
}

void swmxTrunkAddPortsChangeStpTopology(switchTrunkT *trunk, const switchPortMapT *)
{
    if (trunk == nullptr)
        return;
    switchTraceLine(SWMX_MAIN_SOURCE, "swmxTrunkAddPortsChangeStpTopology - Trunk:%s", trunk->name);
    swmxMacDeleteAllByTrunk(trunk, 0);
}
