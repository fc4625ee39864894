// BPDUs that scapy sends into the front ports of a booted board-255 unit
// whose default instance runs spanning tree: each faulty one is counted
// under its reason in SHOW STP COUNTER (short configuration or TCN BPDUs, a
// message age at max age, an 802.3 length field below the LLC header, a BPDU on a disabled port) and none changes the
// unit's root. As root; skipped otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "front_hosts_unit.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr char SUCCESS[] = "Operation successful";

frontHostsUnitT *unit_f = nullptr;

std::string Console(const std::string &command)
{
    return SystemCommand(&unit_f->launcher, command, frontHostsUnitT::COMMAND_LIMIT);
}

// The counters SHOW STP COUNTER gives by label (receive side of a pair).
std::map<std::string, uint64_t> Counters()
{
    const std::string shown = Console("show stp=default counter");
    std::map<std::string, uint64_t> counters;
    for (const char *label : {"Invalid BPDU", "Port Disabled", "Invalid Protocol", "Invalid Type",
                              "Invalid Message Age", "Config BPDU length", "TCN BPDU length", "RST BPDU length",
                              "TCN BPDU  "}) {
        const std::regex pattern(std::string("  ") + label + " *([0-9]+)");
        std::smatch match;
        if (std::regex_search(shown, match, pattern))
            counters[label] = std::stoull(match[1].str());
    }
    return counters;
}

// A configuration BPDU's 35 bytes from a root of priority 4096, with the
// message age and max age in whole seconds.
std::string ConfigBody(uint32_t messageAge, uint32_t maxAge)
{
    char hex[128];
    std::snprintf(hex, sizeof hex,
                  "000000" "00" "00" "1000025e00000c01" "00000000" "1000025e00000c01" "8001" "%04x%04x" "0100" "0400",
                  messageAge * 256, maxAge * 256);
    return hex;
}

// One faulty BPDU and the counters it must raise by one.
struct faultyT {
    const char *what;
    uint32_t host;         // 0 = the host on front port 1
    std::string body;      // hex after the LLC header
    uint32_t lengthField;  // the 802.3 length field
    std::vector<const char *> counted;
};

// Sends the frame (LLC 42 42 03 and the body) to the bridge group address
// from the host's eth0 with scapy's raw sockets.
bool BpduSend(uint32_t host, const std::string &body, uint32_t lengthField, std::string *output)
{
    const std::string script = "from scapy.all import Ether, Raw, sendp\n"
                               "sendp(Ether(src='" + unit_f->macs[host] + "', dst='01:80:c2:00:00:00', type=" +
                               std::to_string(lengthField) + ")/Raw(bytes.fromhex('424203" + body +
                               "')), iface='eth0', verbose=False)\n";
    return unit_f->hosts[host]->Run({"/usr/bin/python3", "-c", script}, output, 20s);
}

class StpBpduPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        unit_f = new frontHostsUnitT;
        frontHostsSetupT setup;
        setup.hosts = 2;
        FrontHostsUnitStart(*unit_f, "sb", setup);
    }

    static void TearDownTestSuite()
    {
        FrontHostsUnitEnd(*unit_f);
        delete unit_f;
        unit_f = nullptr;
    }

    void SetUp() override
    {
        if (!unit_f->missing.empty())
            GTEST_SKIP() << unit_f->missing;
        ASSERT_TRUE(unit_f->booted) << "the unit did not boot";
    }
};

TEST_F(StpBpduPeersTest, FaultyBpdusAreCountedUnderTheirReasonAndChangeNothing)
{
    ASSERT_TRUE(FrontHostsHas(Console("set stp=default forwarddelay=4 hellotime=1 maxage=6"), SUCCESS));
    ASSERT_TRUE(FrontHostsHas(Console("enable stp=default"), SUCCESS));
    ASSERT_TRUE(FrontHostsHas(Console("disable stp=default port=2"), SUCCESS));
    const std::string config = ConfigBody(0, 6);
    const std::vector<faultyT> cases = {
        {"a configuration BPDU of 34 bytes", 0, config.substr(0, 68), 37, {"Invalid BPDU", "Config BPDU length"}},
        {"a TCN of 3 bytes", 0, "00000080", 6, {"Invalid BPDU", "TCN BPDU length"}},
        {"message age at max age", 0, ConfigBody(6, 6), 38, {"Invalid BPDU", "Invalid Message Age"}},
        {"a length field below the LLC header", 0, config, 2, {"Invalid BPDU"}},
        {"a length field beyond the frame", 0, config, 1000, {"Invalid BPDU", "Config BPDU length"}},
        {"a BPDU on a disabled port", 1, config, 38, {"Port Disabled"}},
    };
    const std::string rootBefore = FrontHostsLinesWith(Console("show stp=default"), " Designated Root")[0];
    for (const faultyT &c : cases) {
        SCOPED_TRACE(c.what);
        const std::map<std::string, uint64_t> before = Counters();
        std::string out;
        ASSERT_TRUE(BpduSend(c.host, c.body, c.lengthField, &out)) << out;
        std::map<std::string, uint64_t> after;
        // The frame reaches the instance within a moment.
        TestWaitUntil(
            [&] {
                after = Counters();
                return after[c.counted[0]] != before.at(c.counted[0]);
            },
            2s, 100ms);
        for (const auto &[label, value] : before) {
            const bool raised = std::find_if(c.counted.begin(), c.counted.end(), [&](const char *counted) {
                                    return label == counted;
                                }) != c.counted.end();
            EXPECT_EQ(after[label], value + (raised ? 1 : 0)) << label;
        }
    }
    EXPECT_EQ(FrontHostsLinesWith(Console("show stp=default"), " Designated Root")[0], rootBefore);
}

}  // namespace
