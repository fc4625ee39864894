// Notifications on the wire without a wire: the datagrams the agent hands
// to IP output, read back with the tests' own BER reader. SNMPv2-Traps to a
// community's v2c trap host (sysUpTime.0 and snmpTrapOID.0 first, the
// request-id one up per trap, port 162 both ways, held until the release,
// a PDU too large sends nothing); the stack host binding last while
// stacking is enabled; SNMPv3 notifications to the targets through stage 4
// at each security level, from port 161 to each target's port (held ones
// too), skipped for a target that is not active, a user without the
// level's keys, and a notify view that lacks a binding; a user deleted
// before stage 4.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "ip.h"
#include "mib_ii.h"
#include "mono.h"
#include "mono_app_int.h"
#include "snmp.h"
#include "snmp_agent.h"
#include "snmp_community.h"
#include "snmp_engine.h"
#include "snmp_message.h"
#include "snmp_notify.h"
#include "snmp_rx.h"
#include "snmp_stats.h"
#include "snmp_trap.h"
#include "snmp_trap_queue.h"
#include "snmp_usm_keys.h"
#include "snmp_v3.h"
#include "snmp_v3_message.h"
#include "snmp_v3tab.h"
#include "snmp_v3tab_user.h"
#include "sys.h"
#include "sys_product.h"
#include "sysmod.h"

namespace {

using subIdsT = std::vector<uint32_t>;

constexpr uint32_t MANAGER = 0xC6120002;  // 198.18.0.2
const bytesT ENGINE = {0x80, 0x00, 0x7E, 0xD9, 0x04, 'n', 'o', 't', 'e'};

const subIdsT SYS_UP_TIME = {1, 3, 6, 1, 2, 1, 1, 3, 0};
const subIdsT SNMP_TRAP_OID = {1, 3, 6, 1, 6, 3, 1, 1, 4, 1, 0};
const subIdsT IF_INDEX_3 = {1, 3, 6, 1, 2, 1, 2, 2, 1, 1, 3};
const subIdsT STACK_HOST = {1, 3, 6, 1, 4, 1, SYS_ENTERPRISE_E1, 8, 4, 4, 3, 9, 0};
const subIdsT ENTERPRISE_53 = {1, 3, 6, 1, 4, 1, SYS_ENTERPRISE_E1, 8, 4, 4, 4, 53, 0};

bytesT contents(const subIdsT &oid)
{
    const bytesT encoded = ::oid(oid);
    return bytesT(encoded.begin() + 2, encoded.end());
}

subIdsT plus(subIdsT oid, uint32_t last)
{
    oid.push_back(last);
    return oid;
}

// One datagram handed to IP output.
struct datagramT {
    uint32_t destination;
    uint32_t sourcePort;
    uint32_t destinationPort;
    bytesT message;
};

std::vector<datagramT> sent()
{
    std::vector<datagramT> out;
    for (const std::vector<uint8_t> &packet : ipOutputCaptureTake()) {
        const size_t ihl = (packet[0] & 0x0F) * 4u;
        const uint8_t *udp = packet.data() + ihl;
        out.push_back({uint32_t{packet[16]} << 24 | uint32_t{packet[17]} << 16 | uint32_t{packet[18]} << 8 |
                           packet[19],
                       uint32_t{udp[0]} << 8 | udp[1], uint32_t{udp[2]} << 8 | udp[3],
                       bytesT(udp + 8, packet.data() + packet.size())});
    }
    return out;
}

// An SNMPv2c trap message as read back.
struct v2cTrapT {
    int64_t version = -1;
    std::string community;
    uint8_t pduTag = 0;
    int64_t requestId = 0, errorStatus = -1, errorIndex = -1;
    std::vector<bytesT> names;
    std::vector<uint8_t> valueTags;
    std::vector<bytesT> values;
};

bool v2cTrapRead(const bytesT &message, v2cTrapT *t)
{
    berReaderT top{message.data(), message.data() + message.size()};
    berReaderT outer{}, field{}, pdu{}, list{}, binding{};
    uint8_t tag = 0;
    if (!top.next(&tag, &outer) || tag != 0x30 || top.at != top.end)
        return false;
    if (!outer.next(&tag, &field))
        return false;
    t->version = field.integerValue();
    if (!outer.next(&tag, &field))
        return false;
    t->community = std::string(field.at, field.end);
    if (!outer.next(&t->pduTag, &pdu) || outer.at != outer.end)
        return false;
    pdu.next(&tag, &field);
    t->requestId = field.integerValue();
    pdu.next(&tag, &field);
    t->errorStatus = field.integerValue();
    pdu.next(&tag, &field);
    t->errorIndex = field.integerValue();
    if (!pdu.next(&tag, &list) || tag != 0x30)
        return false;
    while (list.next(&tag, &binding)) {
        binding.next(&tag, &field);
        t->names.push_back(field.bytes());
        uint8_t valueTag = 0;
        binding.next(&valueTag, &field);
        t->valueTags.push_back(valueTag);
        t->values.push_back(field.bytes());
    }
    return list.at == list.end;
}

class snmpNotifyTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        monoAppBufferPoolCreate(monoAppBufferPoolSizeGet());
        sysUtilitiesInitialise();
    }

    void SetUp() override
    {
        monoAppBufferLevelsCompute(0);
        snmpInit();
        snmpWork_g = 0;
        ASSERT_EQ(snmpEngineIdSet(ENGINE.data(), static_cast<uint32_t>(ENGINE.size())), 0u);
        snmpCommunityParamsT params{};
        snmpCommunityParamsInit(&params);
        std::strcpy(params.name, "public");
        params.v2cTrapHost = MANAGER;
        ASSERT_EQ(snmpCommunityCreate(&params), 1u);
        ASSERT_EQ(snmpCommunityTrapEnable("public"), 1u);
        snmpAgent_g.enabled = 1;
        ipOutputCaptureSet(1);
        ipOutputCaptureTake();
        snmpTrapRecordedTake();
        free_ = monoAppBufferFreeCountGet();
    }

    void TearDown() override
    {
        stkApiEnabledSet(false);
        snmpRxQueueFlush();
        snmpTrapQueueInit();
        snmpTargetTablesPurge();
        vacmTablesPurge();
        usmUserDeleteAll();
        EXPECT_EQ(snmpVarBindInUseGet(), 0u);
        EXPECT_EQ(monoAppBufferFreeCountGet(), free_) << "a buffer not given back";
        snmpCommunityPurge();
        ipOutputCaptureSet(0);
        snmpTrapRecordedTake();
    }

    // The v2c traps sent since the last call, read back.
    static std::vector<v2cTrapT> V2cTraps()
    {
        std::vector<v2cTrapT> traps;
        for (const datagramT &d : sent()) {
            EXPECT_EQ(d.destination, MANAGER);
            EXPECT_EQ(d.sourcePort, 162u);
            EXPECT_EQ(d.destinationPort, 162u);
            v2cTrapT t;
            EXPECT_TRUE(v2cTrapRead(d.message, &t));
            traps.push_back(t);
        }
        return traps;
    }

    // Service passes until no request is left, at most 20.
    static void Serve()
    {
        for (int pass = 0; pass < 20 && (snmpWork_g & SNMP_WORK_REQUEST) != 0; ++pass)
            snmpService();
    }

    static uint32_t len(const char *s) { return static_cast<uint32_t>(std::strlen(s)); }

    static void View(const char *view, const subIdsT &subtree, uint32_t type = VACM_VIEW_INCLUDED)
    {
        const vacmViewKeyT key{view, len(view), subtree.data(), static_cast<uint32_t>(subtree.size())};
        vacmViewTreeFamilyT *family = nullptr;
        ASSERT_EQ(vacmViewTreeFamilyCreate(&key, &family), SNMP_V3_OK);
        vacmViewTreeFamilyTypeSet(family, type);
        vacmViewTreeFamilyStatusSet(family, SNMP_ROW_ACTIVE);
    }
    // User `name` in a group of its own whose entry at `level` notifies `view`.
    static usmUserT *User(const char *name, uint32_t level, const char *view, uint32_t auth, uint32_t priv)
    {
        usmUserT *user = nullptr;
        EXPECT_EQ(usmUserCreate(name, len(name), &user), SNMP_V3_OK);
        if (user == nullptr)
            return nullptr;
        if (auth != USM_AUTH_NONE) {
            usmUserAuthProtocolSet(user, auth);
            EXPECT_EQ(usmUserAuthPasswordSet(user, "authpass12", 10), SNMP_V3_OK);
        }
        if (priv != USM_PRIV_NONE) {
            usmUserPrivProtocolSet(user, priv);
            EXPECT_EQ(usmUserPrivPasswordSet(user, "privpass12", 10), SNMP_V3_OK);
        }
        EXPECT_EQ(usmUserStatusSet(user, SNMP_ROW_ACTIVE), SNMP_V3_OK);
        const vacmSecurityToGroupKeyT member{SNMP_SECURITY_MODEL_USM, name, len(name)};
        vacmSecurityToGroupT *entry = nullptr;
        EXPECT_EQ(vacmSecurityToGroupCreate(&member, &entry), SNMP_V3_OK);
        vacmSecurityToGroupGroupNameSet(entry, name, len(name));
        vacmSecurityToGroupStatusSet(entry, SNMP_ROW_ACTIVE);
        const vacmAccessKeyT key{name, len(name), nullptr, 0, SNMP_SECURITY_MODEL_USM, level};
        vacmAccessT *access = nullptr;
        EXPECT_EQ(vacmAccessCreate(&key, &access), SNMP_V3_OK);
        vacmAccessNotifyViewSet(access, view, len(view));
        vacmAccessStatusSet(access, SNMP_ROW_ACTIVE);
        return user;
    }
    // Target `name` to MANAGER:port as `user` at `level`, in the status.
    static void Target(const char *name, uint16_t port, const char *user, uint32_t level,
                       uint32_t status = SNMP_ROW_ACTIVE)
    {
        snmpTargetParamsT *params = nullptr;
        ASSERT_EQ(snmpTargetParamsCreate(name, len(name), &params), SNMP_V3_OK);
        snmpTargetParamsSecurityNameSet(params, user, len(user));
        snmpTargetParamsSecurityLevelSet(params, level);
        ASSERT_EQ(snmpTargetParamsStatusSet(params, SNMP_ROW_ACTIVE), SNMP_V3_OK);
        snmpTargetAddrT *target = nullptr;
        ASSERT_EQ(snmpTargetAddrCreate(name, len(name), &target), SNMP_V3_OK);
        const uint8_t address[6] = {198, 18, 0, 2, static_cast<uint8_t>(port >> 8), static_cast<uint8_t>(port)};
        ASSERT_EQ(snmpTargetAddrTAddressSet(target, address, 6), SNMP_V3_OK);
        snmpTargetAddrParamsSet(target, name, len(name));
        ASSERT_EQ(snmpTargetAddrStatusSet(target, status), SNMP_V3_OK);
    }

    uint32_t free_ = 0;
};

// A list of one binding: ifIndex.3 = INTEGER 3.
struct oneBindingT {
    snmpVarBindListT list{};
    oneBindingT()
    {
        snmpVarBindListAlloc(&list, 1);
        snmpOidSet(&list.bindings[0]->name, IF_INDEX_3.data(), static_cast<uint32_t>(IF_INDEX_3.size()));
        list.bindings[0]->value.type = SNMP_TYPE_INTEGER;
        list.bindings[0]->value.u.integer = 3;
    }
    ~oneBindingT() { snmpVarBindListFree(&list); }
};

TEST_F(snmpNotifyTest, V2cTrapsBeginWithUptimeAndTrapOidAndCountTheirRequestIds)
{
    snmpTrapQueueFlush();
    oneBindingT binding;
    snmpOidT enterprise{};
    snmpOidSet(&enterprise, ENTERPRISE_53.data(), static_cast<uint32_t>(ENTERPRISE_53.size()));
    struct caseT {
        const char *what;
        const snmpOidT *trap;
        uint32_t number;
        const snmpVarBindListT *list;
        subIdsT trapOid;
    };
    const caseT cases[] = {
        {"coldStart", nullptr, SNMP_TRAP_COLD_START, nullptr, {1, 3, 6, 1, 6, 3, 1, 1, 5, 1}},
        {"linkDown", nullptr, SNMP_TRAP_LINK_DOWN, &binding.list, {1, 3, 6, 1, 6, 3, 1, 1, 5, 3}},
        {"authenticationFailure", nullptr, SNMP_TRAP_AUTHENTICATION_FAILURE, nullptr, {1, 3, 6, 1, 6, 3, 1, 1, 5, 5}},
        {"enterprise trap 7", &enterprise, 7, &binding.list, plus(ENTERPRISE_53, 7)},
    };
    int64_t last = -1;
    for (const caseT &c : cases) {
        snmpTrapSend(c.trap, c.number, c.list);
        const std::vector<v2cTrapT> traps = V2cTraps();
        ASSERT_EQ(traps.size(), 1u) << c.what;
        const v2cTrapT &t = traps[0];
        EXPECT_EQ(t.version, 1) << c.what;
        EXPECT_EQ(t.community, "public") << c.what;
        EXPECT_EQ(t.pduTag, 0xA7) << c.what;
        EXPECT_EQ(t.errorStatus, 0) << c.what;
        EXPECT_EQ(t.errorIndex, 0) << c.what;
        // Without SNMPv3 targets only the v2c sender builds a PDU.
        if (last >= 0)
            EXPECT_EQ(t.requestId, last + 1) << c.what;
        last = t.requestId;
        ASSERT_EQ(t.names.size(), c.list != nullptr ? 3u : 2u) << c.what;
        EXPECT_EQ(t.names[0], contents(SYS_UP_TIME)) << c.what;
        EXPECT_EQ(t.valueTags[0], 0x43) << c.what;
        EXPECT_EQ(t.names[1], contents(SNMP_TRAP_OID)) << c.what;
        EXPECT_EQ(t.valueTags[1], 0x06) << c.what;
        EXPECT_EQ(t.values[1], contents(c.trapOid)) << c.what;
        if (c.list != nullptr) {
            EXPECT_EQ(t.names[2], contents(IF_INDEX_3)) << c.what;
            EXPECT_EQ(t.values[2], bytesT{3}) << c.what;
        }
    }
    EXPECT_EQ(snmpCounters_g.snmpOutTraps, std::size(cases));

    // snmpNotifySend reaches the v2c host too; the same from the
    // enterprise entry point.
    snmpNotifySend(nullptr, SNMP_TRAP_LINK_UP, nullptr);
    snmpEnterpriseTrapSend(53, 7, nullptr);
    const std::vector<v2cTrapT> traps = V2cTraps();
    ASSERT_EQ(traps.size(), 2u);
    EXPECT_EQ(traps[0].values[1], contents({1, 3, 6, 1, 6, 3, 1, 1, 5, 4}));
    EXPECT_EQ(traps[1].values[1], contents(plus(ENTERPRISE_53, 7)));

    // A binding that leaves the PDU no room: nothing goes out, nothing kept.
    char big[SNMP_TRAP_PDU_MAX] = {};
    std::memset(big, 'x', sizeof big);
    binding.list.bindings[0]->value.type = SNMP_TYPE_OCTET_STRING;
    binding.list.bindings[0]->value.u.string = {reinterpret_cast<const uint8_t *>(big), sizeof big};
    snmpTrapSend(nullptr, SNMP_TRAP_LINK_DOWN, &binding.list);
    EXPECT_TRUE(sent().empty());
}

TEST_F(snmpNotifyTest, V2cTrapsRaisedBeforeTheReleaseAreHeldAndThenSentFrom162)
{
    snmpTrapSend(nullptr, SNMP_TRAP_COLD_START, nullptr);
    snmpTrapSend(nullptr, SNMP_TRAP_LINK_UP, nullptr);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(snmpTrapQueueCountGet(), 2u);
    EXPECT_EQ(snmpCounters_g.snmpOutTraps, 0u);
    snmpTrapQueueFlush();
    const std::vector<v2cTrapT> traps = V2cTraps();
    ASSERT_EQ(traps.size(), 2u);
    EXPECT_EQ(traps[0].values[1], contents({1, 3, 6, 1, 6, 3, 1, 1, 5, 1}));
    EXPECT_EQ(traps[1].values[1], contents({1, 3, 6, 1, 6, 3, 1, 1, 5, 4}));
    EXPECT_EQ(traps[1].requestId, traps[0].requestId + 1);
    EXPECT_EQ(snmpCounters_g.snmpOutTraps, 2u);
}

// Until the release uptime (15 s) the cold-start and release bits wait:
// the main loop may sleep between its ticks rather than spin on them. At
// the uptime the held traps go and the cold-start bit is served next.
TEST_F(snmpNotifyTest, WorkWaitingForTheReleaseUptimeLetsTheMainLoopSleep)
{
    const uint32_t uptime = monoAppTickState_g.uptimeTicks;
    const uint32_t enabled = snmpAgent_g.enabled;
    snmpAgent_g.enabled = 0;
    monoAppTickState_g.uptimeTicks = 100;
    snmpWork_g = SNMP_WORK_COLD_START | SNMP_WORK_TRAP_RELEASE;
    EXPECT_FALSE(snmpWorkReady());
    snmpService();
    EXPECT_EQ(snmpWork_g, SNMP_WORK_COLD_START | SNMP_WORK_TRAP_RELEASE) << "nothing served early";
    EXPECT_EQ(snmpTrapsReleased(), 0u);

    monoAppTickState_g.uptimeTicks = 1500;
    EXPECT_TRUE(snmpWorkReady());
    snmpService();
    EXPECT_EQ(snmpTrapsReleased(), 1u);
    EXPECT_EQ(snmpWork_g, SNMP_WORK_COLD_START);
    EXPECT_TRUE(snmpWorkReady()) << "the cold-start bit is served once the traps are released";
    snmpService();
    EXPECT_EQ(snmpWork_g, 0u);
    EXPECT_FALSE(snmpWorkReady());

    snmpWork_g = SNMP_WORK_REQUEST;
    EXPECT_TRUE(snmpWorkReady());
    snmpWork_g = 0;
    snmpAgent_g.enabled = enabled;
    monoAppTickState_g.uptimeTicks = uptime;
}

TEST_F(snmpNotifyTest, StackingAppendsTheHostBindingToEveryTrap)
{
    snmpTrapQueueFlush();
    // An SNMPv1 host as well, and the enterprise of its generic traps.
    const uint32_t product[] = {1, 3, 6, 1, 4, 1, SYS_ENTERPRISE_E1, 1};
    std::copy(std::begin(product), std::end(product), sysGroup_g.sysObjectID);
    sysGroup_g.sysObjectIDLength = std::size(product);
    snmpCommunityParamsT params{};
    snmpCommunityParamsInit(&params);
    std::strcpy(params.name, "public");
    params.trapHost = MANAGER;
    ASSERT_EQ(snmpCommunityMembersAdd(&params), 1u);
    oneBindingT binding;
    const uint32_t hostBefore = sysHostIdGet();
    sysHostIdSet(5);
    // A stacked unit with IP sends its traps itself.
    const uint32_t ipBefore = ipIsEnabled();
    ipEnabledSet(1);
    for (bool stacked : {true, false}) {
        stkApiEnabledSet(stacked);
        snmpTrapSend(nullptr, SNMP_TRAP_LINK_DOWN, &binding.list);
        const std::vector<datagramT> out = sent();
        ASSERT_EQ(out.size(), 2u) << stacked;
        for (const datagramT &d : out) {
            // Both versions' messages end with their binding list, whose
            // last binding is the stack host's while stacked.
            const bytesT last = tlv(0x30, cat({::oid(STACK_HOST), integer(5)}));
            const bool ends = d.message.size() > last.size() &&
                              std::equal(last.begin(), last.end(), d.message.end() - last.size());
            EXPECT_EQ(ends, stacked) << "stacked " << stacked;
        }
        size_t v2c = 0;
        for (const datagramT &d : out) {
            v2cTrapT t;
            if (!v2cTrapRead(d.message, &t) || t.version != 1)
                continue;
            ++v2c;
            ASSERT_EQ(t.names.size(), stacked ? 4u : 3u);
            EXPECT_EQ(t.names[2], contents(IF_INDEX_3)) << "the caller's bindings come first";
        }
        EXPECT_EQ(v2c, 1u);
    }
    ipEnabledSet(ipBefore);
    sysHostIdSet(hostBefore);
}

TEST_F(snmpNotifyTest, V3NotificationsGoToEachTargetItsUserAndViewAllow)
{
    View("all", {1, 3, 6, 1});
    View("traps", {1, 3, 6, 1, 6, 3, 1, 1, 5});
    usmUserT *u = User("u", SNMP_LEVEL_AUTH_PRIV, "all", USM_AUTH_SHA, USM_PRIV_DES);
    usmUserT *m = User("m", SNMP_LEVEL_AUTH_NO_PRIV, "all", USM_AUTH_MD5, USM_PRIV_NONE);
    User("a", SNMP_LEVEL_AUTH_PRIV, "all", USM_AUTH_MD5, USM_PRIV_NONE);
    User("narrow", SNMP_LEVEL_NO_AUTH, "traps", USM_AUTH_NONE, USM_PRIV_NONE);
    ASSERT_NE(u, nullptr);
    ASSERT_NE(m, nullptr);
    Target("t1", 162, "u", SNMP_LEVEL_AUTH_PRIV);
    Target("t2", 1162, "m", SNMP_LEVEL_AUTH_NO_PRIV);
    Target("t3", 2162, "u", SNMP_LEVEL_AUTH_PRIV, SNMP_ROW_NOT_IN_SERVICE);
    Target("t4", 3162, "a", SNMP_LEVEL_AUTH_PRIV);  // a has no privacy key
    Target("t5", 4162, "narrow", SNMP_LEVEL_NO_AUTH);
    const bytesT uAuth(u->authKey, u->authKey + u->authKeyLength);
    const bytesT uPriv(u->privKey, u->privKey + 16);
    const bytesT mAuth(m->authKey, m->authKey + m->authKeyLength);
    // The v2c host is out of the way.
    ASSERT_EQ(snmpCommunityTrapDisable("public"), 1u);

    // Raised before the release: built, held, then sent to each port.
    oneBindingT binding;
    snmpTrapSend(nullptr, SNMP_TRAP_LINK_DOWN, &binding.list);
    Serve();
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(snmpTrapQueueCountGet(), 2u) << "t1 and t2; t5's view lacks ifIndex";
    snmpTrapQueueFlush();
    std::vector<datagramT> out = sent();
    ASSERT_EQ(out.size(), 2u);

    // After it, at once from port 161; a trap without bindings reaches t5 too.
    snmpTrapSend(nullptr, SNMP_TRAP_COLD_START, nullptr);
    Serve();
    std::vector<datagramT> after = sent();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(snmpCounters_g.snmpOutTraps, 5u);
    out.insert(out.end(), after.begin(), after.end());
    std::vector<uint32_t> ports;
    for (const datagramT &d : out) {
        ports.push_back(d.destinationPort);
        EXPECT_EQ(d.destination, MANAGER);
        v3TestAnswerT a{};
        if (d.destinationPort == 162) {
            ASSERT_TRUE(v3TestAnswerRead(d.message, &a, USM_AUTH_SHA, uAuth, uPriv));
            EXPECT_EQ(a.flags, 0x03);
            EXPECT_EQ(a.user, "u");
        } else if (d.destinationPort == 1162) {
            ASSERT_TRUE(v3TestAnswerRead(d.message, &a, USM_AUTH_MD5, mAuth));
            EXPECT_EQ(a.flags, 0x01);
            EXPECT_EQ(a.user, "m");
        } else {
            ASSERT_TRUE(v3TestAnswerRead(d.message, &a));
            EXPECT_EQ(a.flags, 0x00);
            EXPECT_EQ(a.user, "narrow");
        }
        if (a.flags != 0)
            EXPECT_TRUE(a.digestValid) << d.destinationPort;
        EXPECT_EQ(a.engineId, ENGINE);
        EXPECT_EQ(a.contextEngineId, ENGINE);
        EXPECT_EQ(a.contextName, "");
        EXPECT_EQ(a.pduTag, 0xA7);
        ASSERT_GE(a.names.size(), 2u);
        EXPECT_EQ(a.names[0], contents(SYS_UP_TIME));
        EXPECT_EQ(a.names[1], contents(SNMP_TRAP_OID));
    }
    // From port 161, held or not.
    for (const datagramT &d : out)
        EXPECT_EQ(d.sourcePort, 161u);
    std::sort(ports.begin(), ports.end());
    EXPECT_EQ(ports, (std::vector<uint32_t>{162, 162, 1162, 1162, 4162}));

    // A user deleted while its notification waits for stage 4: nothing sent.
    snmpTrapSend(nullptr, SNMP_TRAP_COLD_START, nullptr);
    usmUserDelete(m);
    Serve();
    ports.clear();
    for (const datagramT &d : sent())
        ports.push_back(d.destinationPort);
    std::sort(ports.begin(), ports.end());
    EXPECT_EQ(ports, (std::vector<uint32_t>{162, 4162}));
}

TEST_F(snmpNotifyTest, TheAccessCheckNamesWhatStopsANotification)
{
    View("v", {1, 3, 6, 1});
    View("v", {1, 3, 6, 1, 2, 1, 2}, VACM_VIEW_EXCLUDED);
    View("w", {1, 3, 6, 1, 6});
    User("u", SNMP_LEVEL_NO_AUTH, "v", USM_AUTH_NONE, USM_PRIV_NONE);
    User("x", SNMP_LEVEL_NO_AUTH, "w", USM_AUTH_NONE, USM_PRIV_NONE);
    oneBindingT binding;
    snmpOidT enterprise{};
    snmpOidSet(&enterprise, ENTERPRISE_53.data(), static_cast<uint32_t>(ENTERPRISE_53.size()));
    struct caseT {
        const char *user;
        uint32_t level;
        const snmpOidT *trap;
        const snmpVarBindListT *list;
        uint32_t result;
        uint32_t bits;
    };
    const caseT cases[] = {
        {"u", SNMP_LEVEL_NO_AUTH, nullptr, nullptr, 1, 0},
        {"u", SNMP_LEVEL_AUTH_PRIV, &enterprise, nullptr, 1, 0},  // the entry of the level below
        {"u", SNMP_LEVEL_NO_AUTH, nullptr, &binding.list, 0, SNMP_V3_ERR_AUTHORIZATION},  // excluded
        {"x", SNMP_LEVEL_NO_AUTH, nullptr, nullptr, 1, 0},
        {"x", SNMP_LEVEL_NO_AUTH, &enterprise, nullptr, 0, SNMP_V3_ERR_NOT_IN_VIEW},
        {"nobody", SNMP_LEVEL_NO_AUTH, nullptr, nullptr, 0, SNMP_V3_ERR_NO_ACCESS_ENTRY},
    };
    for (const caseT &c : cases) {
        snmpRequestT *record = snmpRequestCreate();
        ASSERT_NE(record, nullptr);
        record->v3.userNameLength = len(c.user);
        std::memcpy(record->v3.userName, c.user, record->v3.userNameLength);
        EXPECT_EQ(snmpV3NotifyAccessCheck(record, c.list, c.trap, c.level), c.result) << c.user;
        EXPECT_EQ(record->v3Flags, c.bits) << c.user;
        EXPECT_EQ(record->v3.access != nullptr, c.bits != SNMP_V3_ERR_NO_ACCESS_ENTRY) << c.user;
        snmpRequestFree(record);
    }
}

}  // namespace
