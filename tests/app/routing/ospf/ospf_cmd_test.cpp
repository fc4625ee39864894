// The OSPF commands through the real parser: messages of the module and
// common checks, the parameter store's templates, debugging and logging.
#include <gtest/gtest.h>

#include <string>

#include "ip.h"
#include "ipg_fixture.h"
#include "ospfcmd.h"
#include "ospfmain.h"

namespace {

constexpr uint16_t CONSOLE = 16;

class ospfCmdTest : public ipgTest {
protected:
    void SetUp() override
    {
        ipgTest::SetUp();
        ospfInit();
    }
    static std::string Run(const std::string &line)
    {
        cmdDriverLineT how;
        how.handle = CONSOLE;
        return cmdDriverRun(line, how).text(CONSOLE);
    }
};

TEST_F(ospfCmdTest, ModuleCommandsAnswerWithTheirMessages)
{
    EXPECT_NE(Run("ENABLE OSPF").find("Operation successful"), std::string::npos);
    EXPECT_NE(Run("ENABLE OSPF").find("OSPF - already enabled"), std::string::npos);
    EXPECT_NE(Run("DISABLE OSPF").find("Operation successful"), std::string::npos);
    EXPECT_NE(Run("DISABLE OSPF").find("OSPF - already disabled"), std::string::npos);
    EXPECT_NE(Run("RESET OSPF").find("OSPF - is disabled - it cannot be reset"), std::string::npos);
    ipEnabledSet(0);
    EXPECT_NE(Run("ENABLE OSPF").find("OSPF - IP must be enabled to do this"), std::string::npos);
}

}  // namespace
