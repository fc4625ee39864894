// The management port's LEDs of a booted unit forced by the kernel's LED
// service: a client lights the port's duplex LED through the LED control
// service, the Ethernet driver's status request brings the state, and the
// TSEC PHY's LED override register (25, as SHOW ETH=0 STATE lists it)
// shows the forcing; released again, the link drives the LEDs as before.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>

#include "led_interface.h"
#include "led_interface_auxiliary.h"
#include "system_client.h"
#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr auto CLIENT_LIMIT = 30s;
constexpr auto SHOW_LIMIT = 15s;
// The management port's duplex LED in the unit's LED definitions (after
// the four board-logic LEDs and its link LED), and its one element lit.
constexpr uint32_t MGMT_DUPLEX_LED = 5;
constexpr ledStateT LIT = {0, 0};

class SystemPortLedTest : public SystemBoardTest {
protected:
    // PHY register 25 as SHOW ETH=0 STATE lists it; -1 when missing.
    long Register25()
    {
        const std::string shown = SystemCheckedCommand(launcher_, "show eth=0 state");
        std::smatch found;
        static const std::regex reg25("19=([0-9A-Fa-f]{4})");
        return std::regex_search(shown, found, reg25) ? std::stol(found[1].str(), nullptr, 16) : -1;
    }
    // Polls the listing until `holds` is true of register 25 or the limit
    // passes; the value last read.
    template <typename Pred>
    long Register25Until(Pred holds)
    {
        long value = -1;
        TestWaitUntil(
            [&] {
                value = Register25();
                return value >= 0 && holds(value);
            },
            SHOW_LIMIT, 200ms);
        return value;
    }
    int ClientRun(const std::function<void()> &body)
    {
        return SystemClientThreadRun(
            unitId_,
            [&body] {
                ASSERT_EQ(LedControlInitialise(), LED_STATUS_SUCCESS);
                ASSERT_EQ(LedAuxInitialise(), LED_STATUS_SUCCESS);
                body();
            },
            CLIENT_LIMIT);
    }
    systemProcessT *launcher_ = nullptr;
};

TEST_F(SystemPortLedTest, TheManagementPortsDuplexLedFollowsTheLedServiceAndGoesBackToTheLink)
{
    launcher_ = Boot();
    ASSERT_TRUE(ConsoleLogin(launcher_, BOOT_LIMIT));
    SystemCheckedCommand(launcher_, "set asyn=0 page=off");
    const long linkDriven = Register25();
    ASSERT_GE(linkDriven, 0) << SystemOutputGet(launcher_);

    // The Ethernet driver and the switch module asked for their LEDs'
    // states at start: each drawer has its receiver, so another cannot register.
    ASSERT_EQ(ClientRun([] {
                  for (const uint32_t drawer : {LED_DRAWER_CPU_PORTS, LED_DRAWER_SWITCH_PORTS}) {
                      svrHandleT registration = 0;
                      EXPECT_EQ(LedAuxModeNotifyRegister(&registration, drawer, [](svrHandleT, const uint8_t *) {}),
                                LED_STATUS_NOT_REGISTERED)
                          << "drawer " << drawer;
                  }
              }),
              0);

    // Forced on: the duplex LED's fields, bits 6-7 "on" (2) and 10-11 "off" (3).
    ASSERT_EQ(ClientRun([] {
                  ASSERT_EQ(LedIfaceStateSet(0, MGMT_DUPLEX_LED, &LIT), LED_STATUS_SUCCESS);
              }),
              0);
    const long forced =
        Register25Until([](long value) { return ((value >> 6) & 3) == 2 && ((value >> 10) & 3) == 3; });
    EXPECT_EQ((forced >> 6) & 3, 2) << std::hex << forced;
    EXPECT_EQ((forced >> 10) & 3, 3) << std::hex << forced;

    // Given back: the link's own setting returns.
    ASSERT_EQ(ClientRun([] {
                  ASSERT_EQ(LedIfaceDefaultRestore(0, MGMT_DUPLEX_LED), LED_STATUS_SUCCESS);
              }),
              0);
    EXPECT_EQ(Register25Until([linkDriven](long value) { return value == linkDriven; }), linkDriven);
}

}  // namespace
