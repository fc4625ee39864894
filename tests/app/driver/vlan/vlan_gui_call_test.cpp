// The VLAN rows of the GUI's CALL/CHECK table over a switch with VLANs:
// each row reads its argument's fields, refuses a field that does not read
// with its own text, and otherwise answers what the VLAN module's check
// decides.
#include <gtest/gtest.h>

#include <string>

#include "guicall.h"
#include "guidebug.h"
#include "guimain.h"
#include "guitext.h"
#include "vlan_cmd_fixture.h"

namespace {

class VlanGuiCall : public vlanCmdFixture {
protected:
    void SetUp() override
    {
        vlanCmdFixture::SetUp();
        guiTokenInit();
        guiCallTableInit();
        Ok("create vlan=sales vid=10");
        Ok("add vlan=10 port=1-2");
        Ok("add vlan=10 port=3 frame=tagged");
        Ok("create vlan=v20 vid=20");
        Ok("add vlan=20 protocol=ip");
        Ok("add vlan=20 protocol=0x8137");
        Ok("add vlan=20 subnet=198.18.30.0");
        Ok("add vlan=20 port=4 protocol=1");
    }
    static std::string Call(uint32_t row, const char *argument)
    {
        EXPECT_EQ(guiCallRun(row, argument), 1u);
        return guiMain_g.callResultText;
    }
};

TEST_F(VlanGuiCall, RowsAnswerTheVlanChecksOrTheirFieldFailure)
{
    const struct {
        uint32_t row;
        const char *argument;
        const char *answer;
    } cases[] = {
        {6, "10|4|1", "1"},
        {6, "10|2|0", "0"},   // already a member
        {6, "99|4|0", "0"},   // no such VLAN
        {7, "10|1-2|1", "1"}, // untagged members may become tagged
        {7, "10|3|1", "0"},   // already tagged
        {8, "10|1-2", "1"},
        {8, "99|1-4", "0"},
        {8, "x|1-4", "Failed StringToDecimal, vlanId = [x]\r\n"},
        {7, "10||", "Failed StringToDecimal, type = []\r\n"},
        {6, "10|4|tagged", "Failed StringToDecimal, type = [tagged]\r\n"},
        {2, "20,0,2", "1"},           // protocol rule 0 carries no port
        {2, "20,1,2", "0"},           // rule 1 carries port 4
        {2, "20,198.18.30.0,1", "1"}, // the subnet rule, read as an address
        {2, "20,198.18.31.0,1", "0"},
        {2, "20,ip,2", "0"},          // letters: all bits set, no such rule
        {2, "20,1.2.x,1", "Failed StringToIPAddress, string = [1.2.x]\r\n"},
        {2, "v,0,2", "Failed StringToDecimal, vlanID = [v]\r\n"},
        {2, "20,0,", "Failed StringToDecimal, type = []\r\n"},
        {5, "x|1|2", "Failed StringToDecimal, vlanId = [x]\r\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Call(c.row, c.argument), c.answer) << c.row << " " << c.argument;
}

TEST_F(VlanGuiCall, GetPortsFillsThePortListTextsAndTracesItsFields)
{
    guiDebugOptionsAdd(GUI_DEBUG_STATEMENT, 20);
    EXPECT_EQ(Call(5, "10|1|2-3"), "1");
    guiDebugOptionsRemove(GUI_DEBUG_ALL);
    const std::string traced = cmdDriverCollect().text(20);
    EXPECT_NE(traced.find("\r\nDoing 'VLAN GET PORTS' vlanId = 10, untagged ports = 1, tagged ports = 2-3 "),
              std::string::npos)
        << traced;
    // Port 2 moves from untagged to tagged; nothing is added or deleted.
    EXPECT_STREQ(guiPortListText_g[2], "2");
    for (uint32_t k : {0u, 1u, 3u})
        EXPECT_STREQ(guiPortListText_g[k], "None") << k;
}

}  // namespace
