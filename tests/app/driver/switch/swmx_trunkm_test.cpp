// The trunk master: the lowest qualifying member by absolute port number.
#include <map>

#include "swmx_main_unit.h"

namespace {

struct portStateT {
    uint32_t enabled = 1, linkUp = 1, collecting = 1;
};
std::map<absPortNumT, portStateT> states_f;

class SwmxTrunkMaster : public swmxMainTest {
protected:
    void SetUp() override
    {
        swmxMainTest::SetUp();
        saved_ = swmxTrunkPortView_g;
        states_f.clear();
        swmxTrunkPortView_g = {[](absPortNumT p) { return states_f[p].enabled; },
                               [](absPortNumT p) { return states_f[p].linkUp; },
                               [](absPortNumT p) { return states_f[p].collecting; }};
    }
    void TearDown() override
    {
        swmxTrunkPortView_g = saved_;
        swmxMainTest::TearDown();
    }
    // A trunk of these absolute ports, added in this order.
    static switchTrunkT Trunk(std::initializer_list<absPortNumT> members)
    {
        switchTrunkT trunk{};
        std::snprintf(trunk.name, sizeof trunk.name, "t1");
        for (absPortNumT port : members)
            switchPortMapAddPort(&trunk.memberMap, port);
        trunk.numPorts = static_cast<uint32_t>(members.size());
        return trunk;
    }

private:
    swmxTrunkPortViewT saved_{};
};

TEST_F(SwmxTrunkMaster, TheLowestQualifyingMemberIsChosen)
{
    struct caseT {
        const char *name;
        portStateT three, five, nine;
        int32_t result;
        absPortNumT master;
    };
    const portStateT up{};
    const caseT cases[] = {
        {"all qualify", up, up, up, 0, 3},
        {"3 link down", {1, 0, 1}, up, up, 0, 5},
        {"3 disabled, 5 not collecting", {0, 1, 1}, {1, 1, 0}, up, 0, 9},
        {"all down", {1, 0, 1}, {1, 0, 1}, {1, 0, 1}, 1, SWITCH_PORT_NONE},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        states_f = {{3, c.three}, {5, c.five}, {9, c.nine}};
        for (const auto &order : {Trunk({9, 5, 3}), Trunk({3, 5, 9})}) {
            switchTrunkT trunk = order;
            absPortNumT master = 0;
            EXPECT_EQ(swmxTrunkGetMasterPort(Instance(0), &trunk, &master), c.result);
            EXPECT_EQ(master, c.master);
        }
    }
}

TEST_F(SwmxTrunkMaster, NoMembersOrNoInstance)
{
    switchTrunkT empty = Trunk({});
    absPortNumT master = 0;
    EXPECT_EQ(swmxTrunkGetMasterPort(Instance(0), &empty, &master), -200);
    EXPECT_EQ(master, SWITCH_PORT_NONE);
    switchTrunkT trunk = Trunk({3});
    EXPECT_EQ(swmxTrunkGetMasterPort(nullptr, &trunk, &master), -195);
}

}  // namespace
