// The router record: what vrrpVrAlloc, vrrpVrConfigure and vrrpVrConfigSet
// store, the further addresses, the address check of CREATE and ADD, and
// the release of everything a record holds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "if_table.h"
#include "vrrp_fixture.h"

namespace {

class VrrpRecord : public vrrpTest {
protected:
    static vrrpConfigSetT Unchanged()
    {
        return vrrpConfigSetT{-1, -1, nullptr, -1, -1, -1, -1, -1, -1, -1};
    }
    static std::string AuthData(const vrrpVrT *vr)
    {
        return std::string(reinterpret_cast<const char *>(vr->authData), sizeof vr->authData);
    }
};

TEST_F(VrrpRecord, ANewRecordHasTheDefaultsAndAVridTakenTwiceIsRefused)
{
    ASSERT_EQ(vrrpVrAlloc(7), 1u);
    const vrrpVrT *vr = vrrpVrGet(7);
    ASSERT_NE(vr, nullptr);
    EXPECT_EQ(VirtualMac(7), (vrrpMacT{vr->virtualMac[0], vr->virtualMac[1], vr->virtualMac[2], vr->virtualMac[3],
                                       vr->virtualMac[4], vr->virtualMac[5]}));
    EXPECT_EQ(vr->state, VRRP_STATE_INITIAL);
    EXPECT_EQ(vr->preempt, 1u);
    EXPECT_EQ(vr->stepValue, VRRP_STEP_PROPORTIONAL);
    EXPECT_EQ(vr->fixedStep, 0u);
    EXPECT_EQ(vr->addresses, nullptr);
    EXPECT_EQ(vrrpVrAlloc(7), 0u);
    EXPECT_EQ(vrrpVrAlloc(0), 0u);
    EXPECT_EQ(vrrpVrExists(7), 1u);
    EXPECT_EQ(vrrpVrExists(8), 0u);
}

// The skew time and master-down interval follow the configured priority;
// an address of the router's own interface makes it the owner (255).
TEST_F(VrrpRecord, PriorityGivesTheSkewTimeAndMasterDownIntervalAndAnOwnAddressGives255)
{
    struct caseT {
        uint32_t vrid;
        uint32_t address;
        uint32_t priority;
        uint32_t adInterval;
        uint32_t configured;
        uint32_t skew;
        uint32_t masterDown;
    };
    const caseT cases[] = {
        {1, VIRTUAL10, 100, 1, 100, 6, 36},
        {2, VIRTUAL20, 254, 1, 254, 0, 30},
        {3, VIRTUAL_ETH, 1, 3, 1, 9, 99},
        {4, OWN10 + 1, 100, 1, 100, 6, 36},
    };
    for (const caseT &c : cases) {
        vrrpConfigT config = Config(c.vrid, c.address);
        if (c.address == VIRTUAL20)
            config = Config(c.vrid, c.address, VRRP_IF_TYPE_VLAN, VID20);
        if (c.address == VIRTUAL_ETH)
            config = Config(c.vrid, c.address, VRRP_IF_TYPE_ETH, 0);
        config.priority = c.priority;
        config.adInterval = c.adInterval;
        const vrrpVrT *vr = Create(config);
        ASSERT_NE(vr, nullptr) << c.vrid;
        EXPECT_EQ(vr->configuredPriority, c.configured) << c.vrid;
        EXPECT_EQ(vr->currentPriority, c.configured) << c.vrid;
        EXPECT_EQ(vr->skewTime, c.skew) << c.vrid;
        EXPECT_EQ(vr->masterDownInterval, c.masterDown) << c.vrid;
        EXPECT_EQ(vr->advertInterval, c.adInterval * 10) << c.vrid;
    }
    vrrpConfigT owner = Config(9, OWN20, VRRP_IF_TYPE_VLAN, VID20);
    const vrrpVrT *vr = Create(owner);
    ASSERT_NE(vr, nullptr);
    EXPECT_EQ(vr->configuredPriority, VRRP_PRIORITY_OWNER);
    EXPECT_EQ(vr->skewTime, 0u);
    EXPECT_EQ(vr->masterDownInterval, 30u);
}

TEST_F(VrrpRecord, PasswordsAreKeptAsTheirTypeSaysAndTypeNoneClearsThem)
{
    vrrpConfigT config = Config(1);
    config.authType = VRRP_AUTH_PLAINTEXT;
    config.password = "longerthan8";
    const vrrpVrT *vr = Create(config);
    ASSERT_NE(vr, nullptr);
    EXPECT_EQ(AuthData(vr), std::string("longerth") + std::string(9, '\0'));

    config = Config(2, VIRTUAL10 - 1);
    config.authType = VRRP_AUTH_HMAC;
    config.password = "0123456789abcdef";
    vr = Create(config);
    ASSERT_NE(vr, nullptr);
    EXPECT_EQ(AuthData(vr), std::string("0123456789abcdef") + '\0');

    vrrpConfigSetT set = Unchanged();
    set.authType = VRRP_AUTH_PLAINTEXT;
    set.password = "abc";
    ASSERT_EQ(vrrpVrConfigSet(2, &set), 1u);
    EXPECT_EQ(AuthData(vr), std::string("abc") + std::string(14, '\0')) << "the HMAC key's tail is gone";
    set = Unchanged();
    set.authType = VRRP_AUTH_NONE;
    ASSERT_EQ(vrrpVrConfigSet(2, &set), 1u);
    EXPECT_EQ(AuthData(vr), std::string(17, '\0'));
    EXPECT_EQ(vrrpVrConfigSet(99, &set), 0u);
}

TEST_F(VrrpRecord, SetPriorityAndIntervalRecomputeTheTimersAndKeepAMonitoredReduction)
{
    vrrpVrT *vr = Create(1);
    ASSERT_NE(vr, nullptr);
    vrrpConfigSetT set = Unchanged();
    set.adInterval = 2;
    set.priority = 200;
    ASSERT_EQ(vrrpVrConfigSet(1, &set), 1u);
    EXPECT_EQ(vr->advertInterval, 20u);
    EXPECT_EQ(vr->skewTime, 2u);
    EXPECT_EQ(vr->masterDownInterval, 62u);
    EXPECT_EQ(vr->currentPriority, 200u);
    EXPECT_EQ(vr->monitorPriority, 200u);

    // A monitored interface down holds the monitor priority at 50.
    vr->monitorPriority = 50;
    vr->currentPriority = 50;
    set = Unchanged();
    set.priority = 120;
    ASSERT_EQ(vrrpVrConfigSet(1, &set), 1u);
    EXPECT_EQ(vr->configuredPriority, 120u);
    EXPECT_EQ(vr->currentPriority, 120u);
    EXPECT_EQ(vr->portPriority, 120u);
    EXPECT_EQ(vr->monitorPriority, 50u);
    EXPECT_EQ(vr->masterDownInterval, 2u * 10 * 3 + vrrpSkewTime(120));
}

TEST_F(VrrpRecord, StepValueSetsAFixedStepProportionalOrKeepsTheStoredOne)
{
    vrrpVrT *vr = Create(1);
    ASSERT_NE(vr, nullptr);
    vrrpConfigSetT set = Unchanged();
    set.stepValue = 30;
    ASSERT_EQ(vrrpVrConfigSet(1, &set), 1u);
    EXPECT_EQ(vr->fixedStep, 1u);
    EXPECT_EQ(vr->stepValue, 30u);
    set.stepValue = -1;
    vr->fixedStep = 0;
    ASSERT_EQ(vrrpVrConfigSet(1, &set), 1u);
    EXPECT_EQ(vr->fixedStep, 1u) << "unchanged: fixed while the value is not proportional";
    set.stepValue = 0;
    ASSERT_EQ(vrrpVrConfigSet(1, &set), 1u);
    EXPECT_EQ(vr->fixedStep, 0u);
    EXPECT_EQ(vr->stepValue, VRRP_STEP_PROPORTIONAL);
}

TEST_F(VrrpRecord, FurtherAddressesAreAppendedUniqueAndAtMostSixteen)
{
    vrrpVrT *vr = Create(1);
    ASSERT_NE(vr, nullptr);
    EXPECT_EQ(vrrpAddressAdd(1, VIRTUAL10), 0u) << "the primary address";
    for (uint32_t i = 0; i < VRRP_ADDRESS_MAX; ++i)
        ASSERT_EQ(vrrpAddressAdd(1, vrrpAddr(198, 18, 80, 200 + i)), 1u) << i;
    EXPECT_EQ(vrrpAddressAdd(1, vrrpAddr(198, 18, 80, 250)), 0u) << "a seventeenth";
    EXPECT_EQ(vrrpAddressAdd(1, vrrpAddr(198, 18, 80, 205)), 0u) << "a duplicate";
    EXPECT_EQ(vrrpAddressAdd(2, vrrpAddr(198, 18, 80, 250)), 0u) << "no router";
    uint32_t order = 200;
    for (const vrrpAddrNodeT *node = vr->addresses; node != nullptr; node = node->next)
        EXPECT_EQ(node->address, vrrpAddr(198, 18, 80, order++));
    EXPECT_EQ(vrrpAddressOwned(vr, vrrpAddr(198, 18, 80, 215)), 1u);
    EXPECT_EQ(vrrpAddressDelete(1, vrrpAddr(198, 18, 80, 201)), 1u);
    EXPECT_EQ(vrrpAddressDelete(1, vrrpAddr(198, 18, 80, 201)), 0u);
    EXPECT_EQ(vrrpAddressDelete(1, VIRTUAL10), 0u) << "the primary address stays";
    EXPECT_EQ(vrrpAddressOwned(vr, vrrpAddr(198, 18, 80, 201)), 0u);
    EXPECT_EQ(vrrpAddressAdd(1, vrrpAddr(198, 18, 80, 250)), 1u) << "room again";
}

TEST_F(VrrpRecord, AnAddressIsAcceptableInsideASubnetOfTheInterfaceAndOwnedByNoRouter)
{
    ASSERT_NE(Create(1), nullptr);
    struct caseT {
        uint32_t address;
        uint32_t ifType;
        uint32_t ifNumber;
        uint32_t acceptable;
    };
    const caseT cases[] = {
        {vrrpAddr(198, 18, 80, 9), VRRP_IF_TYPE_VLAN, VID10, 1},
        {OWN10, VRRP_IF_TYPE_VLAN, VID10, 1},  // the owner's case
        {VIRTUAL10, VRRP_IF_TYPE_VLAN, VID10, 0},  // router 1 has it
        {vrrpAddr(198, 18, 80, 0), VRRP_IF_TYPE_VLAN, VID10, 0},  // the subnet's network number
        {vrrpAddr(198, 18, 80, 255), VRRP_IF_TYPE_VLAN, VID10, 0},  // its broadcast
        {vrrpAddr(198, 18, 81, 9), VRRP_IF_TYPE_VLAN, VID10, 0},  // another subnet
        {vrrpAddr(198, 18, 80, 9), VRRP_IF_TYPE_VLAN, VID20, 0},  // another interface
        {vrrpAddr(198, 18, 80, 9), VRRP_IF_TYPE_VLAN, 30, 0},  // no IP interface
        {VIRTUAL_ETH, VRRP_IF_TYPE_ETH, 0, 1},
        {0, VRRP_IF_TYPE_VLAN, VID10, 0},
        {0xFFFFFFFF, VRRP_IF_TYPE_VLAN, VID10, 0},
        {vrrpAddr(0, 18, 80, 9), VRRP_IF_TYPE_VLAN, VID10, 0},
        {vrrpAddr(240, 0, 0, 1), VRRP_IF_TYPE_VLAN, VID10, 0},
    };
    for (const caseT &c : cases)
        EXPECT_EQ(vrrpAddressAcceptable(c.address, c.ifNumber, c.ifType), c.acceptable) << std::hex << c.address;
}

TEST_F(VrrpRecord, TypeCodesHaveTheirNames)
{
    const std::pair<uint32_t, const char *> names[] = {{0x200, "eth"}, {0x400, "fr"},    {0x600, "syn"},
                                                       {0x700, "asyn"}, {0x800, "ppp"},   {0x2000, "x25"},
                                                       {0x8000, "vlan"}, {0x100, "unknown"}};
    for (const auto &[type, name] : names)
        EXPECT_STREQ(vrrpInterfaceTypeName(type), name) << std::hex << type;
}

// Freeing a router stops its timers, gives back its address nodes and
// releases the claims of its wait-list entry and its monitored interfaces.
TEST_F(VrrpRecord, FreeingReleasesTimersAddressesAndClaims)
{
    vrrpConfigT config = Config(1);
    config.portMonitoring = 1;
    vrrpVrT *vr = Running(config);
    ASSERT_NE(vr, nullptr);
    ASSERT_EQ(vrrpAddressAdd(1, vrrpAddr(198, 18, 80, 200)), 1u);
    ASSERT_EQ(vrrpMonitoredInterfaceAdd(1, ipIfIdVlan(VID20), 50, DEBUG_HANDLE), 1u);
    uint32_t ifIndex20 = 0;
    ASSERT_EQ(vlanGetIfIndex(VID20, &ifIndex20), 1u);
    EXPECT_EQ(ifRecordGet(ifIndex20)->claimCount, 1u);
    const uint32_t nodes = utlFreeListInUseGet(&vrrp_g.addrFreeList);
    ASSERT_TRUE(utlTimerIsRunning(&vr->masterDownTimer));
    vrrpVrFree(1);
    EXPECT_EQ(vrrpVrGet(1), nullptr);
    EXPECT_EQ(ifRecordGet(ifIndex20)->claimCount, 0u);
    EXPECT_EQ(utlFreeListInUseGet(&vrrp_g.addrFreeList), nodes - 1);
    Seconds(10);
    EXPECT_EQ(LogTexts(), "") << "no timer of the freed router ran";
}

}  // namespace
