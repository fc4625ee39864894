// The chip QoS update's ADD requests over the policy-rule manager of board
// 255's two devices with the kit in step mode: requests go through the
// switch layer's QoS update as the QoS module sends them, classifiers are
// made through the classifier's API, and the store, the rule manager's
// records and the kit's calls show what each request did.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "class.h"
#include "classint.h"
#include "qos_port_unit.h"
#include "swmx_qos_unit.h"
#include "swmxpclmdb.h"
#include "swmxtrfc.h"
#include "switchkit_ip_frames.h"
#include "switchkit_log.h"
#include "switchkit_trunk.h"
#include "switrunk.h"

class swmxQosAddTest : public swmxQosTest {
protected:
    void SetUp() override
    {
        swmxQosTest::SetUp();
        classInit();
        swmxQosPolicingEnabled_f.fill(0);
        ASSERT_EQ(Dyn(0).tcEntries, CONDITIONERS) << "the board's devices count";
        SwitchKitCallLogClear();
    }
    void TearDown() override
    {
        SwitchKitCallFaultsClear();
        StoreRelease();
        for (uint32_t index = 0; index < 2; ++index) {
            swmxDynT &dyn = Dyn(index);
            for (uint32_t id = 0; dyn.tcMeteringCounter != nullptr && id <= dyn.tcEntries; ++id)
                swmxTrfCondCounterFree(&dyn, id);
        }
        TrunksForget();
        for (uint32_t group : groups_)
            qosPortGroupDestroyByNumber(group);
        groups_.clear();
        classInit();
        swmxQosTest::TearDown();
    }
    static constexpr uint32_t CONDITIONERS = 682;
    static constexpr uint32_t HANDLE = 0;  // requests from no session unless a test gives one

    // A request as the QoS module builds it: -3 in every field it does
    // not use.
    static swmxQosInfoT Info(uint32_t action, absPortNumT port, uint32_t parameter, uint32_t tc = SWMX_QOS_NOT_APPLICABLE,
                             uint32_t fg = SWMX_QOS_NOT_APPLICABLE, uintptr_t value = 0)
    {
        swmxQosInfoT info{};
        info.action = action;
        info.port = port;
        info.reserved = SWMX_QOS_NOT_APPLICABLE;
        info.trafficClass = tc;
        info.flowGroup = fg;
        info.classifier = SWMX_QOS_NOT_APPLICABLE;
        info.redId = SWMX_QOS_NOT_APPLICABLE;
        info.parameter = parameter;
        info.value = value;
        info.outHandle = HANDLE;
        return info;
    }
    // Through the switch layer to every instance; 2 (the last instance
    // does not own the port) is success, as the QoS module reads it.
    static int32_t Send(swmxQosInfoT &info)
    {
        const int32_t result = switchQosUpdate(&info);
        return result == SWMX_QOS_NOT_HERE ? SWMX_QOS_DONE : result;
    }
    static int32_t Send(swmxQosInfoT &&info) { return Send(info); }
    // Instance 0's ports by absolute number (0 to 11), in the order every
    // port walk takes them; their numbers on the device differ.
    static absPortNumT P(uint32_t n) { return n; }
    static uint32_t Dev(absPortNumT port) { return switchPortGet(port)->portOnDevice; }
    static int32_t Attach(absPortNumT port) { return Send(Info(SWMX_QOS_ADD, port, SWMX_QOS_PID_POLICY)); }
    static int32_t TcAdd(absPortNumT port, uint32_t tc) { return Send(Info(SWMX_QOS_ADD, port, SWMX_QOS_PID_TC, tc)); }
    static int32_t FgAdd(absPortNumT port, uint32_t tc, uint32_t fg)
    {
        return Send(Info(SWMX_QOS_ADD, port, SWMX_QOS_PID_FG, tc, fg));
    }
    static int32_t ClAdd(absPortNumT port, uint32_t tc, uint32_t fg, uint32_t classifier, uint32_t handle = HANDLE)
    {
        uint32_t word = classifier;
        swmxQosInfoT info = Info(SWMX_QOS_ADD, port, SWMX_QOS_PID_CLASSIFIER, tc, fg, reinterpret_cast<uintptr_t>(&word));
        info.outHandle = handle;
        return Send(info);
    }
    // A policy with traffic class tc and its flow group fg.
    static void PolicyMake(absPortNumT port, uint32_t tc = 1, uint32_t fg = 1)
    {
        ASSERT_EQ(Attach(port), 0);
        ASSERT_EQ(TcAdd(port, tc), 0);
        ASSERT_EQ(FgAdd(port, tc, fg), 0);
    }

    static swmxQosPolicyT *PolicyOf(absPortNumT port)
    {
        swmxQosPolicyT **slot = swmxQosPortSlot(port);
        return slot != nullptr ? *slot : nullptr;
    }
    static swmxQosClT *ClOf(absPortNumT port, uint32_t tc, uint32_t fg, uint32_t classifier)
    {
        return swmxQosClFind(swmxQosFgFind(swmxQosTcFind(PolicyOf(port), tc), fg), classifier);
    }

    // A classifier on UDP packets to a destination port, optionally on an
    // ingress port.
    static void UdpClassifier(uint32_t number, uint16_t udpPort, absPortNumT ingress = SWMX_QOS_NONE)
    {
        classRuleT *rule = classRuleCreate(number);
        ASSERT_NE(rule, nullptr);
        rule->l2Type = CLASS_RULE_L2_ETH_TYPE;
        rule->layer2Params = CLASS_L2_PROTOCOL_SET;
        rule->protocolKind = CLASS_PROTOCOL_NAMED;
        rule->protocolIsIp = 1;
        rule->layer3RuleType = CLASS_RULE_L3_IP_TYPE;
        rule->layer3Params = CLASS_L3_IP_PROTOCOL_SET;
        rule->ipProtocol = 17;
        rule->layer4RuleType = CLASS_RULE_L4_UDP_TYPE;
        rule->layer4Params = CLASS_L4_UDP_DPORT_SET;
        rule->l4DPort = udpPort;
        if (ingress != SWMX_QOS_NONE) {
            rule->layer1RuleType = CLASS_RULE_L1_PORT_TYPE;
            rule->layer1Params = CLASS_L1_IPORT_SET;
            rule->ingressPort = ingress;
        }
        ASSERT_EQ(classRuleInsert(rule), 1u);
    }
    // A UDP frame to a destination port in on an instance 0 port; whether
    // anything left the switch.
    static bool UdpPasses(absPortNumT port, uint16_t udpPort)
    {
        ipFlowT flow{Ip(198, 18, 1, 1), Ip(198, 18, 1, 2)};
        flow.destinationPort = udpPort;
        return !In(static_cast<uint8_t>(Dev(port)), UdpFrame(STATION_B, STATION_A, flow)).empty();
    }

    // The bytes a conditioner of instance 0's device has counted (green,
    // yellow and red passed); a test frame is 64 bytes on the wire.
    static constexpr uint64_t FRAME = 64;
    uint64_t Counted(uint32_t trafficCondId)
    {
        swmxTrfCondCountersT counters{};
        counters.status = 1;
        EXPECT_EQ(swmxTrfCondCountersGet(&Dyn(0), trafficCondId, &counters), 0);
        return counters.aggregate;
    }

    // The action of the QoS user's rule at userIndex in its copy at a bind
    // index of a device; false when there is no such copy.
    static bool RuleAction(uint32_t mgmtInst, uint32_t userIndex, uint32_t bindIndex, swmxPclActionT *action)
    {
        swmxPclUserInfo2MgmtRecT user{};
        if (swmxPclMgmtDbUser2MgmtRecordRead(SWMX_QOS_PCL_USER, userIndex, &user) != 0)
            return false;
        const swmxPclRuleMappingT &map = user.ruleMappings[mgmtInst][bindIndex];
        if (map.valid == 0)
            return false;
        swmxPclMgmtRuleRecT record{};
        if (swmxPclMgmtDbRuleRecordRead(mgmtInst, map.mgmtPclIndex, SWMX_QOS_PCL_USER, map.mgmtPclRuleIndex, &record) != 0)
            return false;
        *action = record.actions;
        return true;
    }
    static uint32_t PortBind(absPortNumT port) { return Dev(port) + SWMX_PCL_BIND_PORT_FIRST; }
    // The conditioner the rule at userIndex sends its frames through, at
    // a bind index; 0 for none.
    static uint32_t RuleConditioner(uint32_t mgmtInst, uint32_t userIndex, uint32_t bindIndex)
    {
        swmxPclActionT action{};
        if (!RuleAction(mgmtInst, userIndex, bindIndex, &action) || action.cmds.mainCmd != SWMX_PCL_CMD_CONDITION)
            return 0;
        return action.trafficCondId;
    }
    // Whether every index of a standalone port's policy names a rule of
    // the manager bound to that port with the record's conditioner.
    static void StoreAgrees(uint32_t mgmtInst, absPortNumT port)
    {
        swmxQosPolicyT *policy = PolicyOf(port);
        ASSERT_NE(policy, nullptr);
        EXPECT_EQ(RuleConditioner(mgmtInst, policy->dtcPclUserIndex, PortBind(port)), policy->dtcTrafficCondId)
            << "DTC rule of port " << port;
        EXPECT_EQ(policy->dtcPclUserIndex - policy->firstPclUserIndex, swmxQosClCount(policy));
        swmxQosEachCl(policy, [&](swmxQosTcT *tc, swmxQosFgT *, swmxQosClT *cl) {
            EXPECT_EQ(RuleConditioner(mgmtInst, cl->userIndex, PortBind(port)), tc->trafficCondId)
                << "classifier " << cl->classifier << " of port " << port;
            return true;
        });
    }

    // A trunk of ports of either instance as the switch layer keeps it: the kit
    // trunk through the driver table and the port records' membership.
    switchTrunkT *TrunkMake(std::initializer_list<absPortNumT> ports)
    {
        auto *trunk = new switchTrunkT{};
        std::snprintf(trunk->name, sizeof(trunk->name), "t%zu", trunks_.size() + 1);
        trunk->tgid = SWITCH_TRUNK_TGID_NONE;
        EXPECT_EQ(Slots().trunkGroup(Instance(0), trunk, 1, nullptr, 0), 0);
        for (absPortNumT port : ports)
            TrunkJoin(trunk, port);
        if (switchTrunkList_g == nullptr)
            switchTrunkList_g = utlListCreate(2, nullptr, nullptr);
        utlListAddTail(switchTrunkList_g, reinterpret_cast<uintptr_t>(trunk));
        trunks_.push_back(trunk);
        return trunk;
    }

    // A port in a QoS port group, the group made when it is new.
    void GroupSet(absPortNumT port, uint32_t group)
    {
        ASSERT_EQ(qosUnitPortGroupSet(port, group), 1u);
        groups_.push_back(group);
    }
    static void TrunkJoin(switchTrunkT *trunk, absPortNumT port)
    {
        switchPortT *record = switchPortGet(port);
        EXPECT_EQ(Slots().trunkPort(record->switchInstPt, trunk, port, 5), 0);
        record->trunkMember = 1;
        record->trunk = trunk;
        switchPortMapAddPort(&trunk->memberMap, port);
    }
    static uint32_t TrunkIdOf(absPortNumT port)
    {
        return static_cast<const switchTrunkT *>(switchPortGet(port)->trunk)->groupId;
    }

private:
    // Frees every record the tests' requests left in the store.
    void StoreRelease()
    {
        std::vector<swmxQosPolicyT *> policies;
        auto take = [&](swmxQosPolicyT *policy) {
            if (policy != nullptr && std::find(policies.begin(), policies.end(), policy) == policies.end())
                policies.push_back(policy);
        };
        for (uint32_t index = 0; index < 2; ++index)
            for (swmxQosPolicyT *&slot : Dyn(index).qosPolicyByPort) {
                take(slot);
                slot = nullptr;
            }
        for (swmxQosPolicyT *policy : swmxQosTrunkPolicy_f)
            take(policy);
        for (swmxQosPolicyT *policy : swmxQosPortGroupPolicy_f)
            take(policy);
        for (swmxQosPolicyT *policy : policies) {
            QosPolicyFreeWhole(policy);
        }
        swmxQosInitialise();
    }
    void TrunksForget()
    {
        for (switchTrunkT *trunk : trunks_) {
            absPortNumT cursor = SWITCH_PORT_START;
            while (switchPortMapGetNextPort(&trunk->memberMap, &cursor) == 0) {
                switchPortT *record = switchPortGet(cursor);
                record->trunkMember = 0;
                record->trunk = nullptr;
            }
            delete trunk;
        }
        trunks_.clear();
        if (switchTrunkList_g != nullptr) {
            while (utlListRemoveFirst(switchTrunkList_g) != 0) {
            }
            utlListDestroy(switchTrunkList_g);
        }
        switchTrunkList_g = nullptr;
        SwitchKitTrunksClear();
    }
    std::vector<switchTrunkT *> trunks_;
    std::vector<uint32_t> groups_;
};
