// The ports a storm protection record acts on, as the hooks see them.
#include "swmxqspports.h"

bool swmxQspHookSharedPorts(absPortNumT port, const char *who, uint32_t line, uint32_t *shared, switchPortMapT *map)
{
    if (swmxQspSharedPortsGet(port, map, shared) < 0) {
        switchTraceError("%s: (%u)\r\n  Failed to get aggregate port map for port %P\r\n", who, line,
                         switchPortGetDisplayNum(port));
        return false;
    }
    return true;
}

bool swmxQspRecordCovers(const swmxQspConfigT *record, const switchPortMapT *shared, absPortNumT port)
{
    if (switchPortMapIsMember(&record->releasedPortMap, port) != 0)
        return false;
    return switchPortMapIsMember(shared, record->port) != 0 || switchPortMapIsMember(&record->leftPortMap, port) != 0;
}
