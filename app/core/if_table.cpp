// The interface table's records: the tables, the placeholder, creating and
// destroying records and the look-ups by ifIndex.
#include <cstring>

#include "if_table.h"
#include "if_table_int.h"
#include "mib_ii.h"
#include "mono.h"
#include "sys.h"

ifRecordT *ifTable[IF_INDEX_MAX + 1];
uint32_t ifNumber = 0;
ifRecordT *ifPortTable[IF_PORT_TABLE_SIZE];
ifDynamicTrapT ifDynamicTrap_g{IF_DISABLED, IF_TRAP_LIMIT_DEFAULT, 0};

ifRecordT ifPlaceholder_g{};
utlFreeListT ifRecordFreeList_g{};
utlFreeListT ifStackFreeList_g{};

namespace {

// The length of the 0.0 ifSpecific of a new record.
constexpr uint32_t SPECIFIC_DEFAULT_LENGTH = 2;

constexpr ifMauT MAU_DEFAULT{
    .present = 0,
    .index = 1,
    .type = 0,
    .status = 3,
    .mediaAvailable = 4,
    .mediaAvailableStateExits = 0,
    .jabberState = 2,
    .jabberingStateEnters = 0,
    .falseCarriers = 0,
    .typeList = 5,
    .defaultType = 0,
    .autoNegSupported = 1,
    .jackIndex = 1,
    .jackType = 0,
    .owner = {1, 2, 0},
    .autoNegAdminStatus = 2,
    .autoNegRemoteSignaling = 2,
    .autoNegCapability = 1,
    .autoNegCapAdvertised = 0,
    .autoNegCapReceived = 0,
    .autoNegRestart = 0,
    .autoNegCapabilityBits = 1,
};

// The stack entries are ordered by (higher, lower) in both lists.
uint32_t stackOrder_f(uintptr_t key, uintptr_t item)
{
    const auto *a = reinterpret_cast<const ifStackEntryT *>(key);
    const auto *b = reinterpret_cast<const ifStackEntryT *>(item);
    if (a->higher != b->higher)
        return a->higher > b->higher ? UTL_LIST_ORDER_AFTER : UTL_LIST_ORDER_BEFORE;
    if (a->lower != b->lower)
        return a->lower > b->lower ? UTL_LIST_ORDER_AFTER : UTL_LIST_ORDER_BEFORE;
    return UTL_LIST_ORDER_EQUAL;
}

// A record can be taken when its free list holds one, or when the buffer
// pool can give a block without dropping to its lowest fill level.
bool recordAvailable_f()
{
    if (utlFreeListFreeCountGet(&ifRecordFreeList_g) != 0)
        return true;
    return monoAppBufferFreeCountGet() > monoAppBufferLevel3Get();
}

bool listValid_f(utlListT list)
{
    return list != nullptr && utlListStateGet(list) != UTL_LIST_STATE_INVALID;
}

}  // namespace

void ifRecordInit(ifRecordT *record, uint32_t ifIndex)
{
    std::memset(record, 0, sizeof *record);
    record->ifIndex = ifIndex;
    record->ifType = IF_TYPE_OTHER;
    record->ifAdminStatus = IF_STATUS_DOWN;
    record->ifOperStatus = IF_STATUS_DOWN;
    record->ifLastChange = sysUptimeTicksGet();
    record->ifSpecificLength = SPECIFIC_DEFAULT_LENGTH;
    record->ifLinkUpDownTrapEnable = IF_DISABLED;
    record->trapLimit = IF_TRAP_LIMIT_DEFAULT;
    record->ifPromiscuousMode = IF_DISABLED;
    record->ifConnectorPresent = IF_DISABLED;
    record->higherLayers = utlListCreate(UTL_LIST_SORTED, nullptr, stackOrder_f);
    record->lowerLayers = utlListCreate(UTL_LIST_SORTED, nullptr, stackOrder_f);
    record->mau = MAU_DEFAULT;
}

void ifTableInit()
{
    // A second start gives back what the first one built.
    if (ifRecordFreeList_g.magic == UTL_FREE_MAGIC) {
        for (uint32_t ifIndex = 1; ifIndex <= IF_INDEX_MAX; ++ifIndex) {
            if (ifTable[ifIndex] != nullptr)
                ifDestroy(ifTable[ifIndex]);
        }
    }
    if (listValid_f(ifPlaceholder_g.higherLayers))
        ifStackListsDestroy(&ifPlaceholder_g);
    std::memset(ifTable, 0, sizeof ifTable);
    std::memset(ifPortTable, 0, sizeof ifPortTable);
    ifNumber = 0;
    mibIfRcvAddressTableInit();
    if (ifRecordFreeList_g.magic != UTL_FREE_MAGIC) {
        utlFreeListCreate(&ifRecordFreeList_g, sizeof(ifRecordT));
        utlFreeListCreate(&ifStackFreeList_g, sizeof(ifStackEntryT));
    }
    ifRecordInit(&ifPlaceholder_g, 0);
    ifTable[0] = &ifPlaceholder_g;
    ifPortTable[0] = &ifPlaceholder_g;
    ifDynamicTrap_g = {IF_DISABLED, IF_TRAP_LIMIT_DEFAULT, 0};
    ifStatsTimerStart();
}

uint32_t ifIndexFreeGet()
{
    if (ifNumber >= IF_INDEX_MAX)
        return 0;
    for (uint32_t ifIndex = 1; ifIndex <= IF_INDEX_MAX; ++ifIndex) {
        if (ifTable[ifIndex] == nullptr)
            return ifIndex;
    }
    return 0;
}

ifRecordT *ifCreate()
{
    const uint32_t ifIndex = ifIndexFreeGet();
    if (ifIndex == 0 || !recordAvailable_f())
        return &ifPlaceholder_g;
    auto *record = static_cast<ifRecordT *>(utlFreeListGet(&ifRecordFreeList_g));
    if (record == nullptr)
        return &ifPlaceholder_g;
    ifRecordInit(record, ifIndex);
    ifTable[ifIndex] = record;
    ++ifNumber;
    return record;
}

void ifDestroy(ifRecordT *record)
{
    if (record == nullptr || record->ifIndex == 0 || record->ifIndex > IF_INDEX_MAX ||
        ifTable[record->ifIndex] != record) {
        return;
    }
    ifStackListsDestroy(record);
    // No port slot may keep pointing at a freed record.
    for (ifRecordT *&slot : ifPortTable) {
        if (slot == record)
            slot = nullptr;
    }
    ifTable[record->ifIndex] = nullptr;
    --ifNumber;
    utlFreeListPut(&ifRecordFreeList_g, record);
}

ifRecordT *ifRecordGet(uint32_t ifIndex)
{
    if (ifIndex == 0 || ifIndex > IF_INDEX_MAX)
        return nullptr;
    return ifTable[ifIndex];
}

uint32_t ifTypeGet(uint32_t ifIndex)
{
    const ifRecordT *record = ifRecordGet(ifIndex);
    return record == nullptr ? 0 : record->ifType;
}

uint32_t ifOperStatusGet(uint32_t ifIndex)
{
    const ifRecordT *record = ifRecordGet(ifIndex);
    return record == nullptr ? 0 : record->ifOperStatus;
}

const char *ifOperStatusName(uint32_t status)
{
    static constexpr const char *NAMES[] = {"",        "Up",      "Down",       "Testing",
                                            "Unknown", "Dormant", "Swapped out"};
    return status < sizeof NAMES / sizeof NAMES[0] ? NAMES[status] : "";
}

uint32_t ifSpeedGet(uint32_t ifIndex)
{
    const ifRecordT *record = ifRecordGet(ifIndex);
    return record == nullptr ? 0 : record->ifSpeed;
}

uint32_t ifHighSpeedOf(const ifRecordT *record)
{
    return record->ifHighSpeed != 0 ? record->ifHighSpeed : record->ifSpeed / IF_BITS_PER_MBIT;
}

uint64_t ifLineRateOf(const ifRecordT *record)
{
    return record->ifHighSpeed != 0 ? uint64_t{record->ifHighSpeed} * IF_BITS_PER_MBIT : record->ifSpeed;
}

void ifSpeedSet(ifRecordT *record, uint64_t bitsPerSecond)
{
    const bool beyond = bitsPerSecond > UINT32_MAX;
    record->ifSpeed = beyond ? UINT32_MAX : static_cast<uint32_t>(bitsPerSecond);
    record->ifHighSpeed = beyond ? static_cast<uint32_t>(bitsPerSecond / IF_BITS_PER_MBIT) : 0;
}

BOOL ifMtuGet(uint32_t ifIndex, uint32_t *mtu)
{
    const ifRecordT *record = ifRecordGet(ifIndex);
    *mtu = record == nullptr ? 0 : record->ifMtu;
    return record == nullptr ? FALSE : TRUE;
}

uint32_t ifEthernetNextGet(uint32_t ifIndex)
{
    if (ifIndex >= IF_INDEX_MAX)
        return 0;
    for (uint32_t next = ifIndex + 1; next <= IF_INDEX_MAX; ++next) {
        const uint32_t type = ifTypeGet(next);
        if (type == IF_TYPE_ETHERNET_CSMACD || type == IF_TYPE_ISO88023)
            return next;
    }
    return 0;
}
