// The unit-information client's component and board operations against the
// service in the test process, or against a test server where a check needs
// an answer the service never gives. Each scenario runs in a child process
// of its own, since a process creates each service once.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "../server/svr_child_fixture.h"
#include "svr_context.h"
#include "svr_interface.h"
#include "test_unit.h"
#include "uis_interface.h"
#include "uis_server.h"
#include "uis_stand_in.h"
#include "utl_memory.h"
#include "utl_wire.h"

namespace {

using recordT = std::vector<uint8_t>;

// Runs the scenario in a child and expects it to pass there.
// A component record as the service takes it: word 0 the length, word 3 the
// type, the name from byte 28, and a marker word at byte 80.
recordT Component(uint32_t type, uint32_t length, const std::string &name, uint32_t marker)
{
    recordT record(length, 0);
    UtlWirePutU32(record.data(), length);
    UtlWirePutU32(record.data() + 12, type);
    std::memcpy(record.data() + 28, name.data(), name.size());
    UtlWirePutU32(record.data() + 80, marker);
    return record;
}

void Add(uint32_t type, uint32_t index, const recordT &record)
{
    ASSERT_EQ(UisOp34(type, index, record.data(), static_cast<uint32_t>(record.size())),
              UIS_STATUS_SUCCESS);
}

void ServiceStart()
{
    ASSERT_TRUE(TestFrameworkStart());
    ASSERT_EQ(UisServerCreate(), SVR_STATUS_SUCCESS);
    ASSERT_EQ(SvrStartThreads(), SVR_STATUS_SUCCESS);
    ASSERT_EQ(SvrNonFrameworkThreadRegister(0, 64, 10, nullptr), SVR_STATUS_SUCCESS);
    ASSERT_TRUE(UisInterfaceInitialise());
}

struct visitT {
    uint32_t type;
    uint32_t index;
    uint32_t marker;
};

void WalkScenario()
{
    // Before the interface is bound the walk ends at once.
    uisComptCursorT cursor{};
    uint8_t *record = nullptr;
    EXPECT_FALSE(UisComptNext(&cursor, &record));
    EXPECT_EQ(record, nullptr);

    ServiceStart();
    if (::testing::Test::HasFailure())
        return;
    // Added out of order; the walk gives them by type, then by index.
    Add(14, 0, Component(14, 96, "LED_LIDX_STATUS", 1400));
    Add(11, 0, Component(11, 84, "I2CDEV_LIDX_A", 1100));
    Add(11, 1, Component(11, 88, "I2CDEV_LIDX_B", 1101));
    Add(3, 0, Component(3, 156, "FLASH_LIDX_MAIN", 300));
    Add(11, 2, Component(11, 84, "I2CDEV_LIDX_C", 1102));
    Add(22, 0, Component(22, 904, "ETHPORT_LIDX_0", 2200));

    std::vector<visitT> visits;
    while (UisComptNext(&cursor, &record)) {
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(UtlWireGetU32(record), cursor.length);  // the whole record was read
        visits.push_back({cursor.type, cursor.index, UtlWireGetU32(record + 80)});
    }
    EXPECT_EQ(record, nullptr);
    const std::vector<visitT> expected = {{3, 0, 300},    {11, 0, 1100}, {11, 1, 1101},
                                          {11, 2, 1102}, {14, 0, 1400}, {22, 0, 2200}};
    ASSERT_EQ(visits.size(), expected.size());
    for (size_t at = 0; at < expected.size(); ++at) {
        EXPECT_EQ(visits[at].type, expected[at].type) << at;
        EXPECT_EQ(visits[at].index, expected[at].index) << at;
        EXPECT_EQ(visits[at].marker, expected[at].marker) << at;
    }
    // A walk left early: the caller frees the record it holds.
    ASSERT_TRUE(UisComptNext(&cursor, &record));
    UtlFree(record);

    // The type steps the walk is made of.
    uint32_t index = 7;
    EXPECT_EQ(UisInfoLengthGet(12, UIS_INSTANCE_NONE, &index), UIS_STATUS_NOT_FOUND);
    EXPECT_EQ(index, UIS_INSTANCE_NONE);
    EXPECT_EQ(UisInfoLengthGet(11, 2, &index), UIS_STATUS_NOT_FOUND);
    EXPECT_EQ(UisComptFirstIndexGet(12, &index), UIS_STATUS_NOT_FOUND);
    EXPECT_EQ(index, UIS_INSTANCE_NONE);
    EXPECT_EQ(UisComptFirstIndexGet(0, &index), UIS_STATUS_OUT_OF_RANGE);
    uint32_t count = 0;
    EXPECT_EQ(UisComptCountGet(11, &count), UIS_STATUS_SUCCESS);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(UisComptCountGet2(14, &count), UIS_STATUS_SUCCESS);
    EXPECT_EQ(count, 1u);
    uint32_t size = 0;
    EXPECT_EQ(UisComptSizeGet(11, 1, &size), UIS_STATUS_SUCCESS);
    EXPECT_EQ(size, 88u);
    EXPECT_TRUE(UisTypeCheck(11));
    EXPECT_FALSE(UisTypeCheck(0));
    EXPECT_TRUE(UisComptIndexValid(11, 2));
    EXPECT_FALSE(UisComptIndexValid(11, 3));

    // UisInfoRead advances the caller's index through the type.
    std::vector<uint32_t> markers;
    recordT buffer(84);
    index = UIS_INSTANCE_NONE;
    while (UisInfoRead(11, &index, buffer.data(), 84) != UIS_STATUS_NOT_FOUND && markers.size() < 5)
        markers.push_back(index);
    EXPECT_EQ(markers, (std::vector<uint32_t>{0, 1, 2}));  // 1 answers "other length"
}

TEST(UisClientWalk, TypesInOrderIndexesIncreasingThenEnd)
{
    EXPECT_EQ(svrchild::runInChild(WalkScenario), 0);
}

void InfoGetScenario()
{
    ServiceStart();
    if (::testing::Test::HasFailure())
        return;
    Add(22, 4, Component(22, 904, "ETHPORT_LIDX_4", 2204));
    struct caseT {
        uint32_t type;
        uint32_t index;
        uint32_t length;
        uisStatusT status;
    };
    // The buffer gets the record's first bytes, zeros after a shorter one.
    for (const caseT &c : {caseT{22, 4, 84, UIS_STATUS_SUCCESS}, caseT{22, 4, 904, UIS_STATUS_SUCCESS},
                           caseT{22, 4, 1000, UIS_STATUS_SUCCESS}, caseT{22, 5, 84, UIS_STATUS_NOT_FOUND},
                           caseT{23, 0, 84, UIS_STATUS_OUT_OF_RANGE}}) {
        recordT buffer(c.length, 0xEE);
        EXPECT_EQ(UisInfoGet(c.type, c.index, buffer.data(), c.length), c.status) << c.length;
        if (c.status != UIS_STATUS_SUCCESS)
            continue;
        EXPECT_EQ(UtlWireGetU32(buffer.data()), 904u) << c.length;
        EXPECT_EQ(UtlWireGetU32(buffer.data() + 80), 2204u) << c.length;
        for (uint32_t at = 904; at < c.length; ++at)
            ASSERT_EQ(buffer[at], 0u) << at;
    }
    EXPECT_EQ(UisInfoGet(22, 4, nullptr, 84), UIS_STATUS_FAILURE);
}

TEST(UisClientWalk, InfoGetCopiesTheLeadingBytesOfARecordOfAnyLength)
{
    EXPECT_EQ(svrchild::runInChild(InfoGetScenario), 0);
}

void IndexedNameScenario()
{
    ServiceStart();
    if (::testing::Test::HasFailure())
        return;
    const std::string longBase(60, 'P');
    const std::string cutName = longBase.substr(0, 49) + ".7";
    Add(10, 0, Component(10, 84, "PCIDEV_LIDX_NIC.3", 0));
    Add(10, 1, Component(10, 84, cutName, 0));

    uint32_t index = 9;
    EXPECT_EQ(UisComptIndexByIndexedName(10, "PCIDEV_LIDX_NIC", 3, &index), UIS_STATUS_SUCCESS);
    EXPECT_EQ(index, 0u);
    // Cut to 49 characters the name is found, and the cut is reported.
    EXPECT_EQ(UisComptIndexByIndexedName(10, longBase.c_str(), 7, &index), UIS_STATUS_NAME_CUT);
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(UisComptIndexByIndexedName(10, longBase.substr(0, 49).c_str(), 7, &index),
              UIS_STATUS_SUCCESS);
    EXPECT_EQ(UisComptIndexByIndexedName(10, "PCIDEV_LIDX_NIC", 4, &index), UIS_STATUS_NOT_FOUND);
    EXPECT_EQ(index, UIS_INSTANCE_NONE);
    EXPECT_EQ(UisComptIndexByIndexedName(10, nullptr, 4, &index), UIS_STATUS_FAILURE);
    EXPECT_EQ(UisComptIndexByIndexedName(10, "X", 4, nullptr), UIS_STATUS_FAILURE);
}

TEST(UisClientWalk, IndexedNameCutToFortyNineCharacters)
{
    EXPECT_EQ(svrchild::runInChild(IndexedNameScenario), 0);
}

// The test command's answers to its names; its output is diagnostic text,
// which this process does not show (the system tests read it on the console).
void TestCommandScenario()
{
    ServiceStart();
    if (::testing::Test::HasFailure())
        return;
    Add(11, 0, Component(11, 84, "I2CDEV_LIDX_A", 0));
    EXPECT_EQ(UisTestRun(nullptr, nullptr, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(UisTestRun(nullptr, "ShowInstAll", nullptr, nullptr, nullptr), -3);
    EXPECT_EQ(UisTestRun(nullptr, "", nullptr, nullptr, nullptr), -3);
    for (const char *name : {"showinstnames", "SHOWINSTCOMMON", "ShowInstIds"})
        EXPECT_EQ(UisTestRun(nullptr, name, nullptr, nullptr, nullptr), 0) << name;
}

TEST(UisClientWalk, TestCommandNames)
{
    EXPECT_EQ(svrchild::runInChild(TestCommandScenario), 0);
}

// ---------------------------------------------------------------- test server

void BoardScenario()
{
    uisStandIn_g.script = {{0, 281}, {0, 280}, {0, 0xFFFFFFFF}, {4, 12}, {3, 12}, {0, 9}, {0, 2}, {0, 3}};
    UisStandInStart({UIS_PRIM_UNIT_NEXT, UIS_PRIM_UNIT_TYPE_GET, UIS_PRIM_UNIT_STATE_GET});
    if (::testing::Test::HasFatalFailure())
        return;
    uint32_t type = 77;
    EXPECT_EQ(UisBoardTypeGet(0, &type), UIS_STATUS_FAILURE);  // not initialised: no request
    EXPECT_EQ(type, 77u);
    ASSERT_TRUE(UisInterfaceInitialise());

    EXPECT_EQ(UisBoardTypeGet(0, &type), UIS_STATUS_SUCCESS);
    EXPECT_EQ(type, 0u);  // 281 is no board type
    EXPECT_EQ(UisBoardTypeGet(0, &type), UIS_STATUS_SUCCESS);
    EXPECT_EQ(type, 280u);
    EXPECT_EQ(UisBoardTypeGet(0, &type), UIS_STATUS_SUCCESS);
    EXPECT_EQ(type, 0u);
    // Board statuses fold at 4; the value is kept only on success.
    type = 77;
    EXPECT_EQ(UisBoardTypeGet(0, &type), UIS_STATUS_FAILURE);
    EXPECT_EQ(type, 77u);
    EXPECT_EQ(UisBoardTypeGet(0, &type), UIS_STATUS_NOT_FOUND);
    EXPECT_EQ(type, 77u);
    uint32_t state = 0;
    EXPECT_EQ(UisBoardStateGet(0, &state), UIS_STATUS_SUCCESS);
    EXPECT_EQ(state, UIS_BOARD_STATE_MAX);  // 9, capped
    EXPECT_TRUE(UisBoardStateIs(0, UIS_BOARD_STATE_ACTIVE));
    uint32_t next = 0;
    EXPECT_EQ(UisBoardNext(UIS_INSTANCE_NONE, &next), UIS_STATUS_SUCCESS);
    EXPECT_EQ(next, 3u);
    EXPECT_EQ(UisBoardTypeGet(0, nullptr), UIS_STATUS_FAILURE);
    EXPECT_EQ(uisStandIn_g.at, uisStandIn_g.script.size());  // the NULL pointer sent nothing
}

TEST(UisClientBoardStandIn, TypeOfTwoEightyOneStoredAsZero)
{
    EXPECT_EQ(svrchild::runInChild(BoardScenario), 0);
}

}  // namespace
