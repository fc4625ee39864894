// The configuration of boards against the real unit information service,
// driven from the test's thread: the numbering of a template set's
// components per class with their references resolved (the board's own
// first, then its parent's), a record whose class mismatches its group, a
// customiser's refusal, the removal of a board's components, and the
// nesting limit of configurations. Console warnings are read back as the
// event service's diagnostic events.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "char_session.h"
#include "event_interface.h"
#include "event_server.h"
#include "svr_context.h"
#include "test_unit.h"
#include "uds_server_int.h"
#include "uis_interface.h"
#include "uis_server.h"
#include "utl_wire.h"

namespace {

constexpr uint32_t RECORD_SIZE = 96;
constexpr uint32_t REFERENCE_OFFSET = 84;
constexpr uint32_t CLASS_A = 17;
constexpr uint32_t CLASS_B = 18;
constexpr uint32_t BAY_RECORD_SIZE_T = 492;

std::mutex lock_g;
std::string console_g;

void DiagnosticSeen(svrHandleT, const eventDataT *event)
{
    std::lock_guard guard(lock_g);
    console_g += event->text;
}

std::string ConsoleTake()
{
    std::lock_guard guard(lock_g);
    std::string text;
    text.swap(console_g);
    return text;
}

bool ConsoleShows(const std::string &needle)
{
    std::string seen;
    const bool found = TestPollUntil([&] {
        seen += ConsoleTake();
        return seen.find(needle) != std::string::npos;
    });
    std::lock_guard guard(lock_g);
    console_g.insert(0, seen);
    return found;
}

// A record of `componentClass` numbered `localNumber` in its template,
// named, whose reference word names component `target` of `targetClass`.
udsTemplateRecordT Record(uint32_t componentClass, uint32_t localNumber, const char *name,
                          uint32_t targetClass = 0, uint32_t target = 0xFFFFFFFF)
{
    udsTemplateRecordT record;
    record.bytes.assign(RECORD_SIZE, 0);
    UtlWirePutU32(record.bytes.data(), RECORD_SIZE);
    UtlWirePutU32(record.bytes.data() + 12, componentClass);
    UtlWirePutU32(record.bytes.data() + UDS_TEMPLATE_LOCAL_OFFSET, localNumber);
    std::strcpy(reinterpret_cast<char *>(record.bytes.data() + UDS_TEMPLATE_NAME_OFFSET), name);
    UtlWirePutU32(record.bytes.data() + REFERENCE_OFFSET, target);
    if (targetClass != 0)
        record.references.push_back({REFERENCE_OFFSET, targetClass});
    return record;
}

std::vector<uint8_t> Component(uint32_t componentClass, uint32_t instance)
{
    std::vector<uint8_t> record(RECORD_SIZE);
    if (UisComptGetConfig(componentClass, instance, record.data(), RECORD_SIZE) !=
        UIS_STATUS_SUCCESS)
        record.clear();
    return record;
}

uint32_t Word(const std::vector<uint8_t> &record, uint32_t offset)
{
    return offset + 4 <= record.size() ? UtlWireGetU32(record.data() + offset) : 0xDEAD;
}

std::string Name(const std::vector<uint8_t> &record)
{
    return record.size() < 80 ? "" : reinterpret_cast<const char *>(record.data() + 28);
}

class UdsConfig : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(TestFrameworkStart());
        ASSERT_EQ(UisServerCreate(), SVR_STATUS_SUCCESS);
        ASSERT_EQ(EventServerCreate(), SVR_STATUS_SUCCESS);
        ASSERT_EQ(SvrStartThreads(), SVR_STATUS_SUCCESS);
        ASSERT_EQ(SvrNonFrameworkThreadRegister(0, 64, 10, nullptr), SVR_STATUS_SUCCESS);
        ASSERT_TRUE(UisInterfaceInitialise());
        ASSERT_TRUE(EventApiAuxInitialise());
        ASSERT_TRUE(CharSessionInitialise());
        svrHandleT registration = 0;
        ASSERT_TRUE(EventApiNotifyDiagnosticsEnable(DiagnosticSeen, &registration));
        UdsConfigurationReset();
    }
};

// A parent board with two groups, then a child whose references name a
// component of its own and one of its parent's: every record takes the
// next instance of its class, and the references read as instances.
TEST_F(UdsConfig, ComponentsNumberedPerClassWithReferencesResolved)
{
    udsTemplateSetT parent;
    parent.groups.push_back({CLASS_A, {Record(CLASS_A, 5, "A_FIVE"), Record(CLASS_A, 6, "A_SIX")}});
    parent.groups.push_back({CLASS_B, {Record(CLASS_B, 0, "B_ZERO", CLASS_A, 6)}});
    ASSERT_TRUE(UdsBoardComponentsConfigure(40, UDS_NONE, {}, parent, 1));

    udsTemplateSetT child;
    child.groups.push_back({CLASS_B,
                            {Record(CLASS_B, 0, "B_CHILD_OWN", CLASS_A, 1),
                             Record(CLASS_B, 1, "B_CHILD_PARENT", CLASS_A, 5),
                             Record(CLASS_B, 2, "B_CHILD_NONE", CLASS_A, UDS_NONE)}});
    child.groups.push_back({CLASS_A, {Record(CLASS_A, 1, "A_CHILD")}});
    ASSERT_TRUE(UdsBoardComponentsConfigure(41, 40, {}, child, 1));

    const struct {
        uint32_t componentClass, instance;
        const char *name;
        uint32_t reference;
    } expected[] = {
        {CLASS_A, 0, "A_FIVE", UDS_NONE},        {CLASS_A, 1, "A_SIX", UDS_NONE},
        {CLASS_B, 0, "B_ZERO", 1},               {CLASS_B, 1, "B_CHILD_OWN", 2},
        {CLASS_B, 2, "B_CHILD_PARENT", 0},       {CLASS_B, 3, "B_CHILD_NONE", UDS_NONE},
        {CLASS_A, 2, "A_CHILD", UDS_NONE},
    };
    for (const auto &component : expected) {
        SCOPED_TRACE(component.name);
        const std::vector<uint8_t> record = Component(component.componentClass, component.instance);
        ASSERT_FALSE(record.empty());
        EXPECT_EQ(Name(record), component.name);
        EXPECT_EQ(Word(record, 8), component.instance);
        EXPECT_EQ(Word(record, REFERENCE_OFFSET), component.reference);
    }

    // Removing the child takes its four components and leaves the parent's.
    EXPECT_TRUE(UdsBoardComponentsRemove(41));
    uint32_t count = 0;
    ASSERT_EQ(UisComptCountGet(CLASS_A, &count), UIS_STATUS_SUCCESS);
    EXPECT_EQ(count, 2u);
    ASSERT_EQ(UisComptCountGet(CLASS_B, &count), UIS_STATUS_SUCCESS);
    EXPECT_EQ(count, 1u);
    EXPECT_TRUE(Component(CLASS_B, 1).empty());
    EXPECT_EQ(Name(Component(CLASS_A, 1)), "A_SIX");
}

BOOL Refuse(const std::vector<uint8_t> &, const udsTemplateRecordT &, std::vector<uint8_t> *)
{
    return FALSE;
}

// A record whose class word is not its group's is reported and not
// recorded; a reference to a component that exists nowhere, and a
// customiser that refuses, fail the board; the other records go in.
TEST_F(UdsConfig, MismatchedDanglingAndRefusedRecordsFailTheBoard)
{
    udsTemplateSetT set;
    set.groups.push_back({CLASS_A, {Record(CLASS_A, 0, "M_GOOD"), Record(CLASS_B, 1, "M_WRONG")}});
    set.groups.push_back({CLASS_B, {Record(CLASS_B, 0, "M_DANGLING", CLASS_A, 9)}});
    EXPECT_FALSE(UdsBoardComponentsConfigure(50, UDS_NONE, {}, set, 1));
    EXPECT_TRUE(ConsoleShows("\r\n! [UdsBoardComponentsConfigure] Config template (50,0,1):\r\n"
                             "! self.comptType 18 mismatches component type 17\r\n"))
        << ConsoleTake();
    uint32_t index = 0;
    EXPECT_EQ(UisComptIndexByName(CLASS_A, "M_GOOD", &index), UIS_STATUS_SUCCESS);
    EXPECT_EQ(UisComptIndexByName(CLASS_A, "M_WRONG", &index), UIS_STATUS_NOT_FOUND);
    ASSERT_EQ(UisComptIndexByName(CLASS_B, "M_DANGLING", &index), UIS_STATUS_SUCCESS);
    EXPECT_EQ(Word(Component(CLASS_B, index), REFERENCE_OFFSET), UDS_NONE);

    udsTemplateSetT customised;
    customised.groups.push_back({CLASS_A, {Record(CLASS_A, 0, "C_REFUSED")}, Refuse});
    EXPECT_FALSE(UdsBoardComponentsConfigure(51, UDS_NONE, {}, customised, 1));
    EXPECT_EQ(UisComptIndexByName(CLASS_A, "C_REFUSED", &index), UIS_STATUS_NOT_FOUND);
}

// The instances a removed board held are handed out again, lowest first,
// so that a class stays numbered from 0 up to its count.
TEST_F(UdsConfig, FreedInstancesAreHandedOutAgainLowestFirst)
{
    constexpr uint32_t CLASS_C = 19;
    const auto set = [](std::initializer_list<const char *> names) {
        udsTemplateSetT templates;
        templates.groups.push_back({CLASS_C, {}});
        uint32_t localNumber = 0;
        for (const char *name : names)
            templates.groups[0].records.push_back(Record(CLASS_C, localNumber++, name));
        return templates;
    };
    ASSERT_TRUE(UdsBoardComponentsConfigure(60, UDS_NONE, {}, set({"F_ZERO", "F_ONE"}), 1));
    ASSERT_TRUE(UdsBoardComponentsConfigure(61, UDS_NONE, {}, set({"F_TWO"}), 1));
    EXPECT_TRUE(UdsBoardComponentsRemove(60));
    ASSERT_TRUE(
        UdsBoardComponentsConfigure(62, UDS_NONE, {}, set({"F_AGAIN0", "F_AGAIN1", "F_NEW"}), 1));
    const std::pair<uint32_t, const char *> expected[] = {
        {0, "F_AGAIN0"}, {1, "F_AGAIN1"}, {2, "F_TWO"}, {3, "F_NEW"}};
    for (const auto &[instance, name] : expected) {
        const std::vector<uint8_t> record = Component(CLASS_C, instance);
        EXPECT_EQ(Name(record), name) << instance;
        EXPECT_EQ(Word(record, 8), instance);
    }
    uint32_t count = 0;
    ASSERT_EQ(UisComptCountGet(CLASS_C, &count), UIS_STATUS_SUCCESS);
    EXPECT_EQ(count, 4u);
    EXPECT_TRUE(UdsBoardComponentsRemove(61));
    EXPECT_TRUE(UdsBoardComponentsRemove(62));
}

// A board in a module bay names its components "<name>.<side>": a name with
// no room left for the suffix is reported and its record refused, not
// added under the name the other bay's module uses.
TEST_F(UdsConfig, NameWithoutRoomForTheBaySuffixIsRefused)
{
    std::vector<uint8_t> bay(BAY_RECORD_SIZE_T, 0);
    UtlWirePutU32(bay.data(), BAY_RECORD_SIZE_T);
    UtlWirePutU32(bay.data() + 4 * 4, 1);    // right side
    UtlWirePutU32(bay.data() + 15 * 4, 12);  // module bay
    const std::string fits(49, 'F');
    const std::string tooLong(50, 'L');
    udsTemplateSetT set;
    set.groups.push_back({CLASS_A, {Record(CLASS_A, 0, fits.c_str()),
                                    Record(CLASS_A, 1, tooLong.c_str())}});
    EXPECT_FALSE(UdsBoardComponentsConfigure(70, UDS_NONE, bay, set, 1));
    EXPECT_TRUE(ConsoleShows("Component " + tooLong + " has no room for its suffix .1"))
        << ConsoleTake();
    uint32_t index = 0;
    EXPECT_EQ(UisComptIndexByName(CLASS_A, (fits + ".1").c_str(), &index), UIS_STATUS_SUCCESS);
    EXPECT_EQ(UisComptIndexByName(CLASS_A, tooLong.c_str(), &index), UIS_STATUS_NOT_FOUND);
    EXPECT_TRUE(UdsBoardComponentsRemove(70));
}

// A board kind whose configuration configures the next board of the same
// kind inside itself: four nest, the fifth is refused without a board id.
uint32_t depthReached_g = 0;
std::vector<uint32_t> refusedIds_g;

BOOL NestingConfigure(const udsBoardT &board)
{
    ++depthReached_g;
    uint32_t inner = 0;
    if (!UdsBoardConfigure(board.type, board.boardClass, board.boardId, 0, board.personality,
                           &inner))
        refusedIds_g.push_back(inner);
    return TRUE;
}

TEST_F(UdsConfig, FifthNestedConfigurationIsRefused)
{
    constexpr uint32_t TYPE = 230;
    const udsBoardOperationsT old = UdsBoardOperationsExchange(TYPE, {NestingConfigure, nullptr});
    uint32_t boardId = 0;
    EXPECT_TRUE(UdsBoardConfigure(TYPE, 0, UDS_NONE, 0, {}, &boardId));
    UdsBoardOperationsExchange(TYPE, old);
    EXPECT_EQ(depthReached_g, UDS_NESTING_MAX);
    ASSERT_EQ(refusedIds_g.size(), 1u);
    EXPECT_EQ(refusedIds_g[0], UDS_NONE);
    EXPECT_TRUE(ConsoleShows("too many nested configurations")) << ConsoleTake();
    // The refused one took no board id: the next board gets the one after
    // the four.
    uint32_t next = 0;
    EXPECT_FALSE(UdsBoardConfigure(0, 0, UDS_NONE, 0, {}, &next));
    EXPECT_EQ(next, boardId + UDS_NESTING_MAX);
}

// The modules' I2C device customiser: the bay's route list, chosen by the
// device's controller (word 22), in front of the device's own, at most nine entries
// and the end entry.
TEST(UdsModuleI2c, BayRouteGoesInFrontOfTheDevicesOwn)
{
    constexpr uint32_t DEVICE_SIZE = 952;
    constexpr uint32_t ROUTE = 152;
    constexpr uint32_t ENTRY = 80;
    const auto entryPut = [](std::vector<uint8_t> *record, uint32_t offset, uint32_t switchId) {
        UtlWirePutU32(record->data() + offset, switchId);
        UtlWirePutU32(record->data() + offset + 20, switchId + 100);
    };
    std::vector<uint8_t> bay(BAY_RECORD_SIZE_T, 0);
    UtlWirePutU32(bay.data(), BAY_RECORD_SIZE_T);
    UtlWirePutU32(bay.data() + 15 * 4, 12);
    entryPut(&bay, 172, 1);
    entryPut(&bay, 332, 2);
    const auto device = [&](uint32_t list, uint32_t ownEntries) {
        udsTemplateRecordT record;
        record.bytes.assign(DEVICE_SIZE, 0);
        UtlWirePutU32(record.bytes.data(), DEVICE_SIZE);
        UtlWirePutU32(record.bytes.data() + 12, 11);
        UtlWirePutU32(record.bytes.data() + 22 * 4, list);
        for (uint32_t at = 0; at < ownEntries; ++at)
            entryPut(&record.bytes, ROUTE + at * ENTRY, 10 + at);
        return record;
    };
    const auto switches = [&](const std::vector<uint8_t> &record) {
        std::vector<uint32_t> found;
        for (uint32_t at = ROUTE; at + ENTRY <= record.size(); at += ENTRY) {
            found.push_back(UtlWireGetU32(record.data() + at));
            if (found.back() == 0)
                break;
        }
        return found;
    };

    struct caseT {
        const char *name;
        std::vector<uint8_t> bay;
        udsTemplateRecordT device;
        BOOL result;
        std::vector<uint32_t> route;
    };
    std::vector<uint8_t> psuBay = bay;
    UtlWirePutU32(psuBay.data() + 15 * 4, 19);
    std::vector<uint8_t> firstOnly = bay;
    std::fill(firstOnly.begin() + 332, firstOnly.begin() + 332 + 2 * ENTRY, 0);
    udsTemplateRecordT shortDevice = device(0, 1);
    shortDevice.bytes.resize(DEVICE_SIZE - 4);
    const caseT cases[] = {
        {"first list", bay, device(0, 2), TRUE, {1, 10, 11, 0}},
        {"second list", bay, device(1, 1), TRUE, {2, 10, 0}},
        {"eight of its own fit", bay, device(0, 8), TRUE,
         {1, 10, 11, 12, 13, 14, 15, 16, 17, 0}},
        {"nine of its own are cut", bay, device(0, 9), FALSE,
         {1, 10, 11, 12, 13, 14, 15, 16, 17, 0}},
        {"no such list", bay, device(2, 1), FALSE, {}},
        {"second list empty", firstOnly, device(1, 1), FALSE, {}},
        {"not a module bay", psuBay, device(0, 1), FALSE, {}},
        {"short device record", bay, shortDevice, FALSE, {}},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> record;
        EXPECT_EQ(UdsModuleI2cCustomise(c.bay, c.device, &record), c.result);
        if (c.route.empty())
            continue;
        ASSERT_EQ(record.size(), DEVICE_SIZE);
        EXPECT_EQ(switches(record), c.route);
        // The entries are copied whole: their register word goes with them.
        EXPECT_EQ(UtlWireGetU32(record.data() + ROUTE + 20), c.route[0] + 100);
    }
}

}  // namespace
