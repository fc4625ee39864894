// A port's counters by number, as the management modules ask for them:
// the two banks of twelve counters the port record keeps and sums of its
// interface entry's counters.
#include "if_table.h"
#include "swiportlink.h"

namespace {

constexpr uint32_t BANK = 12;
constexpr uint32_t LAST_COUNTER_ID = 17;
constexpr uint32_t IF_ID_INDEX = 1;
constexpr uint32_t IF_ID_BOARD_INSTANCE = 2;
constexpr uint32_t IF_ID_BOARD_NUMBER = 3;
constexpr uint32_t IF_ID_DUPLEX = 4;
constexpr uint32_t IF_ID_COUNTERS = 20101;
constexpr uint32_t IF_ID_ELEVENTH = 20113;
constexpr uint32_t IF_ID_TWELFTH = 20116;
constexpr uint32_t DUPLEX_FULL = 2;
constexpr uint32_t LINK_DOWN_ANSWER = 3;

// Counter n (from 1) of the first or second bank.
uint32_t first_f(const switchPortT *port, uint32_t n)
{
    return port->counters[n - 1];
}
uint32_t second_f(const switchPortT *port, uint32_t n)
{
    return port->counters[BANK + n - 1];
}

}  // namespace

uint32_t switchPortCounterGet(absPortNumT port, uint32_t id, uint32_t *value)
{
    const switchPortT *record = switchPortGet(port);
    if (record == nullptr || value == nullptr || id == 0 || id > LAST_COUNTER_ID)
        return 0;
    const ifRecordT *entry = record->ifEntry;
    if ((id >= 2 && id <= 5) && entry == nullptr)
        return 0;
    switch (id) {
    case 1:
        *value = second_f(record, 1);
        break;
    case 2:
        *value = entry->ifInOctets + entry->ifOutOctets;
        break;
    case 3:
        *value = entry->ifInUcastPkts + entry->ifInNUcastPkts + entry->ifOutUcastPkts + entry->ifOutNUcastPkts +
                 entry->ifInErrors;
        break;
    case 4:
        *value = entry->ifInMulticastPkts + entry->ifInBroadcastPkts;
        break;
    case 5:
        *value = entry->ifOutMulticastPkts + entry->ifOutBroadcastPkts;
        break;
    case 6:
        *value = first_f(record, 1) + first_f(record, 2);
        break;
    case 11:
        *value = first_f(record, 3) + first_f(record, 4);
        break;
    default:
        // 7 to 10: second-bank 2 to 5; 12 to 17: second-bank 7 to 12.
        *value = second_f(record, id - 5);
        break;
    }
    return 1;
}

uint32_t switchPortIfCounterGet(absPortNumT port, uint32_t *value, uint32_t id)
{
    const switchPortT *record = switchPortGet(port);
    if (record == nullptr || value == nullptr || record->ifEntry == nullptr)
        return 0;
    if (id == IF_ID_INDEX || id == IF_ID_COUNTERS) {
        *value = record->ifEntry->ifIndex;
    } else if (id == IF_ID_BOARD_INSTANCE || id == IF_ID_BOARD_NUMBER) {
        // A switch port belongs to no board interface here.
        *value = 0;
    } else if (id == IF_ID_DUPLEX) {
        *value = switchPortIsLinkUp(port) == 0 ? LINK_DOWN_ANSWER
                                                : (switchPortGetDuplex(port) == DUPLEX_FULL ? 1 : 2);
    } else if (id > IF_ID_COUNTERS && id <= IF_ID_COUNTERS + 10) {
        *value = first_f(record, id - IF_ID_COUNTERS);
    } else if (id == IF_ID_ELEVENTH) {
        *value = first_f(record, 11);
    } else if (id == IF_ID_TWELFTH) {
        *value = first_f(record, 12);
    } else {
        return 0;
    }
    return 1;
}
