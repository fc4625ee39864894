// The LEDs of a booted unit as a user sees them with boardctl: the board
// logic's LED bits that the LED control service drives for a client that
// claimed an LED, the history of their changes, and exclusive control
// taken through the auxiliary client, which darkens the LEDs it does not
// hold and, given back (or left behind by an owner that ended), puts the
// ordinary clients' LEDs back.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "led_interface.h"
#include "led_interface_auxiliary.h"
#include "svr_context.h"
#include "system_boardctl.h"
#include "system_client.h"
#include "system_launch.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr auto CLIENT_LIMIT = 30s;
// The system status LED's id in the unit's LED definitions, and its green
// element.
constexpr uint32_t SYSTEM_STATUS_LED = 0;
constexpr ledStateT GREEN = {0, 0};

class SystemLedTest : public SystemLaunchTest {
protected:
    void SetUp() override
    {
        board_ = std::filesystem::temp_directory_path().string() + "/board-led-XXXXXX";
        ASSERT_NE(mkdtemp(board_.data()), nullptr);
        ASSERT_TRUE(SystemProcessStart(
            &launcher_, {VORNAK_PATH, "--unit", unitId_, "--app", TEST_QUIET_APP_PATH}, unitId_,
            {"QUILLON_BOARD_DIR=" + board_}));
        for (const char *line : {"system: start-up complete", "Thread_Monitor: start-up complete"})
            ASSERT_TRUE(SystemOutputWait(&launcher_, line, STARTUP_LIMIT))
                << line << " missing in:\n" << SystemOutputGet(&launcher_);
    }
    void TearDown() override
    {
        SystemLaunchTest::TearDown();
        std::filesystem::remove_all(board_);
    }

    boardctlRunT Control(const std::vector<std::string> &arguments) const
    {
        std::vector<std::string> all = {"--board", board_};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return Boardctl(all);
    }

    // Runs body on a client thread of its own with both LED client
    // libraries initialised.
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

    std::string board_;
};

// Where each of the texts is found in the reply, one after the other;
// false when one is missing.
bool InOrder(const std::string &reply, const std::vector<std::string> &texts)
{
    size_t at = 0;
    for (const std::string &text : texts) {
        at = reply.find(text, at);
        if (at == std::string::npos)
            return false;
        at += text.size();
    }
    return true;
}

TEST_F(SystemLedTest, ListNamesTheBoardsLeds)
{
    const boardctlRunT list = Control({"led", "list"});
    ASSERT_EQ(list.status, 0) << list.reply;
    for (const char *name : {"system_status", "psu_1_status", "psu_2_status", "memory_card"})
        EXPECT_NE(list.reply.find(std::string("{\"name\":\"") + name + "\",\"elements\":[" +
                                  "{\"colour\":\"green\",\"state\":"),
                  std::string::npos)
            << name << " in " << list.reply;

    const boardctlRunT unknown = Control({"wait", "led.nosuch=on", "100ms"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.reply.find("no LED of that name"), std::string::npos) << unknown.reply;
    const boardctlRunT colour = Control({"wait", "led.system_status=blue", "100ms"});
    EXPECT_EQ(colour.status, 1);
    EXPECT_NE(colour.reply.find("takes on, off or one of its colours"), std::string::npos)
        << colour.reply;
}

TEST_F(SystemLedTest, ClaimedLedLightsAndExclusiveControlComesBack)
{
    const std::string board = board_;
    const auto control = [board](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--board", board});
        return Boardctl(arguments);
    };
    EXPECT_EQ(ClientRun([&control] {
                  uint32_t handle = 0;
                  ASSERT_EQ(LedIfaceOpen(&handle, SYSTEM_STATUS_LED, nullptr, nullptr),
                            LED_STATUS_SUCCESS);
                  EXPECT_NE(handle, 0u);
                  ASSERT_EQ(LedIfaceStateSet(handle, SYSTEM_STATUS_LED, &GREEN),
                            LED_STATUS_SUCCESS);
                  const boardctlRunT lit = control({"wait", "led.system_status=green", "5s"});
                  ASSERT_EQ(lit.status, 0) << lit.reply;
                  EXPECT_NE(lit.reply.find("{\"colour\":\"red\",\"state\":\"off\"}"),
                            std::string::npos)
                      << lit.reply;

                  // Exclusive control: the LED the auxiliary context does not
                  // hold goes dark; another handle cannot give control back.
                  uint32_t owner = 0;
                  ASSERT_EQ(LedAuxOverrideTake(&owner), LED_STATUS_SUCCESS);
                  uint32_t second = 0;
                  EXPECT_EQ(LedAuxOverrideTake(&second), LED_STATUS_INVALID_STATE);
                  const boardctlRunT dark = control({"wait", "led.system_status=off", "5s"});
                  EXPECT_EQ(dark.status, 0) << dark.reply;
                  EXPECT_EQ(LedAuxOverrideRelease(owner + 1), LED_STATUS_INVALID_PARAMETER);
                  const boardctlRunT stillDark =
                      control({"wait", "led.system_status=on", "300ms"});
                  EXPECT_EQ(stillDark.status, 1) << stillDark.reply;
                  EXPECT_NE(stillDark.reply.find("not on within 300 ms"), std::string::npos)
                      << stillDark.reply;

                  ASSERT_EQ(LedAuxOverrideRelease(owner), LED_STATUS_SUCCESS);
                  const boardctlRunT back = control({"wait", "led.system_status=green", "5s"});
                  EXPECT_EQ(back.status, 0) << back.reply;
              }),
              0);

    const boardctlRunT history = Control({"led", "history", "system_status"});
    ASSERT_EQ(history.status, 0) << history.reply;
    const std::string green = "\"led\":\"system_status\",\"colour\":\"green\",\"state\":";
    EXPECT_TRUE(InOrder(history.reply, {green + "\"on\"", green + "\"off\"", green + "\"on\""}))
        << history.reply;
    EXPECT_EQ(history.reply.find("psu_1_status"), std::string::npos) << history.reply;
}

TEST_F(SystemLedTest, ExclusiveControlEndsWithItsOwner)
{
    EXPECT_EQ(ClientRun([] {
                  uint32_t handle = 0;
                  ASSERT_EQ(LedIfaceOpen(&handle, SYSTEM_STATUS_LED, nullptr, nullptr),
                            LED_STATUS_SUCCESS);
                  ASSERT_EQ(LedIfaceStateSet(handle, SYSTEM_STATUS_LED, &GREEN),
                            LED_STATUS_SUCCESS);
              }),
              0);
    ASSERT_EQ(Control({"wait", "led.system_status=green", "5s"}).status, 0);

    // The owner ends without giving control back.
    const std::string board = board_;
    EXPECT_EQ(ClientRun([&board] {
                  uint32_t owner = 0;
                  ASSERT_EQ(LedAuxOverrideTake(&owner), LED_STATUS_SUCCESS);
                  const boardctlRunT dark = Boardctl(
                      {"--board", board, "wait", "led.system_status=off", "5s"});
                  EXPECT_EQ(dark.status, 0) << dark.reply;
              }),
              0);
    const boardctlRunT back = Control({"wait", "led.system_status=green", "5s"});
    EXPECT_EQ(back.status, 0) << back.reply;
    EXPECT_EQ(ClientRun([] {
                  uint32_t owner = 0;
                  ASSERT_EQ(LedAuxOverrideTake(&owner), LED_STATUS_SUCCESS);
                  EXPECT_EQ(LedAuxOverrideRelease(owner), LED_STATUS_SUCCESS);
              }),
              0);
}

}  // namespace
