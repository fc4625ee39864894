// OSPF interfaces: the Designated Router election, the interface state
// machine, received Hellos and their checks, configuration changes, MD5
// keys, the records IP's logical-interface events leave, and automatic cost.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "ospf_unit.h"
#include "ospfarea.h"
#include "ospfint.h"
#include "ospfmain.h"
#include "ospfnbr.h"
#include "ospfpkt.h"
#include "ospfrange.h"
#include "ospfstart.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t ROUTER_ID = ipgAddr(198, 18, 0, 1);
constexpr uint32_t OWN = ipgAddr(198, 18, 1, 1);
constexpr uint32_t MASK24 = 0xFFFFFF00;
constexpr uint16_t CONSOLE = 16;

class ospfIntfTest : public ospfTest {
protected:
    vlanRecordT *vlan_ = nullptr;

    void SetUp() override
    {
        ospfTest::SetUp();
        ospf_g.cfg.routerId = ROUTER_ID;
    }

    void TearDown() override
    {
        while (ospfIfs_g.first != nullptr) {
            ospfIfDestroy(ospfIfs_g.first);
        }
        ospf_g.cfg.logging = 0;
        ospfTest::TearDown();
        ipgVlanDrop(vlan_);
        vlan_ = nullptr;
    }

    // A configured broadcast interface on vlan1 (198.18.1.1/24), not in an area.
    ospfIfT *Iface(uint32_t priority)
    {
        VlanLogInt(1, 0, OWN, MASK24);
        ospfIfCfgT cfg;
        ospfIfCfgDefaults(&cfg, ipIfIdVlan(1), 0);
        cfg.priority = priority;
        ospfIfT *iface = nullptr;
        EXPECT_EQ(ospfIfAdd(&iface, &cfg, IP_IF_TYPE_VLAN), OSPF_IF_ADD_OK);
        return iface;
    }

    // The backbone with the range 198.18.0.0/16.
    static void Backbone()
    {
        ospfAreaCfgT area;
        ospfAreaCfgDefaults(&area, OSPF_AREA_MODE_CMD);
        area.areaId = 0;
        ospfAreaT *made = nullptr;
        ASSERT_EQ(ospfAreaAdd(&made, &area, OSPF_AREA_MODE_CMD), OSPF_AREA_ADD_OK);
        ospfRangeCfgT range;
        ospfRangeCfgDefaults(&range, 0);
        range.areaId = 0;
        range.address = ipgAddr(198, 18, 0, 0);
        range.mask = 0xFFFF0000;
        ospfRangeT *madeRange = nullptr;
        ASSERT_EQ(ospfRangeAdd(&madeRange, &range, 0), OSPF_ADD_OK);
    }

    // A learned neighbour in a state with the priority and declarations a
    // Hello of it gave.
    static ospfNbrT *Nbr(ospfIfT *iface, uint32_t host, uint32_t routerId, uint32_t priority, uint8_t state,
                         uint32_t dr = 0, uint32_t bdr = 0)
    {
        ospfNbrCfgT cfg{OSPF_NBR_CFG_KIND, ipgAddr(198, 18, 1, host), priority, {}};
        ospfNbrT *nbr = ospfNbrCreate(&cfg, iface, OSPF_NBR_KIND_LEARNED, routerId);
        EXPECT_NE(nbr, nullptr);
        nbr->state = state;
        nbr->helloPriority = static_cast<uint8_t>(priority);
        nbr->dr = dr;
        nbr->bdr = bdr;
        return nbr;
    }

    // vlan1 (198.18.1.1/24) as the VLAN and IP modules have it, then the
    // command lines; the configured OSPF interface of vlan1 or null.
    ospfIfT *ConfiguredVlan1(std::initializer_list<const char *> lines)
    {
        int32_t status = 0;
        vlan_ = ipgVlanFresh(1, &status);
        EXPECT_NE(vlan_, nullptr) << status;
        VlanLogInt(1, 0, OWN, MASK24);
        ospfIpLogIntAdded(ipIfIdVlan(1), 0);
        for (const char *line : lines) {
            const std::string text = cmdDriverRun(line, cmdDriverLineT{}).text(CONSOLE);
            EXPECT_NE(text.find("Operation successful"), std::string::npos) << line << ": " << text;
        }
        return ospfIfFind(ipIfIdVlan(1), 0, 0);
    }

    static uint32_t Pending(const ospfIfT *iface, uint32_t code, ospfEventFnT callback)
    {
        return ospfEventTimeGet(code, reinterpret_cast<uintptr_t>(iface), callback);
    }
};

uint32_t Host(uint32_t h) { return h == 0 ? 0 : ipgAddr(198, 18, 1, h); }

// ---------------------------------------------------------------- election

struct nbrRowT {
    uint32_t host;      // 198.18.1.<host>
    uint32_t routerId;  // 198.18.0.<routerId>
    uint32_t priority;
    uint8_t state;
    uint32_t drHost;    // what its Hello declared, 0 none
    uint32_t bdrHost;
};

struct electionCaseT {
    const char *name;
    uint32_t ownPriority;
    uint32_t ownRouterId;  // 198.18.0.<n>
    uint32_t currentDr;    // hosts (1 is the router itself), 0 none
    uint32_t currentBdr;
    std::vector<nbrRowT> nbrs;
    uint32_t dr;           // expected
    uint32_t bdr;
    uint32_t state;
};

constexpr uint8_t TWOWAY = OSPF_NBR_STATE_TWOWAY;
constexpr uint8_t FULL = OSPF_NBR_STATE_FULL;

const electionCaseT ELECTIONS[] = {
    {"alone the router is DR with no Backup", 1, 1, 0, 0, {}, 1, 0, OSPF_IFS_DR},
    {"equal priority: the higher router ID is DR (own higher)", 1, 9, 0, 0, {{2, 2, 1, TWOWAY, 0, 0}}, 1, 2,
     OSPF_IFS_DR},
    {"equal priority: the higher router ID is DR (neighbour higher)", 1, 1, 0, 0, {{2, 2, 1, TWOWAY, 2, 1}}, 2, 1,
     OSPF_IFS_BACKUP},
    {"priority beats router ID", 3, 1, 0, 0, {{2, 9, 2, TWOWAY, 0, 0}, {3, 8, 1, TWOWAY, 0, 0}}, 1, 2, OSPF_IFS_DR},
    {"a declared DR is kept over a higher priority", 5, 9, 0, 0, {{2, 2, 1, FULL, 2, 0}}, 2, 1, OSPF_IFS_BACKUP},
    {"priority 0 takes no role", 0, 9, 0, 0, {{2, 2, 1, FULL, 2, 3}, {3, 3, 1, FULL, 2, 3}}, 2, 3,
     OSPF_IFS_DROTHER},
    {"neighbours below 2-Way and priority 0 are no candidates", 1, 1, 0, 0,
     {{2, 9, 5, OSPF_NBR_STATE_INIT, 0, 0}, {3, 8, 0, FULL, 0, 0}}, 1, 0, OSPF_IFS_DR},
    {"the Backup gone, the next router becomes Backup", 3, 1, 1, 4, {{2, 2, 1, FULL, 1, 4}}, 1, 2, OSPF_IFS_DR},
    {"a declared Backup is kept over a higher priority", 1, 1, 2, 0,
     {{2, 2, 1, FULL, 2, 3}, {3, 3, 1, FULL, 2, 3}, {4, 4, 7, FULL, 2, 3}}, 2, 3, OSPF_IFS_DROTHER},
};

TEST_F(ospfIntfTest, ElectionChoosesDesignatedAndBackupRouters)
{
    for (const electionCaseT &c : ELECTIONS) {
        SCOPED_TRACE(c.name);
        ospfIfT *iface = Iface(c.ownPriority);
        ASSERT_NE(iface, nullptr);
        ospf_g.cfg.routerId = ipgAddr(198, 18, 0, c.ownRouterId);
        iface->state = OSPF_IFS_WAITING;
        iface->dr = Host(c.currentDr);
        iface->bdr = Host(c.currentBdr);
        for (const nbrRowT &n : c.nbrs)
            Nbr(iface, n.host, ipgAddr(198, 18, 0, n.routerId), n.priority, n.state, Host(n.drHost), Host(n.bdrHost));
        ospfIfElection(iface);
        EXPECT_EQ(iface->dr, Host(c.dr));
        EXPECT_EQ(iface->bdr, Host(c.bdr));
        EXPECT_EQ(iface->state, c.state) << ospfIfStateName(iface->state);
        TearDown();
        SetUp();
    }
}

TEST_F(ospfIntfTest, RoleChangeTellsHowTheRouterTookPart)
{
    EXPECT_EQ(ospfRoleChange(OWN, OWN, OWN), OSPF_ROLE_SAME);
    EXPECT_EQ(ospfRoleChange(OWN, Host(2), OWN), OSPF_ROLE_LOST);
    EXPECT_EQ(ospfRoleChange(Host(2), Host(3), OWN), OSPF_ROLE_OTHER);
    EXPECT_EQ(ospfRoleChange(0, OWN, OWN), OSPF_ROLE_GAINED);
}

TEST_F(ospfIntfTest, ChangedRolesAreLoggedWhenLoggingIsOn)
{
    ospfIfT *iface = Iface(3);
    ospf_g.cfg.logging = 1;
    iface->state = OSPF_IFS_WAITING;
    Nbr(iface, 2, ipgAddr(198, 18, 0, 2), 1, TWOWAY);
    cmdDriverDiscard();
    ospfIfElection(iface);
    std::vector<std::string> texts;
    for (const logRecordedT &log : cmdDriverCollect().logs)
        texts.push_back(log.text);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Designated router change: network 198.18.1.0, 0.0.0.0 -> 198.18.1.1"),
              texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "Backup designated router change: network 198.18.1.0, 0.0.0.0 -> 198.18.1.2"),
              texts.end());
}

// ---------------------------------------------------------------- state machine

struct ismCaseT {
    const char *name;
    uint32_t priority;
    std::vector<uint32_t> events;
    uint32_t state;
    uint32_t eventCount;
};

const ismCaseT ISM_CASES[] = {
    {"priority 0 goes straight to DROther", 0, {OSPF_IFE_UP}, OSPF_IFS_DROTHER, 1},
    {"an eligible router waits", 1, {OSPF_IFE_UP}, OSPF_IFS_WAITING, 1},
    {"the wait timer elects", 1, {OSPF_IFE_UP, OSPF_IFE_WAIT_TIMER}, OSPF_IFS_DR, 2},
    {"NbrChange is ignored while waiting", 1, {OSPF_IFE_UP, OSPF_IFE_NBR_CHANGE}, OSPF_IFS_WAITING, 1},
    {"a second IFaceUp changes nothing", 1, {OSPF_IFE_UP, OSPF_IFE_UP}, OSPF_IFS_WAITING, 1},
    {"IFaceDown from DR", 1, {OSPF_IFE_UP, OSPF_IFE_WAIT_TIMER, OSPF_IFE_DOWN}, OSPF_IFS_DOWN, 3},
    {"loopback and back", 1, {OSPF_IFE_UP, OSPF_IFE_LOOP_IND, OSPF_IFE_UNLOOP_IND}, OSPF_IFS_DOWN, 3},
    {"UnloopInd outside loopback is ignored", 1, {OSPF_IFE_UNLOOP_IND}, OSPF_IFS_DOWN, 0},
};

TEST_F(ospfIntfTest, StateMachineFollowsItsEvents)
{
    for (const ismCaseT &c : ISM_CASES) {
        SCOPED_TRACE(c.name);
        ospfIfT *iface = Iface(c.priority);
        ASSERT_NE(iface, nullptr);
        for (uint32_t event : c.events)
            ospfIfEventRun(iface, event);
        EXPECT_EQ(iface->state, c.state) << ospfIfStateName(iface->state);
        EXPECT_EQ(iface->eventCount, c.eventCount);
        TearDown();
        SetUp();
    }
}

TEST_F(ospfIntfTest, InterfaceUpStartsHellosAndTheWaitTimer)
{
    ospfIfT *iface = Iface(1);
    ospfIfEventRun(iface, OSPF_IFE_UP);
    EXPECT_EQ(Pending(iface, OSPF_EV_HELLO, ospfHelloTimer), 1u);
    EXPECT_EQ(Pending(iface, OSPF_EV_IF_WAIT, ospfIfEventTimer), OSPF_IF_DEF_DEAD * OSPF_TICKS_PER_SECOND);
    ospfIfEventRun(iface, OSPF_IFE_DOWN);
    EXPECT_EQ(Pending(iface, OSPF_EV_HELLO, ospfHelloTimer), 0u);
    EXPECT_EQ(Pending(iface, OSPF_EV_IF_WAIT, ospfIfEventTimer), 0u);
    EXPECT_EQ(iface->dr, 0u);

    ospfIfT *quiet = nullptr;
    TearDown();
    SetUp();
    quiet = Iface(0);
    ospfIfEventRun(quiet, OSPF_IFE_UP);
    EXPECT_EQ(Pending(quiet, OSPF_EV_IF_WAIT, ospfIfEventTimer), 0u) << "priority 0 never runs the wait timer";
}

TEST_F(ospfIntfTest, InterfaceStaysDownWhileItsIpInterfaceIsDown)
{
    ospfIfT *iface = Iface(1);
    ipIntStateChange(ipIntGet(iface->ipIntIndex), IP_INT_EVENT_DOWN, 0);
    ospfIfEventRun(iface, OSPF_IFE_UP);
    EXPECT_EQ(iface->state, OSPF_IFS_DOWN);
    EXPECT_EQ(Pending(iface, OSPF_EV_HELLO, ospfHelloTimer), 0u);
}

TEST_F(ospfIntfTest, KillingTheNeighboursOnInterfaceDown)
{
    ospfIfT *iface = Iface(1);
    ospfIfEventRun(iface, OSPF_IFE_UP);
    Nbr(iface, 2, ipgAddr(198, 18, 0, 2), 1, TWOWAY);
    ospfIfEventRun(iface, OSPF_IFE_DOWN);
    for (const ospfNbrT *nbr = iface->nbrList; nbr != nullptr; nbr = nbr->next)
        EXPECT_LE(nbr->state, OSPF_NBR_STATE_DOWN);
}

// ---------------------------------------------------------------- Hellos received

struct helloT {
    uint32_t mask = MASK24;
    uint16_t helloInterval = OSPF_IF_DEF_HELLO;
    uint8_t options = 0x02;
    uint8_t priority = 1;
    uint32_t deadInterval = OSPF_IF_DEF_DEAD;
    uint32_t dr = 0;
    uint32_t bdr = 0;
    std::vector<uint32_t> nbrs;
};

void Put32(std::vector<uint8_t> &bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// The OSPF packet of a Hello from 198.18.1.2 (router ID 198.18.0.2) and
// the receive record the receive chain would hand over.
struct rxHelloT {
    std::vector<uint8_t> bytes;
    ospfPktRxT rx{};
};

rxHelloT RxHello(const helloT &h, uint32_t source = ipgAddr(198, 18, 1, 2))
{
    rxHelloT out;
    const size_t length = OSPF_PKT_HEADER_SIZE + OSPF_HELLO_FIXED_SIZE + 4 * h.nbrs.size();
    out.bytes.assign(length, 0);
    std::vector<uint8_t> &b = out.bytes;
    b[0] = 2;
    b[1] = OSPF_PKT_HELLO;
    b[2] = static_cast<uint8_t>(length >> 8);
    b[3] = static_cast<uint8_t>(length);
    Put32(b, 4, ipgAddr(198, 18, 0, 2));
    const size_t body = OSPF_PKT_HEADER_SIZE;
    Put32(b, body, h.mask);
    b[body + 4] = static_cast<uint8_t>(h.helloInterval >> 8);
    b[body + 5] = static_cast<uint8_t>(h.helloInterval);
    b[body + 6] = h.options;
    b[body + 7] = h.priority;
    Put32(b, body + 8, h.deadInterval);
    Put32(b, body + 12, h.dr);
    Put32(b, body + 16, h.bdr);
    for (size_t i = 0; i < h.nbrs.size(); ++i)
        Put32(b, body + 20 + 4 * i, h.nbrs[i]);
    out.rx.ospf = b.data();
    out.rx.ospfLength = static_cast<uint32_t>(length);
    out.rx.source = source;
    out.rx.destination = OSPF_ALL_SPF_ROUTERS;
    out.rx.routerId = ipgAddr(198, 18, 0, 2);
    out.rx.type = OSPF_PKT_HELLO;
    return out;
}

struct helloCaseT {
    const char *name;
    helloT hello;
    uint32_t source;
    const char *logged;  // the mismatch parameters (the log drops a trailing blank), nullptr when none
    bool accepted;
};

helloT With(void (*change)(helloT &))
{
    helloT h;
    change(h);
    return h;
}

const helloCaseT HELLO_CASES[] = {
    {"a matching Hello makes a neighbour", helloT{}, ipgAddr(198, 18, 1, 2), nullptr, true},
    {"network mask", With([](helloT &h) { h.mask = 0xFFFF0000; }), ipgAddr(198, 18, 1, 2),
     "network mask mismatch.", false},
    {"from outside the subnet: silent", helloT{}, ipgAddr(198, 18, 9, 2), nullptr, false},
    {"Hello interval", With([](helloT &h) { h.helloInterval = 30; }), ipgAddr(198, 18, 1, 2), "Hello Interval,",
     false},
    {"dead interval and E bit", With([](helloT &h) {
         h.deadInterval = 120;
         h.options = 0;
     }),
     ipgAddr(198, 18, 1, 2), "Dead Interval, E Bit", false},
    {"N/P bit outside an NSSA", With([](helloT &h) { h.options = 0x0A; }), ipgAddr(198, 18, 1, 2), "NP Bit",
     false},
};

TEST_F(ospfIntfTest, HelloChecksDropMismatchesWithTheirLogText)
{
    for (const helloCaseT &c : HELLO_CASES) {
        SCOPED_TRACE(c.name);
        ospfIfT *iface = Iface(1);
        ASSERT_NE(iface, nullptr);
        iface->options = 0x02;  // an area with external routing
        ospfIfEventRun(iface, OSPF_IFE_UP);
        ospf_g.cfg.logging = 1;
        cmdDriverDiscard();
        rxHelloT hello = RxHello(c.hello, c.source);
        ospfHelloReceive(iface, nullptr, &hello.rx);
        std::string mismatch;
        for (const logRecordedT &log : cmdDriverCollect().logs) {
            if (log.subtype == OSPF_LOG_HELLO_MISMATCH)
                mismatch = log.text;
        }
        if (c.logged != nullptr)
            EXPECT_EQ(mismatch, std::string("Hello pkt mismatch: interface: vlan1, from: 198.18.1.2, paramters: ") +
                                    c.logged);
        else
            EXPECT_EQ(mismatch, "");
        EXPECT_EQ(iface->nbrList != nullptr, c.accepted);
        TearDown();
        SetUp();
    }
}

TEST_F(ospfIntfTest, HelloListingTheRouterBringsTwoWayAndItsDeclarations)
{
    ospfIfT *iface = Iface(1);
    iface->options = 0x02;
    ospfIfEventRun(iface, OSPF_IFE_UP);
    helloT h;
    h.priority = 2;
    rxHelloT first = RxHello(h);
    ospfHelloReceive(iface, nullptr, &first.rx);
    ospfNbrT *nbr = iface->nbrList;
    ASSERT_NE(nbr, nullptr);
    EXPECT_EQ(nbr->state, OSPF_NBR_STATE_INIT);
    EXPECT_EQ(nbr->routerId, ipgAddr(198, 18, 0, 2));

    // Listing the router and declaring itself Backup while we wait: 2-Way
    // and BackupSeen one tick later.
    h.nbrs = {ROUTER_ID};
    h.bdr = ipgAddr(198, 18, 1, 2);
    rxHelloT second = RxHello(h);
    ospfHelloReceive(iface, nbr, &second.rx);
    EXPECT_GE(nbr->state, OSPF_NBR_STATE_TWOWAY);
    EXPECT_EQ(nbr->helloPriority, 2u);
    EXPECT_EQ(nbr->bdr, ipgAddr(198, 18, 1, 2));
    EXPECT_EQ(Pending(iface, OSPF_EV_IF_BACKUP, ospfIfEventTimer), 1u);
}

// ---------------------------------------------------------------- configuration

TEST_F(ospfIntfTest, BroadcastToNbmaTakesTheNbmaDefaultIntervals)
{
    Backbone();
    ospfIfT *iface = Iface(1);
    ospfIfCfgT change = iface->cfg;
    change.networkType = OSPF_IF_NET_NBMA;
    change.priority = 7;
    ASSERT_EQ(ospfIfCfgChange(CONSOLE, &change, OSPF_IF_CHG_NETWORK), 1u);
    EXPECT_EQ(iface->type, OSPF_IF_NET_NBMA);
    EXPECT_EQ(iface->cfg.helloInterval, 30u);
    EXPECT_EQ(iface->cfg.deadInterval, 120u);
    EXPECT_EQ(iface->cfg.pollInterval, 120u);
    EXPECT_EQ(iface->cfg.priority, 1u) << "only the selected fields are taken";

    change = iface->cfg;
    change.networkType = OSPF_IF_NET_BROADCAST;
    ASSERT_EQ(ospfIfCfgChange(CONSOLE, &change, OSPF_IF_CHG_NETWORK), 1u);
    EXPECT_EQ(iface->type, OSPF_IF_NET_BROADCAST);
    EXPECT_EQ(iface->cfg.helloInterval, 10u);
    EXPECT_EQ(iface->cfg.deadInterval, 40u);

    ospfIfCfgT current = iface->cfg;
    change = current;
    change.priority = 7;
    EXPECT_EQ(ospfIfCfgApply(&current, &change, OSPF_IF_CHG_PRIORITY), OSPF_IF_APPLY_PRIORITY);
    EXPECT_EQ(ospfIfCfgApply(&current, &change, OSPF_IF_CHG_PRIORITY), 0) << "an unchanged value asks for nothing";
}

struct checkCaseT {
    const char *name;
    void (*change)(ospfIfCfgT &cfg);
    const char *message;
};

const checkCaseT CHECK_CASES[] = {
    {"dead interval", [](ospfIfCfgT &c) { c.deadInterval = c.helloInterval = 1; },
     "INTERFACE - DEADINTERVAL must be 2 x HELLOINTERVAL or better"},
    {"unknown area", [](ospfIfCfgT &c) { c.areaId = 7; }, "INTERFACE - non-existent AREA given"},
    {"no IP interface", [](ospfIfCfgT &c) { c.ifId = ipIfIdVlan(9); },
     "INTERFACE - not an IP interface - OSPF only uses IP interfaces"},
    {"unsupported kind", [](ospfIfCfgT &c) { c.ifId = IP_IF_ID_LOCAL; },
     "INTERFACE - not supported by OSPF - only ETH, VLAN, PPP, and FR are"},
};

TEST_F(ospfIntfTest, ConfigurationChecksRefuseWithTheirMessages)
{
    Backbone();
    ospfIfT *iface = Iface(1);
    for (const checkCaseT &c : CHECK_CASES) {
        SCOPED_TRACE(c.name);
        ospfIfCfgT cfg = iface->cfg;
        c.change(cfg);
        cmdDriverDiscard();
        EXPECT_EQ(ospfIfCfgCheck(CONSOLE, &cfg), OSPF_IF_CHECK_FAILED);
        EXPECT_NE(cmdDriverCollect().text(CONSOLE).find(c.message), std::string::npos);
    }
    // Outside every range of the area.
    VlanLogInt(3, 0, ipgAddr(198, 19, 3, 1), MASK24);
    ospfIfCfgT outside;
    ospfIfCfgDefaults(&outside, ipIfIdVlan(3), 0);
    cmdDriverDiscard();
    EXPECT_EQ(ospfIfCfgCheck(CONSOLE, &outside), OSPF_IF_CHECK_FAILED);
    EXPECT_NE(cmdDriverCollect().text(CONSOLE).find("INTERFACE - IP subnet is outside any of AREA's defined RANGEs"),
              std::string::npos);

    // A refused change leaves the interface as it was; POLLINTERVAL only on NBMA.
    ospfIfCfgT change = iface->cfg;
    change.helloInterval = 30;
    cmdDriverDiscard();
    EXPECT_EQ(ospfIfCfgChange(CONSOLE, &change, OSPF_IF_CHG_HELLO), 0u);
    EXPECT_EQ(iface->cfg.helloInterval, OSPF_IF_DEF_HELLO);
    EXPECT_EQ(ospfIfCfgChange(CONSOLE, &change, OSPF_IF_CHG_POLL), 0u);
    EXPECT_NE(cmdDriverCollect().text(CONSOLE).find("INTERFACE - use POLLINTERVAL with NBMA interfaces"),
              std::string::npos);
}

TEST_F(ospfIntfTest, DeletingAConfiguredInterfaceLeavesADynamicRecord)
{
    ospfIfT *iface = Iface(1);
    ASSERT_EQ(ospfIfFind(ipIfIdVlan(1), 0, 1), iface);
    EXPECT_EQ(ospfIfDelete(iface), 1u);
    EXPECT_EQ(ospfIfFind(ipIfIdVlan(1), 0, 0), nullptr);
    ospfIfT *dynamic = ospfIfFind(ipIfIdVlan(1), 0, 1);
    ASSERT_NE(dynamic, nullptr);
    EXPECT_EQ(dynamic->dynamic, OSPF_IF_DYNAMIC);
    EXPECT_EQ(dynamic->address, OWN);

    // IP's logical interface going away takes the dynamic record with it.
    ipLogIntDelete(ipLogIntGet(dynamic->ipIntIndex, 0));
    EXPECT_EQ(ospfIfFind(ipIfIdVlan(1), 0, 1), nullptr);
}

TEST_F(ospfIntfTest, LogicalInterfacesGetDynamicRecordsAndIpCostChangesReachThem)
{
    // The fixture makes the logical interface directly: the call IP's add makes.
    ipLogIntT *logInt = VlanLogInt(2, 0, ipgAddr(198, 18, 2, 1), MASK24);
    ospfIpLogIntAdded(ipIfIdVlan(2), 0);
    ospfIfT *dynamic = ospfIfFind(ipIfIdVlan(2), 0, 1);
    ASSERT_NE(dynamic, nullptr);
    EXPECT_EQ(dynamic->mask, MASK24);
    ipIntConfigT config{};
    ipLogIntConfigGet(logInt->ipInt, &config, logInt);
    config.ospfMetric = 25;
    config.ospfMetricSet = 1;
    ipLogIntModify(logInt, &config);
    EXPECT_EQ(dynamic->cost, 25u);
    EXPECT_EQ(dynamic->costSet, 1u);
    config.ospfMetric = 1;
    config.ospfMetricSet = 0;
    ipLogIntModify(logInt, &config);
    EXPECT_EQ(dynamic->cost, 1u);
    EXPECT_EQ(dynamic->costSet, 0u);
}

// ---------------------------------------------------------------- MD5 keys

TEST_F(ospfIntfTest, Md5KeysKeepTheirOrderAndAgreedKeysAreInUse)
{
    ospfIfT *iface = Iface(1);
    EXPECT_EQ(ospfMd5KeyAdd(iface, "secret1", 1), 1u);
    EXPECT_EQ(ospfMd5KeyAdd(iface, "a-key-longer-than-sixteen", 2), 1u);
    ASSERT_NE(ospfMd5KeyFind(iface, 2), nullptr);
    EXPECT_STREQ(ospfMd5KeyFind(iface, 2)->key, "a-key-longer-tha");
    EXPECT_EQ(reinterpret_cast<ospfMd5KeyT *>(utlListGetFirst(iface->md5Keys))->keyId, 1u);
    EXPECT_EQ(reinterpret_cast<ospfMd5KeyT *>(utlListGetLast(iface->md5Keys))->keyId, 2u);

    ospfNbrT *nbr = Nbr(iface, 2, ipgAddr(198, 18, 0, 2), 1, FULL);
    nbr->md5KeyId = 2;
    EXPECT_EQ(ospfMd5KeyInUse(iface, 2), 1u);
    EXPECT_EQ(ospfMd5KeyInUse(iface, 1), 0u);
    EXPECT_EQ(ospfMd5KeyRemove(iface, 1), 1u);
    EXPECT_EQ(ospfMd5KeyRemove(iface, 1), 0u);
    EXPECT_EQ(ospfMd5KeyFind(iface, 1), nullptr);
    EXPECT_EQ(utlListCountGet(iface->md5Keys), 1u);
}

// ---------------------------------------------------------------- automatic cost

TEST_F(ospfIntfTest, AutomaticCostIsTheReferenceOverTheSpeed)
{
    struct {
        uint32_t reference;
        uint32_t speed;
        uint32_t cost;
    } const cases[] = {
        {1000, 100000000, 10}, {100, 1000000000, 0}, {1000, 10000000, 100}, {1000, 1000, 1000000},
        {10, 100000000, 0},    {1000, 999, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ospfAutoCostCompute(c.reference, c.speed), c.cost) << c.reference << " " << c.speed;
}

TEST_F(ospfIntfTest, AutomaticCostOffPutsComputedCostsBackAndLeavesOperatorCosts)
{
    ipLogIntT *computed = VlanLogInt(2, 0, ipgAddr(198, 18, 2, 1), MASK24);
    computed->ospfMetric = 25;
    ipLogIntT *manual = VlanLogInt(3, 0, ipgAddr(198, 18, 3, 1), MASK24);
    manual->ospfMetric = 7;
    manual->ospfMetricSet = 1;
    ospfIpLogIntAdded(ipIfIdVlan(2), 0);
    ospfIpLogIntAdded(ipIfIdVlan(3), 0);
    ospf_g.cfg.autoCost = 0;
    ospfAutoCostCheck(0);
    EXPECT_EQ(computed->ospfMetric, 1u);
    EXPECT_EQ(ospfIfFind(ipIfIdVlan(2), 0, 1)->cost, 1u) << "IP reports the cost back to OSPF";
    EXPECT_EQ(manual->ospfMetric, 7u);
    EXPECT_EQ(ospfIfFind(ipIfIdVlan(3), 0, 1)->cost, 7u);
}

}  // namespace

// ---------------------------------------------------------------- through the commands

TEST_F(ospfIntfTest, EnablingOspfBringsTheConfiguredInterfaceUp)
{
    // The order of the configuration: the interface before ENABLE OSPF.
    ospfIfT *iface = ConfiguredVlan1({"ADD OSPF AREA=BACKBONE", "ADD OSPF RANGE=198.18.1.0 AREA=BACKBONE MASK=255.255.255.0",
                                      "ADD OSPF INTERFACE=vlan1 AREA=BACKBONE HELLOINTERVAL=1 DEADINTERVAL=3",
                                      "SET OSPF ROUTERID=198.18.0.1", "ENABLE OSPF"});
    ASSERT_NE(iface, nullptr);
    EXPECT_NE(iface->area, nullptr);
    EXPECT_EQ(iface->state, OSPF_IFS_WAITING);
    EXPECT_EQ(Pending(iface, OSPF_EV_IF_WAIT, ospfIfEventTimer), 3 * OSPF_TICKS_PER_SECOND);
    EXPECT_EQ(ospfAreaActivity_g.activeAreas, 1u);
    EXPECT_EQ(ospfAreaActivity_g.backboneActive, OSPF_ACTIVITY_YES);
    EXPECT_EQ(ospfAreaActivity_g.areaBorder, OSPF_ACTIVITY_NO);

    // IP's link going away takes the interface down at once, its return back to Waiting.
    ipIntStateChange(ipIntGet(iface->ipIntIndex), IP_INT_EVENT_DOWN, 0);
    EXPECT_EQ(iface->state, OSPF_IFS_DOWN);
    ipIntStateChange(ipIntGet(iface->ipIntIndex), IP_INT_EVENT_UP, 0);
    EXPECT_EQ(iface->state, OSPF_IFS_WAITING);

    EXPECT_NE(cmdDriverRun("DISABLE OSPF", cmdDriverLineT{}).text(CONSOLE).find("Operation successful"),
              std::string::npos);
    EXPECT_EQ(iface->state, OSPF_IFS_DOWN);
    EXPECT_EQ(iface->area, nullptr);
    EXPECT_EQ(ospfAreaActivity_g.activeAreas, 0u);
}

// ---------------------------------------------------------------- Hellos on the wire

uint32_t Get32(const std::vector<uint8_t> &bytes, size_t at)
{
    return static_cast<uint32_t>(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
}

// A Hello of 198.18.1.2 (router ID 198.18.0.2) to 224.0.0.5 as IP delivers it.
std::vector<uint8_t> HelloDatagram(const helloT &h)
{
    const rxHelloT hello = RxHello(h);
    std::vector<uint8_t> ospf = hello.bytes;
    const uint16_t sum = ospfPktChecksum(ospf.data(), static_cast<uint32_t>(ospf.size()));
    ospf[12] = static_cast<uint8_t>(sum >> 8);
    ospf[13] = static_cast<uint8_t>(sum);
    std::vector<uint8_t> ip(OSPF_IP_HEADER_SIZE, 0);
    const size_t total = ip.size() + ospf.size();
    ip[0] = 0x45;
    ip[1] = OSPF_IP_TOS;
    ip[2] = static_cast<uint8_t>(total >> 8);
    ip[3] = static_cast<uint8_t>(total);
    ip[8] = 1;
    ip[9] = OSPF_IP_PROTOCOL;
    Put32(ip, 12, ipgAddr(198, 18, 1, 2));
    Put32(ip, 16, OSPF_ALL_SPF_ROUTERS);
    ip.insert(ip.end(), ospf.begin(), ospf.end());
    return ip;
}

// The Hello bodies among the datagrams (IP header of 20 bytes), in order.
std::vector<std::vector<uint8_t>> HellosOf(const std::vector<std::vector<uint8_t>> &sent)
{
    std::vector<std::vector<uint8_t>> hellos;
    for (const std::vector<uint8_t> &datagram : sent) {
        if (datagram.size() >= OSPF_IP_HEADER_SIZE + OSPF_PKT_HEADER_SIZE + OSPF_HELLO_FIXED_SIZE &&
            datagram[OSPF_IP_HEADER_SIZE + 1] == OSPF_PKT_HELLO)
            hellos.push_back(datagram);
    }
    return hellos;
}

TEST_F(ospfIntfTest, HellosGoOutAndAnAnsweringDrMakesTheRouterBackup)
{
    // Added while OSPF runs: the interface comes up at once.
    ospfIfT *iface = ConfiguredVlan1({"ADD OSPF AREA=BACKBONE", "ADD OSPF RANGE=198.18.1.0 AREA=BACKBONE MASK=255.255.255.0",
                                      "ENABLE OSPF", "ADD OSPF INTERFACE=vlan1 AREA=BACKBONE HELLOINTERVAL=1 DEADINTERVAL=3"});
    ASSERT_NE(iface, nullptr);
    Sent();

    Tick(2);
    std::vector<std::vector<uint8_t>> hellos = HellosOf(Sent());
    ASSERT_EQ(hellos.size(), 1u);
    const std::vector<uint8_t> &first = hellos[0];
    const size_t body = OSPF_IP_HEADER_SIZE + OSPF_PKT_HEADER_SIZE;
    EXPECT_EQ(Get32(first, 16), OSPF_ALL_SPF_ROUTERS);
    EXPECT_EQ(Get32(first, OSPF_IP_HEADER_SIZE + 4), ROUTER_ID);
    EXPECT_EQ(Get32(first, body), MASK24);
    EXPECT_EQ(first[body + 4] << 8 | first[body + 5], 1);  // Hello interval
    EXPECT_EQ(first[body + 6] & 0x02, 0x02);               // E: external routing
    EXPECT_EQ(first[body + 7], 1);                          // priority
    EXPECT_EQ(Get32(first, body + 8), 3u);                  // dead interval
    EXPECT_EQ(first.size(), body + OSPF_HELLO_FIXED_SIZE) << "no neighbour yet";

    // The other router declares itself DR while we wait: BackupSeen ends the
    // wait and makes us Backup; our next Hello lists it with both roles.
    helloT h;
    h.helloInterval = 1;
    h.deadInterval = 3;
    h.nbrs = {ROUTER_ID};
    h.dr = ipgAddr(198, 18, 1, 2);
    Deliver(HelloDatagram(h), iface->ipIntIndex);
    ASSERT_NE(iface->nbrList, nullptr);
    EXPECT_GE(iface->nbrList->state, OSPF_NBR_STATE_TWOWAY);
    Tick(1);
    EXPECT_EQ(iface->state, OSPF_IFS_BACKUP) << ospfIfStateName(iface->state);
    EXPECT_EQ(iface->dr, ipgAddr(198, 18, 1, 2));
    EXPECT_EQ(iface->bdr, OWN);
    Sent();
    Tick(10);
    hellos = HellosOf(Sent());
    ASSERT_FALSE(hellos.empty());
    const std::vector<uint8_t> &last = hellos.back();
    EXPECT_EQ(Get32(last, body + 12), ipgAddr(198, 18, 1, 2));
    EXPECT_EQ(Get32(last, body + 16), OWN);
    ASSERT_EQ(last.size(), body + OSPF_HELLO_FIXED_SIZE + 4);
    EXPECT_EQ(Get32(last, body + OSPF_HELLO_FIXED_SIZE), ipgAddr(198, 18, 0, 2));
}

TEST_F(ospfIntfTest, PassiveInterfaceStaysDownAndSilent)
{
    ospfIfT *iface = Iface(1);
    iface->cfg.passive = 1;
    ospfIfEventRun(iface, OSPF_IFE_UP);
    EXPECT_EQ(iface->state, OSPF_IFS_DOWN);
    EXPECT_EQ(Pending(iface, OSPF_EV_HELLO, ospfHelloTimer), 0u);

    // The passive default reaches a dynamic record as well.
    VlanLogInt(2, 0, ipgAddr(198, 18, 2, 1), MASK24);
    ospfIpLogIntAdded(ipIfIdVlan(2), 0);
    ospfIfT *dynamic = ospfIfFind(ipIfIdVlan(2), 0, 1);
    ASSERT_NE(dynamic, nullptr);
    ospfIfCfgT cfg = dynamic->cfg;
    cfg.passive = 1;
    EXPECT_EQ(ospfIfCfgChange(UTL_PRINT_HANDLE_DISCARD, &cfg, OSPF_IF_CHG_PASSIVE), 1u);
    EXPECT_EQ(dynamic->cfg.passive, 1u);
}

TEST_F(ospfIntfTest, LogicalInterfaceDeletedTakesTheRunningInterfaceWithIt)
{
    ospfIfT *iface = ConfiguredVlan1({"ADD OSPF AREA=BACKBONE", "ADD OSPF RANGE=198.18.1.0 AREA=BACKBONE MASK=255.255.255.0",
                                      "ENABLE OSPF", "ADD OSPF INTERFACE=vlan1 AREA=BACKBONE HELLOINTERVAL=1 DEADINTERVAL=3"});
    ASSERT_NE(iface, nullptr);
    helloT h;
    h.helloInterval = 1;
    h.deadInterval = 3;
    Deliver(HelloDatagram(h), iface->ipIntIndex);
    ASSERT_NE(ospfNbrList_g, nullptr);
    ospfAreaT *area = iface->area;
    ASSERT_NE(area, nullptr);

    ipLogIntDelete(ipLogIntGet(iface->ipIntIndex, 0));
    EXPECT_EQ(ospfIfFind(ipIfIdVlan(1), 0, 1), nullptr);
    EXPECT_EQ(area->ifList, nullptr);
    EXPECT_EQ(ospfNbrList_g, nullptr);
    Sent();
    Tick(20);
    EXPECT_TRUE(Sent().empty()) << "no event of the interface is left to send";
}

TEST_F(ospfIntfTest, NbmaHellosGoToTheConfiguredNeighbourOnly)
{
    ospfIfT *iface = ConfiguredVlan1({"ADD OSPF AREA=BACKBONE", "ADD OSPF RANGE=198.18.1.0 AREA=BACKBONE MASK=255.255.255.0",
                                      "ENABLE OSPF",
                                      "ADD OSPF INTERFACE=vlan1 AREA=BACKBONE NETWORK=NON-BROADCAST HELLOINTERVAL=1 "
                                      "DEADINTERVAL=3 POLLINTERVAL=2"});
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->type, OSPF_IF_NET_NBMA);
    // The configured neighbour as its activation attaches it (the test
    // process has no ARP cache to start it from).
    ospfNbrCfgT cfg{OSPF_NBR_CFG_KIND, ipgAddr(198, 18, 1, 2), 1, {}};
    ospfNbrT *nbr = ospfNbrCreate(&cfg, nullptr, OSPF_NBR_KIND_CONFIGURED, 0);
    ASSERT_NE(nbr, nullptr);
    nbr->ifc = iface;
    ospfNbrIfLink(nbr);
    Sent();
    Tick(25);
    const std::vector<std::vector<uint8_t>> hellos = HellosOf(Sent());
    ASSERT_FALSE(hellos.empty());
    for (const std::vector<uint8_t> &hello : hellos)
        EXPECT_EQ(Get32(hello, 16), ipgAddr(198, 18, 1, 2));
}

// ---------------------------------------------------------------- area activity

TEST_F(ospfIntfTest, TwoActiveAreasWithTheBackboneMakeAnAreaBorderRouter)
{
    struct areaT {
        uint32_t areaId;
        uint32_t vid;
        uint32_t nssa;
    } const areas[] = {{0, 1, 0}, {1, 2, 1}};
    for (const areaT &a : areas) {
        ospfAreaCfgT area;
        ospfAreaCfgDefaults(&area, OSPF_AREA_MODE_CMD);
        area.areaId = a.areaId;
        area.nssa = a.nssa;
        area.translatorRole = OSPF_NSSA_ROLE_ALWAYS;
        ospfAreaT *made = nullptr;
        ASSERT_EQ(ospfAreaAdd(&made, &area, OSPF_AREA_MODE_CMD), OSPF_AREA_ADD_OK);
        ospfRangeCfgT range;
        ospfRangeCfgDefaults(&range, 0);
        range.areaId = a.areaId;
        range.address = ipgAddr(198, 18, a.vid, 0);
        range.mask = MASK24;
        ospfRangeT *madeRange = nullptr;
        ASSERT_EQ(ospfRangeAdd(&madeRange, &range, 0), OSPF_ADD_OK);
        VlanLogInt(a.vid, 0, ipgAddr(198, 18, a.vid, 1), MASK24);
        ospfIfCfgT cfg;
        ospfIfCfgDefaults(&cfg, ipIfIdVlan(a.vid), 0);
        cfg.areaId = a.areaId;
        ospfIfT *iface = nullptr;
        ASSERT_EQ(ospfIfAdd(&iface, &cfg, IP_IF_TYPE_VLAN), OSPF_IF_ADD_OK);
    }
    ASSERT_EQ(ospfEnable(CONSOLE), 1u);
    EXPECT_EQ(ospfAreaActivity_g.activeAreas, 2u);
    EXPECT_EQ(ospfAreaActivity_g.backboneActive, OSPF_ACTIVITY_YES);
    EXPECT_EQ(ospfAreaActivity_g.areaBorder, OSPF_ACTIVITY_YES);
    EXPECT_EQ(ospfAreaActivity_g.nssaBorder, OSPF_ACTIVITY_YES);
    EXPECT_EQ(ospfAreaFind(1)->nssaTranslatorState, OSPF_NSSA_ENABLED);

    // The NSSA's interface goes: one area is left, no border router.
    ospfIfDeactivate(ospfIfFind(ipIfIdVlan(2), 0, 0));
    EXPECT_EQ(ospfAreaActivity_g.activeAreas, 1u);
    EXPECT_EQ(ospfAreaActivity_g.prevActiveAreas, 2u);
    EXPECT_EQ(ospfAreaActivity_g.areaBorder, OSPF_ACTIVITY_NO);
    ASSERT_EQ(ospfDisable(CONSOLE), 1u);
    EXPECT_EQ(ospfAreaActivity_g.activeAreas, 0u);
    EXPECT_EQ(ospfAreaActivity_g.backboneActive, OSPF_ACTIVITY_NO);
}
