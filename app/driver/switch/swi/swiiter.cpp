// The port iterators: walks over the ports of a scope, in port number order.
#include "swiint.h"

namespace {

constexpr uint32_t LOCAL_PORTS = 256;

bool inScope_f(const switchPortT *record, uint32_t scope)
{
    const uint32_t kind = record->capability;
    switch (scope) {
    case SWITCH_SCOPE_PLAIN:
    case SWITCH_SCOPE_DENSE:
        return (kind & SWITCH_KIND_FLAGS) == 0;
    case SWITCH_SCOPE_WITH_40000:
        return (kind & (SWITCH_KIND_10000 | SWITCH_KIND_20000)) == 0 || (kind & SWITCH_KIND_40000) != 0;
    default:
        return true;
    }
}

// The first index and port a walk starts at.
void walkStart_f(absPortNumT cursor, uint32_t *index, uint32_t *port)
{
    if (cursor == SWITCH_PORT_START) {
        *index = switchUnit_g.lowInstance < SWITCH_INST_MAX ? switchUnit_g.lowInstance : 0;
        *port = 0;
        return;
    }
    *index = (cursor >> 8) & 0xF;
    *port = (cursor & 0xFF) + 1;
}

}  // namespace

uint32_t switchPortGetNext(uint32_t scope, absPortNumT *cursor, absPortNumT *out)
{
    uint32_t index = 0;
    uint32_t first = 0;
    walkStart_f(*cursor, &index, &first);
    for (; index <= switchLastInstIndex_g && index < SWITCH_INST_MAX; ++index, first = 0) {
        if (switchInstBoardType_g[index] == 0)
            continue;
        // The boards of this build number their ports densely from 0 and no
        // multi-instance mode exists: scope 5 is every number up to the high port.
        if (scope == SWITCH_SCOPE_DENSE) {
            // Only unit 0's table holds ports; the other units' high port is 0.
            const uint32_t high = index == 0 ? switchPortTable_g.highPort : 0;
            if (high == 0 || first > high)
                continue;
            *cursor = *out = index << 8 | first;
            return 1;
        }
        // Only unit 0's table holds records, none above its high port.
        const uint32_t end = index == 0 ? switchPortTable_g.highPort + 1 : 0;
        for (uint32_t port = first; port < end && port < LOCAL_PORTS; ++port) {
            const switchPortT *record = switchPortTable_g.record[port];
            if (record == nullptr || !inScope_f(record, scope))
                continue;
            *cursor = *out = index << 8 | port;
            return 1;
        }
    }
    return 0;
}

uint32_t switchPortGetNextIncDormant(uint32_t scope, absPortNumT *cursor, absPortNumT *out)
{
    uint32_t index = 0;
    uint32_t first = 0;
    walkStart_f(*cursor, &index, &first);
    for (; index <= switchLastInstIndex_g && index < SWITCH_INST_MAX; ++index, first = 0) {
        const uint32_t end = index == 0 ? switchPortTable_g.highPort + 1 : 0;
        for (uint32_t port = first; port < end && port < LOCAL_PORTS; ++port) {
            const switchPortT *record = switchPortTable_g.record[port];
            if (record == nullptr)
                continue;
            if (scope == SWITCH_SCOPE_PLAIN && (record->capability & (SWITCH_KIND_10000 | SWITCH_KIND_20000)) != 0)
                continue;
            *cursor = *out = index << 8 | port;
            return 1;
        }
    }
    return 0;
}

absPortNumT switchGetLastPortNum()
{
    // Only unit 0's table holds ports: its highest number is the last port.
    return switchPortTable_g.highPort;
}
