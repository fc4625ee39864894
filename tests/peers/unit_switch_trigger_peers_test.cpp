// Switch port triggers at the console of a booted board-255 unit whose
// front port 2 (device 0 port 3) is a veth end, the other end eth0 of host
// h2 in a namespace of its own: the CREATE TRIGGER refusals, the trigger's
// PORT in SHOW TRIGGER and the configuration, and h2's link going down
// running the LINKDOWN trigger's script once; then port security on that
// port taking it down at h2's third source address. As root; skipped
// otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"
#include "test_netns.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr auto STATE_LIMIT = 15s;

bool has(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

class UnitSwitchTriggerPeersTest : public SystemBoardTest {
protected:
    // Repeats the command (bounded) until its output holds the text; the last output.
    std::string Await(systemProcessT *launcher, const std::string &line, const std::string &text)
    {
        std::string shown;
        TestWaitUntil(
            [&] {
                shown = SystemPagedCommand(launcher, line);
                return has(shown, text);
            },
            STATE_LIMIT, 300ms);
        return shown;
    }
};

TEST_F(UnitSwitchTriggerPeersTest, ALinkDownTriggerOnPort2RunsItsScriptOnce)
{
    const std::string missing = TestNetnsMissing();
    if (!missing.empty())
        GTEST_SKIP() << missing;
    TestNetns unit("tgu" + unitId_.substr(unitId_.size() > 6 ? unitId_.size() - 6 : 0));
    TestNetns h2("tgh2" + unitId_.substr(unitId_.size() > 6 ? unitId_.size() - 6 : 0));
    ASSERT_TRUE(unit.Made());
    ASSERT_TRUE(h2.Made());
    TestVeth wire(unit, "tg2", h2, "eth0");
    ASSERT_TRUE(wire.Made());
    std::ofstream(board_ + "/board.json") << "{\"main_board_type\": 255, \"switch\": {\"ports\": {\"0.3\": \"if:tg2\"}}}\n";
    systemProcessT *launcher = nullptr;
    {
        TestNetnsEnter inside(unit);
        ASSERT_TRUE(inside.Entered());
        launcher = Boot({"--app", QUILLON_PATH});
    }
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT)) << SystemOutputGet(launcher);

    EXPECT_TRUE(has(SystemCheckedCommand(launcher, "enable trigger"), "trigger module has been enabled"));
    ASSERT_TRUE(has(SystemCheckedCommand(launcher, "add script=down text=\"add script=hits text=x\""), "down.scp"));
    EXPECT_TRUE(has(SystemCheckedCommand(launcher, "create trigger=1 module=switch event=linkdown port=2 script=down.scp"),
                    "Operation successful"));
    struct refusalT {
        const char *line;
        const char *message;
    };
    const refusalT refusals[] = {
        {"create trigger=2 module=switch event=linkdown script=down.scp",
         "Parameter PORT was required in the command line but not given"},
        {"create trigger=2 module=switch event=linkdown port=2 script=down.scp",
         "Module specific trigger error: switch port has another trigger already for this event"},
        {"create trigger=2 module=switch event=linkup port=2 port=3", "was incorrectly entered twice"},
        {"create trigger=2 module=switch event=linkup port=25", "Port 25 does not exist; maximum port is 24"},
    };
    for (const refusalT &r : refusals) {
        const std::string shown = SystemCheckedCommand(launcher, r.line);
        EXPECT_TRUE(has(shown, r.message)) << r.line << ":\n" << shown;
    }
    EXPECT_TRUE(has(SystemCheckedCommand(launcher, "create trigger=2 module=switch event=linkup port=2"),
                    "Operation successful"));
    EXPECT_TRUE(has(SystemPagedCommand(launcher, "show trigger=1"), "PORT=2"));
    EXPECT_TRUE(has(SystemPagedCommand(launcher, "show config dynamic=trigger"), "port=2 "));

    // The port's link up first, then h2 takes it down.
    std::string last = Await(launcher, "show interface=port2", "ifOperStatus............. Up ");
    ASSERT_TRUE(has(last, "ifOperStatus............. Up ")) << last;
    ASSERT_TRUE(h2.Run({"ip", "link", "set", "eth0", "down"}));
    last = Await(launcher, "show script=hits", "1:x\r\n");
    EXPECT_TRUE(has(last, "1:x\r\n")) << last;
    // Nothing must happen: a second run of the script would come within these 2 s.
    std::this_thread::sleep_for(2s);
    EXPECT_FALSE(has(SystemPagedCommand(launcher, "show script=hits"), "2:x")) << "the script runs once";

    // Port security on the same port: a learn limit of 2 with intrusion
    // action DISABLE; the third source address h2 sends disables the port
    // (its link stays up: only LINK=DISABLE takes the wire down), and a
    // command cannot enable it again.
    if (!h2.Run({"/usr/bin/python3", "-c", "import scapy.all"})) {
        PowerOff(launcher);
        GTEST_SKIP() << "needs scapy (python3-scapy) for the port-security frames";
    }
    ASSERT_TRUE(h2.Run({"ip", "link", "set", "eth0", "up"}));
    last = Await(launcher, "show interface=port2", "ifOperStatus............. Up ");
    ASSERT_TRUE(has(last, "ifOperStatus............. Up ")) << last;
    SystemCheckedCommand(launcher, "set switch port=2 learn=2 intrusionaction=disable");
    const std::string sources = "import time\n"
                                "from scapy.all import Ether, Raw, sendp\n"
                                "for n in range(1, 4):\n"
                                "    sendp(Ether(src='02:00:00:00:71:%02x' % n, dst='02:00:00:00:72:01', type=0x88b5)"
                                "/Raw(b'psec'), iface='eth0', verbose=False)\n"
                                "    time.sleep(0.5)\n";  // a moment apart: the port learns them one by one, in order
    ASSERT_TRUE(h2.Run({"/usr/bin/python3", "-c", sources}, nullptr, 20s));
    last = Await(launcher, "show switch port=2", "Status ........................ DISABLED");
    EXPECT_TRUE(has(last, "Status ........................ DISABLED")) << last;
    const std::string refused = SystemCheckedCommand(launcher, "enable switch port=2");
    EXPECT_TRUE(has(refused, "Port 2 has been disabled by the Port Security feature")) << refused;
    PowerOff(launcher);
}

}  // namespace
