// The SHOW SNMP displays, PURGE SNMP and the SNMP module's GUI objects
// through the command processor and the module table's GUI slot: the item
// lines, the SNMPv3 tables' entries and their refusals, the whole UDP port
// of a target, and the objects the web pages read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmd_driver.h"
#include "gui_objects_read.h"
#include "guiobject.h"
#include "ip.h"
#include "rmon.h"
#include "rmon_int.h"
#include "snmp_agent.h"
#include "snmp_community.h"
#include "snmp_stats.h"
#include "snmp_v3tab.h"
#include "snmp_v3tab_user.h"
#include "sysmod.h"

namespace {

constexpr char SUCCESS[] = "Operation successful";

class snmpShowTest : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        snmpCommunityPurge();
        snmpInit();
        rmonInit();
        for (uint32_t n = 1; n <= 15; ++n)
            ipLocalIntSet(n, false);
    }
    void TearDown() override
    {
        snmpCommunityPurge();
        vacmTablesPurge();
        snmpTargetTablesPurge();
        usmUserDeleteAll();
        rmonEntriesDeleteAll();
    }

    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(); }
    static bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }
    static size_t Count(const std::string &text, const std::string &part)
    {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }
    static void RunAll(std::initializer_list<const char *> lines)
    {
        for (const char *line : lines)
            ASSERT_TRUE(Has(Run(line), SUCCESS)) << line;
    }
    // An item line: the indent, the label, a dot leader to column 37, the value.
    static std::string Item(uint32_t level, const std::string &label, const std::string &value)
    {
        const size_t used = 2 * level + label.size();
        return "\r\n" + std::string(2 * level, ' ') + label + " " + std::string(36 - used - 2, '.') + " " + value;
    }
    static std::vector<guiTestObjectT> Objects(uint8_t type)
    {
        bool served = false;
        std::vector<guiTestObjectT> objects = guiTestObjects(SNMP_MODULE_ID, type, &served);
        EXPECT_TRUE(served) << unsigned{type};
        return objects;
    }
    static const guiTestFieldT *Field(const guiTestObjectT &object, uint32_t field)
    {
        for (const guiTestFieldT &f : object.fields)
            if (f.field == field)
                return &f;
        return nullptr;
    }
    static std::string Text(const guiTestObjectT &object, uint32_t field)
    {
        const guiTestFieldT *f = Field(object, field);
        return f != nullptr ? f->text : "<absent>";
    }
};

TEST_F(snmpShowTest, SummaryAndCommunity)
{
    std::string shown = Run("show snmp");
    for (const std::string &line :
         {std::string("\r\nSNMP configuration:"), Item(1, "Status", "Disabled"),
          Item(1, "Authentication failure traps", "Disabled"), Item(1, "Local Interface SNMPv1", "Not Set"),
          Item(1, "Local Interface SNMPv2", "Not Set"), Item(1, "Local Interface SNMPv3", "Not Set")})
        EXPECT_TRUE(Has(shown, line)) << line << shown;
    // With no community the engine information follows the settings at once.
    EXPECT_TRUE(Has(shown, "Not Set\r\n\r\nSNMPv3 engine information:")) << shown;
    EXPECT_TRUE(Has(shown, Item(2, "snmpEngineID", "80007ed903"))) << shown;
    EXPECT_TRUE(Has(shown, "\r\nSNMP counters:")) << shown;
    EXPECT_TRUE(Has(shown, "\r\nSNMPv3 counters:")) << shown;
    EXPECT_TRUE(Has(shown, "DecryptionErrors")) << shown;

    ipLocalIntSet(1, true);
    RunAll({"create snmp community=c access=write open=on", "add snmp community=c manager=198.18.0.1",
            "add snmp community=c manager=198.18.1.0/24", "add snmp community=c traphost=198.18.0.9",
            "add snmp community=c v2ctraphost=198.18.0.10", "create snmp community=r",
            "disable snmp community=r", "enable snmp authenticate_trap", "set snmp version=v1 local=1"});
    snmpCounters_g.snmpInPkts = 1234567;
    snmpCounters_g.snmpOutTraps = 4321;
    shown = Run("show snmp");
    for (const std::string &line :
         {Item(1, "Authentication failure traps", "Enabled"), Item(1, "Local Interface SNMPv1", "local1"),
          Item(1, "Community", "c") + Item(2, "Access", "read-write") + Item(2, "Status", "Enabled") +
              Item(2, "Traps", "Disabled") + Item(2, "Open access", "Yes"),
          Item(1, "Community", "r") + Item(2, "Access", "read-only") + Item(2, "Status", "Disabled")})
        EXPECT_TRUE(Has(shown, line)) << line << shown;
    // The counters as the IP counter display shows them too.
    for (const std::string &display : {shown, Run("show ip counter=snmp")}) {
        EXPECT_NE(display.find("inPkts"), std::string::npos) << display;
        const std::string row = display.substr(display.find("inPkts"), 80);
        EXPECT_TRUE(Has(row, "1234567") && Has(row, "outPkts")) << row;
        EXPECT_TRUE(Has(display, "outTraps") && Has(display, "4321")) << display;
    }
    EXPECT_TRUE(Has(Run("show ip counter"), "inGetResponses"));

    shown = Run("show snmp community=c");
    EXPECT_TRUE(Has(shown, "\r\nSNMP community information:" + Item(1, "Name", "c") + Item(1, "Access", "read-write")))
        << shown;
    for (const std::string &line : {Item(1, "Manager", "198.18.1.0/24"), Item(1, "Manager", "198.18.0.1"),
                                    Item(1, "Trap host", "198.18.0.9"), Item(1, "V2c Trap host", "198.18.0.10")})
        EXPECT_TRUE(Has(shown, line)) << line << shown;
    EXPECT_TRUE(Has(Run("show snmp community=nosuch"), "SNMP community nosuch not found"));
    EXPECT_FALSE(Has(Run("show snmp community"), "SNMP community information"));
}

TEST_F(snmpShowTest, Version3Tables)
{
    for (const char *line : {"show snmp group", "show snmp view", "show snmp user", "show snmp targetparams",
                             "show snmp targetaddress"})
        EXPECT_TRUE(Has(Run(line), "Nothing to display")) << line;
    RunAll({"add snmp view=v oid=1.3.6.1.2.1.11", "add snmp view=v oid=1.3.6.1.2.1.11.1 type=exclude",
            "add snmp view=v mib=system", "add snmp view=w mib=internet",
            "add snmp group=g securitylevel=authpriv readview=v notifyview=w",
            "add snmp group=g securitylevel=noauthnopriv readview=v", "add snmp group=h securitylevel=authnopriv",
            "add snmp user=u group=g authprotocol=sha authpassword=authpass12 privprotocol=des "
            "privpassword=privpass12",
            "add snmp user=n", "add snmp targetparams=p securitylevel=authpriv user=u",
            "add snmp targetaddress=t ip=198.18.255.2 udp=1162 params=p"});

    std::string shown = Run("show snmp group=x");
    EXPECT_TRUE(Has(shown, "Error (3059294): SNMP group name x not found")) << shown;
    shown = Run("show snmp group=g");
    EXPECT_FALSE(Has(shown, "SNMP Group information")) << shown;
    EXPECT_EQ(Count(shown, "Group Name"), 2u) << "the two entries of g" << shown;
    EXPECT_TRUE(Has(shown, Item(1, "Group Name", "g") + Item(2, "Security Level", "authPriv") +
                               Item(2, "Read View", "v") + Item(2, "Write View", "-") +
                               Item(2, "Notification View", "w") + Item(2, "Row Status", "active")))
        << shown;
    shown = Run("show snmp group");
    EXPECT_TRUE(Has(shown, "\r\nSNMP Group information:") && Has(shown, Item(1, "Group Name", "h"))) << shown;

    shown = Run("show snmp view");
    EXPECT_TRUE(Has(shown, "\r\nSNMP View information:\r\n  SNMP View name(s):\r\n    v\r\n    w\r\n")) << shown;
    shown = Run("show snmp view=v");
    EXPECT_TRUE(Has(shown, Item(1, "View Name", "v"))) << shown;
    EXPECT_TRUE(Has(shown, Item(2, "OID", "1.3.6.1.2.1.11") + Item(3, "MIB", "snmp") + Item(3, "Type", "include")))
        << shown;
    EXPECT_TRUE(Has(shown, Item(2, "OID", "1.3.6.1.2.1.11.1") + Item(3, "MIB", "-") + Item(3, "Type", "exclude")))
        << shown;
    EXPECT_TRUE(Has(shown, Item(3, "MIB", "system"))) << shown;
    EXPECT_FALSE(Has(shown, "internet")) << "only view v" << shown;
    EXPECT_TRUE(Has(Run("show snmp view=nosuch"), "SNMP view nosuch not found"));

    shown = Run("show snmp user");
    EXPECT_TRUE(Has(shown, Item(1, "User Name", "u") + Item(2, "Group Name", "g") + Item(2, "Auth Protocol", "SHA") +
                               Item(2, "Priv Protocol", "DES") + Item(2, "Row Status", "active")))
        << shown;
    EXPECT_TRUE(Has(shown, Item(1, "User Name", "n") + Item(2, "Group Name", "-"))) << shown;
    shown = Run("show snmp user=n");
    EXPECT_FALSE(Has(shown, "SHA")) << shown;
    EXPECT_TRUE(Has(Run("show snmp user=x"), "SNMP user x not found"));

    shown = Run("show snmp targetparams");
    EXPECT_TRUE(Has(shown, Item(1, "Target Params Name", "p") + Item(2, "Security Level", "authPriv") +
                               Item(2, "User Name", "u")))
        << shown;
    EXPECT_TRUE(Has(Run("show snmp targetparams=x"), "SNMP target params x not found"));
    // The whole port, not its low octet (1162 & 0xFF is 138).
    shown = Run("show snmp targetaddress=t");
    EXPECT_TRUE(Has(shown, Item(1, "Target Address Name", "t") + Item(2, "IP address", "198.18.255.2") +
                               Item(2, "UDP port", "1162") + Item(2, "Target Address Params", "p")))
        << shown;
    EXPECT_TRUE(Has(Run("show snmp targetaddress=x"), "SNMP target address x not found"));
}

TEST_F(snmpShowTest, PurgeEmptiesEveryTableAndKeepsTheAgentSettings)
{
    ipLocalIntSet(2, true);
    RunAll({"enable snmp", "enable snmp authenticate_trap", "set snmp version=v3 local=2",
            "create snmp community=c", "add snmp view=v oid=1.3.6.1", "add snmp group=g securitylevel=authpriv",
            "add snmp user=u group=g", "add snmp targetparams=p securitylevel=authpriv user=u",
            "add snmp targetaddress=t ip=198.18.255.2 params=p"});
    ASSERT_NE(rmonHistoryControlCreate("m", nullptr, 7, RMON_VALID, 50, 30), nullptr);
    EXPECT_TRUE(Has(Run("purge snmp"), SUCCESS));
    EXPECT_EQ(snmpAgent_g.enabled, 0u);
    EXPECT_EQ(snmpCommunityAtSlot(0), nullptr);
    EXPECT_EQ(vacmViewTreeFamilyCount() + vacmAccessCount() + vacmSecurityToGroupCount(), 0u);
    EXPECT_EQ(usmUserCount() + snmpTargetParamsCount() + snmpTargetAddrCount(), 0u);
    EXPECT_TRUE(rmon_g.historyControl.rows.empty());
    EXPECT_EQ(rmonDefaultEntriesPresent(), 0u);
    EXPECT_EQ(snmpCounters_g.snmpEnableAuthenTraps, SNMP_AUTHEN_TRAPS_ENABLED);
    EXPECT_EQ(snmpSourceInterfaceLocalGet(SNMP_VERSION_3), 2u);
    // ENABLE SNMP brings the default rows back after a purge.
    EXPECT_TRUE(Has(Run("enable snmp"), SUCCESS));
    EXPECT_EQ(rmonDefaultEntriesPresent(), 1u);
}

TEST_F(snmpShowTest, GuiObjects)
{
    std::vector<guiTestObjectT> objects = Objects(1);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0].module, SNMP_MODULE_ID);
    EXPECT_EQ(Text(objects[0], 1), "0");
    for (uint32_t field : {3u, 4u, 5u})
        EXPECT_EQ(Text(objects[0], field), "None") << field;
    for (uint8_t type : {2, 4, 5, 6, 7, 8, 9, 11, 12, 13})
        EXPECT_TRUE(Objects(type).empty()) << unsigned{type};
    EXPECT_EQ(moduleTable_g[SNMP_MODULE_ID].guiPage(0), 0u);
    EXPECT_EQ(moduleTable_g[SNMP_MODULE_ID].guiPage(14), 0u);
    bool served = true;
    EXPECT_TRUE(guiTestObjects(SNMP_MODULE_ID, 14, &served).empty());
    EXPECT_FALSE(served);

    ipLocalIntSet(4, true);
    RunAll({"set snmp version=v2 local=4", "create snmp community=c access=write",
            "add snmp community=c manager=10.0.0.1", "add snmp community=c manager=192.168.1.0/24",
            "add snmp community=c traphost=198.18.0.9", "add snmp community=c v2ctraphost=198.18.0.10",
            "create snmp community=bare", "add snmp view=v oid=1.3.6.1.2.1.11", "add snmp view=v mib=system",
            "add snmp group=g securitylevel=authpriv readview=v", "add snmp group=g securitylevel=authnopriv",
            "add snmp targetparams=p securitylevel=authpriv user=u",
            "add snmp targetaddress=t ip=198.18.255.2 udp=1162 params=p"});
    EXPECT_EQ(Text(Objects(1)[0], 4), "4");

    objects = Objects(2);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(Text(objects[0], 10), "c");
    EXPECT_EQ(Text(objects[0], 11), "read-write");
    EXPECT_EQ(Text(objects[0], 16), "198.18.0.9");
    // Newest first, as the list keeps them; no prefix length.
    EXPECT_EQ(Text(objects[0], 15), "192.168.1.0<br>10.0.0.1");
    EXPECT_EQ(Text(objects[1], 10), "bare");
    EXPECT_EQ(Field(objects[1], 15), nullptr);
    EXPECT_EQ(Field(objects[1], 16), nullptr);

    objects = Objects(4);
    ASSERT_EQ(objects.size(), 1u) << "v2c trap hosts make no object";
    EXPECT_EQ(Text(objects[0], 52), "198.18.0.9");
    EXPECT_EQ(Text(objects[0], 53), "198");
    EXPECT_EQ(Text(objects[0], 56), "9");
    objects = Objects(5);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(Text(objects[1], 47), "10.0.0.1");

    snmpCounters_g.snmpInPkts = 77;
    snmpCounters_g.snmpInTraps = 5;
    objects = Objects(3);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(Text(objects[0], 20), "77");
    EXPECT_EQ(Text(objects[0], 46), "5");
    EXPECT_EQ(Text(objects[0], 66).substr(0, 10), "80007ed903");
    const std::string shown = Run("show snmp");
    EXPECT_TRUE(Has(shown.substr(shown.find("inPkts"), 40), "77")) << shown;

    objects = Objects(6);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(Text(objects[1], 69), "1");
    // In index order: authNoPriv before authPriv.
    EXPECT_EQ(Text(objects[0], 71) + " " + Text(objects[0], 72), "authNoPriv -");
    EXPECT_EQ(Text(objects[1], 72) + Text(objects[1], 73), "v-");
    EXPECT_EQ(Objects(13).size(), 1u) << "one group name";
    EXPECT_EQ(Objects(8).size(), 1u) << "one view name";
    objects = Objects(9);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(Text(objects[0], 91) + " " + Text(objects[0], 92), "1.3.6.1.2.1.1 system");
    EXPECT_EQ(Text(objects[1], 92), "snmp");
    objects = Objects(10);
    ASSERT_EQ(objects.size(), 27u);
    EXPECT_EQ(Text(objects[26], 92), "snmpVacm");
    EXPECT_EQ(Text(Objects(12)[0], 80), "u");

    // The whole port in field 106; a target without its address shows "-".
    ASSERT_TRUE(Has(Run("add snmp targetaddress=bare ip=198.18.255.3 params=p"), SUCCESS));
    snmpTargetAddrT *bare = snmpTargetAddrFind("bare", 4);
    ASSERT_NE(bare, nullptr);
    bare->tAddressLength = 0;
    objects = Objects(11);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(Text(objects[0], 100), "bare");
    EXPECT_EQ(Text(objects[0], 101) + Text(objects[0], 106), "--");
    EXPECT_EQ(Field(objects[0], 102), nullptr);
    EXPECT_EQ(Text(objects[1], 101), "198.18.255.2");
    EXPECT_EQ(Text(objects[1], 105), "2");
    EXPECT_EQ(Text(objects[1], 106), "1162");
    EXPECT_EQ(Text(objects[1], 107), "p");
}

}  // namespace
