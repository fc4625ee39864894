// The merge of the stack members' configuration scripts, as a pure function.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shim_inststk_merge.h"
#include "stkint.h"

namespace {

uint32_t hosts_f(std::initializer_list<uint32_t> ids)
{
    uint32_t bitmap = 0;
    for (const uint32_t id : ids)
        bitmap |= 1u << (id - 1);
    return bitmap;
}

std::string module_f(uint32_t id, const std::string &body)
{
    return "# STARTOFMODULE" + std::to_string(id) + "1\r\n" + body + "# ENDOFMODULE" + std::to_string(id) + "1\r\n";
}

struct mergeCaseT {
    const char *name;
    std::vector<instStkHostScriptT> scripts;
    uint32_t allHosts;
    bool hideMarkers;
    std::string expected;
};

}  // namespace

TEST(instStkMerge, HostListTextAndPrefixReading)
{
    char text[STK_HOST_MAX * 4];
    const std::vector<std::pair<uint32_t, std::string>> formats = {
        {hosts_f({1, 2, 3, 5}), "1-3,5"}, {hosts_f({1}), "1"}, {hosts_f({1, 3}), "1,3"},
        {hosts_f({31, 32}), "31-32"},     {0, ""},             {hosts_f({2, 3, 4, 7, 8, 32}), "2-4,7-8,32"}};
    for (const auto &[bitmap, expected] : formats) {
        stkUtilHostListFormat(bitmap, text, sizeof text);
        EXPECT_EQ(text, expected);
    }
    struct prefixCaseT {
        const char *line;
        instStkPrefixT result;
        uint32_t hosts;
        const char *command;
    };
    const prefixCaseT prefixes[] = {
        {"1-3,5: set system contact=lab", instStkPrefixT::FOUND, hosts_f({1, 2, 3, 5}), "set system contact=lab"},
        {"  2: set system location=x", instStkPrefixT::FOUND, hosts_f({2}), "set system location=x"},
        {"set system location=x", instStkPrefixT::NONE, 0, "set system location=x"},
        {"12 set", instStkPrefixT::MALFORMED, 0, "12 set"},
        {"33: set", instStkPrefixT::MALFORMED, 0, "33: set"},
        {"3-1: set", instStkPrefixT::MALFORMED, 0, "3-1: set"},
        {"1-: set", instStkPrefixT::MALFORMED, 0, "1-: set"},
    };
    for (const prefixCaseT &test : prefixes) {
        uint32_t hosts = 0;
        std::string_view command;
        EXPECT_EQ(instStkStripHostListPrefix(test.line, &hosts, &command), test.result) << test.line;
        EXPECT_EQ(hosts, test.hosts) << test.line;
        EXPECT_EQ(command, test.command) << test.line;
    }
}

TEST(instStkMerge, PerHostScriptsGiveOneScriptWithHostListPrefixes)
{
    const std::string system1 = module_f(34, "#\r\n# SYSTEM\r\nset system contact=lab\r\n");
    const std::string system2 = module_f(34, "#\r\n# SYSTEM\r\nset system contact=lab\r\nset system location=x\r\n");
    const std::string snmp = module_f(59, "create snmp community=public\r\n");
    const std::string only3 = module_f(99, "#\r\nenable qos\r\nset qos port=1\r\n");
    const std::string longLine = "set system description=" + std::string(1500, 'd') + "\r\n";
    const std::string host3 = system1 + snmp + only3;
    const std::string allThree = system1 + snmp;
    const std::string host1 = allThree;
    const std::string host2 = system2 + snmp;
    const std::string caseA = module_f(59, "create snmp community=Public\r\n");
    const std::string caseB = module_f(59, "create snmp community=public\r\n");
    const std::string plainA = "set a\r\nset common\r\nset b\r\n";
    const std::string plainB = "set common\r\nset c\r\n";
    const std::string long1 = module_f(34, longLine);
    const std::string withId1 =
        module_f(57, "set log a\r\n") + module_f(34, "set system hostid=1 serialnumber=11\r\nset system location=x\r\n");
    const std::string withId2 = module_f(57, "set log a\r\n") + module_f(34, "set system hostid=2 serialnumber=22\r\n");

    const std::vector<mergeCaseT> cases = {
        {"identical units", {{1, allThree}, {2, allThree}}, hosts_f({1, 2}), true,
         "#\r\n# SYSTEM\r\nset system contact=lab\r\ncreate snmp community=public\r\n"},
        {"line on one host of three, module on one host",
         {{1, host1}, {2, host2}, {3, host3}},
         hosts_f({1, 2, 3}),
         false,
         "# STARTOFMODULE341\r\n#\r\n# SYSTEM\r\nset system contact=lab\r\n2: set system location=x\r\n"
         "# ENDOFMODULE341\r\n# STARTOFMODULE591\r\ncreate snmp community=public\r\n# ENDOFMODULE591\r\n"
         "# STARTOFMODULE991\r\n#\r\n3: enable qos\r\n3: set qos port=1\r\n# ENDOFMODULE991\r\n"},
        {"hosts 1-3 and 5 of six", {{1, host2}, {2, host2}, {3, host2}, {4, host1}, {5, host2}, {6, host1}},
         hosts_f({1, 2, 3, 4, 5, 6}), true,
         "#\r\n# SYSTEM\r\nset system contact=lab\r\n1-3,5: set system location=x\r\ncreate snmp community=public\r\n"},
        {"case matters", {{1, caseA}, {2, caseB}}, hosts_f({1, 2}), true,
         "1: create snmp community=Public\r\n2: create snmp community=public\r\n"},
        {"no module markers: one sequence", {{1, plainA}, {2, plainB}}, hosts_f({1, 2}), false,
         "1: set a\r\nset common\r\n1: set b\r\n2: set c\r\n"},
        {"a long line stays whole", {{1, long1}, {2, long1}}, hosts_f({1, 2}), true, longLine},
        {"host id lines first",
         {{1, withId1}, {2, withId2}},
         hosts_f({1, 2}),
         true,
         "1: set system hostid=1 serialnumber=11\r\n2: set system hostid=2 serialnumber=22\r\nset log a\r\n"
         "1: set system location=x\r\n"},
        {"an existing prefix is read back", {{1, "2: set x\r\n"}, {2, "set y\r\n"}}, hosts_f({1, 2, 3}), false,
         "1-2: set x\r\n2: set y\r\n"},
    };
    for (const mergeCaseT &test : cases) {
        std::string script;
        ASSERT_TRUE(instStkMergeScripts(test.scripts, test.allHosts, test.hideMarkers, &script)) << test.name;
        EXPECT_EQ(script, test.expected) << test.name;
    }
}

TEST(instStkMerge, MarkerWordInACommandIsNoMarkerAndOrderOfBothInputsIsKept)
{
    // A description that holds the marker word is a command like any other.
    const std::string one = module_f(34, "set system contact=STARTOFMODULE\r\n") + module_f(57, "set log a\r\n");
    const std::string two = module_f(57, "set log a\r\n") + module_f(59, "set snmp b\r\n");
    std::string script;
    ASSERT_TRUE(instStkMergeScripts(std::vector<instStkHostScriptT>{{1, one}, {2, two}}, hosts_f({1, 2}), true,
                                    &script));
    EXPECT_EQ(script, "1: set system contact=STARTOFMODULE\r\nset log a\r\n2: set snmp b\r\n");
    EXPECT_FALSE(instStkMergeScripts({}, 0, true, &script));
}
