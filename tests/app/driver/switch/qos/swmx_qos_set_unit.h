// The chip QoS update's SET requests over the ADD requests' fixture: a
// policy on device 0's port 1 built in the store record by record, its
// default traffic class and classifier rules placed as rules of the QoS
// user, each with a conditioner of its own, so that a test can give each
// level the values it needs before a SET rewrites them.
#pragma once

#include "swmx_qos_add_unit.h"
#include "switchkit_qos.h"

class swmxQosSetTest : public swmxQosAddTest {
protected:
    static constexpr uint32_t POLICY_PORT = 1;  // on device 0
    static constexpr uint32_t OTHER_PORT = 2;

    void SetUp() override
    {
        swmxQosAddTest::SetUp();
        Console();
    }

    static absPortNumT PortOf(uint32_t k) { return Instance(0)->absPort[k]; }

    // A conditioner of device 0 that passes every frame, with its counter
    // record.
    uint32_t Conditioner()
    {
        const uint32_t limit = SwitchKitTcBurstLimit();
        uint32_t made = 0;
        EXPECT_EQ(gtcmCreateTcEntryExt(0, 1, 0, kitTcParamsT{0, 0, 0, 0, 0, 1}, 0, kitTcRemarkT{},
                                       kitTcBucketsT{0, 0, limit, limit}, &made),
                  GT_OK);
        EXPECT_EQ(swmxTrfCondCounterCreate(&Dyn(0), made), 0);
        return made;
    }

    // The policy on device 0's port 1 with its default traffic class rule.
    swmxQosPolicyT *Policy()
    {
        swmxQosPolicyT **slot = swmxQosPortSlot(PortOf(POLICY_PORT));
        EXPECT_NE(slot, nullptr);
        policy_ = swmxQosPolicyCreate();
        *slot = policy_;
        policy_->dtcTrafficCondId = Conditioner();
        policy_->dtcTrafficCondIdOn[0] = policy_->dtcTrafficCondId;
        RuleAdd(0, 0, nullptr, policy_->dtcTrafficCondId);
        policy_->dtcRuleInstalled[0] = 1;
        policy_->dtcPclUserIndex = 0;
        return policy_;
    }
    swmxQosTcT *Tc(uint32_t tcIndex)
    {
        swmxQosTcT *tc = swmxQosTcCreate(tcIndex);
        tc->trafficCondId = Conditioner();
        tc->trafficCondIdOn[0] = tc->trafficCondId;
        EXPECT_EQ(utlListAdd(policy_->trafficClassList, reinterpret_cast<uintptr_t>(tc)), 0u);
        return tc;
    }
    static swmxQosFgT *Fg(swmxQosTcT *tc, uint32_t fgIndex)
    {
        swmxQosFgT *fg = swmxQosFgCreate(fgIndex, tc->tcIndex);
        EXPECT_EQ(utlListAdd(tc->flowGroupList, reinterpret_cast<uintptr_t>(fg)), 0u);
        return fg;
    }
    // A classifier entry of the flow group and its rule, placed before the
    // default traffic class's rule, which moves up.
    swmxQosClT *Cl(swmxQosTcT *tc, swmxQosFgT *fg, uint32_t classifier)
    {
        swmxQosClT *cl = swmxQosClCreate();
        cl->classifier = classifier;
        cl->fgIndex = fg->fgIndex;
        cl->tcIndex = tc->tcIndex;
        cl->userIndex = policy_->dtcPclUserIndex++;
        classRuleT rule{};
        EXPECT_EQ(classRuleGet(classifier, &rule), 1u);
        rule.layer1RuleType = 0;
        rule.layer1Params = 0;
        RuleAdd(0, cl->userIndex, &rule, tc->trafficCondId);
        cl->ruleInstalled[0] = 1;
        EXPECT_EQ(utlListAdd(fg->classifierList, reinterpret_cast<uintptr_t>(cl)), 0u);
        return cl;
    }
    // A copy of a classifier entry's rule on device 1 as a member of a
    // trunk there would hold it, through the class's own conditioner there
    // (device 1's first, so its id differs from device 0's).
    void ClCopyOnDevice1(swmxQosTcT *tc, swmxQosClT *cl)
    {
        const uint32_t limit = SwitchKitTcBurstLimit();
        uint32_t made = 0;
        ASSERT_EQ(gtcmCreateTcEntryExt(1, 1, 0, kitTcParamsT{0, 0, 0, 0, 0, 1}, 0, kitTcRemarkT{},
                                       kitTcBucketsT{0, 0, limit, limit}, &made),
                  GT_OK);
        tc->trafficCondIdOn[1] = made;
        classRuleT rule{};
        ASSERT_EQ(classRuleGet(cl->classifier, &rule), 1u);
        RuleAdd(1, cl->userIndex, &rule, made);
        cl->ruleInstalled[1] = 1;
    }

    // A SET of the given parameter for the policy's port.
    static swmxQosInfoT Info(uint32_t parameter, const void *value, uint32_t tc = SWMX_QOS_NOT_APPLICABLE,
                             uint32_t fg = SWMX_QOS_NOT_APPLICABLE)
    {
        return swmxQosAddTest::Info(SWMX_QOS_SET, PortOf(POLICY_PORT), parameter, tc, fg,
                                    reinterpret_cast<uintptr_t>(value));
    }

    // The action of the QoS user's rule on a device, wherever it is bound.
    static swmxPclActionT ActionOf(uint32_t userIndex, uint32_t device = 0)
    {
        swmxPclUserInfo2MgmtRecT user{};
        EXPECT_EQ(swmxPclMgmtDbUser2MgmtRecordRead(SWMX_QOS_PCL_USER, userIndex, &user), 0);
        for (const swmxPclRuleMappingT &binding : user.ruleMappings[device]) {
            if (binding.valid == 0)
                continue;
            swmxPclMgmtRuleRecT record{};
            EXPECT_EQ(swmxPclMgmtDbRuleRecordRead(device, binding.mgmtPclIndex, SWMX_QOS_PCL_USER,
                                                  binding.mgmtPclRuleIndex, &record),
                      0);
            return record.actions;
        }
        ADD_FAILURE() << "no rule at user index " << userIndex << " on device " << device;
        return {};
    }

private:
    void RuleAdd(uint32_t device, uint32_t userIndex, const classRuleT *rule, uint32_t trafficCondId)
    {
        swmxPclQosAttachT attach{rule == nullptr ? 1u : 0u, SWMX_PCL_ATTACH_PORT, POLICY_PORT, {}};
        if (rule != nullptr)
            attach.classifier = *rule;
        swmxPclUserRuleT request =
            swmxPclEntryTest::Request(SWMX_PCL_RULE_QOS_CLASSIFIER, &attach, SWMX_PCL_CMD_CONDITION);
        request.action.trafficCondId = trafficCondId;
        ASSERT_EQ(swmxPclRuleAdd(&Dyn(device), SWMX_QOS_PCL_USER, userIndex, &request, device == 0 ? 1 : 0), 0)
            << userIndex;
    }
    swmxQosPolicyT *policy_ = nullptr;
};
