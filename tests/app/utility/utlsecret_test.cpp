// The masking of secret parameters in a typed line: which names are
// secret, where a value ends, the space-or-equal operator, and the bound
// of the copy.
#include <gtest/gtest.h>

#include <string>

#include "utlsecret.h"

namespace {

TEST(UtlSecretMask, ValuesOfSecretNamesAreMasked)
{
    const struct {
        const char *line;
        bool spaceOrEqual;
        const char *masked;
    } cases[] = {
        {"add user=bob password=friend login=yes", false, "add user=bob password=******** login=yes"},
        {"set snmp authkey = abc privacy=on\r", false, "set snmp authkey = ******** privacy=on"},
        {"set x SECRET=\"two words\" y=1", false, "set x SECRET=******** y=1"},
        {"set x password=\"unterminated", false, "set x password=********"},
        {"set password", false, "set password"},
        {"set password friend", false, "set password friend"},
        {"set password friend", true, "set password ********"},
        {"Password: ", false, "Password: "},
        {"monkey=1 keyboard=us", false, "monkey=******** keyboard=********"},
        {"name=key other", false, "name=key other"},
        // PASSWORD's abbreviations down to the two letters the user commands
        // take; one letter or another word is no secret.
        {"add bgp pe=198.18.1.2 rem=65002 auth=md5 pass=\"key 1\" desc=x", false,
         "add bgp pe=198.18.1.2 rem=65002 auth=md5 pass=******** desc=x"},
        {"set x PassWo=abc passwords=def pas=ghi passive=yes p=1", false,
         "set x PassWo=******** passwords=******** pas=******** passive=yes p=1"},
        {"add user=alice pa=secret1 pr=user", false, "add user=alice pa=******** pr=user"},
        // KEY's abbreviations down to one letter (ADD TACPLUS SERVER takes "k").
        {"add tacplus server=198.18.7.2 k=abc ke=def kee=x port=49", false,
         "add tacplus server=198.18.7.2 k=******** ke=******** kee=x port=49"},
        // An SNMP community is an access name; a BGP or IP command's
        // communities are route attributes and stay as typed.
        {"create snmp community=private access=write", false, "create snmp community=******** access=write"},
        {"Manager > add snmp community=private manager=198.18.0.1", false,
         "Manager > add snmp community=******** manager=198.18.0.1"},
        {"show snmp community private", true, "show snmp community ********"},
        {"add bgp peer=198.18.1.2 remote=65002 sendcommunity=yes", false,
         "add bgp peer=198.18.1.2 remote=65002 sendcommunity=yes"},
        {"Manager > SHOW BGP ROUTE COMMUNITY=65002:100", false, "Manager > SHOW BGP ROUTE COMMUNITY=65002:100"},
        {"add ip routemap=m entry=1 set community=65002:1 add=yes", false,
         "add ip routemap=m entry=1 set community=65002:1 add=yes"},
        {"add bgp peer=198.18.1.2 sendcommunity=yes password=abc", false,
         "add bgp peer=198.18.1.2 sendcommunity=yes password=********"},
        {"add snmp community=ip manager=198.18.0.1 x community=c", false,
         "add snmp community=******** manager=198.18.0.1 x community=********"},
        // The SNMP commands take COMMUNITY cut to three letters; the same
        // letters on a BGP, IP or other line are no secret.
        {"create snmp com=private access=write", false, "create snmp com=******** access=write"},
        {"cre sn comm=private", false, "cre sn comm=********"},
        {"show snmp com private", true, "show snmp com ********"},
        {"set snmp co=x", false, "set snmp co=x"},
        {"show bgp route com=65002:100", false, "show bgp route com=65002:100"},
        {"set bgp peer=198.18.1.2 sendcom=yes", false, "set bgp peer=198.18.1.2 sendcom=yes"},
        {"add ip routemap=m entry=1 set com=65002:1", false, "add ip routemap=m entry=1 set com=65002:1"},
        {"ssh 198.18.1.2 com=\"show sys\"", false, "ssh 198.18.1.2 com=\"show sys\""},
        // A prompt naming BGP does not make an SNMP community public.
        {"bgp ip> cre sn community=private", false, "bgp ip> cre sn community=********"},
        {"add snmp user=u authprotocol=sha authpassword=authpass12 privprotocol=des privpassword=privpass12",
         false, "add snmp user=u authprotocol=sha authpassword=******** privprotocol=des privpassword=********"},
    };
    for (const auto &c : cases) {
        char out[128];
        const size_t length = utlSecretMask(c.line, out, sizeof out, c.spaceOrEqual);
        EXPECT_STREQ(out, c.masked) << c.line;
        EXPECT_EQ(length, std::string(c.masked).size()) << c.line;
    }
}

TEST(UtlSecretMask, TheCopyStopsAtItsRoom)
{
    char out[12];
    EXPECT_EQ(utlSecretMask("key=abc and more", out, sizeof out, false), 11u);
    EXPECT_STREQ(out, "key=*******");
    EXPECT_EQ(utlSecretMask("anything", out, 0, false), 0u);
}

}  // namespace
