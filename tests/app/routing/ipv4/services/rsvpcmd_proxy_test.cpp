// The proxy agent's commands through the real parser and handlers: the
// checks of CREATE in their order, the value syntax of SESSION, PATH,
// TSPEC and FLOWSPEC, SET by entry type, the entries other commands name,
// and SHOW RSVP PROXY.
#include <gtest/gtest.h>

#include "rsvpcmd_fixture.h"

namespace {

constexpr char P1_LINE[] =
    "create rsvp proxy=p1 type=path session=udp,239.1.1.0/5000-5010 path=198.18.90.2 tspec=[T,1000,2000,1000,64,1500]";
constexpr char R1_LINE[] =
    "create rsvp proxy=r1 type=resv session=tcp,198.18.91.2 interface=vlan20 style=wf flowspec=[cl,1000000,2000,"
    "3000,64,1500]";

class rsvpCmdProxyTest : public rsvpCmdTest {
protected:
    static uint32_t Entries() { return utlListCountGet(rsvpProxyList_g); }
};

// Each line is refused with its message and creates nothing.
TEST_F(rsvpCmdProxyTest, CreateChecksInOrder)
{
    ASSERT_TRUE(Has(Run(P1_LINE), DONE));
    const std::string session = " session=udp,239.1.1.1/5000";
    const std::string sender = " path=198.18.90.2 tspec=[t,1,2,3,4,5]";
    const std::string receiver = " interface=vlan20 style=ff flowspec=[CL,1,2,3,4,5]";
    struct caseT {
        std::string line;
        const char *message;
    };
    const caseT cases[] = {
        {"create rsvp type=path" + session + sender, "Parameter PROXY was required in the command line but not given"},
        {"create rsvp proxy=p2", "Parameter TYPE was required in the command line but not given"},
        {"create rsvp proxy=p2 type=path", "Parameter SESSION was required in the command line but not given"},
        {"create rsvp proxy=p2 type=path tspec=[t,1,2,3,4,5]" + session,
         "Parameter TYPE=PATH was present in the command, but requires the presence of PATH parameter(s)"},
        {"create rsvp proxy=p2 type=path path=198.18.90.2" + session,
         "Parameter TYPE=PATH was present in the command, but requires the presence of TSPEC parameter(s)"},
        {"create rsvp proxy=p2 type=path style=ff" + session + sender,
         "Parameters TYPE=PATH and STYLE and/or FLOWSPEC mutually exclusive"},
        {"create rsvp proxy=p2 type=resv" + session,
         "Parameter TYPE=RESV was present in the command, but requires the presence of INTERFACE parameter(s)"},
        {"create rsvp proxy=p2 type=reservation interface=vlan20" + session,
         "Parameter TYPE=RESV was present in the command, but requires the presence of STYLE parameter(s)"},
        {"create rsvp proxy=p2 type=resv interface=vlan20 style=se" + session,
         "Parameter TYPE=RESV was present in the command, but requires the presence of FLOWSPEC parameter(s)"},
        {"create rsvp proxy=p2 type=resv timeout=20" + session + receiver,
         "Parameters TYPE=RESV and PATH, TSPEC and TIMEOUT mutually exclusive"},
        {"create rsvp proxy=p1 type=path" + session + sender, "RSVP proxy entry already exists"},
        {"create rsvp proxy=abcdefghijklmnop type=path" + session + sender,
         "Parameter PROXY, string too long; maximum length is 15"},
        {"create rsvp proxy=p2 type=path timeout=9" + session + sender, "value too low; minimum is 10"},
        {"create rsvp proxy=p2 type=path timeout=1801" + session + sender, "value too high; maximum is 1800"},
        {"create rsvp proxy=p2 type=resv interface=dynamic style=ff flowspec=[CL,1,2,3,4,5]" + session,
         "Invalid interface"},
    };
    for (const caseT &c : cases) {
        const std::string out = Run(c.line);
        EXPECT_TRUE(Has(out, c.message)) << c.line << out;
    }
    EXPECT_EQ(Entries(), 1u);
    // The longest name is 15 characters.
    EXPECT_TRUE(Has(Run("create rsvp proxy=abcdefghijklmno type=path" + session + sender), DONE));
}

// Values each parser refuses with "incorrect syntax", and ones it takes.
TEST_F(rsvpCmdProxyTest, ValueSyntax)
{
    const std::string base = "create rsvp proxy=p2 type=path";
    const char *refused[][2] = {
        {"SESSION", " session=udp path=1.2.3.4 tspec=[t,1,2,3,4,5]"},
        {"SESSION", " session=sctp,1.2.3.4 path=1.2.3.4 tspec=[t,1,2,3,4,5]"},
        {"SESSION", " session=256,1.2.3.4 path=1.2.3.4 tspec=[t,1,2,3,4,5]"},
        {"SESSION", " session=udp,1.2.3/5 path=1.2.3.4 tspec=[t,1,2,3,4,5]"},
        {"SESSION", " session=udp,1.2.3.4/6000-5000 path=1.2.3.4 tspec=[t,1,2,3,4,5]"},
        {"SESSION", " session=udp,1.2.3.4/65536 path=1.2.3.4 tspec=[t,1,2,3,4,5]"},
        {"SESSION", " session=udp,1.2.3.4/5- path=1.2.3.4 tspec=[t,1,2,3,4,5]"},
        {"SESSION", " session=0017,198.118.118.118/60000-60001 path=1.2.3.4 tspec=[t,1,2,3,4,5]"},  // 32 characters
        {"PATH", " session=udp,1.2.3.4 path=1.2.3.4/5-6 tspec=[t,1,2,3,4,5]"},
        {"PATH", " session=udp,1.2.3.4 path=1.2.3.4/65536 tspec=[t,1,2,3,4,5]"},
        {"PATH", " session=udp,1.2.3.4 path=host tspec=[t,1,2,3,4,5]"},
        {"TSPEC", " session=udp,1.2.3.4 path=1.2.3.4 tspec=[t,1,2,3,4]"},
        {"TSPEC", " session=udp,1.2.3.4 path=1.2.3.4 tspec=[t,1,2,3,4,5,6]"},
        {"TSPEC", " session=udp,1.2.3.4 path=1.2.3.4 tspec=[cl,1,2,3,4,5]"},
        {"TSPEC", " session=udp,1.2.3.4 path=1.2.3.4 tspec=t,1,2,3,4,5"},
        {"TSPEC", " session=udp,1.2.3.4 path=1.2.3.4 tspec=[t,1,2,3,4,x]"},
        {"TSPEC", " session=udp,1.2.3.4 path=1.2.3.4 tspec=[t,1,2,3,4,4294967296]"},
    };
    for (const auto &c : refused) {
        const std::string out = Run(base + c[1]);
        EXPECT_TRUE(Has(out, std::string("Parameter ") + c[0] + " has been entered with incorrect syntax"))
            << c[1] << out;
    }
    EXPECT_TRUE(Has(Run("create rsvp proxy=r2 type=resv session=17,1.2.3.4 interface=vlan20 style=ff "
                        "flowspec=[g,1,2,3,4,5]"),
                    "Parameter FLOWSPEC has been entered with incorrect syntax"));
    EXPECT_EQ(Entries(), 0u);

    ASSERT_TRUE(Has(Run(base + " session=6,1.2.3.4 path=1.2.3.4/7 tspec=[T,4294967295,2,3,4,5]"), DONE));
    const rsvpProxyEntryT *entry = rsvpProxyEntryFind("p2");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->sessionProtocol, 6u);
    EXPECT_EQ(entry->sessionAddress, ipgAddr(1, 2, 3, 4));
    EXPECT_EQ(entry->sessionPortLow, 0u);
    EXPECT_EQ(entry->sessionPortHigh, 65535u);  // TCP without ports: all of them
    EXPECT_EQ(entry->senderPortLow, 7u);
    EXPECT_EQ(entry->senderPortHigh, 7u);
    EXPECT_EQ(entry->tspec[0], 4294967295u);
    EXPECT_EQ(entry->sessionMask, 0xFFFFFFFFu);
    EXPECT_EQ(entry->senderMask, 0xFFFFFFFFu);
    EXPECT_EQ(entry->timeout, RSVP_PROXY_TIMEOUT_DEFAULT);
    ASSERT_TRUE(Has(Run("create rsvp proxy=p3 type=path session=1,1.2.3.4 path=1.2.3.4 tspec=[t,1,2,3,4,5]"), DONE));
    entry = rsvpProxyEntryFind("p3");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->sessionPortHigh, 0u);  // another protocol: port 0 only
    EXPECT_EQ(entry->senderPortLow, 0u);
    EXPECT_EQ(entry->senderPortHigh, 65535u);  // no sender port: any
}

TEST_F(rsvpCmdProxyTest, OtherCommandsNameAnExistingEntry)
{
    ASSERT_TRUE(Has(Run(P1_LINE), DONE));
    for (const char *line : {"reset rsvp proxy=nosuch", "destroy rsvp proxy=nosuch", "enable rsvp proxy=nosuch",
                             "disable rsvp proxy=nosuch", "set rsvp proxy=nosuch timeout=20",
                             "show rsvp proxy=nosuch"}) {
        const std::string out = Run(line);
        EXPECT_TRUE(Has(out, "Error (3076061): RSVP proxy entry not found")) << line << out;
        EXPECT_FALSE(Has(out, DONE)) << line;
    }
    EXPECT_EQ(Entries(), 1u);
    EXPECT_TRUE(Has(Run("disable rsvp proxy=p1"), DONE));
    EXPECT_EQ(rsvpProxyEntryFind("p1")->enabled, 0u);
    EXPECT_TRUE(Has(Run("enable rsvp proxy=p1"), DONE));
    EXPECT_EQ(rsvpProxyEntryFind("p1")->enabled, 1u);
    EXPECT_TRUE(Has(Run("enable rsvp proxy"), DONE));
    EXPECT_EQ(rsvpProxyEnabled_g, 1u);
    EXPECT_TRUE(Has(Run("enable rsvp proxy=p1 interface=vlan10"), "Parameters PROXY and INTERFACE are mutually exclusive"));
    EXPECT_TRUE(Has(Run("reset rsvp proxy"), DONE));
    EXPECT_TRUE(Has(Run("destroy rsvp proxy=p1"), DONE));
    EXPECT_EQ(Entries(), 0u);
    EXPECT_TRUE(Has(Run("destroy rsvp"), "Parameter PROXY was required in the command line but not given"));
}

// SET changes only what it is given, and refuses the other type's values.
TEST_F(rsvpCmdProxyTest, SetByEntryType)
{
    ASSERT_TRUE(Has(Run(P1_LINE), DONE));
    ASSERT_TRUE(Has(Run(R1_LINE), DONE));
    EXPECT_TRUE(Has(Run("set rsvp proxy=r1 tspec=[t,1,2,3,4,5]"),
                    "Error (3076256): Parameter(s) PATH, TSPEC and TIMEOUT invalid with proxy entry of type RESV"));
    EXPECT_TRUE(Has(Run("set rsvp proxy=p1 flowspec=[cl,1,2,3,4,5]"),
                    "Error (3076256): Parameter(s) FLOWSPEC invalid with proxy entry of type PATH"));
    EXPECT_TRUE(Has(Run("set rsvp proxy=p1 interface=vlan10"), "Parameters PROXY and INTERFACE are mutually exclusive"));

    EXPECT_TRUE(Has(Run("set rsvp proxy=p1 timeout=30 pmask=255.255.255.0"), DONE));
    const rsvpProxyEntryT *p1 = rsvpProxyEntryFind("p1");
    EXPECT_EQ(p1->timeout, 30u);
    EXPECT_EQ(p1->senderMask, 0xFFFFFF00u);
    EXPECT_EQ(p1->sessionPortLow, 5000u);
    EXPECT_EQ(p1->sessionPortHigh, 5010u);
    EXPECT_EQ(p1->tspec[1], 2000u);
    EXPECT_TRUE(Has(Run("set rsvp proxy=r1 flowspec=[cl,5,6,7,8,9] smask=255.255.0.0"), DONE));
    const rsvpProxyEntryT *r1 = rsvpProxyEntryFind("r1");
    EXPECT_EQ(r1->flowspec[0], 5u);
    EXPECT_EQ(r1->flowspec[4], 9u);
    EXPECT_EQ(r1->sessionMask, 0xFFFF0000u);
    EXPECT_EQ(r1->style, RSVP_STYLE_WF);
    EXPECT_EQ(r1->ifCode, rsvpIfCode(Index(VID20), 0, 0));
}

TEST_F(rsvpCmdProxyTest, ShowEntriesAndCounters)
{
    EXPECT_EQ(Run("show rsvp proxy"), "\r\nRSVP proxy agent\r\n\r\nEnabled ................ No\r\n\r\n"
                                      "No RSVP PATH proxy entries defined\r\n\r\n"
                                      "No RSVP RESV proxy entries defined\r\n");
    ASSERT_TRUE(Has(Run(P1_LINE), DONE));
    ASSERT_TRUE(Has(Run(R1_LINE), DONE));
    ASSERT_TRUE(Has(Run("disable rsvp proxy=r1"), DONE));
    ASSERT_TRUE(Has(Run("enable rsvp proxy"), DONE));
    const std::string rule(72, '-');
    const std::string p1 = "p1\r\n"
                           "  Enabled ..... Yes\r\n"
                           "  Matches ..... 0\r\n"
                           "  Session ..... UDP,239.1.1.0/5000-5010\r\n"
                           "    Mask ...... 255.255.255.255\r\n"
                           "  Timeout ..... 120s\r\n"
                           "  PathID ...... 198.18.90.2/0-65535\r\n"
                           "    Mask ...... 255.255.255.255\r\n"
                           "  TSpec ....... [t,1000,2000,1000,64,1500]\r\n";
    const std::string r1 = "r1\r\n"
                           "  Enabled ..... No \r\n"
                           "  Matches ..... 0\r\n"
                           "  Session ..... TCP,198.18.91.2/0-65535\r\n"
                           "    Mask ...... 255.255.255.255\r\n"
                           "  Interface ... vlan20\r\n"
                           "  Style ....... WF\r\n"
                           "  Flow spec ... [cl,1000000,2000,3000,64,1500]\r\n";
    EXPECT_EQ(Run("show rsvp proxy"), "\r\nRSVP proxy agent\r\n\r\nEnabled ................ Yes\r\n\r\n"
                                      "RSVP PATH proxy entries\r\n" + rule + "\r\n" + p1 + rule + "\r\n\r\n" +
                                      "RSVP RESV proxy entries\r\n" + rule + "\r\n" + r1 + rule + "\r\n");
    EXPECT_EQ(Run("show rsvp proxy=r1"), "\r\nRSVP RESV proxy entry\r\n" + rule + "\r\n" + r1 + rule + "\r\n");

    rsvpProxyCounters_g.currentPath = 1234567;
    EXPECT_EQ(Run("show rsvp proxy counter"), "\r\nRSVP proxy agent\r\n\r\nEnabled ................ Yes\r\n\r\n"
                                              "RSVP proxy counters\r\n\r\n"
                                              "Enabled PATH entries ...... 1           Enabled RESV entries ...... 0\r\n"
                                              "Disabled PATH entries ..... 0           Disabled RESV entries ..... 1\r\n"
                                              "\r\n"
                                              "Current PATH sessions ..... 1234567     Current RESV sessions ..... 0\r\n"
                                              "Total PATH sessions ....... 0           Total RESV sessions ....... 0\r\n");
    EXPECT_TRUE(Has(Run("show rsvp proxy counter=x"),
                    "A value was given for parameter COUNTER, but it does not accept values"));
    EXPECT_TRUE(Has(Run("show rsvp proxy=p1 counter"),
                    "A value was given for parameter PROXY, but it does not accept values"));
}

}  // namespace
