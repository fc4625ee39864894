// The trunk and VLAN membership commands' refusals of a port that port
// authentication has made an authenticator.
#include <string>

#include "pacmd_fixture.h"

namespace {

using paCmdNeighbourTest = paCmdFixture;

// An authenticator port is refused, a supplicant port is not.
TEST_F(paCmdNeighbourTest, TrunkAndVlanCommandsRefuseAnAuthenticatorPort)
{
    MakeVlan(7, "seven");
    Ok("enable portauth port=1 type=authenticator vlanassignment=off");
    Ok("enable portauth port=3 type=supplicant");
    std::string text = Run("add vlan=7 port=1 frame=tagged");
    EXPECT_NE(text.find("Cannot assign multiple VLAN's to a port configured as an\r\nauthenticator PAE"),
              std::string::npos)
        << text;
    Ok("add vlan=7 port=3 frame=tagged");
    text = Run("create switch trunk=t1 port=1-2");
    EXPECT_NE(text.find("Port 1 is under port authentication control"), std::string::npos) << text;
    Ok("create switch trunk=t2 port=4-5");
}

}  // namespace
