// The chip QoS update's removal and refresh requests over board 255's two
// instances with the policy-rule manager started: policies built in the
// store on standalone ports, trunks and port groups, each classifier
// entry and default traffic class a rule of the QoS user at the store's
// user index, tagged (its DSCP) so that a test can tell which rule the
// manager holds at each index.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "swmx_qos_add_unit.h"
#include "switchkit_qos.h"

class swmxQosDelTest : public swmxQosAddTest {
protected:
    // Where a policy's rules are bound: a port of an instance, a trunk or
    // a port group, on the devices of the instances listed.
    struct bindT {
        uint32_t attachType;
        uint32_t attachId;
        std::vector<uint32_t> instances;
    };
    // A classifier entry of a policy: traffic class, flow group, classifier.
    struct entryT {
        uint32_t tc;
        uint32_t fg;
        uint32_t classifier;
    };

    void TearDown() override
    {
        for (uint32_t index = 0; index < 2; ++index) {
            for (uint32_t k = 0; k < 12; ++k) {
                switchPortT *record = Port(index, k);
                record->trunkMember = 0;
                record->trunk = nullptr;
                record->portGroup = 0;
                qosUnitPortGroupSet(record->absPort, QOS_NONE);
            }
            Instance(index)->chipKind = SWITCH_CHIP_KIND_6;
        }
        swmxQosAddTest::TearDown();
    }

    // Ports are named by instance and rank: port n of an instance is its
    // n-th in port-number order, the order the renumbering walks.
    static uint32_t DevPort(uint32_t index, uint32_t n)
    {
        std::vector<std::pair<absPortNumT, uint32_t>> ports;
        for (uint32_t k = 0; k < 12; ++k)
            ports.emplace_back(Instance(index)->absPort[k], k);
        std::sort(ports.begin(), ports.end());
        return ports[n].second;
    }
    static absPortNumT PortOn(uint32_t index, uint32_t n) { return Instance(index)->absPort[DevPort(index, n)]; }
    static switchPortT *RecordOf(uint32_t index, uint32_t n) { return Port(index, DevPort(index, n)); }
    static bindT OnPort(uint32_t index, uint32_t n) { return bindT{SWMX_PCL_ATTACH_PORT, DevPort(index, n), {index}}; }

    // A trunk of the kit and the switch layer with these members (instance,
    // rank); its group id.
    uint32_t TrunkOn(std::initializer_list<std::pair<uint32_t, uint32_t>> members)
    {
        std::vector<uint32_t> words;
        for (const auto &[index, n] : members)
            words.push_back(Word(index, DevPort(index, n)));
        uint32_t id = 0;
        EXPECT_EQ(coreTrunkCreate(words.data(), uint32_t(words.size()), words.front(), &id), GT_OK);
        auto trunk = std::make_unique<switchTrunkT>();
        trunk->groupId = id;
        trunk->tgid = id;
        for (const auto &[index, n] : members) {
            switchPortT *record = RecordOf(index, n);
            switchPortMapAddPort(&trunk->memberMap, record->absPort);
            record->trunkMember = 1;
            record->trunk = trunk.get();
        }
        if (switchTrunkList_g == nullptr)
            switchTrunkList_g = utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
        utlListAdd(switchTrunkList_g, reinterpret_cast<uintptr_t>(trunk.get()));
        ownTrunks_.push_back(std::move(trunk));
        return id;
    }
    static void PortGroupMake(uint32_t group, std::initializer_list<std::pair<uint32_t, uint32_t>> members)
    {
        for (const auto &[index, n] : members) {
            switchPortT *record = RecordOf(index, n);
            record->portGroup = group;
            qosUnitPortGroupSet(record->absPort, group);
        }
    }

    // A policy with its entries, each entry's rule and then the default
    // traffic class's rule placed from the next free user index; the
    // traffic classes listed get no flow group. The rules are tagged with
    // their classifier numbers and the default traffic class's with dtcTag.
    swmxQosPolicyT *Build(const bindT &bind, std::vector<entryT> entries, uint32_t dtcTag,
                          std::initializer_list<uint32_t> bareTcs = {})
    {
        swmxQosPolicyT *policy = swmxQosPolicyCreate();
        policy->firstPclUserIndex = next_;
        instances_ = bind.instances;
        policy->dtcTrafficCondIdOn = ConditionersOn();
        policy->dtcTrafficCondId = policy->dtcTrafficCondIdOn[instances_.front()];
        for (uint32_t tcIndex : bareTcs)
            TcOf(policy, tcIndex);
        std::sort(entries.begin(), entries.end(), [](const entryT &a, const entryT &b) {
            return std::tie(a.tc, a.fg, a.classifier) < std::tie(b.tc, b.fg, b.classifier);
        });
        for (const entryT &e : entries) {
            swmxQosTcT *tc = TcOf(policy, e.tc);
            swmxQosFgT *fg = swmxQosFgFind(tc, e.fg);
            if (fg == nullptr) {
                fg = swmxQosFgCreate(e.fg, e.tc);
                utlListAdd(tc->flowGroupList, reinterpret_cast<uintptr_t>(fg));
            }
            swmxQosClT *cl = swmxQosClCreate();
            cl->classifier = e.classifier;
            cl->fgIndex = e.fg;
            cl->tcIndex = e.tc;
            cl->userIndex = next_;
            RulePlace(bind, next_++, e.classifier, &cl->ruleInstalled);
            utlListAdd(fg->classifierList, reinterpret_cast<uintptr_t>(cl));
        }
        policy->dtcPclUserIndex = next_;
        RulePlace(bind, next_++, dtcTag, &policy->dtcRuleInstalled);
        dtcTags_[policy] = dtcTag;
        return policy;
    }
    // The policy in the slots of every port it is attached to.
    static void Hold(swmxQosPolicyT *policy, std::initializer_list<std::pair<uint32_t, uint32_t>> ports)
    {
        for (const auto &[index, n] : ports)
            *swmxQosPortSlot(PortOn(index, n)) = policy;
    }

    // A request for a port, through the update of the port's instance.
    int32_t Run(uint32_t action, uint32_t parameter, absPortNumT port, uint32_t tc, uint32_t fg, uintptr_t value)
    {
        info_ = swmxQosInfoT{action, port, SWMX_QOS_NOT_APPLICABLE, tc, fg, SWMX_QOS_NOT_APPLICABLE,
                             SWMX_QOS_NOT_APPLICABLE, parameter, value, 0};
        return swmxQosUpdate(switchPortGet(port)->switchInstPt, &info_);
    }
    int32_t Delete(uint32_t parameter, absPortNumT port, uint32_t tc = SWMX_QOS_NOT_APPLICABLE,
                   uint32_t fg = SWMX_QOS_NOT_APPLICABLE, const uint32_t *value = nullptr)
    {
        return Run(SWMX_QOS_DELETE, parameter, port, tc, fg, reinterpret_cast<uintptr_t>(value));
    }
    const swmxQosInfoT &LastInfo() const { return info_; }

    // A conditioner of an instance's device, as the adds make them.
    uint32_t ConditionerOn(uint32_t index)
    {
        const uint32_t limit = SwitchKitTcBurstLimit();
        uint32_t made = 0;
        EXPECT_EQ(gtcmCreateTcEntryExt(uint8_t(Dyn(index).tcDevNum), 1, 0, kitTcParamsT{0, 0, 0, 0, 0, 1}, 0,
                                       kitTcRemarkT{}, kitTcBucketsT{0, 0, limit, limit}, &made),
                  GT_OK);
        if (Dyn(index).tcCountingMode == 1)
            EXPECT_EQ(swmxTrfCondCounterCreate(&Dyn(index), made), 0);
        return made;
    }
    // A conditioner on the device of every instance the policy being built
    // is bound on, as the adds make them for a class.
    swmxQosCondIdsT ConditionersOn()
    {
        swmxQosCondIdsT ids{};
        for (uint32_t index : instances_)
            ids[index] = ConditionerOn(index);
        return ids;
    }
    // The conditioner ids deleted on an instance's device since the log was cleared.
    std::vector<uint32_t> ConditionersDeleted(uint32_t index)
    {
        std::vector<uint32_t> ids;
        for (const switchKitCallT &call : Calls("gtcmDeleteTcEntry"))
            if (call.status == GT_OK && call.args.size() == 2 && call.args[0] == Dyn(index).tcDevNum)
                ids.push_back(call.args[1]);
        return ids;
    }

    // The record of the QoS rule at a user index on an instance's device;
    // false when the device holds no copy of it.
    static bool RuleRecord(uint32_t index, uint32_t userIndex, swmxPclMgmtRuleRecT *record)
    {
        auto user = std::make_unique<swmxPclUserInfo2MgmtRecT>();
        if (swmxPclMgmtDbUser2MgmtRecordRead(SWMX_QOS_PCL_USER, userIndex, user.get()) != 0)
            return false;
        for (const swmxPclRuleMappingT &binding : user->ruleMappings[index])
            if (binding.valid != 0)
                return swmxPclMgmtDbRuleRecordRead(index, binding.mgmtPclIndex, SWMX_QOS_PCL_USER,
                                                   binding.mgmtPclRuleIndex, record) == 0;
        return false;
    }
    // Its tag; -1 when the device holds no copy.
    static int32_t Tag(uint32_t index, uint32_t userIndex)
    {
        swmxPclMgmtRuleRecT record{};
        return RuleRecord(index, userIndex, &record) ? record.actions.dscp : -1;
    }
    // The number of QoS rules the manager holds.
    static uint32_t RuleCount()
    {
        uint32_t count = 0;
        while (swmxPclMgmtDbUser2MgmtRecordCheckExists(SWMX_QOS_PCL_USER, count) == 0)
            ++count;
        return count;
    }
    // The store's indexes of a policy: each entry's, then first and DTC.
    static std::vector<uint32_t> Indexes(swmxQosPolicyT *policy)
    {
        std::vector<uint32_t> indexes;
        swmxQosEachCl(policy, [&](swmxQosTcT *, swmxQosFgT *, swmxQosClT *cl) {
            indexes.push_back(cl->userIndex);
            return true;
        });
        indexes.push_back(policy->firstPclUserIndex);
        indexes.push_back(policy->dtcPclUserIndex);
        return indexes;
    }
    // The store and the manager agree on the policy: each of its rules sits
    // at the store's index on the instance's device, the block is dense.
    void ExpectAgree(swmxQosPolicyT *policy, uint32_t index, const char *what)
    {
        uint32_t expected = policy->firstPclUserIndex;
        swmxQosEachCl(policy, [&](swmxQosTcT *, swmxQosFgT *, swmxQosClT *cl) {
            EXPECT_EQ(Tag(index, cl->userIndex), int32_t(cl->classifier)) << what << " CL " << cl->classifier;
            EXPECT_EQ(cl->userIndex, expected++) << what << " CL " << cl->classifier;
            return true;
        });
        EXPECT_EQ(policy->dtcPclUserIndex, expected) << what;
        EXPECT_EQ(Tag(index, policy->dtcPclUserIndex), int32_t(dtcTags_[policy])) << what << " DTC";
    }

private:
    swmxQosTcT *TcOf(swmxQosPolicyT *policy, uint32_t tcIndex)
    {
        swmxQosTcT *tc = swmxQosTcFind(policy, tcIndex);
        if (tc == nullptr) {
            tc = swmxQosTcCreate(tcIndex);
            tc->trafficCondIdOn = ConditionersOn();
            tc->trafficCondId = tc->trafficCondIdOn[instances_.front()];
            utlListAdd(policy->trafficClassList, reinterpret_cast<uintptr_t>(tc));
        }
        return tc;
    }
    // A forwarding rule tagged with its DSCP, on each instance's device (the
    // first a new rule, the others copies).
    void RulePlace(const bindT &bind, uint32_t userIndex, uint32_t tag, std::array<uint8_t, 4> *installed)
    {
        swmxPclQosAttachT attach{1, bind.attachType, bind.attachId, {}};
        swmxPclUserRuleT request = swmxPclEntryTest::Request(SWMX_PCL_RULE_QOS_CLASSIFIER, &attach, SWMX_PCL_CMD_FORWARD);
        request.action.cmds.markCmd = 2;
        request.action.dscp = static_cast<uint8_t>(tag);
        uint8_t first = 1;
        for (uint32_t index : bind.instances) {
            ASSERT_EQ(swmxPclRuleAdd(&Dyn(index), SWMX_QOS_PCL_USER, userIndex, &request, first), 0)
                << "rule " << userIndex << " on " << index;
            (*installed)[index] = 1;
            first = 0;
        }
    }
    uint32_t next_ = 0;
    std::vector<uint32_t> instances_;
    std::map<const swmxQosPolicyT *, uint32_t> dtcTags_;
    std::vector<std::unique_ptr<switchTrunkT>> ownTrunks_;
    swmxQosInfoT info_{};
};
