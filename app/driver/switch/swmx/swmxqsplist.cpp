// The storm protection records: the list that owns them (one record per
// traffic conditioner, appended at the tail), finding one by conditioner,
// each record's VLAN set and timer settings, and the ports a record's port
// shares its QoS settings with.
#include <cstdlib>

#include "qos.h"
#include "swmxqspint.h"

utlListT swmxQspConfigList_f{};

namespace {

constexpr uint32_t NO_MATCH = 4;
constexpr uint32_t VIDS_PER_WORD = 32;
constexpr uint32_t VID_FIRST = 1;
constexpr uint32_t VID_SET_LAST = SWMX_QSP_VLAN_WORDS * VIDS_PER_WORD;

bool vidInSet_f(uint32_t vid)
{
    return vid >= VID_FIRST && vid <= VID_SET_LAST;
}

uint32_t vidWord_f(uint32_t vid)
{
    return (vid - VID_FIRST) / VIDS_PER_WORD;
}

uint32_t vidBit_f(uint32_t vid)
{
    return uint32_t{1} << ((vid - VID_FIRST) % VIDS_PER_WORD);
}

// A record leaves with its timers stopped, so no expiry reaches freed memory.
void recordFree_f(swmxQspConfigT *record)
{
    utlTimerStop(&record->pollTimer);
    utlTimerStop(&record->disabledPortTimer);
    std::free(record);
}

uint32_t sameRecord_f(uintptr_t key, uintptr_t item)
{
    return key == item ? UTL_LIST_MATCH : NO_MATCH;
}

}  // namespace

// A second start-up (the chip layer initialised again) finds the list made:
// its records go, so the list starts empty either way.
int32_t swmxQspListCreate()
{
    if (utlListStateGet(swmxQspConfigList_f) != UTL_LIST_STATE_INVALID) {
        while (auto *record = reinterpret_cast<swmxQspConfigT *>(utlListRemoveFirst(swmxQspConfigList_f)))
            recordFree_f(record);
        return 0;
    }
    swmxQspConfigList_f = utlListCreate(UTL_LIST_FRONT, swmxQspConfigMatch, nullptr);
    return 0;
}

uint32_t swmxQspConfigMatch(uintptr_t key, uintptr_t record)
{
    const auto *config = reinterpret_cast<const swmxQspConfigT *>(record);
    return config != nullptr && config->trafCondId == key ? UTL_LIST_MATCH : NO_MATCH;
}

swmxQspConfigT *swmxQspConfigFind(uint32_t trafCondId)
{
    swmxQspConfigT *found = nullptr;
    swmxQspEachRecord([&](swmxQspConfigT *record) {
        if (record->trafCondId == trafCondId)
            found = record;
        return found == nullptr;
    });
    return found;
}

swmxQspConfigT *swmxQspConfigCreate(swmxDynT *mxDynPt, uint32_t trafCondId, int32_t trafClassId, absPortNumT port)
{
    auto *record = static_cast<swmxQspConfigT *>(std::calloc(1, sizeof(swmxQspConfigT)));
    if (record == nullptr)
        return nullptr;
    record->trafCondId = trafCondId;
    record->trafClassId = trafClassId;
    record->port = port;
    record->mxDynPt = mxDynPt;
    record->actionState = SWMX_QSP_NO_ACTION;
    switchPortMapClear(&record->leftPortMap);
    switchPortMapClear(&record->releasedPortMap);
    const auto self = reinterpret_cast<uintptr_t>(record);
    utlTimerInit(&record->disabledPortTimer, UTL_TIMER_TICK_100MS, swmxQspDisabledPortTimeout, self);
    utlTimerInit(&record->pollTimer, UTL_TIMER_TICK_100MS, swmxQspStormProtectionPoll, self);
    if (utlListAddTail(swmxQspConfigList_f, self) != 0) {
        std::free(record);
        return nullptr;
    }
    return record;
}

void swmxQspConfigRemove(swmxQspConfigT *record)
{
    if (utlListFindByFunc(swmxQspConfigList_f, reinterpret_cast<uintptr_t>(record), sameRecord_f) != 0)
        utlListRemoveCurrent(swmxQspConfigList_f);
    recordFree_f(record);
}

bool swmxQspVlanIsSet(const swmxQspConfigT *record, uint32_t vid)
{
    return vidInSet_f(vid) && (record->disabledVlans[vidWord_f(vid)] & vidBit_f(vid)) != 0;
}

bool swmxQspVlanAdd(swmxQspConfigT *record, uint32_t vid)
{
    if (!vidInSet_f(vid) || swmxQspVlanIsSet(record, vid))
        return false;
    record->disabledVlans[vidWord_f(vid)] |= vidBit_f(vid);
    ++record->disabledVlanCount;
    return true;
}

bool swmxQspVlanRemove(swmxQspConfigT *record, uint32_t vid)
{
    if (!swmxQspVlanIsSet(record, vid))
        return false;
    record->disabledVlans[vidWord_f(vid)] &= ~vidBit_f(vid);
    --record->disabledVlanCount;
    return true;
}

void swmxQspVlansClear(swmxQspConfigT *record)
{
    record->disabledVlans.fill(0);
    record->disabledVlanCount = 0;
}

void swmxQspRestoreTicksSet(swmxQspConfigT *record, uint32_t ticks)
{
    if (ticks == 0) {
        utlTimerStop(&record->disabledPortTimer);
        record->disabledPortTimer.timeout = 0;
        return;
    }
    utlTimerTimeoutSet(&record->disabledPortTimer, ticks);
}

bool swmxQspRestoreConfigured(const swmxQspConfigT *record)
{
    return record->disabledPortTimer.timeout != 0;
}

int32_t swmxQspSharedPortsGet(absPortNumT port, switchPortMapT *map, uint32_t *shared)
{
    if (const int32_t result = qosPortSharedPortMapGet(port, shared, map); result < 0)
        return result;
    if (*shared == 0) {
        switchPortMapClear(map);
        switchPortMapAddPort(map, port);
    }
    return 0;
}
