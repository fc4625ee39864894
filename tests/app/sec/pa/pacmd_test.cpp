// The PORTAUTH commands through the command processor over the in-process
// switch: their refusals, the rule that a refused port list changes no
// port, and the settings the accepted commands store.
#include <cstdio>
#include <cstring>
#include <string>

#include "if_table.h"
#include "lacpint.h"
#include "pacmd_fixture.h"

namespace {

using paCmdTest = paCmdFixture;

// Each refused line prints its message and leaves every port without a role.
TEST_F(paCmdTest, RefusalsPrintTheirMessageAndChangeNothing)
{
    struct caseT {
        const char *setup;  // run first, must succeed (nullptr: none)
        const char *line;
        const char *message;
    };
    const caseT cases[] = {
        {nullptr, "enable portauth port=1", "Parameter TYPE was required in the command line but not given"},
        {nullptr, "enable portauth port=1 type=authenticator mode=multi piggyback=true",
         "The PIGGYBACK parameter cannot be used with a multiple instance port"},
        {nullptr, "enable portauth port=1 type=both mode=multi",
         "Multi-supplicant authenticators cannot be set with TYPE=BOTH"},
        {nullptr, "enable portauth port=1 type=supplicant control=auto", "Incorrect parameter combination"},
        {nullptr, "enable portauth port=1 type=authenticator username=abc password=abcdefg",
         "Incorrect parameter combination"},
        {nullptr, "enable portauth port=1 type=supplicant encryption=md5",
         "Encryption type can only be used when password method is OTP"},
        {nullptr, "enable portauth port=1 type=supplicant username=abc",
         "Parameter USERNAME or PASSWORD was required"},
        {nullptr, "enable portauth port=1 type=supplicant username=abc password=12345",
         "Port authentication STANDARD password must be at least 6"},
        {nullptr, "enable portauth port=1 type=authenticator mibreset=on",
         "The MIBRESET parameter is only valid on multi-supplicant ports"},
        {nullptr, "enable portauth port=1 type=authenticator mode=multi guestvlan=1",
         "The GUESTVLAN parameter is only valid on single-supplicant ports"},
        {nullptr, "enable portauth port=1 type=authenticator guestvlan=nosuch", "The VLAN Specified was not found"},
        {nullptr, "enable portauth port=1 type=authenticator port=2",
         "Parameter PORT was incorrectly entered twice on the command line"},
        {nullptr, "enable portauth port=1 type=authenticator txperiod=5 txperiod=6",
         "Parameter TXPERIOD was incorrectly entered twice"},
        {nullptr, "disable portauth port=3", "The specified port(s) is already disabled"},
        {nullptr, "set portauth port=3 type=authenticator", "No PORT currently available or configured"},
        {nullptr, "activate portauth port=1 reauthenticate", "802.1X is not enabled"},
        {nullptr, "set portauth username=abc", "Parameter USERNAME or PASSWORD was required"},
        {nullptr, "set portauth username=abc password=123456789 method=otp",
         "Port authentication OTP password must be at least 10"},
        {nullptr, "set portauth username=abc password=abcdefg encryption=md4",
         "Encryption type can only be used when password method is OTP"},
        {nullptr, "set portauth=macbased username=abc password=abcdefg",
         "USERNAME is not a valid parameter for MAC Based Authentication"},
        {nullptr, "set portauth idtoggle", "Parameter IDTOGGLE"},
        {nullptr, "reset portauth port=1", "No PORT currently available or configured"},
        {nullptr, "enable portauth debug=all", "Parameter PORT is not specified"},
        {nullptr, "disable portauth", "802.1X is already disabled"},
        {"enable portauth", "enable portauth", "802.1X is already enabled"},
    };
    for (const caseT &c : cases) {
        if (c.setup != nullptr) {
            EXPECT_EQ(Run(c.setup).find("Error"), std::string::npos) << c.setup;
        }
        const std::string text = Run(c.line);
        EXPECT_NE(text.find(c.message), std::string::npos) << c.line << "\n" << text;
        EXPECT_EQ(text.find(PA_TEST_OK), std::string::npos) << c.line;
        for (uint32_t display = 1; display <= 3; ++display)
            EXPECT_EQ(Rec(display)->role, PA_ROLE_NONE) << c.line;
    }
}

// A port that already has a role, or that belongs to two VLANs, refuses
// the whole list: the other listed ports keep what they had.
TEST_F(paCmdTest, OneRefusedPortChangesNoPortOfTheList)
{
    Ok("enable portauth port=2 type=authenticator quietperiod=9");
    std::string text = Run("enable portauth port=1-3 type=authenticator");
    EXPECT_NE(text.find("Port authentication PAE already exists. Please use the SET"), std::string::npos) << text;
    EXPECT_EQ(Rec(1)->role, PA_ROLE_NONE);
    EXPECT_EQ(Rec(3)->role, PA_ROLE_NONE);

    text = Run("set portauth port=1-3 type=authenticator quietperiod=5");
    EXPECT_NE(text.find("No PORT currently available or configured"), std::string::npos) << text;
    EXPECT_EQ(Rec(2)->quietPeriod, 9u);

    MakeVlan(5, "five", {}, {4});
    text = Run("enable portauth port=3-4 type=authenticator");
    EXPECT_NE(text.find("Port authentication cannot be enabled on a multiple VLAN port"), std::string::npos) << text;
    EXPECT_EQ(Rec(3)->role, PA_ROLE_NONE);
    // A supplicant role does not need a single VLAN.
    Ok("enable portauth port=3-4 type=supplicant");
    EXPECT_EQ(Rec(4)->role, PA_ROLE_SUPPLICANT);
}

TEST_F(paCmdTest, PortSettingsAreStored)
{
    Ok("enable portauth port=1,2 type=authenticator quietperiod=5 txperiod=7 suppt=8 servert=9 maxreq=3 "
       "reauthperiod=10 reauthenabled=true trap=both control=unauthorised");
    for (const uint32_t display : {1u, 2u}) {
        const paPortT *port = Rec(display);
        EXPECT_EQ(port->role, PA_ROLE_AUTHENTICATOR);
        EXPECT_EQ(port->mode, PA_MODE_SINGLE);
        EXPECT_EQ(port->quietPeriod, 5u);
        EXPECT_EQ(port->txPeriod, 7u);
        EXPECT_EQ(port->suppTimeout, 8u);
        EXPECT_EQ(port->serverTimeout, 9u);
        EXPECT_EQ(port->maxReq, 3u);
        EXPECT_EQ(port->reAuthPeriod, 10u);
        EXPECT_EQ(port->reAuthEnabled, PA_TRUE);
        EXPECT_EQ(port->trap, PA_TRAP_BOTH);
        EXPECT_EQ(port->configuredControl, PA_CONTROL_FORCE_UNAUTH);
        // The system is disabled: the port is forced authorised meanwhile.
        EXPECT_EQ(port->portControl, PA_CONTROL_FORCE_AUTH);
    }
    EXPECT_EQ(Rec(3)->role, PA_ROLE_NONE);

    // SET changes only what it names; MODE=MULTI takes the port to multi.
    Ok("set portauth port=1 type=authenticator mode=multi mibreset=off");
    EXPECT_EQ(Rec(1)->mode, PA_MODE_MULTI);
    EXPECT_EQ(Rec(1)->mibReset, PA_OFF);
    const std::string text = Run("set portauth port=1 type=both");
    EXPECT_NE(text.find("Multi-supplicant authenticators cannot be set with TYPE=BOTH"), std::string::npos) << text;

    Ok("enable portauth port=3 type=supplicant username=abc password=abcdefghij method=otp encryption=md4 "
       "heldperiod=4 authperiod=5 startperiod=6 maxstart=7");
    const paPortT *supplicant = Rec(3);
    EXPECT_STREQ(supplicant->userName, "abc");
    EXPECT_STREQ(supplicant->password, "abcdefghij");
    EXPECT_EQ(supplicant->passwordMethod, PA_METHOD_OTP);
    EXPECT_EQ(supplicant->otpHash, PA_OTP_MD4);
    EXPECT_EQ(supplicant->heldPeriod, 4u);
    EXPECT_EQ(supplicant->maxStart, 7u);
    // Both cleared together: the port falls back to the global credentials.
    Ok("set portauth port=3 type=supplicant username= password=");
    EXPECT_STREQ(Rec(3)->userName, "");
    EXPECT_EQ(Rec(3)->passwordMethod, PA_METHOD_STANDARD);
    EXPECT_EQ(Rec(3)->otpHash, PA_OTP_MD5);

    // A role change starts from the defaults of the settings it resets.
    Ok("set portauth port=2 type=supplicant heldperiod=3");
    EXPECT_EQ(Rec(2)->role, PA_ROLE_SUPPLICANT);
    EXPECT_EQ(Rec(2)->quietPeriod, 60u);
    EXPECT_EQ(Rec(2)->heldPeriod, 3u);
    Ok("set portauth port=2 type=authenticator quietperiod=4");
    EXPECT_EQ(Rec(2)->heldPeriod, 60u);
    EXPECT_EQ(Rec(2)->quietPeriod, 4u);

    MakeVlan(20, "guest");
    Ok("set portauth port=2 type=authenticator guestvlan=guest");
    EXPECT_EQ(Rec(2)->guestVid, 20u);
    // "None" clears it even while a VLAN has that name, with a warning first.
    MakeVlan(21, "None");
    const std::string none = Run("set portauth port=2 type=authenticator guestvlan=none");
    EXPECT_NE(none.find("The Guest VLAN Specified was None, this will disable Guest VLAN."), std::string::npos) << none;
    EXPECT_NE(none.find(PA_TEST_OK), std::string::npos) << none;
    EXPECT_EQ(Rec(2)->guestVid, 0u);

    Ok("disable portauth port=2");
    EXPECT_EQ(Rec(2)->role, PA_ROLE_NONE);
    EXPECT_EQ(Rec(2)->quietPeriod, 60u);
}

TEST_F(paCmdTest, GlobalSettingsAndDebug)
{
    Ok("set portauth username=someone password=abcdef");
    EXPECT_STREQ(paModule_g.suppUserName, "someone");
    EXPECT_STREQ(paModule_g.suppPassword, "abcdef");
    Ok("set portauth username=other password=abcdefghij method=otp encryption=md4");
    EXPECT_EQ(paModule_g.suppPasswordMethod, PA_METHOD_OTP);
    EXPECT_EQ(paModule_g.suppOtpEncryption, PA_OTP_MD4);
    Ok("set portauth idtoggle=on");
    EXPECT_EQ(paModule_g.idToggle, 1u);

    Ok("enable portauth port=1 type=authenticator");
    Ok("enable portauth debug=packet port=1");
    Ok("enable portauth debug=state port=1");
    EXPECT_EQ(Rec(1)->debugFlags, PA_DEBUG_PACKET | PA_DEBUG_STATE);
    Ok("disable portauth debug=packet port=1");
    EXPECT_EQ(Rec(1)->debugFlags, PA_DEBUG_STATE);

    std::string text = Run("enable portauth");
    EXPECT_NE(text.find("802.1X has been enabled"), std::string::npos) << text;
    EXPECT_EQ(paModule_g.systemAuthControl, PA_SYSTEM_ENABLED);
    text = Run("disable portauth");
    EXPECT_NE(text.find("802.1X has been disabled"), std::string::npos) << text;
    EXPECT_EQ(paModule_g.systemAuthControl, PA_SYSTEM_DISABLED);
}

// PORT=ALL is every switch port; "al" is a port list, not ALL.
TEST_F(paCmdTest, PortAllSelectsEverySwitchPort)
{
    Ok("enable portauth port=all type=supplicant");
    for (const paPortT *port = paPortNext(nullptr); port != nullptr; port = paPortNext(port)) {
        if (port->isEth == 0) {
            EXPECT_EQ(port->role, PA_ROLE_SUPPLICANT) << port->ifIndex;
        }
    }
    // SET with ALL passes over the ports without a role.
    Ok("disable portauth port=4");
    Ok("set portauth port=all type=supplicant heldperiod=9");
    EXPECT_EQ(Rec(5)->heldPeriod, 9u);
    EXPECT_EQ(Rec(4)->role, PA_ROLE_NONE);
    const std::string text = Run("purge portauth port=al");
    EXPECT_EQ(text.find(PA_TEST_OK), std::string::npos) << text;
    Ok("purge portauth port=all");
    EXPECT_EQ(Rec(5)->role, PA_ROLE_NONE);
}

// Settings for one supplicant MAC of a multi-supplicant port attach it,
// keep what was set, and count against the device's 480.
TEST_F(paCmdTest, SupplicantMacSettings)
{
    Ok("enable portauth port=1 type=authenticator mode=multi");
    const uint32_t ifIndex = Rec(1)->ifIndex;
    const uint8_t first[6] = {0x02, 0, 0, 0, 0, 0x01};
    Ok("set portauth port=1 supplicantmac=02-00-00-00-00-01 quietperiod=7");
    const paAttachedSuppT *attached = paAttachedSuppFind(ifIndex, first);
    ASSERT_NE(attached, nullptr);
    EXPECT_EQ(attached->quietPeriod, 7u);
    const paSuppMacCfgT *config = paSuppMacCfgFind(ifIndex, first);
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->set[PA_CFG_QUIET_PERIOD], 1u);
    EXPECT_EQ(config->set[PA_CFG_TX_PERIOD], 0u);

    struct caseT {
        const char *line;
        const char *message;
    };
    const caseT cases[] = {
        {"set portauth port=1 supplicantmac=02-00-00-00-00-02 default", "Parameter SUPPLICANTMAC is not specified"},
        {"set portauth port=1 supplicantmac=02-00-00-00-00-01 default txperiod=5", "Incorrect parameter combination"},
        {"set portauth port=1 supplicantmac=02-00-00-00-00-01", "One or more parameters may be missing"},
        {"set portauth port=2 supplicantmac=02-00-00-00-00-01 txperiod=5", "No PORT currently available"},
        {"disable portauth port=1", "Multiple supplicants defined for this port"},
        {"set portauth port=1 type=authenticator mode=single", "Multiple supplicants defined for this port"},
        {"reset portauth port=1 supplicantmac=02-00-00-00-00-09", "No matching port authentication instances"},
    };
    for (const caseT &c : cases) {
        const std::string text = Run(c.line);
        EXPECT_NE(text.find(c.message), std::string::npos) << c.line << "\n" << text;
    }
    EXPECT_EQ(Rec(1)->mode, PA_MODE_MULTI);

    // DEFAULT drops the settings and the supplicant that is not authenticated.
    Ok("set portauth port=1 supplicantmac=02-00-00-00-00-01 default");
    EXPECT_EQ(paSuppMacCfgFind(ifIndex, first), nullptr);
    EXPECT_EQ(paAttachedSuppFind(ifIndex, first), nullptr);

    for (uint32_t n = 0; n < PA_ATTACHED_SUPP_MAX; ++n) {
        char line[96];
        std::snprintf(line, sizeof line, "set portauth port=1 supplicantmac=02-00-00-00-%02x-%02x txperiod=5",
                      n >> 8, n & 0xff);
        ASSERT_NE(Run(line).find(PA_TEST_OK), std::string::npos) << line;
    }
    EXPECT_EQ(paModule_g.attachedSuppCount, PA_ATTACHED_SUPP_MAX);
    const std::string text = Run("set portauth port=1 supplicantmac=02-00-00-00-ff-ff txperiod=5");
    EXPECT_NE(text.find("Maximum number of 802.1X supplicants that can be attached\r\nto this device is 480"),
              std::string::npos)
        << text;
    EXPECT_EQ(paModule_g.attachedSuppCount, PA_ATTACHED_SUPP_MAX);
    // An attached one still takes new settings.
    Ok("set portauth port=1 supplicantmac=02-00-00-00-00-05 txperiod=9");
}

// ACTIVATE and RESET check every listed port first: one port that is not
// authenticated refuses the list.
TEST_F(paCmdTest, ActivateAndResetRefuseBeforeActing)
{
    EXPECT_NE(Run("enable portauth").find("802.1X has been enabled"), std::string::npos);
    Ok("enable portauth port=1-2 type=authenticator");
    Ok("enable portauth port=3 type=authenticator mode=multi");
    for (const uint32_t display : {1u, 2u, 3u})
        ifOperStatusSet(Rec(display)->ifIndex, 1);
    paPortT *one = Rec(1);
    one->authPaeState = PA_AUTH_PAE_AUTHENTICATED;
    one->portStatus = PA_STATUS_AUTHORISED;
    struct caseT {
        const char *line;
        const char *message;
    };
    const caseT cases[] = {
        {"activate portauth port=1-2 reauthenticate", "A specified instance is either not authenticated"},
        {"activate portauth port=1 reauthenticate supplicantmac=02-00-00-00-00-01",
         "SUPPLICANTMAC parameter is invalid for a single PAE"},
        {"activate portauth port=3 reauthenticate", "A specified instance is either not authenticated"},
        {"activate portauth port=1", "Parameter REAUTHENTICATE was required"},
        {"reset portauth port=1 multimib", "The MULTIMIB parameter is only valid on multi-supplicant ports"},
        {"reset portauth port=3 multimib supplicantmac=02-00-00-00-00-01", "Incorrect parameter combination"},
        {"reset portauth port=1 supplicantmac=02-00-00-00-00-01",
         "The SUPPLICANTMAC parameter is only valid on multi-supplicant ports"},
    };
    for (const caseT &c : cases) {
        const std::string text = Run(c.line);
        EXPECT_NE(text.find(c.message), std::string::npos) << c.line << "\n" << text;
        EXPECT_EQ(one->reAuthenticate, PA_FALSE) << c.line;
    }
    // DEBUG on a multi port reaches the supplicants attached to it now.
    Ok("set portauth port=3 supplicantmac=02-00-00-00-00-01 txperiod=5");
    Ok("enable portauth debug=all port=3");
    const paAttachedSuppT *attached = paPortAttachedNext(Rec(3), nullptr);
    ASSERT_NE(attached, nullptr);
    EXPECT_EQ(attached->debugFlags, PA_DEBUG_PACKET | PA_DEBUG_STATE);
}

// Ports LACP manages leave it for port authentication, named in one
// warning, and come back to it when they lose their role.
TEST_F(paCmdTest, LacpPortsAreNamedInOneWarning)
{
    lacpMainInitialise();
    lacpMainLacpEnable(PA_TEST_CONSOLE);
    cmdDriverDiscard();
    const std::string text = Run("enable portauth port=1-3 type=authenticator");
    const size_t warning = text.find("LACP disabled on Port(s) 1-3");
    EXPECT_NE(warning, std::string::npos) << text;
    EXPECT_EQ(text.find("LACP disabled", warning + 1), std::string::npos) << text;
    EXPECT_NE(text.find(PA_TEST_OK), std::string::npos) << text;
    Ok("disable portauth port=1-3");
    lacpMainLacpDisable(PA_TEST_CONSOLE);
}

}  // namespace
