// ENABLE, DISABLE, PURGE and SHOW LDAP through the command processor, with
// requests open against the scripted server.
#include <gtest/gtest.h>

#include "ldap_unit.h"

namespace {

class ldapCmdTest : public ldapUnitTest {
protected:
    static std::string Command(const std::string &line) { return cmdDriverRun(line).text(16); }
};

TEST_F(ldapCmdTest, RefusedLinesNameTheirReason)
{
    const struct {
        const char *line;
        const char *shows;
    } cases[] = {
        {"show ldap debug request", "Parameters DEBUG and REQUEST mutually exclusive"},
        {"show ldap request debug", "Parameters REQUEST and DEBUG mutually exclusive"},
        {"show ldap debug debug", "Parameter DEBUG was incorrectly entered twice"},
        {"enable ldap", "One or more parameters may be missing"},
        {"disable ldap", "One or more parameters may be missing"},
        {"purge ldap debug", "was not recognised as a parameter"},
        {"show ldap request=33", "maximum is 32"},
    };
    for (const auto &c : cases) {
        const std::string shown = Command(c.line);
        EXPECT_NE(shown.find(c.shows), std::string::npos) << c.line << "\n" << shown;
    }
    EXPECT_EQ(ldap_g.debug, 0u);
}

TEST_F(ldapCmdTest, DebuggingGoesToTheTerminalThatEnabledIt)
{
    const std::string enabled = cmdDriverRun("enable ldap debug", cmdDriverLineT{17, 2, false}).text(17);
    EXPECT_NE(enabled.find("Operation successful"), std::string::npos) << enabled;
    EXPECT_EQ(ldap_g.debug, 1u);
    EXPECT_EQ(ldap_g.debugHandle, 17u);
    const std::string shown = Command("show ldap debug");
    EXPECT_NE(shown.find("LDAP module trace debugging:\r\n  Current Status .... ENABLED\r\n"
                         "  Debug Device ...... 17\r\n"),
              std::string::npos)
        << shown;
    ASSERT_EQ(Start(LDAP_OPERATION_READ, ReadParams()), 1u);
    const std::string trace = cmdDriverCollect().text(17);
    EXPECT_NE(trace.find("ldapin:ldap_Request allocated RequestID 1\r\n"), std::string::npos) << trace;
    EXPECT_NE(Command("disable ldap debug").find("Operation successful"), std::string::npos);
    EXPECT_EQ(ldap_g.debug, 0u);
}

TEST_F(ldapCmdTest, ShowLdapListsTheOpenRequestsWithoutThePassword)
{
    EXPECT_NE(Command("show ldap request").find("\r\nThere are no LDAP requests currently open.\r\n"),
              std::string::npos);
    ldapRequestParamsT params = ReadParams();
    params.password = "Sesame99";
    ASSERT_EQ(Start(LDAP_OPERATION_READ, params), 1u);
    ASSERT_EQ(Start(LDAP_OPERATION_SEARCH, SearchParams("(cn=a*)")), 2u);
    Answer(BindOk(2), 1);

    const std::string module = Command("show ldap");
    EXPECT_NE(module.find("\r\nLDAP Module Information:\r\n  Number of outstanding requests: 2\r\n"
                          "\r\n  Open Request Summary:\r\n"
                          "    Request ID ...... 2\r\n      Level ......... Top Level\r\n"
                          "      Status ........ WAITING FOR RESULT\r\n"
                          "    Request ID ...... 1\r\n      Level ......... Top Level\r\n"
                          "      Status ........ BINDING TO SERVER\r\n"),
              std::string::npos)
        << module;
    EXPECT_NE(module.find("Current Status .... DISABLED"), std::string::npos) << module;

    const std::string one = Command("show ldap request=1");
    EXPECT_NE(one.find("\r\nInfo for Request ID 1:\r\n  Schema ............ PKI\r\n  Operation ......... Read"
                       "\r\n  Request Level ..... Top Level\r\n  Request Status .... BINDING TO SERVER"
                       "\r\n  Host IP/Port ...... 198.18.1.1:3389"
                       "\r\n  BindDN/User ....... cn=reader,o=test\r\n  Password .......... ********"
                       "\r\n  Base Object DN .... cn=ca,o=test\r\n  Scope ............. Base Object Only"
                       "\r\n  Return Objects .... cACertificate\r\n  Get Names Only .... False"
                       "\r\n  Search Filter ..... (objectclass=*)\r\n"),
              std::string::npos)
        << one;
    const std::string all = Command("show ldap request=all");
    EXPECT_NE(all.find("\r\nShow all LDAP requests:\r\nInfo for Request ID 2:"), std::string::npos) << all;
    EXPECT_NE(all.find("Scope ............. Whole Subtree"), std::string::npos) << all;
    EXPECT_NE(all.find("Search Filter ..... (cn=a*)"), std::string::npos) << all;
    EXPECT_NE(all.find("Info for Request ID 1:"), std::string::npos) << all;
    EXPECT_NE(Command("show ldap request=5").find("\r\nINFO: There is no open request with the specified ID\r\n"),
              std::string::npos);
    for (const std::string &shown : {module, one, all})
        EXPECT_EQ(shown.find("Sesame99"), std::string::npos) << shown;

    // An abandon request shows as the subordinate of its master.
    ASSERT_EQ(ldap_AbandonRequest(2), 0u);
    const std::string abandon = Command("show ldap request=3");
    EXPECT_NE(abandon.find("Request Level ..... Subordinate\r\n  Request Status .... ABANDONED"
                           "\r\n  Subordinate to Request 2\r\n"),
              std::string::npos)
        << abandon;
}

TEST_F(ldapCmdTest, PurgeLdapRemovesTheNewestRequestOnly)
{
    EXPECT_NE(Command("purge ldap").find("Operation successful"), std::string::npos);
    ASSERT_EQ(Start(LDAP_OPERATION_READ, ReadParams()), 1u);
    ASSERT_EQ(Start(LDAP_OPERATION_READ, ReadParams()), 2u);
    EXPECT_NE(Command("purge ldap").find("Operation successful"), std::string::npos);
    Run();
    EXPECT_EQ(ldap_g.openCount, 1u);
    EXPECT_NE(ldapRequestFind(1), nullptr);
    EXPECT_EQ(ldapRequestFind(2), nullptr);
    EXPECT_TRUE(ClientClosed(1));
    // Its caller learns that it was cancelled, and nothing more.
    ASSERT_EQ(ldapEvents_g.size(), 1u);
    EXPECT_EQ(ldapEvents_g[0].requestId, 2u);
    EXPECT_EQ(ldapEvents_g[0].resultCode, LDAP_RC_CANCELLED);
    EXPECT_STREQ(ldapResultText(LDAP_RC_CANCELLED), "The operation was cancelled by the user");
    Answer(BindOk(2), 1);
    EXPECT_EQ(ldapEvents_g.size(), 1u);
}

}  // namespace
