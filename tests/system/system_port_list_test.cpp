// Port lists at the console of a booted unit: the SWITCH, VLAN and trigger
// commands refuse the same lists with the same messages, and a port written
// with a bay is refused without printing the number it was read as.
#include <gtest/gtest.h>

#include <string>

#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"

namespace {

class SystemPortListTest : public SystemBoardTest {};

TEST_F(SystemPortListTest, EveryModuleRefusesPortListsAlike)
{
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
    const std::string created = SystemCheckedCommand(launcher, "create vlan=v99 vid=99");
    ASSERT_NE(created.find("Operation successful"), std::string::npos) << created;

    struct caseT {
        const char *line;
        const char *message;
    };
    const caseT cases[] = {
        {"add vlan=99 port=1.2", "\r\nError (3089061): The specified port(s) were not found.\r\n"},
        {"show switch port=1.2", "\r\nError (3087061): The specified port(s) were not found.\r\n"},
        {"show switch port=20-30", "\r\nError (3087061): The specified ports 20-30 were not found.\r\n"},
        {"add vlan=99 port=20-30", "\r\nError (3089061): The specified ports 20-30 were not found.\r\n"},
        {"show switch port=0", "\r\nError (3087260): Port 0 does not exist; minimum port is 1.\r\n"},
        {"add vlan=99 port=0", "\r\nError (3087260): Port 0 does not exist; minimum port is 1.\r\n"},
        {"create trigger=1 module=switch event=linkup port=0",
         "\r\nError (3087260): Port 0 does not exist; minimum port is 1.\r\n"},
    };
    for (const caseT &c : cases) {
        const std::string shown = SystemCheckedCommand(launcher, c.line);
        EXPECT_NE(shown.find(c.message), std::string::npos) << c.line << ":\n" << shown;
        EXPECT_EQ(shown.find("258"), std::string::npos) << c.line << ":\n" << shown;
    }
    // Nothing was added on the way.
    const std::string vlan = SystemPagedCommand(launcher, "show vlan=99");
    EXPECT_NE(vlan.find("Untagged ports ..... None"), std::string::npos) << vlan;
    PowerOff(launcher);
}

}  // namespace
