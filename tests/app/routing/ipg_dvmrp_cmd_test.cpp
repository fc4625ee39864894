// ADD DVMRP over the command parser: the parameter record the executor
// sees, the parser's own refusals (the executor never runs), each of the
// executor's checks in order with its message and its result 0, the new
// interface's key, metric and threshold, the same lines through the whole
// command processor, and DVMRP's GUI page.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dvmrp.h"
#include "dvmrpcmd.h"
#include "gui_objects_read.h"
#include "guiobject.h"
#include "ipg_fixture.h"
#include "pim4int.h"
#include "sysmod.h"
#include "utlcmd.h"
#include "utlparam.h"
#include "utlsprint.h"
#include "vlan.h"

namespace {

constexpr uint16_t CONSOLE = 16;
constexpr uint32_t MASK24 = 0xFFFFFF00;

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// What the executor saw of its last run.
struct seenT {
    bool ran = false;
    dvmrpCmdParamsT params{};
};
seenT seen_f;

// ADD DVMRP's own descriptors and callbacks, its executor watched.
int32_t watchedAdd_f(cmdContextT *context, const utlCmdRecordT *record)
{
    seen_f.ran = true;
    seen_f.params = *dvmrpCmdParams(context);
    return dvmrpCmdAdd(context, record);
}
const utlCmdRecordT watched_f{"ADD DVMRP", dvmrpCmdAddRecord_g.params, dvmrpCmdAddRecord_g.begin,
                              dvmrpCmdAddRecord_g.store, watchedAdd_f, nullptr};

class ipgDvmrpCmdTest : public ipgTest {
protected:
    void SetUp() override
    {
        ipgTest::SetUp();
        int32_t status = 1;
        vlans_[0] = ipgVlanFresh(1, &status);
        ASSERT_NE(vlans_[0], nullptr) << status;
        for (uint32_t vid = 2; vid <= 3; ++vid) {
            vlanKeyT key{};
            std::snprintf(key.name, sizeof key.name, "v%u", vid);
            key.vid = vid;
            vlans_[vid - 1] = vlanCreate(&key, 1, VLAN_TYPE_PORT, &status);
            ASSERT_NE(vlans_[vid - 1], nullptr) << status;
            vlanListAdd(vlans_[vid - 1]);
        }
        // vlan3 has no IP interface.
        vlan1_ = VlanLogInt(1, 0, ipgAddr(198, 18, 1, 1), MASK24);
        vlan2_ = VlanLogInt(2, 0, ipgAddr(198, 18, 2, 1), MASK24);
        dvmrpInit();
        pim4InterfaceList_g = nullptr;
        dvmrpEnabled_g = 0;
        cmdDriverCollect();
    }
    void TearDown() override
    {
        pim4InterfaceList_g = nullptr;
        dvmrpInit();
        for (vlanRecordT *vlan : vlans_)
            ipgVlanDrop(vlan);
        ipgTest::TearDown();
    }
    // The line parsed against ADD DVMRP's record as the ADD verb's walk
    // hands it over: the parser's result and what it printed.
    static int32_t Parse(const std::string &text, std::string *shown)
    {
        seen_f = seenT{};
        std::string line = text + "\r";
        cmdContextT context{};
        context.line = line.data();
        context.lineLimit = line.data() + line.size();
        context.handle = CONSOLE;
        context.privilege = 2;
        context.mode = CMD_MODE_EXECUTE;
        context.module = DVMRP_MODULE_ID;
        utlCmdItemT item{};
        EXPECT_EQ(utlCmdTokenGet(&context, &item), 1);
        const int32_t result = utlCmdParamsParse(&context, &watched_f, &item);
        *shown = cmdDriverCollect().text(CONSOLE);
        return result;
    }
    static uint32_t Count()
    {
        uint32_t count = 0;
        for (const dvmrpInterfaceT *record = dvmrpInterfaceFirst(); record != nullptr; record = record->next)
            ++count;
        return count;
    }
    uint32_t Index(const ipLogIntT *logInt) const { return logInt->ipInt->index; }

    vlanRecordT *vlans_[3] = {};
    ipLogIntT *vlan1_ = nullptr;
    ipLogIntT *vlan2_ = nullptr;
};

TEST_F(ipgDvmrpCmdTest, AddedInterfaceHasTheDefaultsOrTheGivenMetric)
{
    std::string shown;
    EXPECT_EQ(Parse("dvmrp interface=vlan1", &shown), 1) << shown;
    ASSERT_TRUE(seen_f.ran);
    EXPECT_EQ(seen_f.params.metric, 1u);
    EXPECT_EQ(seen_f.params.threshold, 255u);
    EXPECT_EQ(seen_f.params.interface[0], ipIfIdVlan(1));
    EXPECT_EQ(seen_f.params.interface[1], 0u);
    EXPECT_TRUE(has(shown, "Info (1005275): DVMRP interface successfully added.")) << shown;
    // DVMRP is not enabled, and the interface is added all the same.
    EXPECT_EQ(dvmrpEnabled_g, 0u);
    const dvmrpInterfaceT *first = dvmrpInterfaceFind(Index(vlan1_), 0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->metric, 1u);
    EXPECT_EQ(first->threshold, 255u);
    EXPECT_EQ(first->dlci, 0u);

    EXPECT_EQ(Parse("dvmrp int=vlan2 metric=32", &shown), 1) << shown;
    EXPECT_EQ(seen_f.params.metric, 32u);
    const dvmrpInterfaceT *second = dvmrpInterfaceFind(Index(vlan2_), 0, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->metric, 32u);
    EXPECT_EQ(second->threshold, 255u);
    EXPECT_EQ(dvmrpInterfaceFirst(), first);
    EXPECT_EQ(first->next, second);
    EXPECT_EQ(dvmrpInterfaceCount_g, 2u);
}

TEST_F(ipgDvmrpCmdTest, EachRefusalPrintsItsMessageAnswersZeroAndAddsNothing)
{
    // vlan2 is a PIM interface (PIM's DLCI does not count on a VLAN) and,
    // below, also a DVMRP one: PIM's refusal comes first.
    pim4InterfaceT pim{};
    pim.ifIndex = Index(vlan2_);
    pim.dlci = 7;
    pim4InterfaceList_g = &pim;
    ASSERT_NE(dvmrpInterfaceAdd(Index(vlan2_), 0, 0), nullptr);
    ASSERT_NE(dvmrpInterfaceAdd(Index(vlan1_), 0, 0), nullptr);

    struct caseT {
        const char *line;
        bool executorRuns;
        const char *message;
    };
    const caseT cases[] = {
        // The parser's refusals: the executor does not run.
        {"dvmrp interface=vlan3 metric=33", false, "Parameter METRIC, value too high; maximum is 32"},
        {"dvmrp interface=vlan3 dlc=1025", false, "Parameter DLC, value too high; maximum is 1024"},
        {"dvmrp interface=vlan3 metric=0", false, "Parameter METRIC, value too low; minimum is 1"},
        {"dvmrp interface=vlan3 interface=vlan2", false,
         "Error (3098000): Parameter INTERFACE was incorrectly entered twice on the command line."},
        // The executor's, in its order.
        {"dvmrp metric=3", true, "Error (3005257): Must specify INTERFACE."},
        {"dvmrp interface", true, "Error (3005261): Specified IP interface does not exist."},
        {"dvmrp interface=vlan3 dlc=5", true,
         "Error (3005260): Parameter DLCI invalid for non Frame Relay interfaces."},
        {"dvmrp interface=vlan3", true, "Error (3005286): Interface not attached to IP module."},
        {"dvmrp interface=vlan1-2", true, "Error (3005286): Interface not attached to IP module."},
        {"dvmrp interface=vlan2", true, "Error (3097063): PIM interface already exists."},
        {"dvmrp interface=vlan1 metric=5", true, "Error (3005264): DVMRP interface already exists."},
    };
    for (const caseT &c : cases) {
        std::string shown;
        EXPECT_EQ(Parse(c.line, &shown), 0) << c.line << "\n" << shown;
        EXPECT_EQ(seen_f.ran, c.executorRuns) << c.line;
        EXPECT_TRUE(has(shown, c.message)) << c.line << "\n" << shown;
        EXPECT_FALSE(has(shown, "successfully added")) << c.line;
        EXPECT_EQ(Count(), 2u) << c.line;
    }
    EXPECT_EQ(dvmrpInterfaceFind(Index(vlan1_), 0, 0)->metric, 1u);
}

TEST_F(ipgDvmrpCmdTest, FullStoreRefusesWithNoMoreMayBeAdded)
{
    for (uint32_t i = 0; i < DVMRP_INTERFACE_MAX; ++i)
        ASSERT_NE(dvmrpInterfaceAdd(1000 + i, 0, 0), nullptr) << i;
    EXPECT_EQ(dvmrpInterfaceAdd(2000, 0, 0), nullptr);
    std::string shown;
    EXPECT_EQ(Parse("dvmrp interface=vlan1", &shown), 0) << shown;
    EXPECT_TRUE(has(shown, "Error (3005273): No more DVMRP interface may be added.")) << shown;
    EXPECT_EQ(dvmrpInterfaceFind(Index(vlan1_), 0, 0), nullptr);
    EXPECT_EQ(dvmrpInterfaceCount_g, DVMRP_INTERFACE_MAX);
}

// The interface parser reads no Frame Relay names, so the executor is given
// its record directly.
TEST_F(ipgDvmrpCmdTest, FrameRelayInterfaceNeedsItsDlci)
{
    cmdContextT context{};
    context.handle = CONSOLE;
    context.privilege = 2;
    context.module = DVMRP_MODULE_ID;
    dvmrpCmdParamsT params{};
    context.valueArea = &params;
    ASSERT_EQ(dvmrpCmdParamsReset(&context, &dvmrpCmdAddRecord_g), 1);
    params.given[DVMRP_P_INTERFACE] = params.valueGiven[DVMRP_P_INTERFACE] = 1;
    params.interface[0] = IP_IF_TYPE_FR << 8 | 1;
    EXPECT_EQ(dvmrpCmdAdd(&context, &dvmrpCmdAddRecord_g), 0);
    EXPECT_TRUE(has(cmdDriverCollect().text(CONSOLE),
                    "Error (3005259): Parameter DLCI required for Frame Relay interfaces."));
    params.given[DVMRP_P_DLC] = params.valueGiven[DVMRP_P_DLC] = 1;
    params.dlci = 16;
    EXPECT_EQ(dvmrpCmdAdd(&context, &dvmrpCmdAddRecord_g), 0);
    EXPECT_TRUE(has(cmdDriverCollect().text(CONSOLE), "Error (3005286): Interface not attached to IP module."));
    EXPECT_EQ(dvmrpInterfaceFirst(), nullptr);
}

TEST_F(ipgDvmrpCmdTest, AddDvmrpThroughTheCommandProcessor)
{
    std::string shown = cmdDriverRun("add dvmrp interface=vlan2 metric=7").text(CONSOLE);
    EXPECT_TRUE(has(shown, "Info (1005275): DVMRP interface successfully added.")) << shown;
    const dvmrpInterfaceT *added = dvmrpInterfaceFind(Index(vlan2_), 0, 0);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->metric, 7u);

    shown = cmdDriverRun("add dvmrp interface=vlan1 metric=33").text(CONSOLE);
    EXPECT_TRUE(has(shown, "Parameter METRIC, value too high; maximum is 32")) << shown;
    shown = cmdDriverRun("add dvmrp interface=vlan2").text(CONSOLE);
    EXPECT_TRUE(has(shown, "Error (3005264): DVMRP interface already exists.")) << shown;
    shown = cmdDriverRun("add dvmrp interface=vlan1 interface=vlan1").text(CONSOLE);
    EXPECT_TRUE(has(shown, "Parameter INTERFACE was incorrectly entered twice on the command line")) << shown;
    EXPECT_EQ(dvmrpInterfaceCount_g, 1u);
}

TEST_F(ipgDvmrpCmdTest, GuiPagesShowTheStateAndEachInterfaceInOrder)
{
    ASSERT_EQ(moduleTable_g[DVMRP_MODULE_ID].guiPage, dvmrpGuiPage);
    EXPECT_EQ(dvmrpGuiPage(1), 1u);
    std::vector<guiTestObjectT> objects = guiTestObjects(DVMRP_MODULE_ID, 1);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0].module, DVMRP_MODULE_ID);
    EXPECT_EQ(objects[0].kind, 1u);
    ASSERT_EQ(objects[0].fields.size(), 2u);
    EXPECT_EQ(objects[0].fields[0].field, 5u);
    EXPECT_EQ(guiTestNumber(objects[0].fields[0]), 1u);
    EXPECT_EQ(objects[0].fields[1].field, 1u);
    EXPECT_EQ(objects[0].fields[1].kind, GUI_FIELD_FLAG);
    EXPECT_EQ(guiTestNumber(objects[0].fields[1]), 0u);

    // No interface: page 2 answers with no object.
    bool served = false;
    EXPECT_TRUE(guiTestObjects(DVMRP_MODULE_ID, 2, &served).empty());
    EXPECT_TRUE(served);

    std::string shown;
    ASSERT_EQ(Parse("dvmrp interface=vlan2 metric=9", &shown), 1) << shown;
    ASSERT_EQ(Parse("dvmrp interface=vlan1", &shown), 1) << shown;
    objects = guiTestObjects(DVMRP_MODULE_ID, 2);
    ASSERT_EQ(objects.size(), 2u);
    struct rowT {
        uint32_t vid;
        uint32_t metric;
    };
    const rowT rows[] = {{2, 9}, {1, 1}};
    for (uint32_t i = 0; i < 2; ++i) {
        const guiTestObjectT &object = objects[i];
        EXPECT_EQ(object.kind, 2u);
        ASSERT_EQ(object.fields.size(), 4u) << i;
        EXPECT_EQ(object.fields[0].field, 5u);
        EXPECT_EQ(guiTestNumber(object.fields[0]), i + 1);
        EXPECT_EQ(object.fields[1].field, 2u);
        EXPECT_EQ(object.fields[1].kind, GUI_FIELD_INTERFACE);
        char name[32];
        utlSprint(name, "%j", ipIfIdVlan(rows[i].vid), 0u, 0);
        EXPECT_EQ(object.fields[1].text, name) << i;
        EXPECT_EQ(object.fields[2].field, 3u);
        EXPECT_EQ(guiTestNumber(object.fields[2]), rows[i].metric);
        EXPECT_EQ(object.fields[3].field, 4u);
        EXPECT_EQ(guiTestNumber(object.fields[3]), 255u);
    }

    EXPECT_EQ(dvmrpGuiPage(0), 0u);
    EXPECT_EQ(dvmrpGuiPage(3), 0u);
    EXPECT_TRUE(guiTestObjects(DVMRP_MODULE_ID, 3, &served).empty());
    EXPECT_FALSE(served);
}

}  // namespace
