// Static address entries, learn limits, intrusions, ageing and mirroring on
// the in-process switch: the real switch and VLAN layers over recording
// driver slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "lacpint.h"
#include "layer2.h"
#include "swiageing.h"
#include "swiportlink.h"
#include "swiportop.h"
#include "swistatic.h"
#include "swistaticlist.h"
#include "switch_fixture.h"
#include "switrunk.h"

namespace {

std::vector<std::string> slots_f;
int32_t ageingAnswer_f[2][2] = {};  // by instance, by pass (0 set, 1 test)
int32_t macAddAnswer_f = 0;
int32_t macDeleteAnswer_f = 0;

std::string port_f(const switchPortT *port)
{
    return std::to_string(port->displayNum);
}

int32_t slot28_f(switchInstanceT *, switchPortT *port)
{
    slots_f.push_back("clear " + port_f(port));
    return 0;
}
int32_t slot29_f(switchInstanceT *, switchPortT *port, uint32_t enable)
{
    slots_f.push_back("oper " + port_f(port) + " " + std::to_string(enable));
    port->enabled = static_cast<uint8_t>(enable);
    return 0;
}
int32_t slot38_f(switchInstanceT *, switchPortT *port, uint32_t mode)
{
    slots_f.push_back("learn " + port_f(port) + " " + std::to_string(mode));
    return 0;
}
int32_t slot58_f(switchInstanceT *instance, uint32_t, absPortNumT port, absPortNumT old)
{
    slots_f.push_back("mirror " + std::to_string(instance->index) + " " + std::to_string(port) + " " +
                      std::to_string(old));
    return 0;
}
int32_t slot86_f(switchInstanceT *instance, const uint8_t *, uint32_t vid, absPortNumT, uint32_t, uint32_t discard,
                 uint32_t)
{
    if (instance->index == 0)
        slots_f.push_back("add " + std::to_string(vid) + " " + std::to_string(discard));
    return macAddAnswer_f;
}
int32_t slot87_f(switchInstanceT *instance, const uint8_t *mac, uint32_t)
{
    if (instance->index == 0)
        slots_f.push_back("delete " + std::to_string(mac[5]));
    return macDeleteAnswer_f;
}
int32_t slot89_f(switchInstanceT *, absPortNumT port, uint32_t)
{
    slots_f.push_back("flush " + std::to_string(switchPortGetDisplayNum(port)));
    return 0;
}
int32_t slot95_f(switchInstanceT *instance, uint32_t enable)
{
    slots_f.push_back("learning " + std::to_string(instance->index) + " " + std::to_string(enable));
    return 0;
}
int32_t slot97_f(switchInstanceT *instance, uint32_t, uint32_t, uint32_t test)
{
    slots_f.push_back("ageing " + std::to_string(instance->index) + " " + std::to_string(test));
    return ageingAnswer_f[instance->index][test];
}

class PortSecurity : public switchFixture {
protected:
    void SetUp() override
    {
        switchFixture::SetUp();
        for (uint32_t index = 0; index < 2; ++index) {
            switchInstanceT *instance = switchInstTable_g[index];
            instance->rtn.portClearLearnedAddresses = slot28_f;
            instance->rtn.portSetOperation = slot29_f;
            instance->rtn.portSetLearnMode = slot38_f;
            instance->rtn.macAdd = slot86_f;
            instance->rtn.macDelete = slot87_f;
            instance->rtn.macLearningSet = slot95_f;
            instance->rtn.macDeleteAllByPort = slot89_f;
            instance->rtn.macAgeingTimerSet = slot97_f;
            InstanceSlotSet(instance, 58, reinterpret_cast<void *>(slot58_f));
        }
        slots_f.clear();
        std::memset(ageingAnswer_f, 0, sizeof ageingAnswer_f);
        macAddAnswer_f = 0;
        macDeleteAnswer_f = 0;
        lacpMainInitialise();
    }
    void TearDown() override
    {
        for (uint32_t display = 1; display <= 24; ++display) {
            switchPortT *record = switchPortGet(Port(display));
            switchPortStaticListClear(record);
            switchPortIntrusionListClear(record);
        }
        switchFixture::TearDown();
    }
    static std::vector<uint8_t> Mac(uint8_t last) { return {0x02, 0x00, 0x00, 0x00, 0x01, last}; }
    // Entries 0..count-1 on the port, MAC ending in 10 + index.
    static void Entries(uint32_t display, uint32_t count, uint32_t counted = 0)
    {
        for (uint32_t i = 0; i < count; ++i)
            ASSERT_EQ(switchStaticMacAdd(i, Mac(static_cast<uint8_t>(10 + i)).data(), 1, Port(display),
                                         SWITCH_STATIC_FORWARD, counted, 0, 0),
                      1u);
    }
    // The last MAC bytes of the port's entries in index order, with their indices.
    static std::vector<std::pair<uint32_t, uint32_t>> List(uint32_t display)
    {
        std::vector<std::pair<uint32_t, uint32_t>> list;
        for (const switchStaticAddrT *e = switchPortGet(Port(display))->staticList; e != nullptr; e = e->next)
            list.emplace_back(e->index, e->mac[5]);
        return list;
    }
    static std::vector<std::string> Slots()
    {
        std::vector<std::string> taken;
        taken.swap(slots_f);
        return taken;
    }
};

using listT = std::vector<std::pair<uint32_t, uint32_t>>;

TEST_F(PortSecurity, StaticEntriesKeepTheirIndicesInOrder)
{
    Entries(2, 5);
    ASSERT_EQ(switchStaticMacAdd(2, Mac(99).data(), 1, Port(2), SWITCH_STATIC_DISCARD, 0, 0, 0), 1u);
    EXPECT_EQ(List(2), (listT{{0, 10}, {1, 11}, {2, 99}, {3, 12}, {4, 13}, {5, 14}}));
    switchStaticMacDeleteByMac(Port(2), Mac(99).data());
    Slots();
    uint8_t flags[SWITCH_STATIC_FLAGS] = {};
    flags[1] = flags[3] = 1;
    EXPECT_EQ(switchStaticMacDeleteFlagged(flags, Port(2)), 1u);
    EXPECT_EQ(List(2), (listT{{0, 10}, {1, 12}, {2, 14}}));
    EXPECT_EQ(Slots(), (std::vector<std::string>{"delete 11", "delete 13"}));
}

TEST_F(PortSecurity, RefusalsLeaveTheEntriesAsTheyWere)
{
    const uint32_t before = switchStaticAddressCountGet();
    macAddAnswer_f = -200;
    EXPECT_EQ(switchStaticMacAdd(0, Mac(1).data(), 1, Port(3), SWITCH_STATIC_FORWARD, 0, 0, 0), 0u);
    EXPECT_TRUE(List(3).empty());
    EXPECT_EQ(switchStaticAddressCountGet(), before);
    macAddAnswer_f = 0;
    Entries(3, 1);
    macDeleteAnswer_f = -200;
    uint8_t flags[SWITCH_STATIC_FLAGS] = {1};
    EXPECT_EQ(switchStaticMacDeleteFlagged(flags, Port(3)), 0u);
    EXPECT_EQ(List(3), (listT{{0, 10}}));
    EXPECT_EQ(switchStaticAddressCountGet(), before + 1);
}

TEST_F(PortSecurity, TransmitLooksEntriesUpOnlyWhileThereAreAny)
{
    EXPECT_EQ(switchStaticAddressCountGet(), 0u);
    Entries(4, 1);
    EXPECT_EQ(switchStaticAddressCountGet(), 1u);
    const switchStaticEntryT *found = switchStaticLookup(Mac(10).data(), 1);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->port, Port(4));
    EXPECT_EQ(found->kind, SWITCH_STATIC_FORWARD);
    EXPECT_EQ(switchStaticLookup(Mac(10).data(), 2), nullptr);
    switchStaticMacDeleteByMac(Port(4), nullptr);
    EXPECT_EQ(switchStaticAddressCountGet(), 0u);
}

TEST_F(PortSecurity, ACountedEntryAtTheLimitLocksLearningAndItsDeleteUnlocks)
{
    switchPortSetLearnLimit(Port(5), 2);
    switchPortGet(Port(5))->intrusionAction = 3;
    Entries(5, 1, 1);
    Slots();
    ASSERT_EQ(switchStaticMacAdd(1, Mac(20).data(), 1, Port(5), SWITCH_STATIC_FORWARD, 1, 0, 0), 1u);
    EXPECT_EQ(switchPortGet(Port(5))->learnLocked, 1);
    EXPECT_EQ(Slots(), (std::vector<std::string>{"add 1 0", "learn 5 4"}));
    uint8_t flags[SWITCH_STATIC_FLAGS] = {0, 1};
    EXPECT_EQ(switchStaticMacDeleteFlagged(flags, Port(5)), 1u);
    EXPECT_EQ(switchPortGet(Port(5))->learnLocked, 0);
    EXPECT_EQ(switchPortGet(Port(5))->learnedCount, 1u);
    EXPECT_EQ(Slots(), (std::vector<std::string>{"delete 20", "learn 5 0"}));
}

TEST_F(PortSecurity, LoweringTheLimitBelowTheLearntCountRemovesEveryLearntEntry)
{
    switchPortSetLearnLimit(Port(6), 10);
    Entries(6, 8, 1);
    Slots();
    switchPortSetLearnLimit(Port(6), 5);
    const std::vector<std::string> calls = Slots();
    uint32_t deletes = 0;
    for (const std::string &call : calls)
        deletes += call.rfind("delete ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(deletes, 8u) << "each learnt station leaves the forwarding database";
    EXPECT_TRUE(List(6).empty());
    EXPECT_EQ(switchPortGet(Port(6))->learnedCount, 0u);
    EXPECT_EQ(switchPortGet(Port(6))->learnLocked, 0);
    EXPECT_EQ(calls.back(), "learn 6 0");

    switchPortSetLearnLimit(Port(7), 10);
    switchPortGet(Port(7))->intrusionAction = 1;
    Entries(7, 8, 1);
    Slots();
    switchPortSetLearnLimit(Port(7), 8);
    EXPECT_EQ(switchPortGet(Port(7))->learnLocked, 1);
    EXPECT_EQ(Slots(), (std::vector<std::string>{"learn 7 4"}));
    EXPECT_EQ(List(7).size(), 8u);
}

TEST_F(PortSecurity, RemovingTheLimitOfADisabledPortEnablesItQuietly)
{
    switchPortT *record = switchPortGet(Port(8));
    switchPortSetLearnLimit(Port(8), 2);
    record->securityDisabled = 1;
    EXPECT_EQ(switchPortOperEnable(Port(8), SWITCH_CONSOLE), 0u);
    EXPECT_NE(Console().find("Port 8 has been disabled by the Port Security feature"), std::string::npos);
    Slots();
    switchPortSetLearnLimit(Port(8), 0);
    EXPECT_EQ(record->securityDisabled, 0);
    const std::vector<std::string> calls = Slots();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "oper 8 1"), calls.end());
    EXPECT_EQ(Console(), "");
}

TEST_F(PortSecurity, TakingAPortDownKeepsWhatARelearningLimitedPortLearnt)
{
    switchPortSetLearnLimit(Port(10), 4);
    switchPortGet(Port(10))->relearn = 1;
    Slots();
    switchPortOperDisable(Port(10), 0);
    EXPECT_EQ(Slots(), (std::vector<std::string>{"oper 10 0"}));
    // A port-security disable flushes it.
    switchPortOperDisable(Port(10), 1);
    EXPECT_EQ(Slots(), (std::vector<std::string>{"oper 10 0", "flush 10"}));
}

TEST_F(PortSecurity, DisablingLearningWarnsOnceOfInoperativeSecurity)
{
    switchPortSetLearnLimit(Port(1), 3);
    switchPortSetLearnLimit(Port(2), 3);
    Slots();
    switchMacLearningSet(0, SWITCH_CONSOLE);
    EXPECT_EQ(Slots(), (std::vector<std::string>{"learning 0 0", "learning 1 0"}));
    const std::string text = Console();
    const std::string warning = "Switch learning has been disabled - Port Security inoperative";
    ASSERT_NE(text.find(warning), std::string::npos);
    EXPECT_EQ(text.find(warning, text.find(warning) + 1), std::string::npos);
    switchMacLearningSet(1, SWITCH_CONSOLE);
    EXPECT_EQ(Console(), "");
}

TEST_F(PortSecurity, AgeingChangesOnlyAfterEveryChipPassedTheTest)
{
    EXPECT_EQ(switchMacAgeingTimerSet(2, 100, 1), 1u);
    EXPECT_EQ(Slots(), (std::vector<std::string>{"ageing 0 1", "ageing 1 1"}));
    ageingAnswer_f[1][1] = -200;
    EXPECT_EQ(switchMacAgeingTimerSet(2, 100, 0), 0u);
    EXPECT_EQ(Slots(), (std::vector<std::string>{"ageing 0 1", "ageing 1 1"}));
    // A chip that passes the test and then refuses is reported, not fatal.
    ageingAnswer_f[1][1] = 0;
    ageingAnswer_f[1][0] = -200;
    EXPECT_EQ(switchMacAgeingTimerSet(2, 100, 0), 0u);
    EXPECT_EQ(Slots(), (std::vector<std::string>{"ageing 0 1", "ageing 1 1", "ageing 0 0", "ageing 1 0"}));
    EXPECT_NE(Console().find("Switch operation failed"), std::string::npos);
}

TEST_F(PortSecurity, IntrusionsAreListedThreeToALine)
{
    switchPortIntrusionShow(SWITCH_CONSOLE, Port(9));
    EXPECT_EQ(Console(), "Port 9 -    no intrusions detected\r\n");
    for (uint8_t i = 0; i < 7; ++i)
        switchPortIntrusionAdd(switchPortGet(Port(9)), Mac(i).data(), 1);
    switchPortIntrusionShow(SWITCH_CONSOLE, Port(9));
    const std::string text = Console();
    EXPECT_EQ(text.rfind("Port 9 -    7 intrusion(s) detected\r\n    ", 0), 0u) << text;
    std::vector<size_t> lines;
    for (size_t at = text.find("\r\n    "); at != std::string::npos; at = text.find("\r\n    ", at + 1))
        lines.push_back(at);
    ASSERT_EQ(lines.size(), 3u);
    auto count = [&](size_t from, size_t to) {
        uint32_t n = 0;
        for (size_t at = text.find("02-00-00-00-01-", from); at != std::string::npos && at < to;
             at = text.find("02-00-00-00-01-", at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count(lines[0], lines[1]), 3u);
    EXPECT_EQ(count(lines[1], lines[2]), 3u);
    EXPECT_EQ(count(lines[2], text.size()), 1u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

TEST_F(PortSecurity, TheMirrorPortIsAPortOnlyInTheDefaultVlanAndOutsideStaticTrunks)
{
    EXPECT_EQ(switchMirrorPortSet(Port(4), 0, SWITCH_CONSOLE), 1u);
    EXPECT_EQ(switchInstTable_g[0]->mirrorPort, Port(4));
    EXPECT_EQ(switchPortGet(Port(4))->mirrorPortFlag, 1);
    EXPECT_FALSE(Has(vlanGetVlanPt(1)->untaggedPorts, 4)) << "the mirror port leaves the default VLAN";
    // Without unit records every instance with that device port takes it.
    const std::string four = std::to_string(Port(4));
    EXPECT_EQ(Slots(), (std::vector<std::string>{"mirror 0 " + four + " 255", "mirror 1 " + four + " 255"}));
    EXPECT_EQ(switchMirrorPortSet(Port(4), 0, SWITCH_CONSOLE), 1u);
    EXPECT_TRUE(Slots().empty()) << "the mirror port again changes nothing";
    switchMirrorShow(SWITCH_CONSOLE);
    EXPECT_EQ(Console(), " Mirror port ........ 4 \r\n");

    MakeVlan(10, "ten", {}, {3});
    EXPECT_EQ(switchMirrorPortSet(Port(3), 0, SWITCH_CONSOLE), 0u);
    EXPECT_NE(Console().find("The mirror port must be only a member of the default VLAN"), std::string::npos);
    switchInstTable_g[1]->deviceReady = 1;
    EXPECT_EQ(switchMirrorPortSet(Port(3), 0, SWITCH_CONSOLE), 0u);
    EXPECT_NE(Console().find("The mirror port must belong only to the Port VCR of the default VLAN"), std::string::npos);

    switchPortT *member = switchPortGet(Port(5));
    member->trunkMember = 1;
    std::snprintf(member->trunkName, sizeof member->trunkName, "%s", "t2");
    EXPECT_EQ(switchMirrorPortSet(Port(5), 0, SWITCH_CONSOLE), 0u);
    EXPECT_NE(Console().find("The port belongs to a trunk group, it cannot be the mirror port"), std::string::npos);
    std::snprintf(member->trunkName, sizeof member->trunkName, "%s", "LaCp1");
    lacpMainLacpEnable(SWITCH_CONSOLE);
    lacpPortT *lacp = lacpMainPortRecordGet(Port(5));
    ASSERT_NE(lacp, nullptr);
    lacp->portLacpEnabled = 1;
    lacpMainAddPortToManaged(Port(5));
    EXPECT_EQ(switchMirrorPortSet(Port(5), 0, SWITCH_CONSOLE), 1u);
    EXPECT_NE(Console().find("LACP disabled on Port(s) 5"), std::string::npos) << "LACP managed the port";
    EXPECT_EQ(switchPortGet(Port(4))->mirrorPortFlag, 0);
    EXPECT_EQ(lacp->mirrorPort, 1u) << "LACP stays off the mirror port";
    EXPECT_EQ(lacpPortLacpEnabledGet(lacp), 0u);
    EXPECT_EQ(lacp->selected, uint32_t{LACP_UNSELECTED});
    EXPECT_TRUE(Has(vlanGetVlanPt(1)->untaggedPorts, 4)) << "the old mirror port returns to the default VLAN";
    member->trunkMember = 0;
}

TEST_F(PortSecurity, ClearingEveryInstanceAlsoWhenNoneHadAMirrorPort)
{
    EXPECT_EQ(switchMirrorPortSet(SWITCH_MIRROR_NONE, SWITCH_INST_ALL, SWITCH_CONSOLE), 1u);
    EXPECT_EQ(Slots(), (std::vector<std::string>{"mirror 0 255 255", "mirror 1 255 255"}));
    switchMirrorShow(SWITCH_CONSOLE);
    EXPECT_EQ(Console(), " Mirror port ........ None\r\n");
    ASSERT_EQ(switchMirrorPortSet(Port(2), 0, SWITCH_CONSOLE), 1u);
    switchInstTable_g[0]->mirrorEnabled = 1;
    EXPECT_EQ(switchMirrorPortSet(SWITCH_MIRROR_NONE, SWITCH_INST_ALL, SWITCH_CONSOLE), 1u);
    EXPECT_EQ(switchInstTable_g[0]->mirrorPort, SWITCH_MIRROR_NONE);
    EXPECT_EQ(switchInstTable_g[0]->mirrorEnabled, 0u);
    EXPECT_EQ(switchPortGet(Port(2))->mirrorPortFlag, 0);
}

TEST_F(PortSecurity, MirroredPortsWithoutAMirrorPortAreNamed)
{
    switchPortSetMirroring(Port(3), SWITCH_MIRROR_BOTH);
    switchMirrorMissingWarn(SWITCH_CONSOLE);
    EXPECT_NE(Console().find("No mirror port has been set for ports 1-24"), std::string::npos);
    ASSERT_EQ(switchMirrorPortSet(Port(4), 0, SWITCH_CONSOLE), 1u);
    Console();
    switchMirrorMissingWarn(SWITCH_CONSOLE);
    EXPECT_EQ(Console(), "");
}

}  // namespace
