// The switch ports' renumbering in port order.
#include <algorithm>
#include <cstring>

#include "if_table.h"
#include "if_table_int.h"

namespace {

constexpr char PORT_PREFIX[] = "port";
constexpr uint32_t PORT_PREFIX_LENGTH = sizeof PORT_PREFIX - 1;

bool isPort_f(const ifRecordT *record)
{
    return record != nullptr && record->ifNameLength >= PORT_PREFIX_LENGTH &&
        std::strncmp(record->ifName, PORT_PREFIX, PORT_PREFIX_LENGTH) == 0;
}

// The decimal number after the name's first four characters; 0 for a name
// not beginning with "p" (the placeholder among them).
uint32_t portNumber_f(const ifRecordT *record)
{
    if (record->ifNameLength == 0 || record->ifName[0] != 'p')
        return 0;
    uint32_t number = 0;
    const uint32_t length = std::min(record->ifNameLength, IF_TEXT_MAX);
    for (uint32_t i = PORT_PREFIX_LENGTH; i < length; ++i) {
        const char c = record->ifName[i];
        if (c < '0' || c > '9')
            break;
        number = number * 10 + static_cast<uint32_t>(c - '0');
    }
    return number;
}

}  // namespace

void ifPortsSort()
{
    uint32_t end = 1;
    while (end <= IF_INDEX_MAX && end <= ifNumber && isPort_f(ifTable[end]))
        ++end;
    // Insertion sort of slots 2 .. end-1; each record's ifIndex follows its slot.
    for (uint32_t slot = 2; slot < end; ++slot) {
        ifRecordT *record = ifTable[slot];
        const uint32_t number = portNumber_f(record);
        uint32_t place = slot;
        while (portNumber_f(ifTable[place - 1]) > number) {
            ifTable[place] = ifTable[place - 1];
            ifTable[place]->ifIndex = place;
            --place;
        }
        ifTable[place] = record;
        record->ifIndex = place;
    }
    // Stack entries name the ports by index: they follow the new numbers.
    ifStackIndicesRenew();
}
