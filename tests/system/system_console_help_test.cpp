// Help at the console of a new unit, as a user first meets it: HELP without
// a help file, '?' at the end of a half-typed word, and TAB completing it.
#include <string>

#include "system_tty.h"

namespace {

// One unit for the suite, its manager logged in at the console; each test
// ends at the manager's prompt with nothing typed.
class SystemConsoleHelpTest : public SystemSuiteTtyTest<SystemConsoleHelpTest> {};

// A new board has no help file: HELP says so and how to install one for
// the release that runs.
TEST_F(SystemConsoleHelpTest, HelpOnANewBoardTellsHowToInstallAHelpFile)
{
    const std::string stars(39, '*');
    const std::string banner =
        "\r\n" + stars + "\r\n* No Help file is currently installed *\r\n" + stars + "\r\n";
    const std::string help = Run("help");
    EXPECT_NE(help.find(banner), std::string::npos) << Visible(help);
    EXPECT_NE(help.find("  load file=<xxx.hlp> server=<ip address of TFTP server> dest=flash\r\n"),
              std::string::npos)
        << Visible(help);
    EXPECT_NE(help.find("  set install=preferred help=<xxx.hlp>\r\n"), std::string::npos)
        << Visible(help);
}

// '?' lists what the word may become and TAB completes it; either way the
// line comes back after the prompt and typing goes on from its end.
TEST_F(SystemConsoleHelpTest, QuestionMarkAndTabGiveTheLineBackToFinish)
{
    const struct {
        std::string keys;
        std::string answer;  // shown before the line comes back; empty: none
        std::string back;
        std::string rest;
    } cases[] = {
        {"SH?", "\r\n SHow         Display states and settings of all parameters and objects",
         "Manager > SH", "ow tty\r"},
        {"sh\t", "", "Manager > show ", "tty\r"},
    };
    for (const auto &c : cases) {
        const size_t from = Mark();
        ASSERT_TRUE(SystemInputWrite(console_, c.keys));
        ASSERT_TRUE(Shows(c.back, from)) << Visible(c.keys);
        const std::string shown = Since(from);
        if (!c.answer.empty()) {
            EXPECT_NE(shown.find(c.answer), std::string::npos) << Visible(shown);
            EXPECT_LT(shown.find(c.answer), shown.find(c.back)) << Visible(shown);
            EXPECT_EQ(shown.find(" SEt "), std::string::npos) << "only the matches are listed";
        }
        EXPECT_EQ(shown.find("Unknown command"), std::string::npos) << Visible(shown);
        const size_t typed = Mark();
        ASSERT_TRUE(SystemInputWrite(console_, c.rest)) << Visible(c.keys);
        ASSERT_TRUE(Shows("Instance .................. 16", typed)) << Visible(c.keys);
        EXPECT_TRUE(Shows(MANAGER_PROMPT, typed + Since(typed).find("Instance")));
        // The echo of what was typed follows the restored line at once: no
        // second prompt came in between.
        const std::string all = Since(from);
        const size_t end = all.find(c.back) + c.back.size();
        EXPECT_EQ(all.find(c.rest.substr(0, c.rest.size() - 1), end), end) << Visible(all);
    }
}

}  // namespace
