// Areas: creation in order and the 500-area limit, the configuration merge
// and check, the area commands' defaults and refusals, the NSSA translator
// election and the most specific range.
#include "ospf_lsdb_fixture.h"
#include "ospf_unit.h"
#include "ospfint.h"
#include "ospfrange.h"

namespace {

ospfAreaCfgT cfg_f(uint32_t areaId)
{
    ospfAreaCfgT cfg;
    ospfAreaCfgDefaults(&cfg, OSPF_AREA_MODE_CMD);
    cfg.areaId = areaId;
    return cfg;
}

// A router-LSA of `router` with the flags byte given and no links.
std::string routerLsa_f(uint32_t router, uint8_t flags)
{
    char hex[80];
    snprintf(hex, sizeof hex, "00010201%08x%08x80000001000000%02x%02x000000", router, router, 0x18, flags);
    return hex;
}

}  // namespace

TEST_F(ospfLsdbTest, AreasAreKeptInAreaIdOrderUpToFiveHundred)
{
    for (uint32_t id : {3u, 1u, 2u}) {
        ospfAreaCfgT cfg = cfg_f(id);
        ospfAreaT *area = nullptr;
        ASSERT_EQ(ospfAreaAdd(&area, &cfg, OSPF_AREA_MODE_CMD), OSPF_AREA_ADD_OK);
        EXPECT_EQ(area->tag, OSPF_AREA_TAG);
    }
    std::vector<uint32_t> order;
    for (const ospfAreaT *area = ospfAreaList_g; area != nullptr; area = area->next) {
        order.push_back(area->cfg.areaId);
    }
    EXPECT_EQ(order, (std::vector<uint32_t>{1, 2, 3}));
    ospfAreaCfgT again = cfg_f(2);
    ospfAreaT *area = nullptr;
    EXPECT_EQ(ospfAreaAdd(&area, &again, OSPF_AREA_MODE_CMD), OSPF_AREA_ADD_EXISTS);

    const uint32_t bytes = ospf_g.bytesInUse;
    for (uint32_t id = 4; id <= OSPF_AREA_MAX; id++) {
        ospfAreaCfgT cfg = cfg_f(id);
        ASSERT_EQ(ospfAreaAdd(&area, &cfg, OSPF_AREA_MODE_CMD), OSPF_AREA_ADD_OK) << id;
    }
    EXPECT_EQ(ospfAreaCount_g, OSPF_AREA_MAX);
    ospfAreaCfgT extra = cfg_f(1000);
    EXPECT_EQ(ospfAreaAdd(&area, &extra, OSPF_AREA_MODE_CMD), OSPF_AREA_ADD_FULL);
    EXPECT_EQ(ospfAreaDelete(ospfAreaFind(250)), 0u);
    EXPECT_EQ(ospfAreaFind(250), nullptr);
    EXPECT_EQ(ospfAreaAdd(&area, &extra, OSPF_AREA_MODE_CMD), OSPF_AREA_ADD_OK);
    EXPECT_EQ(ospf_g.bytesInUse, bytes + (OSPF_AREA_MAX - 3) * OSPF_AREA_BYTES);
}

TEST_F(ospfLsdbTest, DeletingAnAreaTakesItsDatabaseWithIt)
{
    ospfAreaT *area = Area(ospfAddr(0, 0, 0, 4));
    ospfLsaInstall(area, NetLsa(OSPF_LSA_SUMMARY, ospfAddr(10, 0, 0, 0), 0xff000000, ospfAddr(198, 18, 0, 9)));
    ospfLsaInstall(area, NetLsa(OSPF_LSA_NSSA, ospfAddr(10, 1, 0, 0), 0xffff0000, ospfAddr(198, 18, 0, 9)));
    ospfAreaDelete(area);
    EXPECT_EQ(LsaCount(), 0u);
}

TEST_F(ospfLsdbTest, MergeReportsWhatChanged)
{
    struct caseT {
        const char *name;
        uint32_t mask;
        void (*edit)(ospfAreaCfgT *);
        int32_t expected;
    };
    const caseT cases[] = {
        {"nothing given", 0, [](ospfAreaCfgT *t) { t->stubMetric = 9; }, 0},
        {"same stub metric", OSPF_AREA_CHG_STUBMETRIC, [](ospfAreaCfgT *) {}, 0},
        {"stub metric", OSPF_AREA_CHG_STUBMETRIC, [](ospfAreaCfgT *t) { t->stubMetric = 9; }, 2},
        {"authentication", OSPF_AREA_CHG_AUTHENTICATION, [](ospfAreaCfgT *t) { t->authType = OSPF_AUTH_MD5; }, 0},
        {"stub area", OSPF_AREA_CHG_STUBAREA, [](ospfAreaCfgT *t) { t->importExternal = 1; }, -1},
        {"nssa", OSPF_AREA_CHG_STUBAREA, [](ospfAreaCfgT *t) { t->importExternal = 1; t->nssa = 1; }, -1},
        {"summary", OSPF_AREA_CHG_SUMMARY, [](ospfAreaCfgT *t) { t->summary = 2; }, -1},
        {"translator", OSPF_AREA_CHG_NSSATRANSLATOR, [](ospfAreaCfgT *t) { t->translatorRole = 1; }, 0x20},
        {"stability", OSPF_AREA_CHG_NSSASTABILITY, [](ospfAreaCfgT *t) { t->stabilityInterval = 7; }, 0x40},
        {"metric and stability", OSPF_AREA_CHG_STUBMETRIC | OSPF_AREA_CHG_NSSASTABILITY,
         [](ospfAreaCfgT *t) { t->stubMetric = 9; t->stabilityInterval = 7; }, 0x42},
        {"restart keeps -1", OSPF_AREA_CHG_SUMMARY | OSPF_AREA_CHG_NSSATRANSLATOR,
         [](ospfAreaCfgT *t) { t->summary = 2; t->translatorRole = 1; }, -1},
    };
    for (const caseT &c : cases) {
        ospfAreaCfgT cfg = cfg_f(1);
        ospfAreaCfgT tmpl = cfg_f(1);
        c.edit(&tmpl);
        EXPECT_EQ(ospfAreaCfgMerge(&cfg, &tmpl, c.mask), c.expected) << c.name;
        if (c.mask != 0) {
            EXPECT_EQ(0, memcmp(&cfg, &tmpl, sizeof cfg)) << c.name << ": the given fields are copied";
        }
    }
}

// Through the command line: what each ADD, SET and DELETE OSPF AREA leaves
// and prints, in order.
TEST_F(ospfTest, AreaCommands)
{
    struct caseT {
        const char *line;
        const char *text;  // expected in the output
    };
    const caseT cases[] = {
        {"ADD OSPF AREA=BACKBONE STUBAREA=ON", "AREA - backbone area can not be STUBAREA or have SUMMARY=NONE"},
        {"ADD OSPF AREA=BACKBONE SUMMARY=NONE", "AREA - backbone area can not be STUBAREA or have SUMMARY=NONE"},
        {"ADD OSPF AREA=BACKBONE", "Operation successful"},
        {"ADD OSPF AREA=BACKBONE", "AREA - already exists"},
        {"ADD OSPF AREA=0.0.0.1", "Operation successful"},
        {"ADD OSPF AREA=0.0.0.2 STUBAREA=NSSA", "Operation successful"},
        {"ADD OSPF AREA=0.0.0.5 STUBAREA=OFF", "Operation successful"},
        {"ADD OSPF AREA=0.0.0.3 NSSATRANSLATOR=ALWAYS", "Only Valid on NSSA's"},
        {"SET OSPF AREA=0.0.0.1 NSSASTABILITY=9", "Only Valid on NSSA's"},
        {"SET OSPF AREA=0.0.0.1", "One or more parameters may be missing"},
        {"SET OSPF AREA=0.0.0.9 STUBMETRIC=5", "AREA - does not exist"},
        {"SET OSPF AREA=0.0.0.2 NSSATRANSLATOR=ALWAYS NSSASTABILITY=9", "Operation successful"},
        {"SET OSPF AREA=0.0.0.1 STUBMETRIC=7", "Operation successful"},
        {"DELETE OSPF AREA=0.0.0.9", "AREA - not found"},
    };
    for (const caseT &c : cases) {
        std::string out = cmdDriverRun(c.line).text();
        EXPECT_NE(out.find(c.text), std::string::npos) << c.line << ": " << out;
    }
    struct areaT {
        uint32_t id;
        uint32_t importExternal;
        uint32_t nssa;
        uint32_t summary;
        uint32_t stubMetric;
    };
    const areaT areas[] = {{0, 1, 0, 2, 1}, {1, 2, 0, 1, 7}, {2, 1, 1, 2, 1}, {5, 1, 0, 1, 1}};
    for (const areaT &a : areas) {
        const ospfAreaT *area = ospfAreaFind(a.id);
        ASSERT_NE(area, nullptr) << a.id;
        EXPECT_EQ(area->cfg.importExternal, a.importExternal) << a.id;
        EXPECT_EQ(area->cfg.nssa, a.nssa) << a.id;
        EXPECT_EQ(area->cfg.summary, a.summary) << a.id;
        EXPECT_EQ(area->cfg.stubMetric, a.stubMetric) << a.id;
    }
    const ospfAreaT *nssa = ospfAreaFind(2);
    EXPECT_EQ(nssa->cfg.translatorRole, OSPF_NSSA_ROLE_ALWAYS);
    EXPECT_EQ(nssa->nssaTranslatorState, OSPF_NSSA_ENABLED);
    EXPECT_EQ(nssa->stabilityTimer.timeout, 9u);
    EXPECT_EQ(ospfAreaFind(3), nullptr);

    cmdDriverRun("ADD OSPF RANGE=198.18.7.0 AREA=0.0.0.1 MASK=255.255.255.0");
    ASSERT_NE(ospfRangeList_g, nullptr);
    EXPECT_NE(cmdDriverRun("DELETE OSPF AREA=0.0.0.1").text().find("Operation successful"), std::string::npos);
    EXPECT_EQ(ospfAreaFind(1), nullptr);
    EXPECT_EQ(ospfRangeList_g->area, nullptr) << "the range no longer points at the deleted area";
    EXPECT_EQ(ospfAreaCount_g, 3u);
    EXPECT_EQ(ospfAreaFind(0)->active, 0u) << "areas wait for OSPF to run";

    // Enabling starts the stored areas; from then on the commands start,
    // restart and stop them.
    cmdDriverRun("SET OSPF ROUTERID=198.18.0.1");
    EXPECT_NE(cmdDriverRun("ENABLE OSPF").text().find("Operation successful"), std::string::npos);
    EXPECT_EQ(ospfAreaFind(0)->active, 1u);
    EXPECT_EQ(ospfAreaFind(2)->active, 1u);
    cmdDriverRun("ADD OSPF AREA=0.0.0.4");
    ASSERT_NE(ospfAreaFind(4), nullptr);
    EXPECT_EQ(ospfAreaFind(4)->active, 1u);
    EXPECT_NE(cmdDriverRun("SET OSPF AREA=0.0.0.4 STUBAREA=NSSA").text().find("Operation successful"),
              std::string::npos);
    EXPECT_EQ(ospfAreaFind(4)->active, 1u);
    EXPECT_EQ(ospfAreaFind(4)->cfg.nssa, 1u);
    EXPECT_NE(cmdDriverRun("DELETE OSPF AREA=0.0.0.4").text().find("Operation successful"), std::string::npos);
    EXPECT_EQ(ospfAreaFind(4), nullptr);
}

TEST_F(ospfLsdbTest, SettingTheStabilityIntervalRetimesTheTimer)
{
    ospfAreaT *nssa = Area(ospfAddr(0, 0, 0, 2), OSPF_AREA_IMPORT_EXTERNAL, 1);
    ospfAreaCfgT tmpl = nssa->cfg;
    tmpl.stabilityInterval = 7;
    EXPECT_EQ(ospfCmdAreaChange(16, &tmpl, OSPF_AREA_CHG_NSSASTABILITY), 1u);
    EXPECT_EQ(nssa->cfg.stabilityInterval, 7u);
    EXPECT_EQ(nssa->stabilityTimer.timeout, 7u);
}

TEST_F(ospfLsdbTest, TranslatorElection)
{
    ospfAreaT *nssa = Area(ospfAddr(0, 0, 0, 2), OSPF_AREA_IMPORT_EXTERNAL, 1);
    ospfAreaActivity_g.nssaBorder = OSPF_ACTIVITY_YES;
    const uint32_t lower = ospfAddr(198, 18, 0, 0);
    const uint32_t higher = ospfAddr(198, 18, 0, 7);

    // No other border router, or only lower ones (and ours, skipped).
    EXPECT_EQ(ospfAreaNssaTranslatorElect(nssa), OSPF_NSSA_ELECTED);
    ospfAreaBdrRouteAdd(nssa, ROUTER_ID, 1, nullptr);
    ospfAreaBdrRouteAdd(nssa, lower, 1, nullptr);
    ospfLsaInstall(nssa, Lsa(routerLsa_f(lower, OSPF_RTR_FLAG_B)));
    EXPECT_EQ(ospfAreaNssaTranslatorElect(nssa), OSPF_NSSA_ELECTED);
    // A higher one without a router-LSA or without a valid route does not count.
    ospfAreaBdrRouteAdd(nssa, higher, 0, nullptr);
    EXPECT_EQ(ospfAreaNssaTranslatorElect(nssa), OSPF_NSSA_ELECTED);
    ospfLsaInstall(nssa, Lsa(routerLsa_f(higher, OSPF_RTR_FLAG_B)));
    EXPECT_EQ(ospfAreaNssaTranslatorElect(nssa), OSPF_NSSA_ELECTED);
    ospfAreaBdrRouteAdd(nssa, higher, 1, nullptr);
    EXPECT_EQ(ospfAreaNssaTranslatorElect(nssa), OSPF_NSSA_DISABLED);
    EXPECT_EQ(ospfAreaNssaTranslatorStateGet(nssa), OSPF_NSSA_DISABLED);
    nssa->cfg.translatorRole = OSPF_NSSA_ROLE_ALWAYS;
    EXPECT_EQ(ospfAreaNssaTranslatorStateGet(nssa), OSPF_NSSA_ENABLED);
    nssa->cfg.translatorRole = OSPF_NSSA_ROLE_CANDIDATE;

    // A lower router that already translates keeps the role.
    ospfAreaClear(nssa);
    ospfAreaBdrRouteAdd(nssa, lower, 1, nullptr);
    ospfLsaInstall(nssa, Lsa(routerLsa_f(lower, OSPF_RTR_FLAG_B | OSPF_RTR_FLAG_NT)));
    EXPECT_EQ(ospfAreaNssaTranslatorElect(nssa), OSPF_NSSA_DISABLED);

    // Not a border router, or not an NSSA: never.
    ospfAreaClear(nssa);
    ospfAreaActivity_g.nssaBorder = OSPF_ACTIVITY_NO;
    EXPECT_EQ(ospfAreaNssaTranslatorElect(nssa), OSPF_NSSA_DISABLED);
    ospfAreaActivity_g.nssaBorder = OSPF_ACTIVITY_YES;
    EXPECT_EQ(ospfAreaNssaTranslatorStateGet(Area(ospfAddr(0, 0, 0, 3))), OSPF_NSSA_DISABLED);
    EXPECT_EQ(ospfAreaNssaTranslatorStateGet(nullptr), OSPF_NSSA_DISABLED);

    // The stability timer ends a pending role.
    nssa->nssaTranslatorState = OSPF_NSSA_PENDING;
    ospfAreaNssaStabIntTimerHandler(reinterpret_cast<uintptr_t>(nssa));
    EXPECT_EQ(nssa->nssaTranslatorState, OSPF_NSSA_DISABLED);
    ospfAreaActivity_g.nssaBorder = OSPF_ACTIVITY_NO;
}

TEST_F(ospfLsdbTest, MostSpecificRangeCoversTheLsaNetwork)
{
    ospfAreaT *nssa = Area(ospfAddr(0, 0, 0, 2), OSPF_AREA_IMPORT_EXTERNAL, 1);
    ospfRangeT wide{};
    wide.cfg.address = ospfAddr(10, 0, 0, 0);
    wide.cfg.mask = 0xff000000;
    ospfRangeT narrow{};
    narrow.cfg.address = ospfAddr(10, 1, 0, 0);
    narrow.cfg.mask = 0xffff0000;
    ospfRangeT longer{};  // longer than the LSA's own mask
    longer.cfg.address = ospfAddr(10, 1, 2, 0);
    longer.cfg.mask = 0xffffff80;
    narrow.areaNext = &longer;
    wide.areaNext = &narrow;
    nssa->rangeList = &wide;

    ospfLsaT *inside = NetLsa(OSPF_LSA_NSSA, ospfAddr(10, 1, 2, 0), 0xffffff00, ospfAddr(198, 18, 0, 9));
    EXPECT_EQ(ospfAreaFindMostSpecificRange(nssa, inside), &narrow);
    ospfLsaT *other = NetLsa(OSPF_LSA_NSSA, ospfAddr(10, 2, 0, 0), 0xffff0000, ospfAddr(198, 18, 0, 9));
    EXPECT_EQ(ospfAreaFindMostSpecificRange(nssa, other), &wide);
    ospfLsaT *outside = NetLsa(OSPF_LSA_NSSA, ospfAddr(11, 0, 0, 0), 0xffffff00, ospfAddr(198, 18, 0, 9));
    EXPECT_EQ(ospfAreaFindMostSpecificRange(nssa, outside), nullptr);
    nssa->rangeList = nullptr;
    ospfLsaFree(inside);
    ospfLsaFree(other);
    ospfLsaFree(outside);
}
