// The RSVP part of the configuration: what every setting writes, and that
// the lines, run on a freshly started module, write the same again.
#include <gtest/gtest.h>

#include <sstream>

#include "rsvpcmd_fixture.h"

namespace {

class rsvpCmdConfigTest : public rsvpCmdTest {
protected:
    static std::string Config()
    {
        Output();
        rsvpConfigWrite(16, 0);
        return Output();
    }

    // The module started afresh, its records back as the IP core adds them.
    static void Restart()
    {
        rsvpInit();
        for (uint32_t vid : {VID10, VID20, VID30}) {
            const ipIntT *ipInt = IpInt(vid);
            rsvpInterfaceAdd(ipInt->index, ipInt->ifId, ipInt->mibIfIndex);
        }
    }
};

TEST_F(rsvpCmdConfigTest, EverySettingWritesItsLineAndReadsBack)
{
    const char *lines[] = {
        "enable rsvp interface=dynamic",
        "enable rsvp interface=vlan20",
        "set rsvp interface=dynamic encapsulation=udp",
        "set rsvp interface=vlan10 maxbandwidth=50 encapsulation=udp",
        "set rsvp interface=vlan20 maxbandwidth=0",
        "set rsvp interface=vlan30 encapsulation=raw maxbandwidth=75",
        "enable rsvp proxy",
        "create rsvp proxy=p1 type=path session=UDP,239.1.1.1/5000 path=198.18.90.2 "
        "tspec=[T,1000,2000,1000,64,1500]",
        "create rsvp proxy=p0 type=path session=tcp,198.18.91.2/5000-5010 path=198.18.90.2/4000 "
        "tspec=[t,1,2,3,4,5] timeout=30 smask=255.255.255.0 pmask=255.255.0.0",
        "create rsvp proxy=r1 type=resv session=132,198.18.91.2 interface=vlan20 style=se "
        "flowspec=[cl,1000000,2000,3000,64,1500] smask=255.0.0.0",
        "disable rsvp proxy=p0",
    };
    for (const char *line : lines)
        ASSERT_TRUE(Has(Run(line), DONE)) << line;
    const std::string written = Config();
    EXPECT_EQ(written, "\r\n# RSVP configuration\r\n"
                       "enable rsvp\r\n"
                       "enable rsvp interface=dynamic\r\n"
                       "enable rsvp interface=vlan20\r\n"
                       "set rsvp interface=dynamic encap=udp\r\n"
                       "set rsvp interface=vlan10 encap=udp max=50\r\n"
                       "set rsvp interface=vlan20 max=0\r\n"
                       "enable rsvp proxy\r\n"
                       "cre rsvp prox=p0 ty=PATH sess=TCP,198.18.91.2/5000-5010 path=198.18.90.2/4000 "
                       "tspec=[t,1,2,3,4,5] tim=30\r\n"
                       "set rsvp prox=p0 smask=255.255.255.0\r\n"
                       "set rsvp prox=p0 pmask=255.255.0.0\r\n"
                       "disable rsvp proxy=p0\r\n"
                       "cre rsvp prox=p1 ty=PATH sess=UDP,239.1.1.1/5000 path=198.18.90.2 "
                       "tspec=[t,1000,2000,1000,64,1500]\r\n"
                       "cre rsvp prox=r1 ty=RESV sess=132,198.18.91.2 int=vlan20 style=SE "
                       "flow=[cl,1000000,2000,3000,64,1500]\r\n"
                       "set rsvp prox=r1 smask=255.0.0.0\r\n");
    // vlan30's RAW writes nothing, and the table shows it.
    EXPECT_TRUE(Has(Run("show rsvp interface=vlan30"), "No       75             0              0         None      RAW\r\n"));

    Restart();
    EXPECT_EQ(Config(), "\r\n# RSVP configuration\r\n");
    std::istringstream script(written);
    for (std::string line; std::getline(script, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        ASSERT_TRUE(Has(Run(line), DONE)) << line;
    }
    EXPECT_EQ(Config(), written);
}

TEST_F(rsvpCmdConfigTest, DisabledModuleAndDefaultsWriteOnlyTheHeader)
{
    ASSERT_TRUE(Has(Run("disable rsvp"), DONE));
    ASSERT_TRUE(Has(Run("enable rsvp debug=all interface=vlan10"), DONE));
    ASSERT_TRUE(Has(Run("set rsvp interface=vlan10 encapsulation=raw maxbandwidth=75"), DONE));
    EXPECT_EQ(Config(), "\r\n# RSVP configuration\r\n");
}

// SHOW CONFIG may run before the module's start: nothing is written then.
TEST_F(rsvpCmdConfigTest, NothingIsWrittenBeforeTheModuleStarted)
{
    const utlListT list = rsvpProxyList_g;
    rsvpProxyList_g = nullptr;
    const std::string written = Config();
    rsvpProxyList_g = list;
    EXPECT_EQ(written, "");
}

}  // namespace
