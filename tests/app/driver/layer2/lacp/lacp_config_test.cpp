// LACP's configuration writer on the in-process switch: the heading alone
// at the defaults, the managed ports grouped by equal settings, ports taken
// out of LACP, the module settings, and ENABLE LACP last.
#include <gtest/gtest.h>

#include <string>

#include "lacp_unit.h"
#include "lacpcmdint.h"

namespace {

constexpr char HEADING[] = "\r\n# LACP configuration\r\n";

class LacpConfig : public lacpUnitTest {
protected:
    static std::string Written()
    {
        Console();
        lacpGenerateConfigCommands(SWITCH_CONSOLE, 0);
        return Console();
    }

    static void SetPorts(std::initializer_list<uint32_t> displays, uint32_t keyGiven, uint16_t key, uint32_t priorityGiven,
                  uint16_t priority, uint32_t modeGiven, uint32_t mode, uint32_t periodicGiven, uint32_t periodic)
    {
        const switchPortMapT ports = Ports(displays);
        lacpMainSetPorts(&ports, keyGiven, key, priorityGiven, priority, modeGiven, mode, periodicGiven, periodic);
    }
};

TEST_F(LacpConfig, OnlyWhatDiffersFromTheDefaultsInReplayOrder)
{
    lacpMainLacpDisable(SWITCH_CONSOLE);
    EXPECT_EQ(Written(), std::string(HEADING) + "\r\n");

    // Ports 1-4 with admin key 2 in passive mode, LACP running.
    SetPorts({1, 2, 3, 4}, 1, 2, 0, 0, 1, LACP_MODE_PASSIVE, 0, 0);
    lacpMainLacpEnable(SWITCH_CONSOLE);
    EXPECT_EQ(Written(), std::string(HEADING) + "set lacp port=1-4 adminkey=2 mode=passive \r\nenable lacp\r\n\r\n");

    // A port whose settings match an earlier group's joins it even when a
    // port between them differs; a port set back to the defaults has no
    // line; ports out of LACP's control come first.
    SetPorts({1, 2, 3, 4}, 1, LACP_DEFAULT_ADMIN_KEY, 0, 0, 1, LACP_MODE_ACTIVE, 0, 0);
    SetPorts({7, 9}, 0, 0, 1, 100, 0, 0, 1, LACP_PERIODIC_SLOW);
    SetPorts({8}, 1, 5, 0, 0, 0, 0, 0, 0);
    const switchPortMapT out = Ports({20, 21});
    lacpMainDeletePorts(&out, SWITCH_CONSOLE);
    lacpMainSystemPrioritySet(100);
    EXPECT_EQ(Written(), std::string(HEADING) +
                             "delete lacp port=20-21\r\n"
                             "set lacp port=7,9 priority=100 periodic=slow \r\n"
                             "set lacp port=8 adminkey=5 \r\n"
                             "set lacp priority=100\r\n"
                             "enable lacp\r\n\r\n");
}

TEST_F(LacpConfig, ThrashSettings)
{
    struct caseT {
        uint32_t action;
        uint32_t timeout;
        const char *line;
    };
    const caseT cases[] = {
        {2, 0, "set lacp thrashaction=portdisable thrashtimeout=none\r\n"},
        {0, 30, "set lacp thrashaction=none thrashtimeout=30\r\n"},
        {LACP_THRASH_LEARN_DISABLE, 30, "set lacp thrashtimeout=30\r\n"},
        {4, 1, "set lacp thrashaction=linkdown\r\n"},
        {LACP_THRASH_LEARN_DISABLE, 1, ""},
    };
    for (const caseT &c : cases) {
        lacpMainThrashActionSet(c.action, SWITCH_CONSOLE);
        lacpMainThrashTimeoutSet(c.timeout);
        EXPECT_EQ(Written(), std::string(HEADING) + c.line + "enable lacp\r\n\r\n") << c.action << " " << c.timeout;
    }
}

}  // namespace
