// The policy-rule manager's entry points over the kit model in step mode:
// board 255's two devices, each its own management instance, the manager
// started as the post-device initialisation starts it, the data path up.
#pragma once

#include <cstring>
#include <vector>

#include "class.h"
#include "swmx_vlan_unit.h"
#include "swmxint.h"
#include "swmxpcl.h"
#include "swmxpclmdb.h"
#include "switchkit_log.h"
#include "switchkit_pce.h"

class swmxPclEntryTest : public swmxVlanTest {
protected:
    void SetUp() override
    {
        swmxVlanTest::SetUp();
        for (uint32_t index = 0; index < 2; ++index)
            Dyn(index).pclMgmtInst = index;
        swmxGlobals_g.pclMgmtInstCount = 2;
        swmxGlobals_g.pclRuleTotal = 0;
        for (uint8_t device = 0; device < 2; ++device) {
            const kitPclMemoryConfigT *memory = SwitchKitPclMemoryConfig(device);
            ASSERT_NE(memory, nullptr);
            swmxGlobals_g.pclRuleTotal += memory->numBlocks * memory->blockSize;
        }
        ASSERT_EQ(swmxPclManagerInit(), 0);
        DataPathUp();
        SwitchKitCallLogClear();
    }
    void TearDown() override
    {
        switchTrace_g.flags = 0;
        RulesDelete();
        swmxVlanTest::TearDown();
    }
    // Every user's rules off both devices, so that a test leaves no records
    // behind in the lists of the manager it started.
    void RulesDelete()
    {
        for (uint32_t user = 0; user < SWMX_PCL_USERS; ++user) {
            for (uint32_t guard = 0; guard < SWMX_PCL_RULES_PER_TEST; ++guard) {
                bool deleted = false;
                for (uint32_t index = 0; index < 2; ++index) {
                    if (swmxPclRuleOnDevice(&Dyn(index), user, 0))
                        deleted = swmxPclRuleDelete(&Dyn(index), user, 0) == 0 || deleted;
                }
                if (!deleted)
                    break;
            }
        }
    }
    static constexpr uint32_t SWMX_PCL_RULES_PER_TEST = 64;
    // A classifier matching a destination MAC.
    static classRuleT MacClassifier(const macT &to)
    {
        classRuleT rule{};
        rule.ruleNumber = 1;
        rule.l2Type = CLASS_RULE_L2_ETH_TYPE;
        rule.layer2Params = CLASS_L2_MACDADDR_SET;
        std::copy(to.begin(), to.end(), rule.macDAddr);
        return rule;
    }
    // A match on a destination MAC, for the global bind point.
    static std::vector<pclMatchFieldT> MacMatch(const macT &to)
    {
        std::vector<pclMatchFieldT> match(SWMX_PCL_MAX_MATCH_FIELDS);
        match[0] = pclMatchFieldT{1, SWMX_PCL_CODE_MAC_DA, 0, {}, {}};
        std::copy(to.begin(), to.end(), match[0].value);
        std::fill(match[0].mask, match[0].mask + 6, 0xFF);
        return match;
    }
    static swmxPclUserRuleT Request(uint32_t ruleType, const void *rule, uint32_t mainCmd = SWMX_PCL_CMD_DROP)
    {
        swmxPclUserRuleT request{};
        swmxPclInitialisePclInfo(&request);
        request.ruleType = ruleType;
        request.rule = rule;
        request.action.cmds.mainCmd = mainCmd;
        return request;
    }
    static swmxPclQosAttachT Attach(uint32_t type, uint32_t intf, const classRuleT &classifier)
    {
        return swmxPclQosAttachT{0, type, intf, classifier};
    }
    // The device's stored binding map entry of a bind index.
    static swmxPclBindMapEntryT MapEntry(uint32_t mgmtInst, uint32_t bindIndex)
    {
        swmxPclBindMapEntryT map[SWMX_PCL_BIND_INDEXES]{};
        EXPECT_EQ(swmxPclMgmtDbInstRecordGetPclBindingMap(mgmtInst, map), 0);
        return map[bindIndex];
    }
    static uint32_t NumPcls(uint32_t mgmtInst)
    {
        swmxPclMgmtInstT instance{};
        EXPECT_EQ(swmxPclMgmtDbInstRecordGetEntry(mgmtInst, &instance), 0);
        return instance.numPcls;
    }
    // The rules of a user that have a copy on the device.
    static uint32_t UserRules(const swmxDynT &dyn, uint32_t userId)
    {
        uint32_t n = 0;
        while (swmxPclRuleOnDevice(&dyn, userId, n))
            ++n;
        return n;
    }
    // Whether a frame to a MAC in on device 0's port reaches any port.
    static bool Passes(uint8_t port, const macT &to)
    {
        return !In(port, EthFrame(to, STATION_A)).empty();
    }
};
