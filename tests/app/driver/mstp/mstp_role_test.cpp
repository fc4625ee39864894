// MSTP's per-tree machines on one bridge of the in-process switch, driven
// by crafted BPDUs of a peer bridge: what rcvInfo makes of a message, a
// superior regional root taking a port as root port with an agreement to
// its proposal, a lost root port handing over to the alternate at once, a
// backup port and the bridge's own MAC never chosen, the static-VLANs
// option, the root-change log and the traps, MSTIs inside the region and at
// its boundary (and a neighbour joining the region), the state applied to
// the kit (with LACP's hold), the flushes of a topology change and the TCN
// acknowledged towards an 802.1D bridge.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "lacp.h"
#include "lacpint.h"
#include "log.h"
#include "mstp_unit.h"
#include "mstpbpduint.h"
#include "mstpmachint.h"
#include "mstptreeint.h"
#include "snmp_trap.h"
#include "snmp_varbind.h"
#include "swiprimflush.h"

namespace {

using bytesT = std::vector<uint8_t>;

constexpr uint32_t MODE_FULL = 0x1000;  // full-duplex bit of a port's active mode word

// Kit states by STP index and front port, as the chips were last told.
std::map<uint32_t, std::map<uint32_t, uint32_t>> kit_f;
// Front ports whose learnt addresses the chips were told to delete.
std::vector<uint32_t> flushed_f;

int32_t stateSlot_f(switchInstanceT *, switchPortT *port, uint32_t stpIndex, uint32_t state)
{
    kit_f[stpIndex][port->displayNum] = state;
    return 0;
}

int32_t flushSlot_f(switchInstanceT *instance, const uint32_t *pair, uint32_t)
{
    for (uint32_t display = 1; display <= 24; ++display) {
        const absPortNumT port = switchPortGetAbsPortNum(display);
        uint32_t index = 0;
        switchPortGetDevNum(port, &index);
        if (index != instance->index)
            continue;
        switchPortMapT map{};
        switchPortMapAddPort(&map, port);
        if ((map.word[2 * index] & pair[0]) != 0 || (map.word[2 * index + 1] & pair[1]) != 0)
            flushed_f.push_back(display);
    }
    return 0;
}

// A bridge identifier: priority, then the MAC 02-00-00-00-00-<last>.
struct idT {
    uint16_t priority;
    uint8_t last;
};

// One MSTI message of a peer's MST BPDU.
struct mstiMsgT {
    uint16_t msti;
    uint8_t flags;
    idT regionalRoot;
    uint32_t cost;
    uint8_t bridgePriority;  // top 4 bits of the peer's MSTI bridge priority
    uint8_t portPriority;
    uint8_t hops;
};

// The CIST part of a peer's BPDU.
struct peerT {
    uint8_t flags = MSTP_FLAG_ROLE_DESIGNATED;
    idT root{0x1000, 1};
    uint32_t externalCost = 0;
    idT regionalRoot{0x1000, 1};
    uint32_t internalCost = 0;
    idT bridge{0x1000, 1};
    uint16_t portId = 0x8001;
    uint8_t messageAge = 0;
    uint8_t hops = 20;
    bool sameRegion = true;
    std::vector<mstiMsgT> mstis;
};

void idPut_f(uint8_t *at, const idT &id)
{
    mstpPut16(at, id.priority);
    const uint8_t mac[6] = {0x02, 0, 0, 0, 0, id.last};
    std::memcpy(at + 2, mac, 6);
}

// The peer's MST BPDU: our configuration identifier when it is of our region.
bytesT Mst(const peerT &p)
{
    bytesT b(MSTP_BPDU_MST_BASE_SIZE + MSTP_MSTI_MSG_SIZE * p.mstis.size(), 0);
    b[MSTP_BPDU_VERSION_AT] = MSTP_VERSION_MSTP;
    b[MSTP_BPDU_TYPE_AT] = MSTP_TYPE_RST;
    b[MSTP_BPDU_FLAGS_AT] = p.flags;
    idPut_f(&b[MSTP_BPDU_ROOT_AT], p.root);
    mstpPut32(&b[MSTP_BPDU_EXT_COST_AT], p.externalCost);
    idPut_f(&b[MSTP_BPDU_BRIDGE_AT], p.regionalRoot);
    mstpPut16(&b[MSTP_BPDU_PORT_AT], p.portId);
    b[MSTP_BPDU_MESSAGE_AGE_AT] = p.messageAge;
    b[MSTP_BPDU_MAX_AGE_AT] = 20;
    b[MSTP_BPDU_HELLO_AT] = 2;
    b[MSTP_BPDU_FORWARD_DELAY_AT] = 15;
    mstpPut16(&b[MSTP_BPDU_V3_LENGTH_AT], MSTP_V3_LENGTH_BASE + MSTP_MSTI_MSG_SIZE * p.mstis.size());
    std::memcpy(&b[MSTP_BPDU_CONFIG_ID_AT], mstpConfigIdGet(), MSTP_BPDU_CONFIG_ID_SIZE);
    if (!p.sameRegion)
        b[MSTP_BPDU_NAME_AT] ^= 0x20;
    mstpPut32(&b[MSTP_BPDU_INT_COST_AT], p.internalCost);
    idPut_f(&b[MSTP_BPDU_CIST_BRIDGE_AT], p.bridge);
    b[MSTP_BPDU_HOPS_AT] = p.hops;
    for (size_t i = 0; i < p.mstis.size(); ++i) {
        const mstiMsgT &m = p.mstis[i];
        uint8_t *at = &b[MSTP_BPDU_MSTI_AT + MSTP_MSTI_MSG_SIZE * i];
        at[MSTP_MSG_FLAGS_AT] = m.flags;
        idPut_f(at + MSTP_MSG_ROOT_AT, m.regionalRoot);
        mstpPut16(at + MSTP_MSG_ROOT_AT, (m.regionalRoot.priority & 0xF000) | m.msti);
        mstpPut32(at + MSTP_MSG_COST_AT, m.cost);
        at[MSTP_MSG_BRIDGE_PRIORITY_AT] = m.bridgePriority;
        at[MSTP_MSG_PORT_PRIORITY_AT] = m.portPriority;
        at[MSTP_MSG_HOPS_AT] = m.hops;
    }
    return b;
}

// The same information as an RST BPDU (an 802.1w bridge, outside the region).
bytesT Rst(const peerT &p)
{
    bytesT b = Mst(p);
    b.resize(MSTP_BPDU_RST_SIZE);
    b[MSTP_BPDU_VERSION_AT] = MSTP_VERSION_RSTP;
    b[MSTP_BPDU_V1_LENGTH_AT] = 0;
    return b;
}

class MstpRole : public mstpUnit {
protected:
    void SetUp() override
    {
        mstpUnit::SetUp();
        kit_f.clear();
        flushed_f.clear();
        for (uint32_t index = 0; index < 2; ++index) {
            switchInstTable_g[index]->rtn.portSetStpState = stateSlot_f;
            switchInstTable_g[index]->rtn.macDeleteAllByPortMapSwitch = flushSlot_f;
        }
        snmpPktInit();
        logRecordedTake();
        snmpTrapRecordedTake();
    }
    void TearDown() override
    {
        switchDeferredFlushClear();
        mstpUnit::TearDown();
    }

    static void Enable()
    {
        ASSERT_EQ(mstpEnable(), 1u);
        Sent();
        Console();
        logRecordedTake();
        snmpTrapRecordedTake();
        switchDeleteFDBFromDeferredPortmap();
        flushed_f.clear();
    }
    static mstpTreePortVarsT &Vars(uint32_t tree, uint32_t display)
    {
        mstpTreePortVarsT *v = mstpTreePortVarsGet(tree, Port(display));
        EXPECT_NE(v, nullptr);
        static mstpTreePortVarsT none{};
        return v != nullptr ? *v : none;
    }
    static uint32_t Role(uint32_t tree, uint32_t display) { return Vars(tree, display).role; }
    static uint16_t PortId(uint32_t display) { return mstpPortIdMake(MSTP_DEFAULT_PORT_PRIORITY, Port(display)); }
    static uint32_t Kit(uint32_t tree, uint32_t display) { return kit_f[mstpTreeStpIndexGet(tree)][display]; }
    // One second of every port's timer.
    static void Tick(uint32_t seconds = 1)
    {
        for (uint32_t s = 0; s < seconds; ++s) {
            for (uint32_t display = 1; display <= 24; ++display)
                mstpPtmTick(Port(display));
        }
    }
    // The flags octet of the last BPDU sent on the port, -1 for none.
    static int32_t LastFlags(uint32_t display)
    {
        const auto frames = SentBpdus(display);
        if (frames.empty())
            return -1;
        const bytesT bpdu = BpduOf(frames.back());
        return bpdu.size() > MSTP_BPDU_FLAGS_AT ? bpdu[MSTP_BPDU_FLAGS_AT] : -1;
    }
    static std::string OidText(const snmpOidT &oid)
    {
        std::string text;
        for (uint32_t i = 0; i < oid.count; ++i)
            text += (i != 0 ? "." : "") + std::to_string(oid.subIds[i]);
        return text;
    }
    // The traps raised since the last call, as "number:value,value"; with
    // names 1, each as its OID, the number and "name=value" per binding.
    static std::vector<std::string> Traps(bool names = false)
    {
        std::vector<std::string> out;
        for (const snmpTrapRecordT &t : snmpTrapRecordedTake()) {
            if (names) {
                std::string text = OidText(t.trap) + " " + std::to_string(t.number);
                for (const snmpNotifyBindT &b : t.bindings)
                    text += " " + OidText(b.name) + "=" + std::to_string(b.value.u.integer);
                out.push_back(text);
                continue;
            }
            std::string text = std::to_string(t.number) + ":";
            for (size_t i = 0; i < t.bindings.size(); ++i)
                text += (i != 0 ? "," : "") + std::to_string(t.bindings[i].value.u.integer);
            out.push_back(text);
        }
        return out;
    }
    static std::vector<std::string> RootLog()
    {
        std::vector<std::string> out;
        for (const logRecordedT &r : logRecordedTake()) {
            if (r.module != MSTP_MODULE_ID || r.type != MSTP_LOG_TYPE_ROOT)
                continue;
            EXPECT_EQ(r.subtype, 1u);
            EXPECT_EQ(r.severity & 0xFF, 3u);
            EXPECT_EQ(r.source, "mstputil");
            out.push_back(r.text);
        }
        return out;
    }
    // A BPDU arriving on the port as the receive path hands it to MSTP.
    static void Arrive(uint32_t display, const bytesT &bpdu) { mstpBpduArrive(BpduFrame(display, bpdu), Port(display)); }
    static void LinkDown(uint32_t display)
    {
        mstpPortReasonSet(Port(display), 0, MSTP_REASON_LINK_DOWN);
        mstpMachinesRunAllTrees(Port(display), MSTP_BIT_PIM);
    }
};

// ---------------------------------------------------------------- rcvInfo

TEST_F(MstpRole, RcvInfoJudgesTheMessageAgainstThePortsInformation)
{
    Enable();
    mstpTreePortT *cist = mstpCistPortGet(Port(1));
    ASSERT_NE(cist, nullptr);
    mstpPortT *record = mstpPortGet(Port(1));
    mstpPriorityVectorT port{};
    mstpPut16(port.rootId.priority, 0x2000);
    mstpPut16(port.regionalRootId.priority, 0x2000);
    port.regionalRootId.mac[5] = 9;
    mstpPut16(port.designatedBridgeId.priority, 0x2000);
    mstpPut16(port.designatedPortId, 0x8002);
    mstpBridge_g.cist.rootPriority = port;
    struct caseT {
        const char *what;
        uint8_t type;
        uint8_t flags;
        uint16_t rootPriority;      // of the message; 0x2000 is the port's
        uint16_t designatedPort;    // of the message; 0x8002 is the port's
        uint16_t maxAge;            // of the message; the port's is 20
        uint32_t expected;
    };
    const caseT cases[] = {
        {"better designated", MSTP_TYPE_RST, MSTP_FLAG_ROLE_DESIGNATED, 0x1000, 0x8002, 20, MSTP_RCVD_SUPERIOR_DESIGNATED},
        {"same, new times", MSTP_TYPE_RST, MSTP_FLAG_ROLE_DESIGNATED, 0x2000, 0x8002, 18, MSTP_RCVD_SUPERIOR_DESIGNATED},
        {"same", MSTP_TYPE_RST, MSTP_FLAG_ROLE_DESIGNATED, 0x2000, 0x8002, 20, MSTP_RCVD_REPEATED_DESIGNATED},
        {"worse from the same designated port", MSTP_TYPE_RST, MSTP_FLAG_ROLE_DESIGNATED, 0x3000, 0x8002, 20,
         MSTP_RCVD_SUPERIOR_DESIGNATED},
        {"worse from another port", MSTP_TYPE_RST, MSTP_FLAG_ROLE_DESIGNATED, 0x2000, 0x8003, 20, MSTP_RCVD_OTHER},
        {"configuration BPDU, same", MSTP_TYPE_CONFIG, 0, 0x2000, 0x8002, 20, MSTP_RCVD_REPEATED_DESIGNATED},
        {"root port, same", MSTP_TYPE_RST, MSTP_FLAG_ROLE_ROOT, 0x2000, 0x8002, 20, MSTP_RCVD_ROOT},
        {"root port, worse", MSTP_TYPE_RST, MSTP_FLAG_ROLE_ROOT, 0x3000, 0x8002, 20, MSTP_RCVD_ROOT},
        {"root port, better", MSTP_TYPE_RST, MSTP_FLAG_ROLE_ROOT, 0x1000, 0x8002, 20, MSTP_RCVD_OTHER},
        {"alternate port", MSTP_TYPE_RST, MSTP_FLAG_ROLE_ALT_BACKUP, 0x1000, 0x8002, 20, MSTP_RCVD_OTHER},
        {"TCN", MSTP_TYPE_TCN, 0, 0x1000, 0x8002, 20, MSTP_RCVD_OTHER},
    };
    for (const caseT &c : cases) {
        record->rcvdInternal = 1;
        cist->portPriorityVector = port;
        cist->portTimes = {0, 20, 15, 2, 20};
        cist->messagePriority = port;
        mstpPut16(cist->messagePriority.rootId.priority, c.rootPriority);
        mstpPut16(cist->messagePriority.designatedPortId, c.designatedPort);
        cist->messageTimes = {0, c.maxAge, 15, 2, 20};
        cist->rcvdHeader[MSTP_BPDU_TYPE_AT] = c.type;
        cist->rcvdHeader[MSTP_BPDU_FLAGS_AT] = c.flags;
        EXPECT_EQ(mstpRcvInfo(MSTP_CIST_ID, Port(1)), c.expected) << c.what;
    }
    // A repeated message from inside the region is taken as superior when
    // the tree's root names another regional root; from outside, when it
    // names the same one.
    cist->messagePriority = port;
    cist->messageTimes = cist->portTimes;
    cist->rcvdHeader[MSTP_BPDU_TYPE_AT] = MSTP_TYPE_RST;
    cist->rcvdHeader[MSTP_BPDU_FLAGS_AT] = MSTP_FLAG_ROLE_DESIGNATED;
    mstpBridge_g.cist.rootPriority.regionalRootId.mac[5] = 7;
    record->rcvdInternal = 1;
    EXPECT_EQ(mstpRcvInfo(MSTP_CIST_ID, Port(1)), MSTP_RCVD_SUPERIOR_DESIGNATED);
    record->rcvdInternal = 0;
    EXPECT_EQ(mstpRcvInfo(MSTP_CIST_ID, Port(1)), MSTP_RCVD_REPEATED_DESIGNATED);
    mstpBridge_g.cist.rootPriority.regionalRootId.mac[5] = 9;
    EXPECT_EQ(mstpRcvInfo(MSTP_CIST_ID, Port(1)), MSTP_RCVD_SUPERIOR_DESIGNATED);
    EXPECT_EQ(mstpRcvInfo(9, Port(1)), MSTP_RCVD_OTHER) << "an unknown tree";
}

// ---------------------------------------------------------------- CIST roles

TEST_F(MstpRole, ASuperiorRegionalRootTakesTheRootPortAndGetsItsAgreement)
{
    Enable();
    EXPECT_EQ(mstpRootStatusGet(MSTP_CIST_ID), MSTP_ROOT_STATUS_ROOT);
    EXPECT_EQ(mstpBridge_g.cist.rootPortId, MSTP_ROOT_PORT_NONE);
    EXPECT_EQ(Role(MSTP_CIST_ID, 1), MSTP_ROLE_DESIGNATED);

    peerT peer;
    peer.flags = MSTP_FLAG_ROLE_DESIGNATED | MSTP_FLAG_PROPOSAL;
    Arrive(1, Mst(peer));

    EXPECT_EQ(mstpPortGet(Port(1))->rcvdInternal, 1u);
    EXPECT_EQ(Role(MSTP_CIST_ID, 1), MSTP_ROLE_ROOT);
    EXPECT_EQ(Role(MSTP_CIST_ID, 2), MSTP_ROLE_DESIGNATED);
    EXPECT_EQ(mstpBridge_g.cist.rootPortId, PortId(1));
    EXPECT_EQ(mstpRootStatusGet(MSTP_CIST_ID), MSTP_ROOT_STATUS_DESIGNATED);
    // The root port adds its internal cost; the designated ports offer it on.
    EXPECT_EQ(mstpGet32(mstpBridge_g.cist.rootPriority.internalRootPathCost), mstpCistPortGet(Port(1))->internalPathCost);
    EXPECT_EQ(mstpBridge_g.cist.rootTimes.remainingHops, 19u);
    // Every other port was synced at once (none forwarded yet), so the
    // proposal is answered and the root port forwards without a wait.
    EXPECT_EQ(Vars(MSTP_CIST_ID, 1).agree, 1u);
    EXPECT_EQ(Kit(MSTP_CIST_ID, 1), MSTP_STATE_FORWARDING);
    EXPECT_EQ(Vars(MSTP_CIST_ID, 1).externalState, MSTP_STATE_FORWARDING);
    EXPECT_TRUE(Has(mstpBridge_g.cist.forwardingMap, 1));
    const int32_t flags = LastFlags(1);
    ASSERT_GE(flags, 0);
    EXPECT_EQ(flags & MSTP_FLAG_AGREEMENT, MSTP_FLAG_AGREEMENT);
    EXPECT_EQ(flags & MSTP_FLAG_ROLE_MASK, MSTP_FLAG_ROLE_ROOT);
    EXPECT_EQ(Kit(MSTP_CIST_ID, 2), MSTP_STATE_LISTENING) << "a designated port waits for its own agreement";

    const std::string port = std::to_string(Port(1) + 1);
    EXPECT_EQ(Traps(true), (std::vector<std::string>{"1.3.6.1.2.1.17.11.0 2 1.3.6.1.2.1.17.11.14.1.1.0=0 "
                                                     "1.3.6.1.2.1.17.11.15.1.2.0." + port + "=" + port}));
    EXPECT_EQ(RootLog(), (std::vector<std::string>{"CIST: role changed from Root Bridge to Designated Bridge"}));
}

TEST_F(MstpRole, LosingTheRootPortHandsOverToTheAlternateAtOnceAndLastlyMakesTheBridgeRoot)
{
    Enable();
    peerT peer;
    Arrive(1, Mst(peer));
    peer.portId = 0x8002;  // the same bridge's next port: the same root, a worse port
    Arrive(2, Mst(peer));
    EXPECT_EQ(Role(MSTP_CIST_ID, 1), MSTP_ROLE_ROOT);
    EXPECT_EQ(Role(MSTP_CIST_ID, 2), MSTP_ROLE_ALTERNATE);
    EXPECT_EQ(Kit(MSTP_CIST_ID, 2), MSTP_STATE_BLOCKING);
    Traps();
    RootLog();

    LinkDown(1);
    EXPECT_EQ(Role(MSTP_CIST_ID, 1), MSTP_ROLE_DISABLED);
    EXPECT_EQ(Role(MSTP_CIST_ID, 2), MSTP_ROLE_ROOT);
    EXPECT_EQ(Kit(MSTP_CIST_ID, 1), MSTP_STATE_BLOCKING);
    EXPECT_EQ(Kit(MSTP_CIST_ID, 2), MSTP_STATE_FORWARDING) << "no forward delay for the alternate taking over";
    EXPECT_EQ(Traps(), (std::vector<std::string>{"2:0," + std::to_string(Port(2) + 1)}));
    EXPECT_TRUE(RootLog().empty());

    LinkDown(2);
    EXPECT_EQ(mstpBridge_g.cist.rootPortId, MSTP_ROOT_PORT_NONE);
    EXPECT_EQ(Role(MSTP_CIST_ID, 3), MSTP_ROLE_DESIGNATED);
    EXPECT_EQ(Traps(), (std::vector<std::string>{"2:0,0", "1:0"}));
    EXPECT_EQ(RootLog(), (std::vector<std::string>{"CIST: role changed from Designated Bridge to Root Bridge"}));
}

TEST_F(MstpRole, ASecondPortOnTheSegmentOfTheFirstIsBackupAndTheBridgesOwnMacIsNeverTheRoot)
{
    Enable();
    // Port 1's own BPDU heard on port 2: the same segment, port 1 the better.
    ASSERT_EQ(mstpTxMstp(Port(1)), 1u);
    const auto frames = SentBpdus(1);
    ASSERT_EQ(frames.size(), 1u);
    Arrive(2, BpduOf(frames[0]));
    EXPECT_EQ(Role(MSTP_CIST_ID, 2), MSTP_ROLE_BACKUP);
    EXPECT_EQ(Role(MSTP_CIST_ID, 1), MSTP_ROLE_DESIGNATED);
    EXPECT_EQ(Kit(MSTP_CIST_ID, 2), MSTP_STATE_BLOCKING);
    EXPECT_EQ(mstpBridge_g.cist.rootPortId, MSTP_ROOT_PORT_NONE) << "the bridge's own information is no root";

    // A better vector whose root carries this bridge's MAC.
    mstpDebugBlockT &debug = Vars(MSTP_CIST_ID, 3).debug;
    debug.modes = MSTP_DEBUG_STATE;
    debug.mask = MSTP_SM_MASK_PRS;
    debug.output = MSTP_CONSOLE;
    Console();
    peerT peer;
    peer.root = {0x1000, 0};
    bytesT b = Mst(peer);
    std::memcpy(&b[MSTP_BPDU_ROOT_AT + 2], mstpBridge_g.cist.bridgeId.mac, 6);
    Arrive(3, b);
    EXPECT_EQ(Vars(MSTP_CIST_ID, 3).infoIs, MSTP_INFO_RECEIVED);
    EXPECT_EQ(mstpBridge_g.cist.rootPortId, MSTP_ROOT_PORT_NONE);
    EXPECT_NE(Console().find("CIST Port 3 ignore port for root - my MAC address\r\n"), std::string::npos);
}

TEST_F(MstpRole, WithStaticVlansOnlyAnInternalPortOfAStaticVlanOrABoundaryPortBecomesRoot)
{
    Enable();
    mstpStaticVlansSet(1);
    for (uint32_t display = 1; display <= 24; ++display)
        Vars(MSTP_CIST_ID, display).staticMember = 0;
    peerT peer;
    Arrive(1, Mst(peer));
    EXPECT_EQ(mstpBridge_g.cist.rootPortId, MSTP_ROOT_PORT_NONE) << "internal, in no static VLAN";
    Arrive(2, Rst(peer));
    EXPECT_EQ(mstpBridge_g.cist.rootPortId, PortId(2)) << "a boundary port may be root";
    EXPECT_EQ(mstpPortGet(Port(2))->infoInternal, 0u);
}

// ---------------------------------------------------------------- MSTIs

TEST_F(MstpRole, AnMstiFollowsItsRegionalRootInsideAndItsCistRoleAtTheBoundary)
{
    ASSERT_EQ(mstpMstiCreate(3, 0x8000), MSTP_CREATE_OK);
    Enable();
    EXPECT_EQ(Role(3, 1), MSTP_ROLE_DESIGNATED);
    EXPECT_EQ(mstpRootStatusGet(3), MSTP_ROOT_STATUS_REGIONAL_ROOT);

    // Inside the region: a better MSTI 3 regional root on port 2 with a
    // proposal; the CIST stays with this bridge as root.
    peerT peer;
    peer.root = peer.regionalRoot = peer.bridge = {0x9000, 1};
    peer.mstis = {{3, MSTP_FLAG_ROLE_DESIGNATED | MSTP_FLAG_PROPOSAL, {0x1000, 1}, 0, 0x10, 0x80, 20}};
    Arrive(2, Mst(peer));
    EXPECT_EQ(Role(MSTP_CIST_ID, 2), MSTP_ROLE_DESIGNATED);
    EXPECT_EQ(Role(3, 2), MSTP_ROLE_ROOT);
    EXPECT_EQ(mstpMstiFind(3)->rootPortId, PortId(2));
    EXPECT_EQ(mstpMstiFind(3)->rootTimes.remainingHops, 19u);
    EXPECT_EQ(Kit(3, 2), MSTP_STATE_FORWARDING);
    EXPECT_EQ(Kit(MSTP_CIST_ID, 2), MSTP_STATE_LISTENING);
    EXPECT_EQ(mstpRootStatusGet(3), MSTP_ROOT_STATUS_DESIGNATED);
    const auto frames = SentBpdus(2);
    ASSERT_FALSE(frames.empty());
    const bytesT sent = BpduOf(frames.back());
    ASSERT_GE(sent.size(), MSTP_BPDU_MSTI_AT + MSTP_MSTI_MSG_SIZE);
    EXPECT_EQ(sent[MSTP_BPDU_MSTI_AT] & (MSTP_FLAG_AGREEMENT | MSTP_FLAG_ROLE_MASK),
              MSTP_FLAG_AGREEMENT | MSTP_FLAG_ROLE_ROOT);
    EXPECT_EQ(Traps(), (std::vector<std::string>{"2:3," + std::to_string(Port(2) + 1)}));
    EXPECT_EQ(RootLog(), (std::vector<std::string>{"MSTI3: role changed from Regional Root Bridge to Designated Bridge"}));

    // At the boundary: an 802.1w bridge with a better CIST root on port 1
    // makes it the CIST root port, and so the MSTI's Master port; the MSTI's
    // root and designated ports then carry the master flag.
    peerT outside;
    outside.root = outside.regionalRoot = outside.bridge = {0x1000, 5};
    Arrive(1, Rst(outside));
    EXPECT_EQ(mstpPortGet(Port(1))->infoInternal, 0u);
    EXPECT_EQ(Role(MSTP_CIST_ID, 1), MSTP_ROLE_ROOT);
    EXPECT_EQ(Role(3, 1), MSTP_ROLE_MASTER);
    EXPECT_EQ(mstpMstiPortGet(3, Port(2))->master, 1u);
    EXPECT_EQ(mstpMstiPortGet(3, Port(1))->master, 0u);
    EXPECT_EQ(mstpMstiPortGet(3, Port(4))->master, 1u);
}

// ---------------------------------------------------------------- states and topology change

TEST_F(MstpRole, AppliedStatesReachTheKitOnlyWhileEnabledAndLacpHoldsAPortThatDoesNotCollect)
{
    EXPECT_EQ(mstpPortStateApply(MSTP_CIST_ID, Port(5), MSTP_STATE_FORWARDING), 0u) << "MSTP disabled";
    EXPECT_TRUE(kit_f[mstpTreeStpIndexGet(MSTP_CIST_ID)].count(5) == 0);
    Enable();
    EXPECT_EQ(mstpPortStateApply(7, Port(5), MSTP_STATE_FORWARDING), 0u) << "no such tree";
    EXPECT_EQ(mstpPortStateApply(MSTP_CIST_ID, Port(5), MSTP_STATE_NON_MASTER), 1u);
    EXPECT_EQ(Vars(MSTP_CIST_ID, 5).externalState, MSTP_STATE_NON_MASTER);
    EXPECT_EQ(Kit(MSTP_CIST_ID, 5), MSTP_STATE_FORWARDING) << "the kit knows no state 5";
    EXPECT_TRUE(Has(mstpBridge_g.cist.forwardingMap, 5));
    EXPECT_EQ(mstpPortStateApply(MSTP_CIST_ID, Port(5), MSTP_STATE_BLOCKING), 1u);
    EXPECT_FALSE(Has(mstpBridge_g.cist.forwardingMap, 5));

    // LACP manages port 6 but it collects nothing yet (no partner).
    for (uint32_t display = 1; display <= 24; ++display)
        switchPortGet(Port(display))->siModeAct |= MODE_FULL;
    lacpMainInitialise();
    lacpMainLacpEnable(SWITCH_CONSOLE);
    ASSERT_NE(lacpApiPortManagedByLacpGet(switchPortGet(Port(6))), 0u);
    ASSERT_EQ(lacpApiPortCollectingGet(Port(6)), 0u);
    mstpPortStateApply(MSTP_CIST_ID, Port(6), MSTP_STATE_BLOCKING);
    EXPECT_EQ(mstpPortStateApply(MSTP_CIST_ID, Port(6), MSTP_STATE_FORWARDING), 1u);
    EXPECT_EQ(Vars(MSTP_CIST_ID, 6).externalState, MSTP_STATE_FORWARDING);
    EXPECT_EQ(Kit(MSTP_CIST_ID, 6), MSTP_STATE_LEARNING);
    EXPECT_FALSE(Has(mstpBridge_g.cist.forwardingMap, 6));
    lacpMainLacpDisable(SWITCH_CONSOLE);
}

TEST_F(MstpRole, ATopologyChangeFromTheRootPortFlushesAndIsPassedOnByTheForwardingPorts)
{
    mstpForwardDelaySet(4);
    Enable();
    peerT peer;
    Arrive(1, Mst(peer));
    // Ports 2 and 3 go on to forward by the forward delay (no peer agrees).
    Tick(9);
    ASSERT_EQ(Kit(MSTP_CIST_ID, 2), MSTP_STATE_FORWARDING);
    ASSERT_EQ(Kit(MSTP_CIST_ID, 3), MSTP_STATE_FORWARDING);
    Tick(30);  // the changes their forwarding made are over (max age + forward delay)
    ASSERT_EQ(Vars(MSTP_CIST_ID, 2).tcWhile, 0u);
    switchDeleteFDBFromDeferredPortmap();
    flushed_f.clear();
    Sent();
    const uint32_t changes = mstpBridge_g.cist.topologyChange.count;

    peer.flags = MSTP_FLAG_ROLE_DESIGNATED | MSTP_FLAG_TC;
    Arrive(1, Mst(peer));
    switchDeleteFDBFromDeferredPortmap();
    EXPECT_NE(std::find(flushed_f.begin(), flushed_f.end(), 2u), flushed_f.end());
    EXPECT_NE(std::find(flushed_f.begin(), flushed_f.end(), 3u), flushed_f.end());
    EXPECT_EQ(std::find(flushed_f.begin(), flushed_f.end(), 1u), flushed_f.end()) << "not where it came from";
    EXPECT_NE(Vars(MSTP_CIST_ID, 2).tcWhile, 0u);
    EXPECT_GT(mstpBridge_g.cist.topologyChange.count, changes);
    EXPECT_EQ(mstpBridge_g.cist.topologyChange.current, 1u);
    const int32_t flags = LastFlags(2);
    ASSERT_GE(flags, 0) << "the change is told at once";
    EXPECT_EQ(flags & MSTP_FLAG_TC, MSTP_FLAG_TC);
}

TEST_F(MstpRole, ATcnOnADesignatedPortTowardsAn8021dBridgeIsAcknowledgedInTheNextConfigurationBpdu)
{
    mstpForwardDelaySet(4);
    Enable();
    Tick(9);
    ASSERT_EQ(Kit(MSTP_CIST_ID, 2), MSTP_STATE_FORWARDING);
    // An 802.1D bridge with worse information: the port migrates to
    // Configuration BPDUs and stays designated.
    peerT bridge;
    bridge.root = bridge.regionalRoot = bridge.bridge = {0x9000, 7};
    bytesT config = Rst(bridge);
    config.resize(MSTP_BPDU_CONFIG_SIZE);
    config[MSTP_BPDU_VERSION_AT] = MSTP_VERSION_STP;
    config[MSTP_BPDU_TYPE_AT] = MSTP_TYPE_CONFIG;
    config[MSTP_BPDU_FLAGS_AT] = 0;
    Arrive(2, config);
    ASSERT_EQ(mstpPortGet(Port(2))->sendRSTP, 0u);
    EXPECT_EQ(Role(MSTP_CIST_ID, 2), MSTP_ROLE_DESIGNATED);
    Tick(3);
    Sent();

    Arrive(2, bytesT{0, 0, 0, MSTP_TYPE_TCN});
    EXPECT_EQ(Vars(MSTP_CIST_ID, 2).tcmState, MSTP_TCM_ACTIVE);
    EXPECT_NE(Vars(MSTP_CIST_ID, 2).tcWhile, 0u);
    EXPECT_EQ(mstpPortGet(Port(2))->tcAck, 1u);
    Tick(2);  // the next hello
    const auto frames = SentBpdus(2);
    ASSERT_FALSE(frames.empty());
    const bytesT sent = BpduOf(frames.front());
    ASSERT_EQ(sent.size(), MSTP_BPDU_CONFIG_SIZE);
    EXPECT_EQ(sent[MSTP_BPDU_TYPE_AT], MSTP_TYPE_CONFIG);
    EXPECT_EQ(sent[MSTP_BPDU_FLAGS_AT] & MSTP_FLAG_TC_ACK, MSTP_FLAG_TC_ACK);
    EXPECT_EQ(mstpPortGet(Port(2))->tcAck, 0u) << "sent once";
}

TEST_F(MstpRole, APortWhoseNeighbourJoinsTheRegionTakesItsMstiRolesAgain)
{
    // This bridge is MSTI 3's regional root; the peer, the CIST root, is
    // first of another region: on ports 1 and 2 MSTI 3 follows the CIST
    // roles (Master, Alternate).
    ASSERT_EQ(mstpMstiCreate(3, 0x1000), MSTP_CREATE_OK);
    Enable();
    peerT peer;
    peer.sameRegion = false;
    Arrive(1, Mst(peer));
    peer.portId = 0x8002;
    Arrive(2, Mst(peer));
    ASSERT_EQ(Role(MSTP_CIST_ID, 2), MSTP_ROLE_ALTERNATE);
    ASSERT_EQ(Role(3, 1), MSTP_ROLE_MASTER);
    ASSERT_EQ(Role(3, 2), MSTP_ROLE_ALTERNATE);

    // The same CIST information from inside the region, with MSTI 3
    // messages that change nothing (the peer's MSTI root port on port 1,
    // a worse designated port on port 2): both ports are internal now and
    // designated in MSTI 3, whose root this bridge is.
    peer.sameRegion = true;
    idT us{0x1000, 0};
    mstiMsgT towardsUs{3, MSTP_FLAG_ROLE_ROOT, us, 20000, 0x80, 0x80, 19};
    peer.portId = 0x8001;
    peer.mstis = {towardsUs};
    bytesT one = Mst(peer);
    peer.portId = 0x8002;
    towardsUs.flags = MSTP_FLAG_ROLE_DESIGNATED;
    peer.mstis = {towardsUs};
    bytesT two = Mst(peer);
    for (bytesT *b : {&one, &two})
        std::memcpy(&(*b)[MSTP_BPDU_MSTI_AT + MSTP_MSG_ROOT_AT + 2], mstpBridge_g.cist.bridgeId.mac, 6);
    Arrive(1, one);
    Arrive(2, two);
    EXPECT_EQ(mstpPortGet(Port(2))->infoInternal, 1u);
    EXPECT_EQ(Role(MSTP_CIST_ID, 2), MSTP_ROLE_ALTERNATE);
    EXPECT_EQ(Role(3, 1), MSTP_ROLE_DESIGNATED);
    EXPECT_EQ(Role(3, 2), MSTP_ROLE_DESIGNATED) << "no longer a boundary port";
}

}  // namespace
