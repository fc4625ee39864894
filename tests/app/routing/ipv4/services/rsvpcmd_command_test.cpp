// ENABLE, DISABLE and SET RSVP through the real parser and handlers: the
// module, the interfaces and their template, and the INTERFACE parameter.
#include <gtest/gtest.h>

#include "rsvpcmd_fixture.h"

namespace {

using rsvpCmdCommandTest = rsvpCmdTest;

TEST_F(rsvpCmdCommandTest, ModuleEnableAndDisableWarnWhenAlreadyThere)
{
    EXPECT_TRUE(Has(Run("enable rsvp"), "Warning (2076054): The RSVP module is already enabled"));
    EXPECT_TRUE(Has(Run("disable rsvp"), DONE));
    EXPECT_EQ(rsvpEnabled_g, 0u);
    EXPECT_TRUE(Has(Run("disable rsvp"), "Warning (2076055): The RSVP module is already disabled"));
    EXPECT_TRUE(Has(Run("enable rsvp"), DONE));
    EXPECT_EQ(rsvpEnabled_g, 1u);
}

// The interface parameter: names, MIB interface numbers and DYNAMIC, a
// name given twice, names that are no IP interface.
TEST_F(rsvpCmdCommandTest, InterfaceIsANameAMibNumberOrDynamic)
{
    EXPECT_TRUE(Has(Run("enable rsvp interface=vlan10"), DONE));
    EXPECT_EQ(Interface(VID10)->enabled, 1u);
    const std::string byNumber = "enable rsvp int=" + std::to_string(IpInt(VID20)->mibIfIndex);
    EXPECT_TRUE(Has(Run(byNumber), DONE));
    EXPECT_EQ(Interface(VID20)->enabled, 1u);
    EXPECT_TRUE(Has(Run("enable rsvp int=dy"), DONE));
    EXPECT_EQ(rsvpIfDynamic_g.enabled, 1u);
    // Both records in use and the template.
    EXPECT_EQ(rsvpCounters_g.interfacesEnabled, 3u);

    for (const char *line : {"enable rsvp int=vlan99", "enable rsvp int=eth7", "enable rsvp int=nonsense",
                             "enable rsvp int=4000"})
        EXPECT_TRUE(Has(Run(line), "Invalid interface")) << line;
    EXPECT_TRUE(Has(Run("set rsvp int=vlan10 int=vlan20 max=10"),
                    "Parameter INTERFACE was incorrectly entered twice on the command line"));
    EXPECT_EQ(Interface(VID10)->maxBandwidthPercent, 75u);

    EXPECT_TRUE(Has(Run("disable rsvp interface=vlan10"), DONE));
    EXPECT_EQ(Interface(VID10)->enabled, 0u);
    EXPECT_EQ(rsvpCounters_g.interfacesEnabled, 2u);
}

// An IP interface without an RSVP record (one the IP core has not
// announced) gets its record from the parameter.
TEST_F(rsvpCmdCommandTest, InterfaceWithoutARecordGetsOne)
{
    rsvpInterfaceDelete(Index(VID30));
    ASSERT_EQ(Interface(VID30), nullptr);
    EXPECT_TRUE(Has(Run("enable rsvp interface=vlan30"), DONE));
    ASSERT_NE(Interface(VID30), nullptr);
    EXPECT_EQ(Interface(VID30)->enabled, 1u);
    EXPECT_EQ(Interface(VID30)->maxBandwidthPercent, 75u);
    EXPECT_EQ(rsvpCounters_g.interfaces, 3u);
}

TEST_F(rsvpCmdCommandTest, SetChangesEncapsulationAndBandwidth)
{
    EXPECT_TRUE(Has(Run("set rsvp interface=vlan20 encapsulation=udp maxbandwidth=50"), DONE));
    EXPECT_EQ(Interface(VID20)->encapUdp, 1u);
    EXPECT_EQ(Interface(VID20)->udpSend & 1, 1u);
    EXPECT_EQ(Interface(VID20)->maxBandwidthPercent, 50u);
    // RAW keeps the copies going (they follow UDP-encapsulated RSVP heard too).
    EXPECT_TRUE(Has(Run("set rsvp int=vlan20 enc=raw"), DONE));
    EXPECT_EQ(Interface(VID20)->encapUdp, 0u);
    EXPECT_EQ(Interface(VID20)->udpSend & 1, 1u);
    EXPECT_TRUE(Has(Run("set rsvp int=dynamic max=0"), DONE));
    EXPECT_EQ(rsvpIfDynamic_g.maxBandwidthPercent, 0u);

    EXPECT_TRUE(Has(Run("set rsvp int=vlan20 max=101"), "value too high; maximum is 100"));
    EXPECT_TRUE(Has(Run("set rsvp int=vlan20"), "One or more parameters may be missing"));
    EXPECT_TRUE(Has(Run("set rsvp max=20"), "Parameter INTERFACE was required in the command line but not given"));
    EXPECT_TRUE(Has(Run("set rsvp int=vlan20 timeout=20"),
                    "Parameter TIMEOUT was present in the command, but requires the presence of PROXY parameter(s)"));
    EXPECT_EQ(Interface(VID20)->maxBandwidthPercent, 50u);
}

// A dynamic IP interface created after the template was set starts with
// the template's settings; one created by configuration with the defaults.
TEST_F(rsvpCmdCommandTest, TemplateGoesToDynamicInterfacesOnly)
{
    ASSERT_TRUE(Has(Run("set rsvp interface=dynamic encapsulation=udp maxbandwidth=50"), DONE));
    ASSERT_TRUE(Has(Run("enable rsvp interface=dynamic"), DONE));
    ASSERT_NE(AddInterface(40, ipgAddr(198, 18, 93, 1), true), nullptr);
    ASSERT_NE(AddInterface(41, ipgAddr(198, 18, 94, 1), false), nullptr);
    const rsvpInterfaceT *dynamic = Interface(40);
    ASSERT_NE(dynamic, nullptr);
    EXPECT_EQ(dynamic->encapUdp, 1u);
    EXPECT_EQ(dynamic->udpSend & 1, 1u);
    EXPECT_EQ(dynamic->maxBandwidthPercent, 50u);
    EXPECT_EQ(dynamic->enabled, 1u);
    const rsvpInterfaceT *configured = Interface(41);
    ASSERT_NE(configured, nullptr);
    EXPECT_EQ(configured->encapUdp, 0u);
    EXPECT_EQ(configured->maxBandwidthPercent, 75u);
    EXPECT_EQ(configured->enabled, 0u);
}

}  // namespace
