// Applying the Asyn module's port records: the start-up's sessions and
// attachments, the session's privilege left to the login (a manager's change
// does not make the port a manager port), the manager flag with its login as
// "manager" on a new session, and the purge that keeps the owner.
#include <gtest/gtest.h>

#include <string>

#include "cmd_driver.h"
#include "portcmd_int.h"
#include "portcmd_test_unit.h"
#include "shim_asyn_int.h"
#include "tty.h"
#include "tty_int.h"
#include "uart_stand_in.h"
#include "user.h"

namespace {

constexpr uint32_t CONSOLE = TTY_FIRST;
constexpr uint32_t PORT = 1;
constexpr uint8_t LOGIN_LOCAL = 1;

uint16_t Privilege(uint32_t tty)
{
    uint16_t privilege = 0xFF;
    ttyPrivilegeGet(tty, &privilege);
    return privilege;
}

uint8_t LoginMethod(uint32_t tty)
{
    uint8_t method = 0xFF;
    ttyLoggedInGet(tty, &method);
    return method;
}

class asynApplyTest : public asynStandInTest {
protected:
    void SetUp() override
    {
        asynStandInTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(asynPortModuleInitialise(), ASYN_OK);
        portTty_ = ttyFindByAsynPort(PORT);
        ASSERT_NE(portTty_, 0u);
        cmdDriverCollect();
        UartStandInRequests();
    }

    // A user logged in on a session, as the login does it.
    static void LogIn(uint32_t tty, const char *name, uint16_t privilege)
    {
        ttySecureSet(tty, 1);
        ttyLoginNameSet(tty, name);
        ttyLoggedInSet(tty, LOGIN_LOCAL);
        ttyPrivilegeSet(tty, privilege);
        ttyInputHandlerSet(tty, nullptr, TTY_INPUT_MODE_COMMAND);
    }
    static asynPortRecordT &Record() { return *asynPortRecordGet(PORT); }

    uint32_t portTty_ = 0;
};

TEST_F(asynApplyTest, StartUpGivesEveryPortItsDefaultsAndATerminalServerSession)
{
    EXPECT_EQ(asynManagerPortGet(), ASYN_MANAGER_NONE);
    EXPECT_EQ(asynPortRecordGet(asynPortCountGet()), nullptr);
    for (uint32_t port = 0; port < 2; ++port) {
        const asynPortRecordT &record = *asynPortRecordGet(port);
        EXPECT_EQ(record.speed, 12u);
        EXPECT_EQ(record.flow, ASYN_FLOW_CHARACTER);
        EXPECT_EQ(record.owner, ASYN_OWNER_TERMINAL_SERVER);
        EXPECT_EQ(record.idleTimeout, ASYN_IDLE_TIMEOUT_OFF);
        const uint32_t tty = ttyFindByAsynPort(port);
        ASSERT_EQ(tty, port == 0 ? CONSOLE : portTty_) << "the console is TTY 16";
        const ttySessionT *session = ttySessionFind(tty);
        EXPECT_EQ(session->ownerModule, ASYN_OWNER_TERMINAL_SERVER);
        EXPECT_EQ(session->kind, TTY_KIND_ASYN);
        EXPECT_EQ(session->state, TTY_STATE_COMMAND);
        EXPECT_EQ(ttySecureGet(tty), 1u);
        EXPECT_EQ(ttyInputModeGet(tty), TTY_INPUT_MODE_LOGIN) << "at the login prompt";
        EXPECT_EQ(Privilege(tty), 0u);
        char *description = nullptr;
        ttyNamesGet(tty, &description);
        EXPECT_EQ(std::string(description), "Asyn " + std::to_string(port));
        const asynAttachmentT &attachment = asynPortGet(port)->attachment;
        EXPECT_EQ(attachment.owner, ASYN_OWNER_TERMINAL_SERVER);
        EXPECT_EQ(attachment.context, tty);
        EXPECT_EQ(attachment.mode, 1u);
        EXPECT_EQ(attachment.event1 + attachment.event2 + attachment.event4, 3);
        EXPECT_EQ(attachment.receive, ttyReceive);
        EXPECT_EQ(attachment.event, ttyAsynLineEvent);
    }
}

TEST_F(asynApplyTest, ApplyingNeverChangesTheSessionsPrivilege)
{
    // A manager logged in on the port keeps manager privilege when the
    // port's settings change; the record's manager flag is not his.
    LogIn(portTty_, "manager", 1);
    asynPortSpeedSet(PORT, 14);
    asynPortParitySet(PORT, 3);
    EXPECT_EQ(Record().speed, 14u);
    EXPECT_EQ(Privilege(portTty_), 1u);
    EXPECT_EQ(Record().manager, 0u);

    // The next user of the port is an ordinary one, and stays one whatever
    // is applied, even a record that carries the manager flag: only
    // asynPortManagerFlagSet gives a session manager privilege.
    LogIn(portTty_, "guest", 0);
    asynPortDataBitsSet(PORT, 2);
    EXPECT_EQ(Privilege(portTty_), 0u);
    Record().manager = 1;
    asynPortStopBitsSet(PORT, 2);
    EXPECT_EQ(Privilege(portTty_), 0u);
    EXPECT_EQ(LoginMethod(portTty_), LOGIN_LOCAL) << "still logged in as before";
}

TEST_F(asynApplyTest, TheManagerFlagGivesPrivilegeAtOnceAndLogsANewSessionInAsManager)
{
    LogIn(CONSOLE, "manager", 1);
    // SET MANAGER ASYN clears every port's flag first: ports whose flag does
    // not change keep their users and their SECURE setting.
    asynPortRecordGet(0)->secure = 0;
    asynPortManagerFlagSet(0, 0);
    EXPECT_EQ(LoginMethod(CONSOLE), LOGIN_LOCAL);
    EXPECT_EQ(Privilege(CONSOLE), 1u);
    EXPECT_EQ(asynPortRecordGet(0)->secure, 0u);

    asynPortManagerFlagSet(PORT, 1);
    EXPECT_EQ(Record().manager, 1u);
    EXPECT_EQ(Record().secure, 0u);
    EXPECT_EQ(Privilege(portTty_), 1u);
    EXPECT_EQ(ttySecureGet(portTty_), 0u);
    EXPECT_EQ(ttyInputModeGet(portTty_), TTY_INPUT_MODE_COMMAND) << "no login asked for";

    // A new session on the manager port is logged in as "manager".
    ttySessionDestroy(portTty_);
    asynPortApply(&Record(), PORT, true, false, false);
    const uint32_t tty = ttyFindByAsynPort(PORT);
    ASSERT_NE(tty, 0u);
    EXPECT_STREQ(ttyLoginNameGet(tty), "manager");
    EXPECT_EQ(LoginMethod(tty), LOGIN_LOCAL);
    EXPECT_EQ(Privilege(tty), 1u);
    uint16_t officer = 0xFF;
    ttySecurityOfficerGet(tty, &officer);
    EXPECT_EQ(officer, 0u);
    EXPECT_EQ(ttySecureGet(tty), 0u);
    EXPECT_EQ(ttyInputModeGet(tty), TTY_INPUT_MODE_COMMAND);

    // No longer the manager port: the session asks for a login again.
    asynPortManagerFlagSet(PORT, 0);
    EXPECT_EQ(Privilege(tty), 0u);
    EXPECT_EQ(ttySecureGet(tty), 1u);
    EXPECT_EQ(ttyInputModeGet(tty), TTY_INPUT_MODE_LOGIN);
    EXPECT_EQ(LoginMethod(tty), 0u);
}

TEST_F(asynApplyTest, PurgeGivesTheDefaultsBackButKeepsTheOwner)
{
    Record().owner = ASYN_OWNER_PERM;
    asynPortSpeedSet(PORT, 14);
    asynPortSpeedSet(0, 14);
    EXPECT_EQ(asynPortPurge(CONSOLE, asynPortCountGet(), 0), 0u) << "a bad port";
    EXPECT_EQ(Record().speed, 14u);
    EXPECT_EQ(asynPortPurge(CONSOLE, PORT, 0), 1u);
    EXPECT_EQ(Record().speed, 12u);
    EXPECT_EQ(Record().owner, ASYN_OWNER_PERM);
    EXPECT_EQ(asynPortRecordGet(0)->speed, 14u) << "one port only";
    EXPECT_EQ(asynPortPurge(CONSOLE, ASYN_PORT_ALL, 0), 1u);
    EXPECT_EQ(asynPortRecordGet(0)->speed, 12u);

    asynPortReset(asynPortCountGet());  // ignored
    asynPortReset(PORT);
    EXPECT_EQ(Record().owner, ASYN_OWNER_TERMINAL_SERVER);
}

}  // namespace
