// The relay's settings: destinations, start and stop beside the DHCP
// server, the purge, and the per-port option 82 records.
#include <string>
#include <vector>

#include "bootp_fixture.h"
#include "ip.h"
#include "shell_cmd_debug.h"

namespace {

class bootpSettingsTest : public bootpTest {};

uint32_t Nth(uint32_t n)
{
    return ipgAddr(198, 19, 0, 0) + n;
}

TEST_F(bootpSettingsTest, FiftyDestinationsAtMost)
{
    // The fixture has two already.
    for (uint32_t n = 1; n <= BOOTP_DESTINATION_MAX - 2; ++n)
        ASSERT_EQ(bootpRelayDestAdd(Nth(n)), BOOTP_OK) << n;
    EXPECT_EQ(bootp_g.destinationCount, BOOTP_DESTINATION_MAX);
    EXPECT_EQ(bootpRelayDestAdd(Nth(99)), BOOTP_TOO_MANY_DESTINATIONS);
    EXPECT_EQ(bootpRelayDestDelete(Nth(7)), BOOTP_OK);
    EXPECT_EQ(bootpRelayDestAdd(Nth(99)), BOOTP_OK);
    // The freed slot took it: relayed in slot order.
    EXPECT_EQ(bootp_g.relayDestinations[2 + 6], Nth(99));
    EXPECT_EQ(bootpRelayDestDelete(Nth(7)), BOOTP_NO_SUCH_DESTINATION);
    EXPECT_EQ(bootpRelayDestDelete(0), BOOTP_NO_SUCH_DESTINATION);  // no free slot
    EXPECT_EQ(bootp_g.destinationCount, BOOTP_DESTINATION_MAX);

    EXPECT_EQ(bootpRelayDestDelete(SERVER), BOOTP_OK);
    EXPECT_EQ(bootpRelayDestAdd(FAR), BOOTP_DESTINATION_EXISTS);
    EXPECT_EQ(bootpRelayDestDelete(0), BOOTP_OK);  // matches the free slot, changes nothing
    EXPECT_EQ(bootp_g.destinationCount, BOOTP_DESTINATION_MAX - 1);
}

TEST_F(bootpSettingsTest, StartAndStopBesideTheDhcpServer)
{
    EXPECT_EQ(bootpRelayEnable(1), BOOTP_ALREADY_ENABLED);
    EXPECT_EQ(bootpRelayIsEnabled(), 1u);
    Relay(Request());
    EXPECT_EQ(Counters().inPackets, 1u);
    EXPECT_EQ(bootpRelayEnable(0), BOOTP_OK);
    EXPECT_EQ(bootpRelayEnable(0), BOOTP_ALREADY_DISABLED);
    EXPECT_EQ(ipUdpPortFind(DHCP_SERVER_PORT), nullptr);
    EXPECT_EQ(Counters().inPackets, 1u);  // kept until the next start

    Enable();  // the DHCP server
    EXPECT_EQ(bootpRelayEnable(1), BOOTP_DHCP_SERVER_ENABLED);
    EXPECT_EQ(bootpRelayIsEnabled(), 0u);
    EXPECT_EQ(Counters().inPackets, 0u);
    dhcpServerDisable();

    // Port 67 held by another service.
    ipUdpPortT *other = ipUdpOpen([](const uint8_t *, uint32_t, uint32_t, void *) { return 0u; }, 0,
                                  DHCP_SERVER_PORT, "other");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(bootpRelayEnable(1), BOOTP_NO_UDP_PORT);
    EXPECT_EQ(bootpRelayIsEnabled(), 0u);
    ipUdpClose(other);
    EXPECT_EQ(bootpRelayEnable(1), BOOTP_OK);
    EXPECT_EQ(bootpRelayIsEnabled(), 1u);
}

TEST_F(bootpSettingsTest, PurgeGivesTheStartValuesAndKeepsTheCounters)
{
    bootp_g.maxHops = 9;
    bootp_g.option82Insertion = 1;
    bootp_g.option82Check = 0;
    bootp_g.option82Policy = BOOTP_POLICY_KEEP;
    bootp_g.debugFlags = BOOTP_DEBUG_ALL;
    bootp_g.debugHandle = 3;
    bootpIfInfoTrustedSet(IfIndex(2), 1);
    bootpIfInfoSubscriberIdSet(IfIndex(3), "a");
    Relay(Request());
    Sent();
    EXPECT_EQ(bootpRelayPurge(), 0u);

    EXPECT_EQ(bootp_g.relayEnabled, 0u);
    EXPECT_EQ(bootp_g.udpRegistration, nullptr);
    EXPECT_EQ(ipUdpPortFind(DHCP_SERVER_PORT), nullptr);
    EXPECT_EQ(bootp_g.maxHops, BOOTP_MAXHOPS_DEFAULT);
    EXPECT_EQ(bootp_g.option82Insertion, 0u);
    EXPECT_EQ(bootp_g.option82Check, 1u);
    EXPECT_EQ(bootp_g.option82Policy, BOOTP_POLICY_REPLACE);
    EXPECT_EQ(bootp_g.debugFlags, 0u);
    EXPECT_EQ(bootp_g.debugHandle, BOOTP_DEBUG_HANDLE_DEFAULT);
    EXPECT_EQ(bootp_g.destinationCount, 0u);
    for (const uint32_t slot : bootp_g.relayDestinations)
        EXPECT_EQ(slot, 0u);
    EXPECT_EQ(bootpIfInfoNext(0), nullptr);
    EXPECT_EQ(Counters().inPackets, 1u);
    EXPECT_EQ(Counters().outPackets, 2u);

    EXPECT_EQ(bootpRelayEnable(1), BOOTP_OK);
    EXPECT_EQ(Counters().inPackets, 0u);
    EXPECT_EQ(Counters().outPackets, 0u);
    Relay(Request());
    EXPECT_TRUE(Sent().empty());  // no destination left
    EXPECT_EQ(bootpRelayPurge(), 0u);  // stopped again
    EXPECT_EQ(bootpRelayIsEnabled(), 0u);
}

TEST_F(bootpSettingsTest, PortRecordsInInterfaceIndexOrderMadeOnlyByASetting)
{
    bootpIfInfoTrustedSet(IfIndex(5), 0);
    bootpIfInfoSubscriberIdSet(IfIndex(5), "");
    EXPECT_EQ(bootpIfInfoFind(IfIndex(5)), nullptr);

    bootpIfInfoSubscriberIdSet(IfIndex(5), "five");
    bootpIfInfoTrustedSet(IfIndex(1), 1);
    bootpIfInfoTrustedSet(0x80000000u + IfIndex(3), 1);  // compared as unsigned
    bootpIfInfoTrustedSet(IfIndex(3), 1);
    std::vector<uint32_t> order;
    for (const bootpIfInfoT *at = bootpIfInfoNext(0); at != nullptr; at = bootpIfInfoNext(at->ifIndex))
        order.push_back(at->ifIndex);
    EXPECT_EQ(order, (std::vector<uint32_t>{IfIndex(1), IfIndex(3), IfIndex(5), 0x80000000u + IfIndex(3)}));
    EXPECT_EQ(bootpIfInfoTrustedGet(IfIndex(1)), 1u);
    EXPECT_EQ(bootpIfInfoTrustedGet(IfIndex(5)), 0u);
    EXPECT_STREQ(bootpIfInfoSubscriberIdGet(IfIndex(5)), "five");
    EXPECT_EQ(bootpIfInfoSubscriberIdGet(IfIndex(1)), nullptr);
    EXPECT_EQ(bootpIfInfoTrustedGet(IfIndex(7)), 0u);

    // Untrusted and without identifier, the record stays.
    bootpIfInfoTrustedSet(IfIndex(1), 0);
    bootpIfInfoSubscriberIdSet(IfIndex(5), "");
    EXPECT_NE(bootpIfInfoFind(IfIndex(1)), nullptr);
    EXPECT_NE(bootpIfInfoFind(IfIndex(5)), nullptr);
    EXPECT_EQ(bootpIfInfoSubscriberIdGet(IfIndex(5)), nullptr);

    // An identifier keeps at most 50 characters.
    bootpIfInfoSubscriberIdSet(IfIndex(2), std::string(60, 'x').c_str());
    EXPECT_EQ(std::string(bootpIfInfoSubscriberIdGet(IfIndex(2))), std::string(50, 'x'));

    bootpIfInfoDelete(IfIndex(3));
    EXPECT_EQ(bootpIfInfoFind(IfIndex(3)), nullptr);
    EXPECT_EQ(bootpIfInfoPurge(), 1u);
    EXPECT_EQ(bootpIfInfoNext(0), nullptr);
}

TEST_F(bootpSettingsTest, ShowDebugListsTheOnesThatAreOn)
{
    shellDebugYieldSet([]() -> BOOL { return TRUE; });
    bootp_g.debugFlags = BOOTP_DEBUG_INFO;
    const std::string shown = cmdDriverRun("SHOW DEBUG ACTIVE").text();
    shellDebugYieldSet(nullptr);
    EXPECT_NE(shown.find("Selected Debug Options for Module"), std::string::npos) << shown;
    EXPECT_NE(shown.find("INFO"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("TRACE"), std::string::npos) << shown;
    // A closed output ends the debugging that went there.
    bootp_g.debugHandle = 3;
    bootpDebugHandleClose(4);
    EXPECT_EQ(bootp_g.debugFlags, BOOTP_DEBUG_INFO);
    bootpDebugHandleClose(3);
    EXPECT_EQ(bootp_g.debugFlags, 0u);
    EXPECT_EQ(bootp_g.debugHandle, BOOTP_DEBUG_HANDLE_DEFAULT);
}

}  // namespace
