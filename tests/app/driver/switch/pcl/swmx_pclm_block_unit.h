// The PCE allocator over the kit model in step mode: the chip-layer test
// board (two devices of 12 ports, instances 0 and 1) with the data path up,
// the management database and the allocator started on both, and the test
// playing the rule entry points: a user-5 rule added at a bind point (its
// PCL record made when the bind point has none, its rules recorded and the
// binding map stored after the allocator succeeded) and deleted again.
#pragma once

#include <cstring>
#include <initializer_list>
#include <span>
#include <vector>

#include "swmx_vlan_unit.h"
#include "swmxpclmalloc.h"
#include "swmxpclmint.h"
#include "switchkit_pce.h"

class swmxPclBlockTest : public swmxVlanTest {
protected:
    static constexpr uint32_t USER = SWMX_PCL_USER_QOS;

    void SetUp() override
    {
        swmxVlanTest::SetUp();
        Start();
    }
    // The kit's board again with these device options (the search memory
    // of each device), the chip data and the manager made afresh.
    void Restart(std::span<const switchKitDeviceOptionsT> options)
    {
        KitBoard(options);
        for (uint32_t index = 0; index < 2; ++index)
            ASSERT_EQ(swmxVlanDeviceInitialise(&Dyn(index)), 0);
        Start();
    }
    void TearDown() override
    {
        swmxPclMgmtDb_g = nullptr;
        swmxVlanTest::TearDown();
    }
    // The data path up and the database and the allocator started on both
    // instances.
    void Start()
    {
        Dyn(0).pclMgmtInst = 0;
        Dyn(1).pclMgmtInst = 1;
        DataPathUp();
        swmxPclMgmtDb_g = nullptr;
        swmxPclMgmtDbInit(2);
        ASSERT_NE(swmxPclMgmtDb_g, nullptr);
        ASSERT_EQ(swmxPclAllocatorInit(2), 0);
        SwitchKitCallLogClear();
    }

    static pclMatchFieldT Slot(uint32_t code, std::initializer_list<uint8_t> value)
    {
        pclMatchFieldT slot{1, code, 0, {}, {}};
        std::copy(value.begin(), value.end(), slot.value);
        std::memset(slot.mask, 0xFF, value.size());
        return slot;
    }
    // A rule's packet type and match slots.
    struct ruleT {
        uint32_t packetType;
        std::vector<pclMatchFieldT> slots;
    };
    static ruleT Vid(uint32_t vid)
    {
        return {SWMX_PCL_PACKET_ETHERNET, {Slot(SWMX_PCL_CODE_VID, {uint8_t(vid >> 8), uint8_t(vid)})}};
    }
    static ruleT MacDa(uint8_t last) { return {SWMX_PCL_PACKET_ETHERNET, {Slot(SWMX_PCL_CODE_MAC_DA, {0, 0, 0, 0, 0, last})}}; }
    static ruleT UdpDport(uint16_t port)
    {
        return {SWMX_PCL_PACKET_IPV4, {Slot(SWMX_PCL_CODE_L4_DPORT, {uint8_t(port >> 8), uint8_t(port)})}};
    }

    static std::vector<swmxPclBindMapEntryT> Map(uint32_t inst)
    {
        std::vector<swmxPclBindMapEntryT> map(SWMX_PCL_BIND_INDEXES);
        EXPECT_EQ(swmxPclMgmtDbInstRecordGetPclBindingMap(inst, map.data()), 0);
        return map;
    }
    static swmxPclMgmtPclRecT Pcl(uint32_t inst, uint16_t index)
    {
        swmxPclMgmtPclRecT record{};
        EXPECT_EQ(swmxPclMgmtDbPclRecordRead(inst, index, &record), 0) << index;
        return record;
    }
    static uint16_t PclAt(uint32_t inst, uint32_t bindIndex)
    {
        return swmxPclBindMapEffectivePcl(Map(inst).data(), bindIndex);
    }
    static uint32_t ProfileId(uint32_t inst, uint32_t profile)
    {
        uint32_t id = SWMX_PCL_NO_ID;
        EXPECT_EQ(swmxPclMgmtDbInstRecordGetPssProfileId(inst, profile, &id), 0);
        return id;
    }
    static swmxPclProfileUsageT Usage(uint32_t inst, uint32_t profile)
    {
        swmxPclProfileUsageT usage{};
        EXPECT_EQ(swmxPclMgmtDbInstRecordGetProfileUsageInfo(inst, profile, &usage), 0);
        return usage;
    }
    // The logical interface of port k of instance i's device.
    uint16_t Iface(uint32_t inst, uint32_t k)
    {
        uint16_t iface = 0;
        EXPECT_TRUE(swmxPclPortLogicalIf(Dyn(inst).devNum, SWMX_PCL_BIND_PORT_FIRST + k, &iface));
        return iface;
    }
    // The kit profile and PCL bound to port k of instance i.
    std::pair<uint32_t, uint32_t> Bound(uint32_t inst, uint32_t k)
    {
        uint32_t profile = 0;
        uint32_t pcl = 0;
        EXPECT_EQ(gtPclGetLogicalIfBinding(Iface(inst, k), &profile, &pcl), GT_OK);
        return {profile, pcl};
    }
    static std::vector<std::string> PclCalls()
    {
        std::vector<std::string> names;
        for (const std::string &name : SwitchKitCallNamesGet())
            if (name.rfind("gtPcl", 0) == 0 || name.rfind("gtAction", 0) == 0)
                names.push_back(name);
        return names;
    }

    // Adds user rule `userIndex` (one record per entry of rules) at the
    // bind index of instance inst, as the rule add entry point does: a new
    // PCL record on `profile` when the bind point has none (members: device
    // ports that follow the new aggregate PCL), the rules recorded and the
    // map stored only when the allocator succeeded.
    int32_t Add(uint32_t inst, uint32_t bindIndex, uint32_t userIndex, const std::vector<ruleT> &rules,
                uint32_t profile = 0, std::initializer_list<uint32_t> members = {})
    {
        std::vector<swmxPclBindMapEntryT> map = Map(inst);
        const uint32_t owner = map[bindIndex].attached != 0 ? map[bindIndex].binding : bindIndex;
        uint16_t pcl = swmxPclBindMapPclIndex(map[owner]);
        const bool newPcl = pcl == SWMX_PCL_NO_PCL;
        if (newPcl) {
            EXPECT_EQ(swmxPclMgmtDbPclRecordCreate(inst, &pcl), 0);
            EXPECT_EQ(swmxPclMgmtDbPclRecordSetMgmtProfileIndex(inst, pcl, uint8_t(profile)), 0);
            EXPECT_EQ(swmxPclMgmtDbPclRecordSetPssProfileId(inst, pcl, ProfileId(inst, profile)), 0);
            map[owner] = {0, pcl};
            for (uint32_t k : members)
                map[SWMX_PCL_BIND_PORT_FIRST + k] = {1, owner};
        }
        const uint8_t pclProfile = Pcl(inst, pcl).mgmtProfileIndex;
        pclRuleInfoT *first = nullptr;
        pclRuleInfoT **link = &first;
        for (const ruleT &rule : rules) {
            pclRuleInfoT *record = swmxPclRuleInfoCreate();
            record->userId = USER;
            record->userIndex = userIndex;
            record->mgmtProfileIndex = pclProfile;
            record->mgmtPclIndex = pcl;
            record->bindIndexParentRule = bindIndex;
            record->bindIndexChildRule = bindIndex;
            record->newUserRule = first == nullptr ? 1 : 0;
            record->numPclRules = uint32_t(rules.size());
            record->packetType = rule.packetType;
            std::copy(rule.slots.begin(), rule.slots.end(), record->matchInfo);
            *link = record;
            link = &record->next;
        }
        EXPECT_EQ(swmxPclMgmtDbFindMgmtRuleIndexForNewRule(inst, first), 0);
        for (pclRuleInfoT *r = first; r->next != nullptr; r = r->next)
            r->next->mgmtPclRuleIndex = uint16_t(r->mgmtPclRuleIndex + 1);
        utlListT list = utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
        utlListAdd(list, reinterpret_cast<uintptr_t>(first));
        int32_t status = swmxPclMgmtDbCheckSpaceForRuleChainList(inst, list);
        if (status >= 0)
            status = swmxPclAllocatorRuleBlockAdd(inst, Dyn(inst).devNum, list, map.data());
        if (status >= 0) {
            for (pclRuleInfoT *r = first; r != nullptr; r = r->next)
                EXPECT_EQ(swmxPclMgmtDbRuleRecordCreate(inst, r), 0);
            EXPECT_EQ(swmxPclMgmtDbInstRecordSetPclBindingMap(inst, map.data()), 0);
        } else if (newPcl) {
            EXPECT_EQ(swmxPclMgmtDbPclRecordDestroy(inst, pcl), 0);
        }
        utlListRemoveFirst(list);
        utlListDestroy(list);
        swmxPclRuleInfoChainFree(first);
        return status;
    }

    // Deletes user rule `userIndex` from every PCL of the instance, as the
    // rule delete entry point does: one chain per PCL from its rule
    // records, then the records destroyed, emptied PCL records destroyed
    // and the map cleared of them.
    int32_t Delete(uint32_t inst, uint32_t userIndex)
    {
        utlListT list = utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
        std::vector<pclRuleInfoT *> chains;
        swmxPclMgmtPclRecT pcl{};
        for (uint16_t index = SWMX_PCL_NO_PCL; swmxPclMgmtDbPclRecordReadOrFirst(inst, index, &pcl) == 0;
             index = pcl.mgmtDbPclIndex) {
            pclRuleInfoT *first = nullptr;
            pclRuleInfoT **link = &first;
            utlListIterT walk{};
            utlListIterInit(&walk, pcl.ruleList);
            while (utlListIterValid(&walk)) {
                const auto *rule = reinterpret_cast<const swmxPclMgmtRuleRecT *>(utlListIterGet(&walk));
                if (rule->mgmtDbUserId != USER || rule->userIndex != userIndex)
                    continue;
                pclRuleInfoT *record = swmxPclRuleInfoCreate();
                record->userId = USER;
                record->userIndex = userIndex;
                record->mgmtProfileIndex = pcl.mgmtProfileIndex;
                record->mgmtPclIndex = pcl.mgmtDbPclIndex;
                record->mgmtPclRuleIndex = rule->mgmtDbRuleIndex;
                record->pssPclId = rule->pssPclId;
                record->pssPclRuleIndex = rule->pssPclRuleIndex;
                record->actionId = rule->actionId;
                record->pssProfileId = rule->pssProfileId;
                record->bindIndexChildRule = rule->bindIndexChildRule;
                record->packetType = rule->packetType;
                std::copy(std::begin(rule->matchInfo), std::end(rule->matchInfo), record->matchInfo);
                *link = record;
                link = &record->next;
            }
            if (first != nullptr) {
                chains.push_back(first);
                utlListAdd(list, reinterpret_cast<uintptr_t>(first));
            }
        }
        const int32_t status = swmxPclAllocatorRuleBlockDelete(inst, Dyn(inst).devNum, list);
        if (status >= 0) {
            std::vector<swmxPclBindMapEntryT> map = Map(inst);
            for (pclRuleInfoT *first : chains) {
                const uint16_t index = first->mgmtPclIndex;
                for (pclRuleInfoT *r = first; r != nullptr; r = r->next)
                    EXPECT_EQ(swmxPclMgmtDbRuleRecordDestroy(inst, r), 0);
                if (Pcl(inst, index).numEntries != 0)
                    continue;
                EXPECT_EQ(swmxPclMgmtDbPclRecordDestroy(inst, index), 0);
                for (swmxPclBindMapEntryT &entry : map)
                    if (entry.attached == 0 && swmxPclBindMapPclIndex(entry) == index)
                        entry.binding = SWMX_PCL_NO_PCL;
            }
            for (swmxPclBindMapEntryT &entry : map)
                if (entry.attached != 0 && swmxPclBindMapPclIndex(map[entry.binding]) == SWMX_PCL_NO_PCL)
                    entry = {0, SWMX_PCL_NO_PCL};
            EXPECT_EQ(swmxPclMgmtDbInstRecordSetPclBindingMap(inst, map.data()), 0);
        }
        while (utlListCountGet(list) != 0)
            utlListRemoveFirst(list);
        utlListDestroy(list);
        for (pclRuleInfoT *first : chains)
            swmxPclRuleInfoChainFree(first);
        return status;
    }
};
