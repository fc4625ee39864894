// A switch port's row of the dot3 statistics table and of the private table
// of Ethernet interfaces: the index and board columns from the port's
// interface, the counters from the chip layer's MAC counters.
#include "swidot3.h"

#include "if_table.h"
#include "shim_board_info_slot.h"
#include "swmxdot3.h"

namespace {

constexpr uint32_t DOT3_BASE = 20100;

// The dot3StatsEntry columns of the table (12, 14 and 15 are not in it).
bool columnServed_f(uint32_t column)
{
    return (column >= 2 && column <= 11) || column == 13 || column == 16;
}

// A column's counter; the columns the MAC keeps no counter for read 0.
uint32_t counterOf_f(const switchPortDot3T &dot3, uint32_t column)
{
    switch (column) {
    case 3:
        return static_cast<uint32_t>(dot3.fcsErrors);
    case 8:
        return static_cast<uint32_t>(dot3.lateCollisions);
    case 9:
        return static_cast<uint32_t>(dot3.excessiveCollisions);
    case 10:
        return static_cast<uint32_t>(dot3.macTxErrors);
    case 13:
        return static_cast<uint32_t>(dot3.frameTooLongs);
    case 16:
        return static_cast<uint32_t>(dot3.macRxErrors);
    default:
        return 0;
    }
}

}  // namespace

uint32_t switchPortDot3StatGet(absPortNumT port, snmpValueT *value, uint32_t code)
{
    switchPortT *record = switchPortGet(port);
    if (record == nullptr || record->ifEntry == nullptr)
        return 0;
    const uint32_t ifIndex = record->ifEntry->ifIndex;
    value->type = SNMP_TYPE_INTEGER;
    switch (code) {
    case 1:
    case DOT3_BASE + 1:
        value->u.unsigned32 = ifIndex;
        return 1;
    case 2:
        value->u.unsigned32 = static_cast<uint32_t>(boardIfInstanceGet(ifIndex) + 1);
        return 1;
    case 3:
        value->u.unsigned32 = boardIfNumberGet(ifIndex);
        return 1;
    case 4:
        // As for the CPU's Ethernet ports: 3 unknown (no link), 2 half, 1 full.
        value->u.unsigned32 = switchPortIsLinkUp(port) != 0 ? 3 - switchPortGetDuplex(port) : 3;
        return 1;
    default:
        break;
    }
    // Counter32 columns: the low 32 bits of the 64-bit accumulators.
    switchPortDot3T dot3{};
    if (code <= DOT3_BASE || !columnServed_f(code - DOT3_BASE) ||
        swmxPortDot3CountersGet(record->switchInstPt, record, &dot3) != SWITCH_OK)
        return 0;
    value->type = SNMP_TYPE_COUNTER32;
    value->u.unsigned32 = counterOf_f(dot3, code - DOT3_BASE);
    return 1;
}
