// A full VLAN table from the boot configuration: a unit whose boot script
// creates every VID from 2 to 4094 boots with every VLAN in place, SHOW
// VLAN lists them all (read over telnet through the libslirp forward: the
// console's line would take minutes for its 3 MB), and a further CREATE
// VLAN is refused with its message while the unit keeps answering. One
// unit.
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

#include "system_console.h"
#include "system_files.h"
#include "system_forward.h"
#include "system_launch.h"
#include "system_session.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t FIRST_VID = 2;
constexpr uint32_t LAST_VID = 4094;
constexpr auto FULL_BOOT_LIMIT = 60s;
constexpr auto DISPLAY_SILENCE_LIMIT = 12s;

std::string bootConfig()
{
    std::string text = "set asyn=0 page=off\r\nenable ip\r\n"
                       "add ip interface=eth0 ipaddress=198.18.254.15 mask=255.255.255.0\r\n";
    for (uint32_t vid = FIRST_VID; vid <= LAST_VID; ++vid)
        text += "create vlan=v" + std::to_string(vid) + " vid=" + std::to_string(vid) + "\r\n";
    return text;
}

class SystemVlanTableTest : public SystemBoardTest {
protected:
    void SetUp() override
    {
        SystemBoardTest::SetUp();
        factoryConfig_ = true;
        std::ofstream(board_ + "/board.json") << SYSTEM_FORWARDS_DESCRIPTION;
        systemProcessT *first = Boot();
        ASSERT_TRUE(SystemOutputWait(first, " Switch startup complete", BOOT_LIMIT)) << SystemOutputGet(first);
        ASSERT_TRUE(SystemFilesPut(unitId_, {{"flash:/boot.cfg", bootConfig()}}));
        PowerOff(first);
        launcher_ = Boot();
        ASSERT_TRUE(SystemOutputWait(launcher_, " Switch startup complete", FULL_BOOT_LIMIT))
            << SystemOutputGet(launcher_).substr(0, 4000);
        ASSERT_TRUE(ConsoleLogin(launcher_, BOOT_LIMIT));
    }

    systemProcessT *launcher_ = nullptr;
};

TEST_F(SystemVlanTableTest, FullTableBootsIsShownAndRefusesOneMore)
{
    const std::string boot = SystemOutputGet(launcher_);
    EXPECT_EQ(boot.find("could not be created"), std::string::npos) << boot.substr(0, 4000);
    EXPECT_EQ(SystemOutputCount(launcher_, "ERR : "), 0u) << boot.substr(0, 4000);

    // SHOW VLAN lists every VLAN of the table, in VID order, the default
    // VLAN first.
    const uint32_t port = SystemForwardPort(SystemOutputGet(launcher_), 23);
    ASSERT_NE(port, 0u) << SystemOutputGet(launcher_).substr(0, 4000);
    const std::string all = SystemForwardDialogue(port,
                                                  {{" login: ", "manager\r"},
                                                   {"Password: ", std::string(SYSTEM_MANAGER_PASSWORD) + "\r"},
                                                   {SYSTEM_MANAGER_PROMPT, "show vlan\r"},
                                                   {"--More--", "c"},
                                                   {SYSTEM_MANAGER_PROMPT, ""}},
                                                  DISPLAY_SILENCE_LIMIT);
    size_t at = all.find(" Identifier ......... 1\r\n");
    EXPECT_NE(at, std::string::npos) << all.substr(0, 2000);
    uint32_t listed = at == std::string::npos ? 0 : 1;
    for (uint32_t vid = FIRST_VID; vid <= LAST_VID && at != std::string::npos; ++vid) {
        at = all.find(" Name ............... v" + std::to_string(vid) + "\r\n", at);
        listed += at != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(listed, LAST_VID) << all.substr(all.size() > 2000 ? all.size() - 2000 : 0);

    // Every VID is taken: a further VLAN is refused by its VID (or, past
    // the range, by the VID's maximum), and the unit still answers.
    std::string refused = SystemCheckedCommand(launcher_, "create vlan=extra vid=4094");
    EXPECT_NE(refused.find("A VLAN already exists with either the name or VID"), std::string::npos) << refused;
    refused = SystemCheckedCommand(launcher_, "create vlan=extra vid=4095");
    EXPECT_NE(refused.find("Parameter VID, value too high; maximum is 4094"), std::string::npos) << refused;
    const std::string one = SystemCheckedCommand(launcher_, "show vlan=4094");
    EXPECT_NE(one.find(" Name ............... v4094"), std::string::npos) << one;
    const std::string buffers = SystemCheckedCommand(launcher_, "show buffer");
    EXPECT_NE(buffers.find("Free buffers"), std::string::npos) << buffers;
}

}  // namespace
