// The ETH commands at the console over the TSEC model: their messages and
// refusals, the reset and speed changes they bring about in the controller,
// and the configuration lines they leave.
#include <string>

#include "eth85xxT.h"
#include "eth_unit.h"
#include "ethcmd.h"
#include "ethint.h"

namespace {

constexpr uint16_t CONSOLE = 16;

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

class EthCmdTest : public ethUnitTest {
protected:
    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(CONSOLE); }
    static std::string Config()
    {
        cmdDriverDiscard();
        ethConfigWrite(CONSOLE, 1);
        return cmdDriverCollect().text(CONSOLE);
    }
    static bool Logged(const std::vector<std::string> &log, const std::string &part)
    {
        for (const std::string &line : log)
            if (has(line, part))
                return true;
        return false;
    }
};

TEST_F(EthCmdTest, MessagesAndRefusals)
{
    Boot();
    struct caseT {
        const char *line;
        const char *message;
    };
    const caseT cases[] = {
        {"reset eth", "Ethernet instance must be specified"},
        {"reset eth=5", "Ethernet instance 5 does not exist"},
        {"set eth=0 linkup=60", "Link Up timeout unavailable on this product"},
        {"set eth=0 maxbandwidth=100", "MAXBANDWIDTH unavailable on this product"},
        {"create eth=1 over=atm0", "Ethernet instance 1 could not be created over atm0"},
        {"destroy eth=0", "Ethernet instance 0 can not be destroyed"},
        {"set eth=0 linkup=40 linkup=50", "Parameter LINKUP was incorrectly entered twice on the command line"},
    };
    for (const caseT &c : cases)
        EXPECT_TRUE(has(Run(c.line), c.message)) << c.line << "\n" << Run(c.line);
    // DESTROY ETH has no OVER: the parser refuses it before the command runs.
    const std::string destroyOver = Run("destroy eth=0 over=x");
    EXPECT_FALSE(has(destroyOver, "Internal error")) << destroyOver;
    EXPECT_FALSE(has(destroyOver, "can not be destroyed")) << destroyOver;
    EXPECT_TRUE(has(destroyOver, "Error")) << destroyOver;
    // Defaults leave the module heading alone.
    const std::string config = Config();
    EXPECT_TRUE(has(config, "# ETH configuration")) << config;
    EXPECT_FALSE(has(config, "set eth")) << config;
}

TEST_F(EthCmdTest, ResetStopsTheControllerAndTheServiceBringsItBack)
{
    Boot();
    LinkUp();
    ethInstanceT *eth = Eth();
    EthModelLogTake();
    EXPECT_TRUE(has(Run("reset eth=0"), "Ethernet instance has been RESET"));
    ASSERT_TRUE(ServeUntil([eth] { return eth->diag[ETH_DIAG_RESETS] == 1 && eth->resetPending == 0; }));
    const std::vector<std::string> log = EthModelLogTake();
    EXPECT_TRUE(Logged(log, "graceful")) << "the model saw a graceful stop";
    EXPECT_TRUE(Logged(log, "soft reset"));
    EXPECT_TRUE(Logged(log, "TBASE"));
    // Counting goes on: a frame still arrives.
    Attach(0x88B5);
    const frameT frame = Frame(OWN_MAC, 0x88B5, 60);
    EthModelWireReceive(controller_, frame.data(), static_cast<uint32_t>(frame.size()));
    EXPECT_TRUE(ServeUntil([] { return received_.size() == 1; }));
}

TEST_F(EthCmdTest, ResetCountersTakesOnlyTheChosenBaselines)
{
    Boot();
    ethInstanceT *eth = Eth();
    eth->dot3[ETH_DOT3_LATE_COLL] = 4;
    eth->diag[ETH_DIAG_RESETS] = 2;
    EXPECT_TRUE(has(Run("reset eth=0 counters=dot3stat"), "Operation successful"));
    EXPECT_EQ(eth->dot3Base[ETH_DOT3_LATE_COLL], 4u);
    EXPECT_EQ(eth->diagBase[ETH_DIAG_RESETS], 0u);
    EXPECT_TRUE(has(Run("reset eth counters"), "Operation successful"));
    EXPECT_EQ(eth->diagBase[ETH_DIAG_RESETS], 2u);
}

TEST_F(EthCmdTest, SpeedSettingReprogramsTheMacAndPhyAndIsWrittenBack)
{
    Boot();
    LinkUp();
    ethInstanceT *eth = Eth();
    struct caseT {
        const char *line;
        uint32_t maccfg2, ecntrl;
        const char *phyControl;
        const char *configLine;
    };
    const caseT cases[] = {
        {"set eth=0 speed=100mfull", 0x7105, 0x1008, "register 0 = 0xA100", "set eth=0 speed=100mfull"},
        {"set eth=0 speed=1000mfull", 0x7205, 0x1000, "register 0 = 0x8140", "set eth=0 speed=1000mfull"},
        {"set eth=0 speed=autonegotiate", 0x7205, 0x1000, "register 0 = 0x9140", nullptr},
    };
    for (const caseT &c : cases) {
        const uint32_t resets = eth->diag[ETH_DIAG_RESETS];
        EthModelLogTake();
        EXPECT_TRUE(has(Run(c.line), "Operation successful")) << c.line;
        ASSERT_TRUE(ServeUntil([eth, resets] { return eth->diag[ETH_DIAG_RESETS] == resets + 1; })) << c.line;
        const std::vector<std::string> log = EthModelLogTake();
        char maccfg2[32];
        std::snprintf(maccfg2, sizeof maccfg2, "MACCFG2 0x%08X", c.maccfg2);
        char ecntrl[32];
        std::snprintf(ecntrl, sizeof ecntrl, "ECNTRL 0x%08X", c.ecntrl);
        EXPECT_TRUE(Logged(log, maccfg2)) << c.line;
        EXPECT_TRUE(Logged(log, ecntrl)) << c.line;
        EXPECT_TRUE(Logged(log, c.phyControl)) << c.line;
        const std::string config = Config();
        if (c.configLine != nullptr)
            EXPECT_TRUE(has(config, c.configLine)) << config;
        else
            EXPECT_FALSE(has(config, "set eth")) << config;
    }
}

TEST_F(EthCmdTest, GigabitIsRefusedWhereTheBoardCannotDoIt)
{
    Boot(0xF0);
    ethInstanceT *eth = Eth();
    const uint32_t resets = eth->diag[ETH_DIAG_RESETS];
    EXPECT_TRUE(has(Run("set eth=0 speed=1000mfull"), "That link speed is not available"));
    ServeFor(std::chrono::milliseconds(20));
    EXPECT_EQ(eth->diag[ETH_DIAG_RESETS], resets);
    EXPECT_EQ(eth->speedMode, ETH_SPEED_AUTO);
}

}  // namespace
