// The ports a storm protection record acts on, as the hooks see them.
#include "swmxqspports.h"

#include "qos.h"

bool swmxQspSharedPortsGet(absPortNumT port, const char *who, uint32_t line, uint32_t *shared, switchPortMapT *map)
{
    const int32_t result = qosPortSharedPortMapGet(port, shared, map);
    if (result < 0) {
        switchTraceError("%s: (%u)\r\n  Failed to get aggregate port map for port %P\r\n", who, line,
                         switchPortGetDisplayNum(port));
        return false;
    }
    if (*shared == 0) {
        switchPortMapClear(map);
        switchPortMapAddPort(map, port);
    }
    return true;
}

bool swmxQspRecordCovers(const swmxQspConfigT *record, const switchPortMapT *shared, absPortNumT port)
{
    if (switchPortMapIsMember(&record->releasedPortMap, port) != 0)
        return false;
    return switchPortMapIsMember(shared, record->port) != 0 || switchPortMapIsMember(&record->leftPortMap, port) != 0;
}
