// An entry's lease and offer timer, its lease time through the policy
// chain, the interface and mask of its address, withdrawing an offer, and
// a fresh start of the module.
#include "dhcpentry_fixture.h"
#include "ipgarp.h"
#include "mono.h"

namespace {

constexpr uint32_t BASE_f = ipgAddr(198, 18, 50, 100);
const uint8_t MAC_f[6] = {0x02, 0x00, 0x00, 0x00, 0x00, 0x07};

void TimerStart(dhcpEntryT *entry, uint32_t seconds)
{
    utlTimerTimeoutSet(&entry->timer, seconds);
    utlTimerStart(&entry->timer);
}

bool OnList(utlListT list, const dhcpEntryT *entry)
{
    dhcpEntryKeyT key{};
    dhcpEntryKeySet(&key, DHCP_KEY_ADDRESS, &entry->address, sizeof entry->address);
    return utlListFindMatch(list, reinterpret_cast<uintptr_t>(&key)) != 0;
}

bool ArpLearn(uint32_t address, const ipLogIntT *logInt)
{
    return ipArpAdd(MAC_f, address, logInt->ipInt->index, 0, IP_ARP_HW_ETHERNET, IP_ARP_TYPE_STATIC, 0, 0) != nullptr;
}

TEST_F(dhcpEntryTest, ALeaseThatEndsSendsTheAddressToReclaim)
{
    dhcpRangeT *range = Range("lan", BASE_f, 2);
    dhcpEntryT *entry = dhcpEntryAt(BASE_f);
    Bind(entry, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55}, 5);
    ASSERT_TRUE(ArpLearn(BASE_f, vlan10_));
    dhcp_g.debugEnabled = 1;
    dhcp_g.debugHandle = 16;
    TimerStart(entry, 5);
    Seconds(4);
    EXPECT_EQ(entry->state, DHCP_STATE_IN_USE);
    Debug();
    Seconds(1);
    EXPECT_EQ(entry->state, DHCP_STATE_RECLAIMING);
    EXPECT_EQ(entry->clientIdLength, 0);
    EXPECT_EQ(entry->inClientHash, 0);
    EXPECT_TRUE(OnList(range->reclaimEntries, entry));
    const dhcpClientKeyT key = dhcpKeyOf({0x00, 0x11, 0x22, 0x33, 0x44, 0x55});
    EXPECT_EQ(dhcpEntryFindByClientId(&key), nullptr);
    // The client left the attached network: its ARP entry went with it.
    EXPECT_EQ(ipArpFind(BASE_f, nullptr), nullptr);
    EXPECT_NE(Debug().find("DHCP Expired entry 198.18.50.100\r\n"), std::string::npos);
}

TEST_F(dhcpEntryTest, AnOfferNotTakenUpIsWithdrawn)
{
    Range("lan", BASE_f, 2);
    dhcpEntryT *entry = dhcpEntryAt(BASE_f);
    Bind(entry, {0x01, 0x02});
    dhcpDelete(entry);
    entry->state = DHCP_STATE_OFFERED;
    ASSERT_TRUE(ArpLearn(BASE_f, vlan10_));
    dhcp_g.debugEnabled = 1;
    dhcp_g.debugHandle = 16;
    TimerStart(entry, DHCP_OFFER_SECONDS);
    Seconds(DHCP_OFFER_SECONDS);
    EXPECT_EQ(entry->state, DHCP_STATE_FREE);
    EXPECT_EQ(entry->clientIdLength, 0);
    EXPECT_EQ(ipArpFind(BASE_f, nullptr), nullptr);
    EXPECT_NE(Debug().find("DHCP Expired offer 198.18.50.100\r\n"), std::string::npos);
}

TEST_F(dhcpEntryTest, ATimerOfAStaticOrIdleEntryChangesNothing)
{
    Range("lan", BASE_f, 2);
    dhcpEntryT *fixed = dhcpEntryAt(BASE_f);
    Bind(fixed, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55}, DHCP_LEASE_INFINITE, DHCP_TYPE_STATIC);
    dhcpEntryT *idle = dhcpEntryAt(BASE_f + 1);
    dhcp_g.debugEnabled = 1;
    dhcp_g.debugHandle = 16;
    TimerStart(fixed, 3);
    TimerStart(idle, 3);
    Seconds(3);
    EXPECT_EQ(fixed->state, DHCP_STATE_IN_USE);
    EXPECT_EQ(fixed->clientIdLength, 6);
    EXPECT_EQ(fixed->inClientHash, 1);
    EXPECT_EQ(idle->state, DHCP_STATE_RECLAIMING);
    const std::string debug = Debug();
    EXPECT_NE(debug.find("DHCPTimerTimeout dropping through for 198.18.50.100\r\n"), std::string::npos) << debug;
    EXPECT_NE(debug.find("DHCPTimerTimeout dropping through for 198.18.50.101\r\n"), std::string::npos) << debug;
    // A record that is no longer an entry is not touched.
    fixed->tag = 0;
    dhcpTimerTimeout(reinterpret_cast<uintptr_t>(fixed));
    EXPECT_EQ(Debug(), "");
    fixed->tag = DHCP_ENTRY_TAG;
}

TEST_F(dhcpEntryTest, TheLeaseTimeComesFromTheNearestPolicyThatSetsIt)
{
    dhcpPolicyT *base = Policy("base");
    dhcpPolicyT *child = Policy("child", base);
    Range("lan", BASE_f, 1, child);
    dhcpEntryT *entry = dhcpEntryAt(BASE_f);
    EXPECT_EQ(dhcpEntryLeaseTimeGet(entry), DHCP_LEASE_MINIMUM);
    base->optionLength[DHCP_OPT_LEASE_TIME] = 4;
    base->value[DHCP_OPT_LEASE_TIME].u32 = 7200;
    EXPECT_EQ(dhcpEntryLeaseTimeGet(entry), 7200u);
    child->optionLength[DHCP_OPT_LEASE_TIME] = 4;
    child->value[DHCP_OPT_LEASE_TIME].u32 = DHCP_LEASE_INFINITE;
    EXPECT_EQ(dhcpEntryLeaseTimeGet(entry), DHCP_LEASE_INFINITE);
    entry->policy = nullptr;
    EXPECT_EQ(dhcpEntryLeaseTimeGet(entry), DHCP_LEASE_MINIMUM);
}

TEST_F(dhcpEntryTest, AttachedClientsNeedADirectRouteRelayedOnesAnyRouteToTheRelay)
{
    // A default route through a router of vlan10.
    Route(0, 0, ipgAddr(198, 18, 50, 254), vlan10_, IP_PROTO_STATIC);
    Range("lan", BASE_f, 1);
    Range("far", ipgAddr(198, 19, 7, 10), 1);
    Range("relayed", ipgAddr(198, 19, 8, 10), 1, nullptr, ipgAddr(198, 19, 9, 1));
    dhcpEntryT *attached = dhcpEntryAt(BASE_f);
    EXPECT_EQ(dhcpEntryRouteUpdate(attached), vlan10_->ipInt->index);
    EXPECT_EQ(attached->ipIntIndex, vlan10_->ipInt->index);
    EXPECT_EQ(attached->logIntNumber, 0u);
    // Only the default route covers it: not attached.
    dhcpEntryT *far = dhcpEntryAt(ipgAddr(198, 19, 7, 10));
    far->ipIntIndex = 5;
    EXPECT_EQ(dhcpEntryRouteUpdate(far), DHCP_NO_INTERFACE);
    EXPECT_EQ(far->ipIntIndex, DHCP_NO_INTERFACE);
    EXPECT_EQ(far->logIntNumber, DHCP_NO_INTERFACE);
    // The relay agent is reached through the default route.
    dhcpEntryT *relayed = dhcpEntryAt(ipgAddr(198, 19, 8, 10));
    EXPECT_EQ(dhcpEntryRouteUpdate(relayed), vlan10_->ipInt->index);
}

TEST_F(dhcpEntryTest, TheMaskIsTheAttachedNetworksThenThePolicysThenTheClassful)
{
    dhcpPolicyT *policy = Policy("base");
    const dhcpRangeT *lan = Range("lan", BASE_f, 1, policy);
    const dhcpRangeT *relayed = Range("relayed", ipgAddr(10, 1, 1, 1), 1, policy, ipgAddr(198, 18, 50, 9));
    EXPECT_EQ(dhcpAddressMaskGet(BASE_f, policy, lan), 0xFFFFFF00u);
    policy->optionLength[DHCP_OPT_SUBNET_MASK] = 4;
    policy->value[DHCP_OPT_SUBNET_MASK].u32 = 0xFFFFFFF0;
    EXPECT_EQ(dhcpAddressMaskGet(BASE_f, policy, lan), 0xFFFFFF00u);
    // With a gateway the attached network does not count.
    EXPECT_EQ(dhcpAddressMaskGet(BASE_f, policy, relayed), 0xFFFFFFF0u);
    policy->optionLength[DHCP_OPT_SUBNET_MASK] = 0;
    struct caseT {
        uint32_t address;
        uint32_t mask;
    };
    const caseT classful[] = {{0, 0},
                              {ipgAddr(10, 1, 1, 1), 0xFF000000},
                              {ipgAddr(172, 16, 1, 1), 0xFFFF0000},
                              {ipgAddr(203, 0, 113, 1), 0xFFFFFF00},
                              {ipgAddr(198, 18, 50, 100), 0xFFFFFF00}};
    for (const caseT &c : classful)
        EXPECT_EQ(dhcpAddressMaskGet(c.address, policy, relayed), c.mask) << std::hex << c.address;
}

TEST_F(dhcpEntryTest, WithdrawingAnOfferGivesBackItsProbeAndFreesTheAddress)
{
    Range("lan", BASE_f, 2);
    struct caseT {
        uint16_t type;
        uint16_t stateAfter;
        uint8_t lengthAfter;
    };
    const caseT cases[] = {{DHCP_TYPE_DYNAMIC, DHCP_STATE_FREE, 0}, {DHCP_TYPE_STATIC, DHCP_STATE_OFFERED, 6}};
    for (const caseT &c : cases) {
        dhcpEntryT *entry = dhcpEntryAt(BASE_f);
        entry->type = c.type;
        entry->state = DHCP_STATE_OFFERED;
        entry->clientIdLength = 6;
        auto *probe = static_cast<dhcpProbeT *>(utlFreeListGetZeroed(&dhcp_g.probeList));
        probe->request = static_cast<uint8_t *>(monoAppBufferGet());
        probe->entry = entry;
        utlQueueAppend(&dhcp_g.probeQueue, &probe->links);
        entry->probe = probe;
        const uint32_t buffersFree = monoAppBufferFreeCountGet();
        dhcpOfferReset(entry);
        EXPECT_EQ(entry->probe, nullptr);
        EXPECT_EQ(dhcp_g.probeQueue.next, &dhcp_g.probeQueue) << "the probe left the queue";
        EXPECT_EQ(utlFreeListInUseGet(&dhcp_g.probeList), 0u);
        EXPECT_GT(monoAppBufferFreeCountGet(), buffersFree) << "the request's buffer was given back";
        EXPECT_EQ(entry->state, c.stateAfter);
        EXPECT_EQ(entry->clientIdLength, c.lengthAfter);
    }
}

TEST_F(dhcpEntryTest, ClearingARangesCountersClearsAllEleven)
{
    dhcpRangeT *range = Range("lan", BASE_f, 1);
    uint32_t *const counters[] = {&range->inBootp,  &range->inDhcp,   &range->inDiscover, &range->inRequest,
                                  &range->inDecline, &range->inRelease, &range->outDhcp,    &range->outOffer,
                                  &range->outAck,    &range->outNak,    &range->outBootp};
    for (uint32_t *counter : counters)
        *counter = 9;
    range->probeType = DHCP_PROBE_ARP;
    dhcpRangeCountersClear(range);
    for (const uint32_t *counter : counters)
        EXPECT_EQ(*counter, 0u);
    EXPECT_EQ(range->probeType, DHCP_PROBE_ARP);
}

TEST_F(dhcpEntryTest, AFreshStartGivesBackWhatTheLastOneMade)
{
    dhcpHashTablesTake();  // kept for the life of the application
    const uint32_t buffersFree = monoAppBufferFreeCountGet();
    dhcpPolicyT *policy = Policy("base");
    dhcpRangeT *range = Range("lan", BASE_f, 200, policy);
    Bind(dhcpEntryAt(BASE_f), {0x01});
    TimerStart(dhcpEntryAt(BASE_f), 60);
    utlTimerTimeoutSet(&range->fileWriteTimer, 300);
    utlTimerStart(&range->fileWriteTimer);
    auto *probe = static_cast<dhcpProbeT *>(utlFreeListGetZeroed(&dhcp_g.probeList));
    probe->request = static_cast<uint8_t *>(monoAppBufferGet());
    utlQueueAppend(&dhcp_g.probeQueue, &probe->links);
    ASSERT_LT(monoAppBufferFreeCountGet(), buffersFree);
    dhcpInit();
    dhcp_g.storageDevice = DHCP_STORAGE_FLASH;
    EXPECT_EQ(monoAppBufferFreeCountGet(), buffersFree);
    EXPECT_EQ(dhcpEntryFindByAddress(BASE_f), nullptr);
    const dhcpClientKeyT key = dhcpKeyOf({0x01});
    EXPECT_EQ(dhcpEntryFindByClientId(&key), nullptr);
    EXPECT_EQ(utlListCountGet(dhcp_g.ranges), 0u);
    Seconds(300);  // no timer of the old records runs
}

}  // namespace
