// Who gets a page of the web GUI, from two hosts of different addresses on
// eth0's LAN: the single-user lock of a page of access Single, held by
// the first client until its MAIN_CLOSE, and the privilege check of the
// page against the account's class, with the system's security mode off
// and on.
#include <gtest/gtest.h>

#include <string>

#include "gui_peers.h"

namespace {

class GuiAccessPeersTest : public GuiPeersTest<GuiAccessPeersTest> {
public:
    static guiPeersSetupT Layout()
    {
        guiPeersSetupT setup;
        setup.lan = true;
        setup.environment = {std::string("QUILLON_TEST_SECURITY_OFFICER=") + GUI_PEERS_OFFICER};
        return setup;
    }
};

constexpr uint32_t HOST_A = 0;
constexpr uint32_t HOST_B = 1;

// Host A takes the lock with the page of access Single; host B gets the
// lock page until A's MAIN_CLOSE lets it go, then B gets the page.
TEST_F(GuiAccessPeersTest, ASinglePageIsLockedToItsFirstClientUntilItLogsOut)
{
    ASSERT_TRUE(LogIn(HOST_A));
    ASSERT_TRUE(LogIn(HOST_B));
    const guiPeersRunT first = Get(GUI_PEERS_VLANS, GUI_PEERS_MANAGER, HOST_A);
    ASSERT_EQ(first.code(), 200) << first.head << first.trace;
    EXPECT_FALSE(HttpPeersHas(first.body, "Page Access Error")) << first.body;

    const std::string locked = std::string("<p>The ") + GUI_PEERS_MODEL_NAME + " GUI has been locked by another user.\r\n";
    const guiPeersRunT refused = Get(GUI_PEERS_VLANS, GUI_PEERS_MANAGER, HOST_B);
    EXPECT_EQ(refused.code(), 200) << refused.head;
    EXPECT_TRUE(HttpPeersHas(refused.body, "<h3>Page Access Error</h3>\r\n")) << refused.body;
    EXPECT_TRUE(HttpPeersHas(refused.body, locked)) << refused.body;
    // The holder keeps the page meanwhile, and a page of access Multi is
    // open to both.
    EXPECT_FALSE(HttpPeersHas(Get(GUI_PEERS_VLANS, GUI_PEERS_MANAGER, HOST_A).body, "Page Access Error"));
    EXPECT_FALSE(HttpPeersHas(Get(GUI_PEERS_HOME, GUI_PEERS_MANAGER, HOST_B).body, "Page Access Error"));

    ASSERT_EQ(Get("MAIN_CLOSE", GUI_PEERS_MANAGER, HOST_A).code(), 200);
    const guiPeersRunT after = Get(GUI_PEERS_VLANS, GUI_PEERS_MANAGER, HOST_B);
    EXPECT_EQ(after.code(), 200) << after.head;
    EXPECT_FALSE(HttpPeersHas(after.body, "Page Access Error")) << after.body;
    EXPECT_EQ(after.body, first.body);
    // B lets it go again for the tests after this one.
    EXPECT_EQ(Get("MAIN_CLOSE", GUI_PEERS_MANAGER, HOST_B).code(), 200);
}

// A page of privilege User answers every authorised account; a page of
// privilege Manager answers a User-class account with 403 and an empty
// body and the manager with 200, and with security mode enabled the
// manager with 403 and the Security Officer with 200. Security mode stays
// on after this test: it is the file's last.
TEST_F(GuiAccessPeersTest, APageAnswersTheAccountsItsPrivilegeAllows)
{
    const std::string added = Command("add user=clerk password=clerk-pass1 privilege=user");
    ASSERT_FALSE(HttpPeersHas(added, "Error")) << added;
    ASSERT_TRUE(LogIn(HOST_A));
    struct caseT {
        bool securityMode;
        const char *page;
        const char *account;
        int status;
    };
    const caseT cases[] = {
        {false, GUI_PEERS_HOME, GUI_PEERS_MANAGER, 200}, {false, GUI_PEERS_HOME, GUI_PEERS_CLERK, 200},
        {false, GUI_PEERS_LOG, GUI_PEERS_CLERK, 403},    {false, GUI_PEERS_LOG, GUI_PEERS_MANAGER, 200},
        {true, GUI_PEERS_HOME, GUI_PEERS_MANAGER, 200},  {true, GUI_PEERS_HOME, GUI_PEERS_CLERK, 200},
        {true, GUI_PEERS_HOME, GUI_PEERS_OFFICER, 200},  {true, GUI_PEERS_LOG, GUI_PEERS_MANAGER, 403},
        {true, GUI_PEERS_LOG, GUI_PEERS_CLERK, 403},     {true, GUI_PEERS_LOG, GUI_PEERS_OFFICER, 200},
    };
    bool securityMode = false;
    for (const caseT &c : cases) {
        if (c.securityMode && !securityMode) {
            const std::string enabled = Command("enable system security_mode");
            ASSERT_FALSE(HttpPeersHas(enabled, "Error")) << enabled;
            securityMode = true;
        }
        const guiPeersRunT got = Get(c.page, c.account, HOST_A);
        const std::string what = std::string(c.page) + " as " + c.account + (c.securityMode ? " in security mode" : "");
        EXPECT_EQ(got.code(), c.status) << what << "\n" << got.head << got.trace;
        if (c.status == 403)
            EXPECT_EQ(got.body, "") << what;
        else
            EXPECT_TRUE(HttpPeersHas(got.body, "</html>")) << what << "\n" << got.body;
    }
}

}  // namespace
