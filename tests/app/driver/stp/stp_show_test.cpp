// SHOW STP PORT and SHOW STP PORT RSTPSTATE of a rapid instance in the
// in-process switch (board 255, 24 ports): each rapid port record's role,
// loop hold, point-to-point, edge and counter lines, the designated values
// of its port priority vector, and the machine states by name.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "stp.h"
#include "stpint.h"
#include "stprint.h"
#include "switch_fixture.h"

namespace {

std::string Dots(uint32_t count)
{
    return std::string(count, '.');
}

class StpShow : public switchFixture {
protected:
    void SetUp() override
    {
        switchFixture::SetUp();
        stprModeSet(stpDefaultInstance_g, STP_MODE_RAPID);
    }
    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(SWITCH_CONSOLE); }
    static stpPortT *Record(uint32_t display) { return stpInstancePortGet(stpDefaultInstance_g, Port(display)); }
    static bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }
};

TEST_F(StpShow, RapidPortLinesFollowTheRecord)
{
    struct caseT {
        const char *what;
        std::function<void(stpPortT &)> set;
        std::vector<std::string> lines;
        std::vector<std::string> absent;
    };
    const caseT cases[] = {
        {"alternate, automatic point to point detected",
         [](stpPortT &r) {
             r.rapidVars.role = STPR_ROLE_ALTERNATE;
             r.rapidVars.operPointToPointMAC = 1;
         },
         {"     RSTP Port Role ...... Alternate\r\n", "     Point To Point ...... Yes (Auto)\r\n",
          "     EdgePort ............ No\r\n", "     Counters:\r\n", "       Loopback Disabled            0\r\n"},
         {"(Loopback Disabled)"}},
        {"held by the loop protection",
         [](stpPortT &r) {
             r.rapidVars.role = STPR_ROLE_BACKUP;
             r.rapidVars.loopbackBlocked = 1;
             r.rapidVars.loopbackEvents = 3;
         },
         {"     RSTP Port Role ...... BackUp (Loopback Disabled)\r\n", "     Point To Point ...... No (Auto)\r\n",
          "       Loopback Disabled            3\r\n"},
         {}},
        {"a fixed point-to-point setting shows as set",
         [](stpPortT &r) {
             r.rapidVars.adminPointToPointMAC = 0;
             r.rapidVars.operPointToPointMAC = 1;
         },
         {"     Point To Point ...... No\r\n"},
         {"(Auto)"}},
        {"forced point to point",
         [](stpPortT &r) { r.rapidVars.adminPointToPointMAC = 1; },
         {"     Point To Point ...... Yes\r\n"},
         {"(Auto)"}},
        {"edge set, operationally edge", [](stpPortT &r) { r.rapidVars.adminEdgePort = r.rapidVars.operEdge = 1; },
         {"     EdgePort ............ Yes\r\n"}, {}},
        {"edge set, a BPDU seen",
         [](stpPortT &r) {
             r.rapidVars.adminEdgePort = 1;
             r.rapidVars.operEdge = 0;
         },
         {"     EdgePort ............ No (Forced)\r\n"}, {}},
        {"non-master trunk member",
         [](stpPortT &r) {
             r.rapidVars.role = STPR_ROLE_DESIGNATED;
             r.disableReasons |= STP_DISABLED_TRUNK_MEMBER;
         },
         {"     RSTP Port Role ...... Designated - Port in trunk group\r\n",
          " - Port in trunk group\r\n     Point To Point"},
         {}},
        {"designated values from the port priority vector",
         [](stpPortT &r) {
             stprVectorT &held = r.rapidVars.portPriority;
             const uint8_t root[STP_ID_SIZE] = {0x10, 0x00, 0x02, 0xAA, 0x00, 0x00, 0x00, 0x01};
             const uint8_t bridge[STP_ID_SIZE] = {0x20, 0x00, 0x02, 0xBB, 0x00, 0x00, 0x00, 0x02};
             std::copy(std::begin(root), std::end(root), held.rootId);
             std::copy(std::begin(bridge), std::end(bridge), held.designatedBridgeId);
             held.rootPathCost = 20000;
             held.designatedPortId = 0x8002;
         },
         {"     Designated Root ..... 4096 : ", "     Designated Cost ..... 20000\r\n",
          "     Designated Bridge ... 8192 : ", "     Designated Port ..... 8002\r\n"},
         {}},
    };
    const stpPortT base = *Record(1);
    for (const caseT &c : cases) {
        stpPortT &record = *Record(1);
        record.rapidVars = base.rapidVars;
        record.disableReasons = base.disableReasons;
        c.set(record);
        const std::string shown = Run("show stp=default port=1");
        EXPECT_TRUE(Has(shown, "   Port .................. 1\r\n")) << c.what << shown;
        for (const std::string &line : c.lines)
            EXPECT_TRUE(Has(shown, line)) << c.what << ": " << line << "\n" << shown;
        for (const std::string &part : c.absent)
            EXPECT_FALSE(Has(shown, part)) << c.what << ": " << part << "\n" << shown;
    }
    Record(1)->rapidVars = base.rapidVars;
    Record(1)->disableReasons = base.disableReasons;

    // Standard mode has none of the rapid lines.
    stprModeSet(stpDefaultInstance_g, STP_MODE_STANDARD);
    const std::string standard = Run("show stp=default port=1");
    for (const char *part : {"RSTP Port Role", "Point To Point", "EdgePort", "Counters:", "Loopback Disabled"})
        EXPECT_FALSE(Has(standard, part)) << part << standard;
}

TEST_F(StpShow, RstpStateNamesEachMachinesState)
{
    stpInstanceT *instance = stpDefaultInstance_g;
    instance->rapid.prsState = STPR_PRS_ROLE_SELECTION;
    stpRapidPortT &v = Record(1)->rapidVars;
    v.pimState = STPR_PIM_CURRENT;
    v.prtState = STPR_PRT_DESIGNATED_PORT;
    v.pstState = STPR_PST_FORWARDING;
    v.tcmState = STPR_TCM_ACTIVE;
    v.ppmState = STPR_PPM_SENDING_STP;
    v.ptxState = STPR_PTX_IDLE;
    Record(2)->rapidVars.pimState = STPR_STATE_NONE;
    Record(2)->rapidVars.ppmState = STPR_STATE_NONE;

    const std::string rule = std::string(75, '-') + "\r\n";
    const std::string machines = "   Port " + Dots(34) + " 1\r\n" + "     Port State Machines " + Dots(17) +
                                 " STATE \r\n" + "     Port Information " + Dots(20) + " Current \r\n" +
                                 "     Port Role Transitions " + Dots(15) + " Designated Port \r\n" +
                                 "     Port State Transition " + Dots(15) + " Forwarding \r\n" +
                                 "     Topology Change " + Dots(21) + " Active \r\n" +
                                 "     Port Protocol Migration " + Dots(13) + " Sending STP \r\n" +
                                 "     Port Transmit " + Dots(23) + " Idle \r\n";
    const std::string bridge = " STP Name: default \r\n   Bridge Level State Machine " + Dots(12) + " STATE \r\n" +
                               "     Port Role Selection " + Dots(17) + " Role Selection \r\n";
    EXPECT_EQ(Run("show stp=default port=1 rstpstate"),
              "\r\n RSTP State Information \r\n" + rule + bridge + machines + rule);

    // A machine that has not run shows "None"; with every instance each
    // block is followed by a blank line.
    const std::string all = Run("show stp port=2 rstpstate");
    EXPECT_TRUE(Has(all, "     Port Information " + Dots(20) + " None \r\n")) << all;
    EXPECT_TRUE(Has(all, "     Port Protocol Migration " + Dots(13) + " None \r\n")) << all;
    EXPECT_TRUE(Has(all, " \r\n\r\n" + rule)) << all;
    EXPECT_FALSE(Has(all, "   Port " + Dots(34) + " 1\r\n")) << all;

    // A missing instance prints its message and nothing before it.
    const std::string missing = Run("show stp=nosuch port rstpstate");
    EXPECT_TRUE(Has(missing, "The STP specified does not exist.")) << missing;
    EXPECT_FALSE(Has(missing, "RSTP State Information")) << missing;
}

}  // namespace
