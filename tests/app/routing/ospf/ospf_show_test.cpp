// The OSPF displays through the real parser on a router with one interface.
#include <gtest/gtest.h>

#include <string>

#include "ospf_unit.h"
#include "ospfcmd.h"

namespace {

constexpr uint16_t CONSOLE = 16;

class ospfShowTest : public ospfTest {
protected:
    static std::string Run(const std::string &line)
    {
        cmdDriverLineT how;
        how.handle = CONSOLE;
        return cmdDriverRun(line, how).text(CONSOLE);
    }
    void TearDown() override
    {
        ospfTest::TearDown();
        ipgVlanDrop(vlan_);
    }
    vlanRecordT *vlan_ = nullptr;
    // vlan1 198.18.1.1/24 in the backbone, router ID 198.18.0.1, OSPF enabled.
    void Router()
    {
        int32_t status = 0;
        vlan_ = ipgVlanFresh(1, &status);
        VlanNetwork(1, ipgAddr(198, 18, 1, 1), ipgAddr(255, 255, 255, 0));
        for (const char *line : {"ADD OSPF AREA=BACKBONE", "ADD OSPF RANGE=198.18.1.0 AREA=BACKBONE MASK=255.255.255.0",
                                 "ADD OSPF INTERFACE=vlan1 AREA=BACKBONE HELLOINTERVAL=1 DEADINTERVAL=3",
                                 "SET OSPF ROUTERID=198.18.0.1", "ENABLE OSPF"})
            std::printf("%s\n%s\n", line, Run(line).c_str());
    }
};

TEST_F(ospfShowTest, Dump)
{
    Router();
    Tick(30);
    for (const char *line : {"SHOW OSPF", "SHOW OSPF AREA", "SHOW OSPF AREA=BACKBONE", "SHOW OSPF INTERFACE",
                             "SHOW OSPF INTERFACE=vlan1", "SHOW OSPF NEIGHBOUR", "SHOW OSPF LSA", "SHOW OSPF LSA=198.18.0.1",
                             "SHOW OSPF DEBUG", "SHOW OSPF ROUTE", "SHOW OSPF RANGE", "SHOW OSPF STUB",
                             "SHOW OSPF MD5KEY INTERFACE=vlan1", "SHOW OSPF REDISTRIBUTE", "SHOW OSPF SUMMARYADDRESS"})
        std::printf("%s\n%s\n", line, Run(line).c_str());
}

}  // namespace
