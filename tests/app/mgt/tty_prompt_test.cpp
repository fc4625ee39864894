// Prompts as a terminal shows them: the forms of each prompt mode, printed
// and written into the line editor's echo, the server's prompt texts, and
// the redraw of prompt and typed line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cmd_driver.h"
#include "mono.h"
#include "mib_ii.h"
#include "sysmod.h"
#include "tty.h"
#include "tty_input.h"
#include "tty_int.h"
#include "tty_owner.h"
#include "utlpkt.h"
#include "utlprint.h"

namespace {

std::string written_f;

uint32_t ownerWrite(uint32_t, switchPktT *chain)
{
    written_f += TtyChainTake(chain);
    return 1;
}

class ttyPromptTest : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        ttyModuleInit();
        sysGroupTextSet(&sysGroup_g.sysName, "", 0);
        written_f.clear();
        ttySessionParamsT params{};
        params.state = TTY_STATE_COMMAND;
        params.ownerModule = TTY_OWNER_TERMINAL_SERVER;
        params.kind = TTY_KIND_ASYN;
        params.writeFn = ownerWrite;
        tty_ = ttyAttach(&params);
        ttySecureSet(tty_, 0);
        Written();
    }
    void TearDown() override
    {
        ServerPromptSet(nullptr);
        ttyReset();
    }
    static std::string Written()
    {
        TtyServe();
        std::string taken;
        taken.swap(written_f);
        return taken;
    }
    void ServerPromptSet(const char *text) const
    {
        if (ttyServerPrompt_g[tty_] != nullptr)
            monoAppBufferFree(ttyServerPrompt_g[tty_]);
        ttyServerPrompt_g[tty_] = nullptr;
        if (text == nullptr)
            return;
        auto *buffer = static_cast<char *>(monoAppBufferGet());
        std::strcpy(buffer, text);
        ttyServerPrompt_g[tty_] = buffer;
    }
    // The prompt as the line editor writes it into the echo.
    std::string Echoed(uint32_t newline = 0) const
    {
        ttyEchoDiscard();
        ttyPromptEcho(ttySessionFind(tty_), newline);
        std::string echoed(ttyEchoBuffer_g.data(), ttyEchoPosition_g);
        ttyEchoDiscard();
        return echoed;
    }
    uint32_t Columns() const { return ttySessionFind(tty_)->promptLength; }

    uint32_t tty_ = 0;
};

TEST_F(ttyPromptTest, EachModePrintsItsPromptAndRecordsItsColumns)
{
    struct caseT {
        uint32_t mode;
        uint16_t privilege;
        uint16_t securityOfficer;
        const char *name;
        const char *printed;
        const char *echoed;
    };
    const caseT cases[] = {
        {0, 0, 0, "", "\r\n> ", "> "},
        {0, 1, 0, "", "\r\nManager > ", "Manager > "},
        {0, 1, 1, "sw1", "\r\nSecOff sw1> ", "SecOff sw1> "},
        {0, 0, 0, "sw1", "\r\nsw1> ", "sw1> "},
        {2, 0, 0, "", "\r\nmine", "mine"},
        {3, 0, 0, "", "\r\n login: ", " login: "},
        {3, 0, 0, "sw1", "\r\nsw1 login: ", "sw1 login: "},
        {4, 0, 0, "", "Password: ", "Password: "},
        {5, 0, 0, "", "\r\nConfirm: ", "Confirm: "},
        {6, 0, 0, "", "Encap> ", "Encap> "},
        {7, 0, 0, "", "\r\nOld password: ", "Old password: "},
        {8, 0, 0, "", "\r\nNew password: ", "New password: "},
    };
    ttyPromptTextSet(tty_, "mine");
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.printed);
        sysGroupTextSet(&sysGroup_g.sysName, c.name,
                        static_cast<uint32_t>(std::strlen(c.name)));
        ttyPrivilegeSet(tty_, c.privilege);
        ttySecurityOfficerSet(tty_, c.securityOfficer);
        ttyPromptModeSet(tty_, c.mode);
        ttyPromptPrint(tty_);
        EXPECT_EQ(Written(), c.printed);
        const uint32_t columns = static_cast<uint32_t>(std::strlen(c.echoed));
        EXPECT_EQ(Columns(), columns);
        ttySessionFind(tty_)->promptLength = 0;
        EXPECT_EQ(Echoed(), c.echoed);
        EXPECT_EQ(Columns(), columns);
        EXPECT_EQ(Echoed(1), std::string("\r\n") + c.echoed);
    }
}

TEST_F(ttyPromptTest, ServerPromptsShowTheirTextPasswordEachTimeServerModeOnce)
{
    ServerPromptSet("PIN: ");
    ttyPromptModeSet(tty_, 4);
    for (int time = 0; time < 2; ++time) {
        ttyPromptPrint(tty_);
        EXPECT_EQ(Written(), "PIN: ");
    }
    EXPECT_EQ(Echoed(), "Password: ") << "the editor's redraw keeps the fixed text";

    ttyPromptModeSet(tty_, 9);
    EXPECT_EQ(Echoed(1), "\r\nPIN: ");
    ttyPromptPrint(tty_);
    EXPECT_EQ(Written(), "\r\nPIN: ");
    EXPECT_EQ(ttyServerPrompt_g[tty_], nullptr) << "shown once, then freed";
    EXPECT_EQ(Columns(), 5u);
}

TEST_F(ttyPromptTest, ModesWithoutAPromptShowNothingAndWriteNoStaleEcho)
{
    ttyPromptModeSet(tty_, 12);
    ttySessionFind(tty_)->promptLength = 7;
    ttyPromptPrint(tty_);
    EXPECT_EQ(Written(), "");
    EXPECT_EQ(Echoed(), "");
    EXPECT_EQ(Columns(), 7u) << "columns unchanged";

    ttyPromptModeSet(tty_, TTY_PROMPT_NONE);
    ttyPromptPrint(tty_);
    EXPECT_EQ(Written(), "");
    EXPECT_EQ(Echoed(1), "\r\n");
    EXPECT_EQ(ttyPromptColumnGet(ttySessionFind(tty_)), 0u) << "the line starts in column 1";
}

TEST_F(ttyPromptTest, SuppressedPromptAndRedrawShowNothing)
{
    ttyInputStateSet(tty_, "half", TTY_INPUT_LINE_MAX + 1);
    ttySessionFind(tty_)->promptFlags |= TTY_PROMPT_FLAG_SUPPRESSED;
    ttyPromptPrint(tty_);
    ttyLineRedisplay(tty_);
    EXPECT_EQ(Written(), "");
    EXPECT_EQ(Echoed(1), "");
    ttySessionFind(tty_)->promptFlags = 0;
    ttyLineRedisplay(tty_);
    EXPECT_EQ(Written(), "\r\n> half");
}

TEST_F(ttyPromptTest, RedrawPutsTheCursorBackWhereItWas)
{
    struct caseT {
        uint32_t length;
        uint32_t back;
        const char *cursor;
    };
    // "> " takes 2 columns: 78 characters fill the prompt row.
    const caseT cases[] = {
        {10, 0, ""},
        {10, 4, "\r\x1b[8C"},
        {10, 10, "\r\x1b[2C"},
        {90, 5, "\r\r\x1b[7C"},
        {90, 40, "\r\r\x1b[A\r\x1b[52C"},
        {90, 12, "\r"},
    };
    const std::string text(100, 't');
    for (const caseT &c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " back " << c.back);
        ttyPromptPrint(tty_);
        Written();
        ttyInputStateSet(tty_, text.substr(0, c.length).c_str(), 2 + 1 + c.length - c.back);
        ttyLineRedisplay(tty_);
        std::string shown = text.substr(0, c.length);
        if (c.length > 78)
            shown.insert(78, "\r\n");
        EXPECT_EQ(Written(), "\r\n> " + shown + c.cursor);
    }
}

}  // namespace
