// The ring protection commands walked from the verb table on the
// in-process switch: the times HELLOTIME and FAILOVERTIME take (tenths up
// to a second, whole seconds above, half up), SET PORT TYPE exchanging the
// two ring ports, and a PURGE that stops where the switch layer refuses to
// disable a domain without losing it.
#include "cmd.h"
#include "utlcmd.h"
#include "zolt_unit.h"

namespace {

constexpr uint16_t OUT = 16;

class ZoltCmd : public zoltUnitTest {
protected:
    // Runs a command line as the console does; what it printed.
    static std::string Line(std::string line)
    {
        line += "\r";
        cmdContextT context{};
        context.line = line.data();
        context.lineLimit = line.data() + line.size();
        context.handle = OUT;
        context.privilege = 2;
        context.mode = CMD_MODE_EXECUTE;
        utlCmdItemT item{};
        cmdServiceSelectTable(&context, utlCmdVerbTable_g, &item);
        return Console();
    }
    static bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }
};

TEST_F(ZoltCmd, TimesAreTenthsUpToASecondAndWholeSecondsAbove)
{
    const struct {
        const char *times;
        const char *message;  // nullptr: accepted without a rounding note
        uint32_t helloMs;
        uint32_t failoverMs;
    } cases[] = {
        {"hellotime=100ms failovertime=200ms", nullptr, 100, 200},
        {"hellotime=1 failovertime=2", nullptr, 1000, 2000},
        {"hellotime=1500ms failovertime=5", "Info (1136124): Parameter HELLOTIME, value has been rounded to 2s.", 2000,
         5000},
        {"hellotime=2.5 failovertime=6", "Info (1136124): Parameter HELLOTIME, value has been rounded to 3s.", 3000,
         6000},
        {"hellotime=1.4 failovertime=3", "Info (1136124): Parameter HELLOTIME, value has been rounded to 1s.", 1000,
         3000},
        {"failovertime=4499ms", "Info (1136124): Parameter FAILOVERTIME, value has been rounded to 4s.", 1000, 4000},
        {"hellotime=150ms", "Error (3136122): Parameter HELLOTIME, value must be a multiple of ", 0, 0},
        {"hellotime=950ms failovertime=2", "Error (3136122)", 0, 0},
        {"hellotime=50ms", "Error (3136120)", 0, 0},
        {"failovertime=100ms", "Error (3136120)", 0, 0},
        {"hellotime=32768", "Error (3136121)", 0, 0},
        // The rounded time is the one checked against the other.
        {"hellotime=1500ms failovertime=3400ms",
         "Error (3136123): Parameter HELLOTIME value must be less than or equal to half the value of the FAILOVERTIME.",
         0, 0},
    };
    for (const auto &c : cases) {
        const std::string shown = Line(std::string("create zolt=r1 mode=master controlvlan=ctl primaryport=1 ") + c.times);
        const zoltDomainT *domain = zoltDomainFind("r1");
        if (c.helloMs == 0) {
            EXPECT_EQ(domain, nullptr) << c.times;
            EXPECT_TRUE(Has(shown, c.message)) << c.times << shown;
            continue;
        }
        ASSERT_NE(domain, nullptr) << c.times << shown;
        EXPECT_EQ(domain->helloMs, c.helloMs) << c.times;
        EXPECT_EQ(domain->failoverMs, c.failoverMs) << c.times;
        EXPECT_EQ(Has(shown, "(1136124)"), c.message != nullptr) << c.times << shown;
        if (c.message != nullptr)
            EXPECT_TRUE(Has(shown, c.message)) << c.times << shown;
        EXPECT_TRUE(Has(Line("destroy zolt=r1"), "Operation successful")) << c.times;
    }
}

TEST_F(ZoltCmd, SetPortTypeExchangesTheRingPortsOfADisabledMaster)
{
    ASSERT_TRUE(Has(Line("create zolt=r1 mode=master controlvlan=ctl primaryport=1"), "Operation successful"));
    zoltDomainT *domain = zoltDomainFind("r1");
    ASSERT_NE(domain, nullptr);
    EXPECT_TRUE(Has(Line("set zolt=r1 port=1 type=primary"), "Operation successful"));
    EXPECT_EQ(domain->ringPort[0], Port(1));
    EXPECT_TRUE(Has(Line("set zolt=r1 port=2 type=primary"), "Operation successful"));
    EXPECT_EQ(domain->ringPort[0], Port(2));
    EXPECT_EQ(domain->ringPort[1], Port(1));
    EXPECT_TRUE(Has(Line("set zolt=r1 port=2 type=secondary"), "Operation successful"));
    EXPECT_EQ(domain->ringPort[0], Port(1));
    EXPECT_EQ(domain->ringPort[1], Port(2));
    // The new primary port is the one the health frames leave by.
    EXPECT_TRUE(Has(Line("set zolt=r1 port=2 type=primary"), "Operation successful"));
    Sent();
    EXPECT_TRUE(Has(Line("enable zolt=r1"), "Operation successful"));
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].display, 2u);
    EXPECT_EQ(sent[0].frame[ZOLT_OFF_TYPE], ZOLT_MSG_HEALTH);
}

TEST_F(ZoltCmd, PurgeStopsAtADomainTheSwitchLayerWillNotDisableAndKeepsIt)
{
    ASSERT_TRUE(Has(Line("create zolt=r1 mode=master controlvlan=ctl primaryport=1"), "Operation successful"));
    ASSERT_TRUE(Has(Line("add zolt=r1 datavlan=ten"), "Operation successful"));
    ASSERT_TRUE(Has(Line("enable zolt=r1"), "Operation successful"));
    switchL2McChipOps_g.zoltControlVlanDisable = [](switchInstanceT *, uint32_t) { return -1; };
    EXPECT_FALSE(Has(Line("purge zolt"), "Operation successful"));
    zoltDomainT *domain = zoltDomainFind("r1");
    ASSERT_NE(domain, nullptr);
    EXPECT_EQ(domain->enabled, 1u);
    EXPECT_EQ(utlListCountGet(zoltDomainList_f), 1u);
    EXPECT_EQ(zoltApiIsDataVlan(DATA_VID), 1u);

    switchL2McChipOps_g.zoltControlVlanDisable = [](switchInstanceT *, uint32_t vid) {
        controlRules_.erase(vid);
        return 0;
    };
    EXPECT_TRUE(Has(Line("purge zolt"), "Operation successful"));
    EXPECT_EQ(utlListCountGet(zoltDomainList_f), 0u);
    EXPECT_EQ(zoltApiIsDataVlan(DATA_VID), 0u);
    EXPECT_EQ(zoltApiIsControlVlan(CTL_VID), 0u);
}

}  // namespace
