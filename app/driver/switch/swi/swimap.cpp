// Port maps: the set-of-ports value, laid out as the packet processors see
// their ports (one word pair per instance).
#include "swiint.h"
#include "utlprint.h"

const switchPortMapT switchPortMapEmpty_g{};

namespace {

constexpr uint32_t PAIR_WORDS = 2;
constexpr uint32_t SPARE_PAIR = 4;
constexpr uint32_t BOARD_TYPE_DOUBLE_PAIR = 216;
constexpr uint32_t MIB_PORTLIST_MAX = 32;

bool pairShares_f(const switchPortMapT *map, const switchPortMapT *own, uint32_t pair)
{
    const uint32_t w = PAIR_WORDS * pair;
    return ((map->word[w] & own->word[w]) | (map->word[w + 1] & own->word[w + 1])) != 0;
}

}  // namespace

switchPortMapT *switchPortMapClear(switchPortMapT *map)
{
    *map = switchPortMapT{};
    return map;
}

void switchPortMapCopy(const switchPortMapT *source, switchPortMapT *destination)
{
    *destination = *source;
}

const switchPortMapT *switchPortMapAnd(const switchPortMapT *a, const switchPortMapT *b, switchPortMapT *out)
{
    for (uint32_t i = 0; i < SWITCH_PORT_MAP_WORDS; ++i)
        out->word[i] = a->word[i] & b->word[i];
    return a;
}

const switchPortMapT *switchPortMapOr(const switchPortMapT *a, const switchPortMapT *b, switchPortMapT *out)
{
    for (uint32_t i = 0; i < SWITCH_PORT_MAP_WORDS; ++i)
        out->word[i] = a->word[i] | b->word[i];
    return a;
}

void switchPortMapMerge(const switchPortMapT *source, switchPortMapT *destination)
{
    for (uint32_t i = 0; i < SWITCH_PORT_MAP_WORDS; ++i)
        destination->word[i] |= source->word[i];
}

void switchPortMapNot(const switchPortMapT *map, switchPortMapT *out)
{
    for (uint32_t i = 0; i < SWITCH_PORT_MAP_WORDS; ++i)
        out->word[i] = ~map->word[i];
}

void switchPortMapSubtract(const switchPortMapT *remove, switchPortMapT *from)
{
    for (uint32_t i = 0; i < SWITCH_PORT_MAP_WORDS; ++i)
        from->word[i] &= ~remove->word[i];
}

uint32_t switchPortMapEqual(const switchPortMapT *a, const switchPortMapT *b)
{
    for (uint32_t i = 0; i < SWITCH_PORT_MAP_WORDS; ++i) {
        if (a->word[i] != b->word[i])
            return 0;
    }
    return 1;
}

uint32_t switchPortMapIsEmpty(const switchPortMapT *map)
{
    return switchPortMapEqual(map, &switchPortMapEmpty_g);
}

uint32_t switchPortMapIntersects(const switchPortMapT *a, const switchPortMapT *b)
{
    for (uint32_t i = 0; i < SWITCH_PORT_MAP_WORDS; ++i) {
        if ((a->word[i] & b->word[i]) != 0)
            return 1;
    }
    return 0;
}

void switchPortMapAddPort(switchPortMapT *map, absPortNumT port)
{
    const switchPortT *record = switchPortGet(port);
    if (record != nullptr)
        switchPortMapMerge(&record->ownMap, map);
}

void switchPortMapRemovePort(switchPortMapT *map, absPortNumT port)
{
    const switchPortT *record = switchPortGet(port);
    if (record != nullptr)
        switchPortMapSubtract(&record->ownMap, map);
}

uint32_t switchPortMapIsMember(const switchPortMapT *map, absPortNumT port)
{
    const switchPortT *record = switchPortGet(port);
    if (record == nullptr || record->switchInstPt == nullptr)
        return 0;
    const switchPortMapT *own = &record->ownMap;
    if (record->switchInstPt->boardType == BOARD_TYPE_DOUBLE_PAIR) {
        for (uint32_t i = 0; i < SWITCH_PORT_MAP_WORDS; ++i) {
            if ((map->word[i] & own->word[i]) != own->word[i])
                return 0;
        }
        return 1;
    }
    return pairShares_f(map, own, record->instIndex) || pairShares_f(map, own, SPARE_PAIR) ? 1 : 0;
}

uint32_t switchPortMapGetNextPort(const switchPortMapT *map, absPortNumT *cursor)
{
    absPortNumT port = 0;
    absPortNumT walk = *cursor;
    while (switchPortGetNext(SWITCH_SCOPE_ALL, &walk, &port) != 0) {
        if (switchPortMapIsMember(map, port) != 0) {
            *cursor = port;
            return 0;
        }
    }
    return 1;
}

void switchPortMapAllGet(switchPortMapT *map)
{
    switchPortMapClear(map);
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_ALL, &cursor, &port) != 0)
        switchPortMapAddPort(map, port);
}

uint32_t switchPortMapCountPorts(const switchPortMapT *map)
{
    uint32_t count = 0;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0)
        count += switchPortMapIsMember(map, port);
    return count;
}

void switchPortMapToMibPortList(const switchPortMapT *map, uint8_t *buffer, uint32_t size, uint32_t *length)
{
    uint32_t bits = 0;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    const uint32_t limit = size < MIB_PORTLIST_MAX ? size : MIB_PORTLIST_MAX;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        const uint32_t n = port & 0xFF;
        if (n / 8 >= limit)
            break;
        // Octets up to and including this port's: numbers without a port are 0 bits.
        for (; bits <= n; ++bits) {
            if (bits % 8 == 0)
                buffer[bits / 8] = 0;
        }
        if (switchPortMapIsMember(map, port) != 0)
            buffer[n / 8] |= static_cast<uint8_t>(0x80 >> (n % 8));
    }
    *length = (bits + 7) / 8;
}

uint32_t switchPortMapInstanceHasPorts(uint32_t index, const switchPortMapT *map)
{
    if (index >= SWITCH_INST_MAX)
        return 0;
    return (map->word[PAIR_WORDS * index] | map->word[PAIR_WORDS * index + 1]) != 0 ? 1 : 0;
}

uint32_t switchPortMapInstanceMask(uint32_t index, const switchPortMapT *map, const uint32_t *mask, uint32_t *out)
{
    if (index >= SWITCH_INST_MAX)
        return 0;
    bool any = false;
    for (uint32_t w = 0; w < PAIR_WORDS; ++w) {
        const uint32_t word = map->word[PAIR_WORDS * index + w];
        if (word == 0)
            continue;
        out[w] = word & mask[w];
        any = any || out[w] != 0;
    }
    if (!any)
        return 0;
    for (uint32_t pair = 0; pair <= SPARE_PAIR; ++pair) {
        if (pair != index && (map->word[PAIR_WORDS * pair] | map->word[PAIR_WORDS * pair + 1]) != 0)
            return 1;
    }
    return 2;
}

void switchPortMapInstanceAnd(uint32_t index, const switchPortMapT *map, const switchPortMapT *mask, uint32_t *out)
{
    if (index >= SWITCH_INST_MAX)
        return;
    out[0] = map->word[PAIR_WORDS * index] & mask->word[PAIR_WORDS * index];
    out[1] = map->word[PAIR_WORDS * index + 1] & mask->word[PAIR_WORDS * index + 1];
}

uint32_t switchPortMapCountDisabled(const switchPortMapT *map)
{
    uint32_t count = 0;
    absPortNumT cursor = SWITCH_PORT_START;
    while (switchPortMapGetNextPort(map, &cursor) == 0)
        count += switchPortIsEnabled(cursor) == 0 ? 1 : 0;
    return count;
}

void switchPortMapCountFailed(const switchPortMapT *map, uint32_t *total, uint32_t *failed)
{
    *total = 0;
    *failed = 0;
    absPortNumT cursor = SWITCH_PORT_START;
    while (switchPortMapGetNextPort(map, &cursor) == 0) {
        ++*total;
        *failed += switchPortIsEnabled(cursor) == 0 || switchPortIsLinkUp(cursor) == 0 ? 1 : 0;
    }
}

uint32_t switchPortMapCountVlanDisabled(const switchPortMapT *map, uint32_t vid)
{
    const switchPortMapT *disabled = switchVlanDisabledMapGet(vid);
    if (disabled == nullptr)
        return 0;
    uint32_t count = 0;
    absPortNumT cursor = SWITCH_PORT_START;
    while (switchPortMapGetNextPort(map, &cursor) == 0)
        count += switchPortMapIsMember(disabled, cursor) == 0 ? 1 : 0;
    return count;
}

void switchPortMapArpFlush(const switchPortMapT *map)
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        if (switchPortMapIsMember(map, port) != 0)
            switchNeighbours_g.arpFlush(port, 1);
    }
}

void switchInstMaskValidPorts(uint32_t index, uint32_t *pair)
{
    const switchInstanceT *instance = switchInstAnyGet(index);
    if (instance == nullptr)
        return;
    for (uint32_t n = 0; n < SWITCH_DEV_PORT_MAX; ++n) {
        const bool valid = n < instance->portCount && instance->dev->ports[n] != nullptr &&
                           switchPortIsValid(instance->absPort[n]) != 0;
        if (valid)
            continue;
        if (n >= 32)
            pair[0] &= ~(1U << (n - 32));
        else
            pair[1] &= ~(1U << n);
    }
}

uint32_t switchPrintPortMap(const switchPortMapT *map, uint32_t handle)
{
    if (map == nullptr)
        return 0;
    char text[SWITCH_PORT_STRING_LIMIT + 64];
    switchMakePortString(map, text, sizeof(text));
    return utlPrint(handle, "%s", text);
}
