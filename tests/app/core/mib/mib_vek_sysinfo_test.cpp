// The system-information scalars and the board slot and interface tables,
// asked through the registry.
#include "hostrec_test.h"

#include "shell_cmd_install.h"
#include "shell_cmd_system.h"
#include "shim_board_info_slot.h"
#include "sys.h"
#include "sysmod.h"
#include "utltimer.h"

namespace {

const mibOidT RESTART = mibJoin(E1_OID, {8, 4, 4, 3, 2, 0});
const mibOidT VENDOR = mibJoin(E1_OID, {8, 4, 4, 3, 5, 0});
const mibOidT HOST_ID = mibJoin(E1_OID, {8, 4, 4, 3, 9, 0});
const mibOidT SLOT_ENTRY = mibJoin(E1_OID, {8, 4, 4, 5, 3, 1});
const mibOidT IF_ENTRY = mibJoin(E1_OID, {8, 4, 4, 5, 4, 1});
const mibOidT SOFTWARE_BRANCHES[] = {
    mibJoin(E1_OID, {8, 4, 4, 4}),
    {1, 3, 6, 1, 4, 1, SYS_ENTERPRISE_E2, 2, 4},
    {1, 3, 6, 1, 4, 1, SYS_ENTERPRISE_E3, 2, 4},
};

std::vector<uint32_t> restarts_f;
void restartRecord(uint32_t kind) { restarts_f.push_back(kind); }

class sysinfoTest : public hostrecTest {
protected:
    void SetUp() override
    {
        hostrecTest::SetUp();
        restarts_f.clear();
        sysinfoRestartFunctionSet(restartRecord);
    }
    void TearDown() override
    {
        sysinfoRestartFunctionSet(nullptr);
        for (uint32_t board = 0; board < BOARD_MAX; ++board)
            boardRecordsFree(board);
        sysHostIdSet(0);
    }

    // Runs the 100 ms tick queue `ticks` times, expiries included.
    static void Ticks(uint32_t ticks)
    {
        for (uint32_t i = 0; i < ticks; ++i) {
            sysTimerFlagsSet(UTL_TIMER_FLAG_TICK_100MS);
            utlTimerProcess();
            for (int pass = 0; pass < 100 && (sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0;
                 ++pass)
                utlTimerProcess();
        }
    }
};

// A committed restart answers first and restarts five ticks later; a value
// other than 0, 1 and 2 is refused.
TEST_F(sysinfoTest, RestartFollowsTheAnswerFiveTicksLater)
{
    snmpVarBindT binding;
    ASSERT_EQ(Get(RESTART, &binding), SNMP_ERR_NONE);
    EXPECT_EQ(binding.value.u.integer, 0);

    binding = mibBinding(RESTART);
    EXPECT_EQ(mibSet(&binding, mibIntegerValue(3)), SNMP_ERR_WRONG_VALUE);
    EXPECT_EQ(mibSet(&binding, mibOctetsValue("2")), SNMP_ERR_WRONG_TYPE);
    EXPECT_EQ(mibSet(&binding, mibIntegerValue(0)), SNMP_ERR_NONE);
    EXPECT_EQ(mibSet(&binding, mibIntegerValue(2)), SNMP_ERR_NONE);
    Ticks(SYSINFO_RESTART_DELAY_TICKS - 1);
    EXPECT_TRUE(restarts_f.empty());
    Ticks(1);
    EXPECT_EQ(restarts_f, std::vector<uint32_t>{SYS_RESTART_COLD});

    EXPECT_EQ(mibSet(&binding, mibIntegerValue(1)), SNMP_ERR_NONE);
    Ticks(SYSINFO_RESTART_DELAY_TICKS);
    EXPECT_EQ(restarts_f, (std::vector<uint32_t>{SYS_RESTART_COLD, SYS_RESTART_WARM}));
}

TEST_F(sysinfoTest, MakerTextHostIdAndCpu)
{
    snmpVarBindT binding;
    ASSERT_EQ(Get(mibJoin(E1_OID, {8, 4, 4, 3, 3, 1, 0}), &binding), SNMP_ERR_NONE);
    EXPECT_EQ(binding.value.type, SNMP_TYPE_NO_SUCH_INSTANCE) << "no software manager to ask";
    // A walk steps over the CPU objects to the next object there is.
    binding = mibBinding(mibJoin(E1_OID, {8, 4, 4, 3, 3}));
    ASSERT_EQ(mibAccess(&binding, SNMP_PDU_GETNEXT), SNMP_ERR_NONE);
    EXPECT_GT(mibName(binding), mibJoin(E1_OID, {8, 4, 4, 3, 3, 8}));

    ASSERT_EQ(Get(VENDOR, &binding), SNMP_ERR_NONE);
    EXPECT_EQ(mibOctets(binding.value), SYS_MAKER_TEXT);
    binding = mibBinding(VENDOR);
    EXPECT_EQ(mibAccess(&binding, SNMP_PDU_SET), SNMP_ERR_NOT_WRITABLE);

    binding = mibBinding(HOST_ID);
    EXPECT_EQ(mibSet(&binding, mibIntegerValue(33)), SNMP_ERR_WRONG_VALUE);
    EXPECT_EQ(mibSet(&binding, mibIntegerValue(-1)), SNMP_ERR_WRONG_VALUE);
    EXPECT_EQ(sysHostIdGet(), 0u);
    EXPECT_EQ(mibSet(&binding, mibIntegerValue(5)), SNMP_ERR_NONE);
    EXPECT_EQ(sysHostIdGet(), 5u);
    ASSERT_EQ(Get(HOST_ID, &binding), SNMP_ERR_NONE);
    EXPECT_EQ(binding.value.u.integer, 5);
}

// The slot table walks board by board, slot by slot; an empty slot shows 0
// for its occupant, a filled one the occupant's instance + 1.
TEST_F(sysinfoTest, SlotTableWalksBoardBySlot)
{
    ASSERT_EQ(boardSlotsCreate(1, 3, 0), 0u);
    ASSERT_EQ(boardSlotsCreate(0, 2, 2), 0u);
    EXPECT_EQ(boardSlotsCreate(BOARD_MAX, 1, 1), 1u);
    boardSlotGet(0, 2)->occupant = 1;
    boardSlotNameSet(boardSlotGet(0, 2), "Bay2 with a name longer than thirty-one characters");

    std::vector<mibOidT> instances;
    for (const snmpVarBindT &binding : Walk(mibJoin(SLOT_ENTRY, {2})))
        instances.push_back(Instance(binding, mibJoin(SLOT_ENTRY, {2})));
    EXPECT_EQ(instances, (std::vector<mibOidT>{{0, 1}, {0, 2}, {1, 1}, {1, 2}, {1, 3}}));

    snmpVarBindT binding;
    ASSERT_EQ(Get(mibJoin(SLOT_ENTRY, {3, 0, 1}), &binding), SNMP_ERR_NONE);
    EXPECT_EQ(binding.value.u.integer, 0);
    ASSERT_EQ(Get(mibJoin(SLOT_ENTRY, {3, 0, 2}), &binding), SNMP_ERR_NONE);
    EXPECT_EQ(binding.value.u.integer, 2);
    ASSERT_EQ(Get(mibJoin(SLOT_ENTRY, {4, 0, 2}), &binding), SNMP_ERR_NONE);
    EXPECT_EQ(mibOctets(binding.value), "Bay2 with a name longer than th");
    EXPECT_EQ(boardSlotFind(1), boardSlotGet(0, 2));
    ASSERT_EQ(Get(mibJoin(SLOT_ENTRY, {1, 2, 1}), &binding), SNMP_ERR_NONE);
    EXPECT_EQ(binding.value.type, SNMP_TYPE_NO_SUCH_INSTANCE);

    // A walk from the last slot goes on to the next column.
    binding = mibBinding(mibJoin(SLOT_ENTRY, {1, 1, 3}));
    ASSERT_EQ(mibAccess(&binding, SNMP_PDU_GETNEXT), SNMP_ERR_NONE);
    EXPECT_EQ(mibName(binding), mibJoin(SLOT_ENTRY, {2, 0, 1}));
}

TEST_F(sysinfoTest, InterfaceRecordsAreFoundByIdOnEveryBoard)
{
    ASSERT_EQ(boardSlotsCreate(2, 0, 1), 0u);
    EXPECT_EQ(boardIfGetOrAdd(2, 3), nullptr) << "only the next number appends";
    boardIfT *second = boardIfGetOrAdd(2, 2);
    ASSERT_NE(second, nullptr);
    second->id = 77;
    EXPECT_EQ(boardIfCountGet(2), 2u);
    EXPECT_EQ(boardIfNumberGet(77), 2u);
    EXPECT_EQ(boardIfInstanceGet(77), 2);
    EXPECT_EQ(boardIfNumberGet(0), 0u) << "an unset id matches nothing";
    EXPECT_EQ(boardIfInstanceGet(78), -1);

    snmpVarBindT binding;
    ASSERT_EQ(Get(mibJoin(IF_ENTRY, {3, 2, 2}), &binding), SNMP_ERR_NONE);
    EXPECT_EQ(binding.value.u.integer, 77);
    EXPECT_EQ(Walk(mibJoin(IF_ENTRY, {2})).size(), 2u);

    boardRecordsFree(2);
    EXPECT_EQ(boardIfGet(2, 1), nullptr);
    EXPECT_TRUE(Walk(mibJoin(IF_ENTRY, {2})).empty());
}

// Reading an install event's text marks it as reported; the table is the
// same under each enterprise.
TEST_F(sysinfoTest, InstallEventsAreMarkedWhenRead)
{
    installEventsClear();
    ASSERT_TRUE(installEventAdd(installEventMake(1, INSTALL_FILE_PACKAGE, true, true)));
    ASSERT_TRUE(installEventAdd(installEventMake(2, INSTALL_FILE_GUI, false, false)));
    char expected[128];
    installEventText(expected, sizeof expected, installEventGet(0));
    const uint8_t first = installEventGet(0);
    const uint8_t second = installEventGet(1);

    snmpVarBindT binding;
    ASSERT_EQ(Get(mibJoin(SOFTWARE_BRANCHES[0], {49, 2, 1, 1, 1}), &binding), SNMP_ERR_NONE);
    EXPECT_EQ(binding.value.u.integer, 1);
    EXPECT_EQ(installEventGet(0), first) << "the index column marks nothing";

    ASSERT_EQ(Get(mibJoin(SOFTWARE_BRANCHES[1], {49, 2, 1, 2, 1}), &binding), SNMP_ERR_NONE);
    EXPECT_EQ(mibOctets(binding.value), expected);
    EXPECT_NE(installEventGet(0), first);
    EXPECT_EQ(installEventGet(1), second);
    ASSERT_EQ(Get(mibJoin(SOFTWARE_BRANCHES[0], {49, 2, 1, 2, 3}), &binding), SNMP_ERR_NONE);
    EXPECT_EQ(binding.value.type, SNMP_TYPE_NO_SUCH_INSTANCE);
    for (const mibOidT &branch : SOFTWARE_BRANCHES)
        EXPECT_EQ(Walk(mibJoin(branch, {49, 2, 1, 2})).size(), 2u);
    installEventsClear();
}

// The release table always has its three installs; without the software
// manager their names are empty and no package is listed.
TEST_F(sysinfoTest, ReleasesWithoutTheSoftwareManager)
{
    const mibOidT entry = mibJoin(SOFTWARE_BRANCHES[0], {49, 1, 1});
    std::vector<int32_t> kinds;
    for (const snmpVarBindT &binding : Walk(mibJoin(entry, {2})))
        kinds.push_back(binding.value.u.integer);
    EXPECT_EQ(kinds, (std::vector<int32_t>{3, 3, 3}));
    snmpVarBindT binding;
    ASSERT_EQ(Get(mibJoin(entry, {3, 2}), &binding), SNMP_ERR_NONE);
    EXPECT_EQ(mibOctets(binding.value), "");
    ASSERT_EQ(Get(mibJoin(entry, {6, 3}), &binding), SNMP_ERR_NONE);
    EXPECT_EQ(binding.value.u.integer, 1);
    EXPECT_TRUE(Walk(mibJoin(SOFTWARE_BRANCHES[0], {49, 4, 1, 3})).empty());
}

}  // namespace
