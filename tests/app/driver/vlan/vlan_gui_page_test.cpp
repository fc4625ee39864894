// The VLAN module's web GUI objects through the page engine's builder, and
// the form checks the GUI runs before it builds a command, with their
// refusals on handle 9.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "gui_objects_read.h"
#include "guiobject.h"
#include "vlan_cmd_fixture.h"
#include "vlangui.h"

namespace {

class VlanGuiPage : public vlanCmdFixture {
protected:
    void SetUp() override
    {
        vlanCmdFixture::SetUp();
    }
    // The objects of the kind, each as field number -> shown value.
    static std::vector<std::map<uint32_t, std::string>> Page(uint8_t kind, uint32_t *answer = nullptr)
    {
        bool served = false;
        const std::vector<guiTestObjectT> objects = guiTestObjects(VLAN_MODULE_ID, kind, &served);
        if (answer != nullptr)
            *answer = served ? 1 : 0;
        std::vector<std::map<uint32_t, std::string>> page;
        for (const guiTestObjectT &object : objects) {
            EXPECT_EQ(object.module, 89u);
            EXPECT_EQ(object.kind, kind);
            std::map<uint32_t, std::string> fields;
            for (const guiTestFieldT &field : object.fields)
                fields[field.field] = field.text;
            page.push_back(fields);
        }
        return page;
    }
    static std::string Responses()
    {
        std::string text;
        for (const cmdDriverGuiErrorT &response : cmdDriverCollect().guiErrors)
            text += response.text;
        return text;
    }
};

TEST_F(VlanGuiPage, EachKindBuildsItsObjectsAndOtherKindsNone)
{
    Ok("create vlan=sales vid=10");
    Ok("add vlan=10 port=1-2");
    Ok("add vlan=10 port=3 frame=tagged");
    Ok("create vlan=v20 vid=20");
    Ok("add vlan=20 protocol=ip");
    Ok("add vlan=20 protocol=0x8137");
    Ok("create vlan=v30 vid=30");
    Ok("add vlan=30 subnet=198.18.30.0");
    Ok("add vlan=20 port=4 protocol=1");

    for (uint8_t kind : {0, 7, 8, 10, 200}) {
        uint32_t answer = 1;
        EXPECT_TRUE(Page(kind, &answer).empty()) << int{kind};
        EXPECT_EQ(answer, 0u) << int{kind};
    }

    const auto switchPage = Page(1);
    ASSERT_EQ(switchPage.size(), 1u);
    EXPECT_EQ(switchPage[0].at(148), "1-24=0");

    const auto vlans = Page(2);
    ASSERT_EQ(vlans.size(), 4u);
    const auto &sales = vlans[1];
    EXPECT_EQ(sales.at(101), "0.0.10");
    EXPECT_EQ(sales.at(102), "sales");
    EXPECT_EQ(sales.at(103), "10");
    EXPECT_EQ(sales.at(146), "vlan10");
    EXPECT_EQ(sales.at(104), "1-2");
    EXPECT_EQ(sales.at(105), "3");
    EXPECT_EQ(sales.at(106), "None");
    EXPECT_EQ(sales.at(109), "0");
    EXPECT_EQ(sales.at(108), "1-2=1,3=9,4-24=0");

    const auto types = Page(3);
    ASSERT_EQ(types.size(), 4u);
    EXPECT_EQ(types[1].at(101), "10");
    EXPECT_EQ(types[1].at(145), "1-2=0,3-24=9");
    EXPECT_EQ(types[1].at(149), "1-2=0,3=1,4-24=0");
    EXPECT_EQ(types[2].at(115), "Multiple Type");

    // The subnet rule of VLAN 30 only; the protocol rules of VLAN 20 by position.
    const auto subnets = Page(5);
    ASSERT_EQ(subnets.size(), 1u);
    EXPECT_EQ(subnets[0].at(103), "30");
    EXPECT_EQ(subnets[0].at(131), "198.18.30.0, 255.255.255.0");
    EXPECT_EQ(subnets[0].at(132), "subnet=198.18.30.0");
    EXPECT_EQ(subnets[0].at(117), "198.18.30.0");
    EXPECT_EQ(subnets[0].at(123), "30");
    EXPECT_EQ(subnets[0].at(130), "0");
    EXPECT_EQ(subnets[0].at(108), "None");
    const auto protocols = Page(6);
    ASSERT_EQ(protocols.size(), 2u);
    EXPECT_EQ(protocols[0].at(133), "protocol=0");
    EXPECT_EQ(protocols[0].at(113), "0800");
    EXPECT_EQ(protocols[0].at(134), "IP 0x0800");
    EXPECT_EQ(protocols[1].at(110), "1");
    EXPECT_EQ(protocols[1].at(108), "4");

    const auto portRules = Page(9);
    ASSERT_EQ(portRules.size(), 4u);
    EXPECT_EQ(portRules[1].at(142), "Port");
    EXPECT_EQ(portRules[1].at(108), "1-2");
    EXPECT_EQ(portRules[1].at(147), "1-2=1,3-24=0");

    // Attachments: none until a protocol attaches to a VLAN.
    EXPECT_TRUE(Page(4).empty());
    Attach(10, VLAN_ENCAP_ETHII, 0x0800, nullptr);
    const auto attachments = Page(4);
    ASSERT_EQ(attachments.size(), 1u);
    EXPECT_EQ(attachments[0].at(110), "0");
    EXPECT_EQ(attachments[0].at(103), "10");
    EXPECT_EQ(attachments[0].at(113), "Ethernet");
    EXPECT_EQ(attachments[0].at(114), "0800");
}

TEST_F(VlanGuiPage, TheFormChecksRefuseOnTheGuiHandle)
{
    Ok("create vlan=sales vid=10");
    Ok("add vlan=10 port=1-2");
    Ok("add vlan=10 port=3 frame=tagged");
    struct caseT {
        const char *what;
        uint32_t (*check)();
        uint32_t allowed;
        const char *text;
    };
    const caseT cases[] = {
        {"add a member", [] { return vlanGuiCheckPortAdd(10, "2", 0); }, 0, "Port 2 already belongs to the VLAN specified"},
        {"add new", [] { return vlanGuiCheckPortAdd(10, "4", 1); }, 1, nullptr},
        {"add to no VLAN", [] { return vlanGuiCheckPortAdd(99, "4", 0); }, 0, "The VLAN specified does not exist"},
        {"add port 0", [] { return vlanGuiCheckPortAdd(10, "0", 0); }, 0, "Port 0 does not exist; minimum port is 1"},
        {"delete no member", [] { return vlanGuiCheckPortList(10, "5"); }, 0,
         "Port 5 does not belong to the VLAN specified"},
        {"delete a member", [] { return vlanGuiCheckPortList(10, "1-3"); }, 1, nullptr},
        {"untag an untagged", [] { return vlanGuiCheckPortFrame(10, "1", 0); }, 0,
         "Port 1 does not belong to the VLAN as a tagged port"},
        {"untag the tagged", [] { return vlanGuiCheckPortFrame(10, "3", 0); }, 0,
         "Port 3 is already an untagged port for another VLAN"},
        {"tag the untagged", [] { return vlanGuiCheckPortFrame(10, "1-2", 1); }, 1, nullptr},
        {"tag a non-member", [] { return vlanGuiCheckPortFrame(10, "3", 1); }, 0,
         "Port 3 does not belong to the VLAN as an untagged port"},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        cmdDriverDiscard();
        EXPECT_EQ(c.check(), c.allowed);
        const std::string text = Responses();
        if (c.text != nullptr)
            EXPECT_NE(text.find(c.text), std::string::npos) << text;
        else
            EXPECT_EQ(text, "");
    }
    // A port taken out of VLAN 1 and then out of VLAN 10, its only tagged VLAN, would belong nowhere.
    Ok("delete vlan=1 port=3");
    cmdDriverDiscard();
    EXPECT_EQ(vlanGuiCheckPortList(10, "3"), 0u);
    EXPECT_NE(Responses().find("Port 3 would not belong to a static VLAN after deletion"), std::string::npos);
}

TEST_F(VlanGuiPage, ARuleMayGoOnlyWhileNoPortIsOnIt)
{
    Ok("create vlan=v20 vid=20");
    Ok("add vlan=20 protocol=ip");
    Ok("add vlan=20 protocol=0x8137");
    Ok("add vlan=20 subnet=198.18.30.0");
    Ok("add vlan=20 port=4 protocol=1");
    EXPECT_EQ(vlanGuiAssocRuleGet(20, 0, VLAN_GUI_RULES_PROTOCOL), 1u);
    EXPECT_EQ(vlanGuiAssocRuleGet(20, 1, VLAN_GUI_RULES_PROTOCOL), 0u);
    EXPECT_EQ(vlanGuiAssocRuleGet(20, 2, VLAN_GUI_RULES_PROTOCOL), 0u);
    EXPECT_EQ(vlanGuiAssocRuleGet(20, 0xC6121E00, VLAN_GUI_RULES_SUBNET), 1u);
    EXPECT_EQ(vlanGuiAssocRuleGet(20, 0xC6121F00, VLAN_GUI_RULES_SUBNET), 0u);
    EXPECT_EQ(vlanGuiAssocRuleGet(99, 0, VLAN_GUI_RULES_PROTOCOL), 0u);
}

}  // namespace
