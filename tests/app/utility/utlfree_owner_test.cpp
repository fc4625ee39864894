#include <cstdio>
#include <string>
#include <vector>

#include "utlfree_fixture.h"
#include "utlprint.h"

namespace {

using UtlFreeOwner = UtlFreeTest;
using UtlFreeWatch = UtlFreeTest;

struct Alarm {
    uint32_t identifier;
    utlFreeListT *list;
    uintptr_t argument;
};
std::vector<Alarm> alarms_f;

void AlarmRecord(uint32_t identifier, utlFreeListT *list, uintptr_t argument)
{
    alarms_f.push_back({identifier, list, argument});
}

uint32_t valueNow_f = 0;
uint32_t ValueGet(uintptr_t argument)
{
    return argument == 0 ? valueNow_f : 0xFFFFFFFF;
}

}  // namespace

TEST_F(UtlFreeOwner, RegisterAndUnregisterResults)
{
    struct Case {
        uint32_t moduleId, result;
    };
    for (const Case &c : {Case{0, 7}, Case{152, 7}, Case{151, 0}, Case{151, 3}, Case{1, 0}}) {
        SCOPED_TRACE(c.moduleId);
        EXPECT_EQ(utlFreeOwnerRegister(c.moduleId), c.result);
    }
    EXPECT_EQ(utlFreeOwnerUnregister(0), 7u);
    EXPECT_EQ(utlFreeOwnerUnregister(2), 2u);
    EXPECT_EQ(utlFreeOwnerUnregister(151), 0u);
    EXPECT_EQ(utlFreeOwnerUnregister(151), 2u);
    EXPECT_EQ(utlFreeOwnerRegister(151), 0u);
}

TEST_F(UtlFreeOwner, StandingOwnersAreBgpAndIp)
{
    utlFreeOwnersInit();
    EXPECT_EQ(utlFreeOwnerRegister(103), 3u);
    EXPECT_EQ(utlFreeOwnerRegister(5), 3u);
}

TEST_F(UtlFreeOwner, AttachAndDetachResults)
{
    utlFreeListT &list = list_;
    utlFreeListCreate(&list, 16);
    utlFreeListT uncreated{};
    for (uint32_t moduleId = 1; moduleId <= 5; ++moduleId)
        ASSERT_EQ(utlFreeOwnerRegister(moduleId), 0u);

    EXPECT_EQ(utlFreeListOwnerAttach(0, &list), 7u);
    EXPECT_EQ(utlFreeListOwnerAttach(9, &list), 2u);
    EXPECT_EQ(utlFreeListOwnerAttach(1, &uncreated), 9u);
    for (uint32_t moduleId = 1; moduleId <= 4; ++moduleId)
        EXPECT_EQ(utlFreeListOwnerAttach(moduleId, &list), 0u);
    EXPECT_EQ(list.owners, 0x04030201u);
    EXPECT_EQ(utlFreeListOwnerAttach(2, &list), 4u);  // the same owner twice
    EXPECT_EQ(utlFreeListOwnerAttach(5, &list), 9u);  // a fifth owner

    EXPECT_EQ(utlFreeListOwnerDetach(2, &list), 0u);
    EXPECT_EQ(list.owners, 0x04030001u);
    EXPECT_EQ(utlFreeListOwnerDetach(2, &list), 9u);
    EXPECT_EQ(utlFreeListOwnerAttach(5, &list), 0u);  // into the freed slot
    EXPECT_EQ(list.owners, 0x04030501u);

    // Unregistering an owner clears its byte in its lists.
    EXPECT_EQ(utlFreeOwnerUnregister(3), 0u);
    EXPECT_EQ(list.owners, 0x04000501u);
}

TEST_F(UtlFreeOwner, BlocksAreCountedForTheOwnerAndTheList)
{
    utlFreeListT &list = list_;
    utlFreeListCreate(&list, 40);
    ASSERT_EQ(utlFreeOwnerRegister(20), 0u);
    ASSERT_EQ(utlFreeOwnerRegister(21), 0u);
    ASSERT_EQ(utlFreeListOwnerAttach(20, &list), 0u);
    ASSERT_EQ(utlFreeListOwnerAttach(21, &list), 0u);

    std::vector<void *> units;
    for (int n = 0; n < 52; ++n)
        units.push_back(utlFreeListGet(&list));
    EXPECT_EQ(list.blocksHeld, 2u);  // once per block, whatever the owners

    const std::string text = [] {
        utlFreeOwnerShow(7, 20);
        return utlPrintCaptureTake(7);
    }();
    EXPECT_NE(text.find("module buffer use:      2\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("module percent use:     3%\r\n"), std::string::npos) << text;  // 2 x 100 / 64

    utlFreeListPut(&list, units.back());
    units.pop_back();
    EXPECT_EQ(list.blocksHeld, 1u);
    for (void *unit : units)
        utlFreeListPut(&list, unit);
    EXPECT_EQ(list.blocksHeld, 0u);
    utlFreeOwnerShow(7, 21);
    EXPECT_NE(utlPrintCaptureTake(7).find("module buffer use:      0\r\n"), std::string::npos);
}

TEST_F(UtlFreeOwner, ShowPrintsTheHeaderAndOneRowPerList)
{
    utlFreeListT &small = list_;
    utlFreeListT &large = other_;
    utlFreeListCreate(&small, 38);
    utlFreeListCreate(&large, 1000);
    ASSERT_EQ(utlFreeOwnerRegister(42), 0u);
    ASSERT_EQ(utlFreeListOwnerAttach(42, &small), 0u);
    ASSERT_EQ(utlFreeListOwnerAttach(42, &large), 0u);
    std::vector<void *> units;
    for (int n = 0; n < 3; ++n)
        units.push_back(utlFreeListGet(&small));

    utlFreeOwnerShowAll(3);  // only module 42 is registered
    char rows[2][80];
    std::snprintf(rows[0], sizeof rows[0], "     %08x        40            3            1\r\n",
                  static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&small)));
    std::snprintf(rows[1], sizeof rows[1], "     %08x      1000            0            0\r\n",
                  static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&large)));
    const std::string dashes = "-------------------------------------------------\r\n";
    EXPECT_EQ(utlPrintCaptureTake(3), std::string("Module Freelist Stats: moduleId = 42\r\n"
                                                  "module buffer use:      1\r\n"
                                                  "module percent use:     1%\r\n"
                                                  "         list  unitSize     freeUsed  buffersUsed\r\n") +
                                          dashes + rows[0] + rows[1] + dashes);

    utlFreeOwnerShow(3, 43);  // not registered: nothing
    EXPECT_EQ(utlPrintCaptureTake(3), "");
    for (void *unit : units)
        utlFreeListPut(&small, unit);
}

TEST_F(UtlFreeWatch, AddResultsAndSettings)
{
    ASSERT_EQ(utlFreeOwnerRegister(30), 0u);
    const utlFreeWatchSettingsT alarmOnly{10, nullptr, AlarmRecord};
    const utlFreeWatchSettingsT bare{10, nullptr, nullptr};
    uint32_t id = 99;
    EXPECT_EQ(utlFreeWatchAdd(31, 1, &alarmOnly, &id), 2u);
    EXPECT_EQ(utlFreeWatchAdd(0, 1, &alarmOnly, &id), 7u);
    EXPECT_EQ(utlFreeWatchAdd(30, 8, &alarmOnly, &id), 6u);
    EXPECT_EQ(utlFreeWatchAdd(30, 5, &alarmOnly, &id), 8u);  // no value routine
    EXPECT_EQ(utlFreeWatchAdd(30, 6, &bare, &id), 8u);       // no alarm routine
    EXPECT_EQ(id, 99u);

    // Identifiers count from 0; types 0 to 4 and 7 need no routine.
    for (uint32_t type : {0u, 1u, 2u, 3u, 4u, 7u}) {
        uint32_t next = 0;
        EXPECT_EQ(utlFreeWatchAdd(30, type, &bare, &next), 0u);
        EXPECT_EQ(next, type == 7 ? 5u : type);
    }
    EXPECT_EQ(utlFreeWatchAdd(30, 6, &alarmOnly, &id), 0u);
    EXPECT_EQ(id, 6u);

    uint32_t value = 0;
    EXPECT_EQ(utlFreeWatchActiveGet(6, 30, &value), 0u);
    EXPECT_EQ(value, 1u);
    EXPECT_EQ(utlFreeWatchWordGet(6, 30, &value), 0u);
    EXPECT_EQ(value, 1u);
    EXPECT_EQ(utlFreeWatchThresholdSet(6, 30, 77), 0u);
    EXPECT_EQ(utlFreeWatchThresholdGet(6, 30, &value), 0u);
    EXPECT_EQ(value, 77u);
    EXPECT_EQ(utlFreeWatchActiveSet(6, 30, 0), 0u);
    EXPECT_EQ(utlFreeWatchActiveGet(6, 30, &value), 0u);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(utlFreeWatchWordSet(6, 30, 3), 0u);

    EXPECT_EQ(utlFreeWatchThresholdGet(42, 30, &value), 5u);
    EXPECT_EQ(utlFreeWatchRemove(30, 6), 0u);
    EXPECT_EQ(utlFreeWatchRemove(30, 6), 5u);
    EXPECT_EQ(utlFreeWatchActiveSet(6, 30, 1), 5u);
    EXPECT_EQ(utlFreeWatchRemove(31, 1), 2u);
}

TEST_F(UtlFreeWatch, PoolEmptyWatchFiresOnlyWhenTheListTakesTheLastBuffer)
{
    alarms_f.clear();
    utlFreeListT &list = list_;
    utlFreeListCreate(&list, 2000);  // one unit a block
    ASSERT_EQ(utlFreeOwnerRegister(40), 0u);
    ASSERT_EQ(utlFreeListOwnerAttach(40, &list), 0u);
    const utlFreeWatchSettingsT settings{0, nullptr, AlarmRecord};
    uint32_t id = 0;
    ASSERT_EQ(utlFreeWatchAdd(40, 6, &settings, &id), 0u);

    void *early = utlFreeListGet(&list);  // buffers left: no alarm
    EXPECT_TRUE(alarms_f.empty());

    std::vector<void *> held;
    while (monoAppBufferFreeCountGet() > 1)
        held.push_back(monoAppBufferGet());
    void *last = utlFreeListGet(&list);  // takes the last pool buffer
    ASSERT_EQ(alarms_f.size(), 1u);
    EXPECT_EQ(alarms_f[0].identifier, id);
    EXPECT_EQ(alarms_f[0].list, &list);
    EXPECT_EQ(alarms_f[0].argument, 0u);

    utlFreeListPut(&list, last);  // the pool has a buffer again
    EXPECT_EQ(alarms_f.size(), 1u);
    for (void *buffer : held)
        monoAppBufferFree(buffer);
    utlFreeListPut(&list, early);
    EXPECT_EQ(alarms_f.size(), 1u);
}

TEST_F(UtlFreeWatch, ThresholdTypesFireOnBlockChangesOfActiveWatches)
{
    alarms_f.clear();
    utlFreeListT &list = list_;
    utlFreeListCreate(&list, 2000);
    ASSERT_EQ(utlFreeOwnerRegister(50), 0u);
    ASSERT_EQ(utlFreeListOwnerAttach(50, &list), 0u);
    uint32_t buffersId = 0;
    uint32_t valueId = 0;
    uint32_t lowId = 0;
    const utlFreeWatchSettingsT buffers{2, nullptr, AlarmRecord};
    const utlFreeWatchSettingsT value{5, ValueGet, AlarmRecord};
    const utlFreeWatchSettingsT low{100, nullptr, AlarmRecord};  // pool use <= 100%: always
    ASSERT_EQ(utlFreeWatchAdd(50, 1, &buffers, &buffersId), 0u);
    ASSERT_EQ(utlFreeWatchAdd(50, 5, &value, &valueId), 0u);
    ASSERT_EQ(utlFreeWatchAdd(50, 7, &low, &lowId), 0u);
    ASSERT_EQ(utlFreeWatchActiveSet(lowId, 50, 0), 0u);

    valueNow_f = 4;
    void *first = utlFreeListGet(&list);  // 1 buffer held, value 4: none fire
    EXPECT_TRUE(alarms_f.empty());
    valueNow_f = 5;
    void *second = utlFreeListGet(&list);  // 2 held, value 5: both fire
    ASSERT_EQ(alarms_f.size(), 2u);
    EXPECT_EQ(alarms_f[0].identifier, buffersId);
    EXPECT_EQ(alarms_f[1].identifier, valueId);

    alarms_f.clear();
    valueNow_f = 0;
    ASSERT_EQ(utlFreeWatchActiveSet(lowId, 50, 1), 0u);
    utlFreeListPut(&list, second);  // 1 held: only the low-use watch
    ASSERT_EQ(alarms_f.size(), 1u);
    EXPECT_EQ(alarms_f[0].identifier, lowId);
    utlFreeListPut(&list, first);
}
