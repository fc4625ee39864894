// The security-command password of a user logged in through TACACS: the
// held command waits for the server's answer; an acceptance runs it, a
// rejection or a time-out counts as a wrong password and asks again.
#include "cmd.h"
#include "mono.h"
#include "tacacs_fixture.h"
#include "tty.h"
#include "tty_login.h"
#include "user_authint.h"
#include "userint.h"

namespace {

uint32_t runs_f = 0;

int32_t heldCommand(cmdContextT *, void *)
{
    ++runs_f;
    return 1;
}

class tacacsSecPasswordTest : public tacacsTest {
protected:
    // A session logged in as "lena" through TACACS, manager class, holding
    // a security command at its password prompt.
    uint32_t HeldSession()
    {
        const uint32_t tty = Session();
        ttyLoginNameSet(tty, "lena");
        ttySetUserEntry(tty, nullptr);
        ttyLoggedInSet(tty, USER_LOGIN_TACACS);
        ttyPrivilegeSet(tty, 1);
        cmdContextT context{};
        context.handle = static_cast<uint16_t>(tty);
        context.record = &record_;
        context.valueArea = values_.data();
        EXPECT_EQ(userSecurityCommandHold(&context, nullptr, heldCommand), 1);
        Output(tty);
        return tty;
    }
    static uint8_t Echo(uint32_t tty)
    {
        uint8_t echo = 0;
        ttyEchoGet(tty, &echo);
        return echo;
    }

    cmdQueuedCommandT record_{};
    std::vector<uint8_t> values_ = std::vector<uint8_t>(MONO_APP_BUFFER_USER_SIZE);
};

TEST_F(tacacsSecPasswordTest, TheHeldCommandWaitsForTheServersAnswer)
{
    enum class answerT { ACCEPT, REJECT, SILENT };
    struct caseT {
        const char *what;
        answerT answer;
        uint32_t runs;
    };
    const caseT cases[] = {
        {"accepted", answerT::ACCEPT, 1},
        {"rejected", answerT::REJECT, 0},
        {"timed out", answerT::SILENT, 0},
    };
    tacacsServerAppend(TACACS_TEST_A);
    Retries(1, 1);
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        runs_f = 0;
        *userCountersGet() = {};
        const uint32_t tty = HeldSession();
        userSecurityPasswordInput(tty, "lena-pw\r");
        std::vector<tacacsSentT> sent = Sent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].packet.type, TACACS_TYPE_LOGIN);
        EXPECT_EQ(sent[0].name, "lena");
        EXPECT_EQ(sent[0].password, "lena-pw");
        EXPECT_EQ(sent[0].packet.line, tty);
        userSecurityPasswordInput(tty, "typed-meanwhile\r");
        EXPECT_TRUE(Sent().empty()) << "a line typed while the server checks is no password";
        EXPECT_EQ(runs_f, 0u) << "the command waits";

        if (c.answer == answerT::SILENT)
            Ticks(12);
        else
            Deliver(Answer(sent[0], c.answer == answerT::ACCEPT ? TACACS_RESPONSE_ACCEPTED : TACACS_RESPONSE_REJECTED),
                    TACACS_TEST_A);
        EXPECT_EQ(runs_f, c.runs);
        EXPECT_EQ(tacacsRequestCount(), 0u) << "the check ends with its answer";
        uint8_t kind = 0;
        ttyLoggedInGet(tty, &kind);
        EXPECT_EQ(kind, USER_LOGIN_TACACS) << "the session's own login is untouched";
        const std::string shown = Output(tty);
        if (c.runs == 1) {
            uint16_t active = 0;
            ttySecOffActiveGet(tty, &active);
            EXPECT_EQ(active, 1u) << "a manager's window opens";
            EXPECT_EQ(Echo(tty), 1u);
            EXPECT_EQ(userCountersGet()->managerPwdFails, 0u);
            continue;
        }
        EXPECT_EQ(userCountersGet()->managerPwdFails, 1u);
        EXPECT_NE(shown.find("Password: "), std::string::npos) << shown;
        EXPECT_EQ(Echo(tty), 0u) << "the password is asked again without echo";
        EXPECT_EQ(ttyInputModeGet(tty), 0u);
        // The next password is checked again, and runs the command.
        userSecurityPasswordInput(tty, "lena-pw2\r");
        sent = Sent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].password, "lena-pw2");
        Deliver(Answer(sent[0], TACACS_RESPONSE_ACCEPTED), TACACS_TEST_A);
        EXPECT_EQ(runs_f, 1u);
        EXPECT_EQ(tacacsRequestCount(), 0u);
    }
}

}  // namespace
