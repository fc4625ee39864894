// The BGP4-MIB through the agent's registry: the scalars, the peer table's
// row order and values, the rules of its writable columns, the path
// attribute table and the two notifications.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bgp_rib_unit.h"
#include "bgpmib.h"
#include "snmp_trap.h"

namespace {

// Two of them are the RIB fixture's peers.
constexpr uint32_t PEER_A = 0xC6120102;  // 198.18.1.2
constexpr uint32_t PEER_B = 0xC6120202;  // 198.18.2.2
constexpr uint32_t PEER_C = 0xC6120A02;  // 198.18.10.2
constexpr uint32_t PEER_D = 0xC6121402;  // 198.18.20.2

std::vector<uint32_t> oidOf(std::initializer_list<uint32_t> tail)
{
    std::vector<uint32_t> oid(BGP_MIB_OID, BGP_MIB_OID + BGP_MIB_OID_LENGTH);
    oid.insert(oid.end(), tail);
    return oid;
}

std::vector<uint32_t> withAddress(std::vector<uint32_t> oid, uint32_t address)
{
    for (uint32_t i = 0; i < 4; ++i)
        oid.push_back(address >> (24 - 8 * i) & 0xFF);
    return oid;
}

snmpVarBindT bindingOf(const std::vector<uint32_t> &oid)
{
    snmpVarBindT bind{};
    snmpOidSet(&bind.name, oid.data(), static_cast<uint32_t>(oid.size()));
    return bind;
}

std::vector<uint32_t> nameOf(const snmpVarBindT &bind)
{
    return std::vector<uint32_t>(bind.name.subIds, bind.name.subIds + bind.name.count);
}

const snmpMibObjectT *descriptorOf(const std::vector<uint32_t> &oid)
{
    snmpMibNodeT *node = nullptr;
    snmpMibNodeT *previous = nullptr;
    if (snmpMibLookup(oid.data(), static_cast<int32_t>(oid.size()), &node, &previous) != SNMP_LOOKUP_EXACT)
        return nullptr;
    return node->descriptor;
}

snmpVarBindT get(const std::vector<uint32_t> &oid, uint32_t pdu = SNMP_PDU_GET)
{
    snmpVarBindT bind = bindingOf(oid);
    EXPECT_EQ(snmpMibObjectAccess(&bind, pdu, SNMP_VERSION_2C), SNMP_ERR_NONE);
    return bind;
}

// One binding of a SetRequest: the peer column and an INTEGER value (or the
// type given).
struct writeT {
    uint32_t column;
    uint32_t address;
    int32_t value;
    uint32_t type = SNMP_TYPE_INTEGER;
};

// Runs a SetRequest as the agent does: the check, consistency and commit
// phases for every binding in turn up to the first error, then the
// clean-up for all. The error status and the 1-based index of the binding.
std::pair<uint32_t, uint32_t> set(const std::vector<writeT> &writes)
{
    std::vector<snmpVarBindT> bindings;
    for (const writeT &w : writes) {
        snmpVarBindT bind = bindingOf(withAddress(oidOf({3, 1, w.column}), w.address));
        bind.descriptor = descriptorOf(oidOf({3, 1, w.column}));
        bind.value.type = w.type;
        bind.value.u.integer = w.value;
        bindings.push_back(bind);
    }
    std::pair<uint32_t, uint32_t> result{SNMP_ERR_NONE, 0};
    for (uint32_t phase = SNMP_SET_CHECK; phase < SNMP_SET_FINISH && result.first == 0; ++phase) {
        for (uint32_t i = 0; i < bindings.size(); ++i) {
            snmpVarBindT &b = bindings[i];
            uint32_t status = SNMP_ERR_NONE;
            if (phase == SNMP_SET_CHECK) {
                snmpVarBindT probe = b;
                status = snmpMibObjectAccess(&probe, SNMP_PDU_SET, SNMP_VERSION_2C);
            }
            if (status == SNMP_ERR_NONE)
                status = b.descriptor->setFunction(b.descriptor, &b, &b.value, phase);
            if (status != SNMP_ERR_NONE) {
                result = {status, i + 1};
                break;
            }
        }
    }
    for (snmpVarBindT &b : bindings)
        b.descriptor->setFunction(b.descriptor, &b, &b.value, SNMP_SET_FINISH);
    return result;
}

class bgpMibTest : public bgpRibUnitTest {
protected:
    static void SetUpTestSuite()
    {
        bgpRibUnitTest::SetUpTestSuite();
        static bool tree = false;
        if (!tree) {
            snmpMibInit();
            tree = true;
        }
    }

    void SetUp() override
    {
        bgpRibUnitTest::SetUp();
        snmpPktInit();
        ASSERT_EQ(bgpMibRegister(), SNMP_REGISTER_OK);
        bgpGlobal_g.routerId = 0xC6120001;
        // The fixture's peers are Established; peer 1 is also enabled.
        bgpPeerEnable(peer1_);
        Events();
        snmpTrapRecordedTake();
    }

    // A disabled peer (or enabled, its events dropped) with a private policy.
    bgpPeerT *Extra(uint32_t address, bool enabled, uint32_t templateNumber = 0)
    {
        bgpPeerT *peer = Peer(address, 65010, templateNumber);
        if (peer != nullptr && enabled) {
            bgpPeerEnable(peer);
            Events();
        }
        return peer;
    }
};

TEST_F(bgpMibTest, ScalarsAnswerVersionLocalAsAndIdentifier)
{
    snmpVarBindT version = get(oidOf({1, 0}));
    ASSERT_EQ(version.value.type, SNMP_TYPE_OCTET_STRING);
    ASSERT_EQ(version.value.u.string.length, 1u);
    EXPECT_EQ(version.value.u.string.octets[0], 0x10);
    EXPECT_EQ(get(oidOf({2, 0})).value.u.integer, 65001);
    const snmpVarBindT id = get(oidOf({4, 0}));
    ASSERT_EQ(id.value.type, SNMP_TYPE_IP_ADDRESS);
    EXPECT_EQ(std::vector<uint8_t>(id.value.u.address, id.value.u.address + 4),
              (std::vector<uint8_t>{198, 18, 0, 1}));
}

TEST_F(bgpMibTest, GetNextWalksPeersByAddressThenTheNextColumn)
{
    // Peers made out of address order: the rows come in address order.
    for (bgpPeerT *peer : bgpPeerTable_g) {
        if (peer != nullptr)
            bgpPeerDestroy(peer);
    }
    ASSERT_NE(Extra(PEER_C, false), nullptr);
    ASSERT_NE(Extra(PEER_A, false), nullptr);
    ASSERT_NE(Extra(PEER_B, false), nullptr);
    snmpVarBindT bind = bindingOf(oidOf({3, 1, 9}));
    std::vector<std::vector<uint32_t>> names;
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(snmpMibObjectAccess(&bind, SNMP_PDU_GETNEXT, SNMP_VERSION_2C), SNMP_ERR_NONE);
        names.push_back(nameOf(bind));
    }
    const std::vector<std::vector<uint32_t>> expected = {
        withAddress(oidOf({3, 1, 9}), PEER_A), withAddress(oidOf({3, 1, 9}), PEER_B),
        withAddress(oidOf({3, 1, 9}), PEER_C), withAddress(oidOf({3, 1, 10}), PEER_A)};
    EXPECT_EQ(names, expected);

    struct caseT {
        const char *name;
        std::vector<uint32_t> from;
        std::vector<uint32_t> next;
    };
    const caseT cases[] = {
        {"past the highest peer's remote address: the next column",
         withAddress(oidOf({3, 1, 7}), PEER_C), withAddress(oidOf({3, 1, 8}), PEER_A)},
        {"a short index is a prefix", oidOf({3, 1, 2, 198, 18, 2}), withAddress(oidOf({3, 1, 2}), PEER_B)},
        {"an octet above 255 carries", oidOf({3, 1, 2, 198, 18, 1, 256}), withAddress(oidOf({3, 1, 2}), PEER_B)},
        {"a longer index steps past its row", oidOf({3, 1, 2, 198, 18, 1, 2, 0}),
         withAddress(oidOf({3, 1, 2}), PEER_B)},
    };
    for (const caseT &c : cases) {
        snmpVarBindT b = bindingOf(c.from);
        ASSERT_EQ(snmpMibObjectAccess(&b, SNMP_PDU_GETNEXT, SNMP_VERSION_2C), SNMP_ERR_NONE) << c.name;
        EXPECT_EQ(nameOf(b), c.next) << c.name;
    }
    EXPECT_EQ(bgpMibPeerFind(PEER_A, 1)->config.address, PEER_B);
    EXPECT_EQ(bgpMibPeerFind(PEER_C, 1), nullptr);
    EXPECT_EQ(bgpMibPeerFind(PEER_B + 1, 0), nullptr);
}

TEST_F(bgpMibTest, PeerColumnsFollowTheSessionState)
{
    bgpPeerT *idle = Extra(PEER_C, false);
    ASSERT_NE(idle, nullptr);
    bgpPeerT *up = peer1_;  // Established
    up->remoteBgpId = 0xC6120102;
    up->negotiatedHoldTime = 9;
    up->negotiatedKeepAlive = 3;
    up->sessionCounters[BGP_IN_UPDATE] = 5;
    up->sessionCounters[BGP_IN_KEEPALIVE] = 7;
    up->sessionCounters[BGP_IN_ROUTE_REFRESH] = 100;
    up->sessionCounters[BGP_OUT_OPEN] = 1;
    up->sessionCounters[BGP_OUT_UPDATE] = 2;
    up->establishedTransitions = 3;
    up->errorCode = 4;
    up->errorSubcode = 0;
    up->notificationData[0] = 0xEE;
    up->notificationDataLength = 1;
    struct caseT {
        uint32_t column;
        int32_t established;
        int32_t idle;
    };
    const caseT cases[] = {
        {BGP_MIB_PEER_STATE, 6, 1},
        {BGP_MIB_PEER_ADMIN_STATUS, 2, 1},
        {BGP_MIB_PEER_NEGOTIATED_VERSION, 4, 4},
        {BGP_MIB_PEER_IN_UPDATES, 5, 0},
        {BGP_MIB_PEER_OUT_UPDATES, 2, 0},
        {BGP_MIB_PEER_IN_TOTAL, 12, 0},
        {BGP_MIB_PEER_OUT_TOTAL, 3, 0},
        {BGP_MIB_PEER_TRANSITIONS, 3, 0},
        {BGP_MIB_PEER_HOLD_TIME, 9, 0},
        {BGP_MIB_PEER_KEEPALIVE, 3, 0},
        {BGP_MIB_PEER_HOLD_CONFIGURED, static_cast<int32_t>(up->config.policy->holdTime),
         static_cast<int32_t>(idle->config.policy->holdTime)},
        {BGP_MIB_PEER_REMOTE_AS, static_cast<int32_t>(up->config.remoteAs), 65010},
        {BGP_MIB_PEER_ESTABLISHED_TIME, -1, 0},
        {BGP_MIB_PEER_IN_UPDATE_ELAPSED, 0, 0},
    };
    for (const caseT &c : cases) {
        const snmpVarBindT a = get(withAddress(oidOf({3, 1, c.column}), up->config.address));
        const snmpVarBindT b = get(withAddress(oidOf({3, 1, c.column}), PEER_C));
        if (c.established >= 0) {
            EXPECT_EQ(a.value.u.integer, c.established) << "column " << c.column;
        }
        EXPECT_EQ(b.value.u.integer, c.idle) << "column " << c.column;
    }
    const snmpVarBindT id = get(withAddress(oidOf({3, 1, 1}), up->config.address));
    EXPECT_EQ(id.value.u.address[3], 2);
    EXPECT_EQ(get(withAddress(oidOf({3, 1, 1}), PEER_C)).value.u.address[3], 0);
    // The last error is the code and subcode alone; a peer without an error
    // has two zero octets.
    const snmpVarBindT error = get(withAddress(oidOf({3, 1, 14}), up->config.address));
    ASSERT_EQ(error.value.type, SNMP_TYPE_OCTET_STRING);
    EXPECT_EQ(std::vector<uint8_t>(error.value.u.string.octets, error.value.u.string.octets + error.value.u.string.length),
              (std::vector<uint8_t>{4, 0}));
    const snmpVarBindT none = get(withAddress(oidOf({3, 1, 14}), PEER_C));
    EXPECT_EQ(std::vector<uint8_t>(none.value.u.string.octets, none.value.u.string.octets + none.value.u.string.length),
              (std::vector<uint8_t>{0, 0}));
}

TEST_F(bgpMibTest, MissingRowsAndReadOnlyColumnsAreRefused)
{
    snmpVarBindT missing = get(withAddress(oidOf({3, 1, 2}), 0xC6120909));
    EXPECT_EQ(missing.value.type, SNMP_TYPE_NO_SUCH_INSTANCE);
    snmpVarBindT readOnly = bindingOf(withAddress(oidOf({3, 1, BGP_MIB_PEER_STATE}), peer1_->config.address));
    EXPECT_EQ(snmpMibObjectAccess(&readOnly, SNMP_PDU_SET, SNMP_VERSION_2C), SNMP_ERR_NOT_WRITABLE);
    snmpVarBindT noRow = bindingOf(withAddress(oidOf({3, 1, BGP_MIB_PEER_ADMIN_STATUS}), 0xC6120909));
    EXPECT_EQ(snmpMibObjectAccess(&noRow, SNMP_PDU_SET, SNMP_VERSION_2C), SNMP_ERR_NO_CREATION);
}

TEST_F(bgpMibTest, WritesAreCheckedAgainstTheRequestAndThePeer)
{
    const uint32_t on = peer1_->config.address;  // enabled
    ASSERT_NE(Extra(PEER_C, false), nullptr);
    constexpr uint32_t INCONSISTENT = BGP_MIB_ERR_INCONSISTENT_VALUE;
    struct caseT {
        const char *name;
        std::vector<writeT> writes;
        std::pair<uint32_t, uint32_t> result;
    };
    const caseT cases[] = {
        {"hold time of an enabled peer alone", {{20, on, 30}}, {INCONSISTENT, 1}},
        {"admin start of an enabled peer", {{3, on, 2}}, {INCONSISTENT, 1}},
        {"keepalive 0", {{21, PEER_C, 0}}, {SNMP_ERR_WRONG_VALUE, 1}},
        {"hold time 2", {{20, PEER_C, 2}}, {SNMP_ERR_WRONG_VALUE, 1}},
        {"admin status 3", {{3, PEER_C, 3}}, {SNMP_ERR_WRONG_VALUE, 1}},
        {"interval above an hour", {{23, PEER_C, 3601}}, {SNMP_ERR_WRONG_VALUE, 1}},
        {"connect retry past 16 bits", {{17, PEER_C, 65536}}, {SNMP_ERR_WRONG_VALUE, 1}},
        {"keepalive above a third of the longest hold", {{21, PEER_C, 21846}}, {SNMP_ERR_WRONG_VALUE, 1}},
        {"wrong type", {{20, PEER_C, 30, SNMP_TYPE_GAUGE32}}, {SNMP_ERR_WRONG_TYPE, 1}},
        {"one column twice with two values", {{20, PEER_C, 30}, {20, PEER_C, 40}}, {INCONSISTENT, 2}},
    };
    for (const caseT &c : cases) {
        EXPECT_EQ(set(c.writes), c.result) << c.name;
        EXPECT_EQ(peer1_->config.enabled, 1u) << c.name;
        EXPECT_EQ(bgpPeerFind(PEER_C)->config.policy->holdTime, policy_.holdTime) << c.name;
    }
    // With a stop in the same request the hold time is taken and the peer
    // stopped; a start brings it back with the new time.
    EXPECT_EQ(set({{20, on, 30}, {3, on, 1}}), std::make_pair(SNMP_ERR_NONE, 0u));
    EXPECT_EQ(peer1_->config.enabled, 0u);
    EXPECT_EQ(peer1_->config.policy->holdTime, 30u);
    EXPECT_EQ(set({{3, on, 2}}), std::make_pair(SNMP_ERR_NONE, 0u));
    EXPECT_EQ(peer1_->config.enabled, 1u);
    Events();
    // Every write of a disabled peer lands in its policy.
    EXPECT_EQ(set({{17, PEER_C, 7}, {22, PEER_C, 20}, {23, PEER_C, 0}, {20, PEER_C, 90}, {21, PEER_C, 30}}),
              std::make_pair(SNMP_ERR_NONE, 0u));
    const bgpPeerPolicyT *policy = bgpPeerFind(PEER_C)->config.policy;
    EXPECT_EQ(policy->connectRetry, 7u);
    EXPECT_EQ(policy->minAsOriginated, 20u);
    EXPECT_EQ(policy->minRouteAdvert, 0u);
    EXPECT_EQ(policy->holdTime, 90u);
    EXPECT_EQ(policy->keepAlive, 30u);
    // No hold timer, no keepalives: given together the keepalive becomes 0,
    // alone against a hold time of 0 it is refused.
    EXPECT_EQ(set({{20, PEER_C, 0}, {21, PEER_C, 10}}), std::make_pair(SNMP_ERR_NONE, 0u));
    EXPECT_EQ(policy->holdTime, 0u);
    EXPECT_EQ(policy->keepAlive, 0u);
    EXPECT_EQ(set({{21, PEER_C, 10}}), std::make_pair(INCONSISTENT, 1u));
    EXPECT_EQ(set({{20, PEER_C, 60}, {21, PEER_C, 20}}), std::make_pair(SNMP_ERR_NONE, 0u));
    EXPECT_EQ(policy->keepAlive, 20u);
    // Nothing of a request is left for the next one.
    for (const bgpMibScratchT &scratch : bgpPeerFind(PEER_C)->mibScratch)
        EXPECT_EQ(scratch.given, 0u);
}

TEST_F(bgpMibTest, WriteToATemplateMemberChangesEveryMember)
{
    bgpPeerPolicyT shared{};
    bgpPeerPolicyDefaults(&shared);
    ASSERT_EQ(bgpPeerTemplateCreate(&shared, 3), 1u);
    ASSERT_NE(Extra(PEER_D, false, 3), nullptr);
    ASSERT_NE(Extra(PEER_C, false, 3), nullptr);
    EXPECT_EQ(set({{23, PEER_D, 45}}), std::make_pair(SNMP_ERR_NONE, 0u));
    EXPECT_EQ(get(withAddress(oidOf({3, 1, 23}), PEER_C)).value.u.integer, 45);
}

TEST_F(bgpMibTest, PathAttributeRowsShowTheBestLearnedRoutes)
{
    bgpPathAttribT *plain = Attributes(4000000000u);
    Add(0xC6122900, 24, 1, plain);
    bgpPathAttribT *withMed = Attributes();
    withMed->flags |= BGP_ATTR_FLAG_MED;
    withMed->med = 50;
    Add(0xC6122A00, 24, 2, withMed);
    // A second segment of 70 numbers would take the text past 255
    // characters: the text ends before it.
    bgpPathAttribT *longPath = Attributes();
    bgpAsPathSegT *set = bgpRibTestSegment(BGP_AS_SET, {65010, 65011});
    bgpAsPathSegT *seventy = bgpDbAsSegGet(70);
    seventy->segType = BGP_AS_SEQUENCE;
    for (uint16_t as = 1; as <= 70; ++as)
        bgpDbAsSegAsAdd(seventy, as);
    utlListAddTail(longPath->asPathList->segments, reinterpret_cast<uintptr_t>(set));
    utlListAddTail(longPath->asPathList->segments, reinterpret_cast<uintptr_t>(seventy));
    Add(0xC6122B00, 24, 1, longPath);
    SelectAll();
    const uint32_t p1 = peer1_->config.address;
    const uint32_t p2 = peer2_->config.address;
    const auto row = [](uint32_t column, uint32_t prefix, uint32_t length, uint32_t peer) {
        std::vector<uint32_t> oid = withAddress(oidOf({6, 1, column}), prefix);
        oid.push_back(length);
        return withAddress(oid, peer);
    };
    EXPECT_EQ(get(row(7, 0xC6122900, 24, p1)).value.u.integer, -1);
    EXPECT_EQ(get(row(7, 0xC6122A00, 24, p2)).value.u.integer, 50);
    EXPECT_EQ(get(row(8, 0xC6122900, 24, p1)).value.u.integer, 2147483647);
    EXPECT_EQ(get(row(13, 0xC6122900, 24, p1)).value.u.integer, 2);
    EXPECT_EQ(get(row(4, 0xC6122900, 24, p1)).value.u.integer, plain->origin + 1);
    const snmpVarBindT path = get(row(5, 0xC6122900, 24, p1));
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(path.value.u.string.octets), path.value.u.string.length),
              "0201FDEA");
    const snmpVarBindT cut = get(row(5, 0xC6122B00, 24, p1));
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(cut.value.u.string.octets), cut.value.u.string.length),
              "0201FDEA0102FDF2FDF3");
    EXPECT_EQ(get(row(14, 0xC6122900, 24, p1)).value.u.string.length, 0u);
    EXPECT_EQ(get(row(2, 0xC6122900, 24, p2)).value.type, SNMP_TYPE_NO_SUCH_INSTANCE);
    // A walk of one column: both rows in index order, then the next column.
    snmpVarBindT bind = bindingOf(oidOf({6, 1, 3}));
    std::vector<std::vector<uint32_t>> names;
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(snmpMibObjectAccess(&bind, SNMP_PDU_GETNEXT, SNMP_VERSION_2C), SNMP_ERR_NONE);
        names.push_back(nameOf(bind));
    }
    EXPECT_EQ(names, (std::vector<std::vector<uint32_t>>{row(3, 0xC6122900, 24, p1), row(3, 0xC6122A00, 24, p2),
                                                         row(3, 0xC6122B00, 24, p1), row(4, 0xC6122900, 24, p1)}));
    // A short index finds the first row that begins with it.
    snmpVarBindT partial = bindingOf(oidOf({6, 1, 3, 198, 18, 42}));
    ASSERT_EQ(snmpMibObjectAccess(&partial, SNMP_PDU_GETNEXT, SNMP_VERSION_2C), SNMP_ERR_NONE);
    EXPECT_EQ(nameOf(partial), row(3, 0xC6122A00, 24, p2));
}

TEST_F(bgpMibTest, NotificationsCarryLastErrorAndStatePlusOne)
{
    bgpPeerT *peer = peer1_;
    peer->errorCode = 4;
    peer->errorSubcode = 0;
    peer->notificationData[0] = 0x99;
    peer->notificationDataLength = 1;
    peer->state = BGP_STATE_IDLE;
    const uint32_t freeBefore = snmpVarBindFreeCountGet();
    bgpMibTrapSend(peer, BGP_TRAP_BACKWARD_TRANSITION);
    peer->state = BGP_STATE_ESTABLISHED;
    bgpMibTrapSend(peer, BGP_TRAP_ESTABLISHED);
    const std::vector<snmpTrapRecordT> traps = snmpTrapRecordedTake();
    ASSERT_EQ(traps.size(), 2u);
    const std::vector<uint32_t> enterprise = oidOf({7});
    for (uint32_t i = 0; i < 2; ++i) {
        const snmpTrapRecordT &trap = traps[i];
        EXPECT_EQ(std::vector<uint32_t>(trap.trap.subIds, trap.trap.subIds + trap.trap.count), enterprise);
        EXPECT_EQ(trap.number, i == 0 ? 2u : 1u);
        ASSERT_EQ(trap.bindings.size(), 2u);
        const snmpNotifyBindT &error = trap.bindings[0];
        EXPECT_EQ(std::vector<uint32_t>(error.name.subIds, error.name.subIds + error.name.count),
                  withAddress(oidOf({3, 1, 14}), peer->config.address));
        EXPECT_EQ(trap.strings[0], (std::vector<uint8_t>{4, 0}));
        const snmpNotifyBindT &state = trap.bindings[1];
        EXPECT_EQ(std::vector<uint32_t>(state.name.subIds, state.name.subIds + state.name.count),
                  withAddress(oidOf({3, 1, 2}), peer->config.address));
        EXPECT_EQ(state.value.u.integer, i == 0 ? 1 : 6);
    }
    // The bindings went back to the agent's pool.
    EXPECT_EQ(snmpVarBindFreeCountGet(), freeBefore);
}

}  // namespace
