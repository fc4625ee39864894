// Open vSwitch bridges running RSTP as the spanning-tree peers of a booted
// unit: daemons of their own in a peer namespace (tests/support's runner),
// each bridge over that namespace's interfaces with its RSTP priority and
// the shortest timers OVS takes (forward delay 4, max age 6; its hello time
// is fixed at 2 s). A test skips with StpRstpOvsMissing's reason where OVS
// is not installed.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "test_ovs.h"

inline std::string StpRstpOvsMissing()
{
    return TestOvsMissing();
}

// Adds the bridge with RSTP on, at the priority and with `mac` as its
// address (so its identifier is known to the test).
inline ::testing::AssertionResult StpRstpOvsBridgeAdd(TestOvs &ovs, const std::string &bridge, uint32_t priority,
                                                      const std::string &mac, const std::vector<std::string> &ports)
{
    return ovs.BridgeAdd(bridge, ports,
                         {"rstp_enable=true", "other_config:rstp-priority=" + std::to_string(priority),
                          "other_config:rstp-address=" + mac, "other_config:rstp-forward-delay=4",
                          "other_config:rstp-max-age=6", "other_config:hwaddr=" + mac});
}

// Sets an RSTP setting of a port ("rstp-path-cost=1"); its own result.
inline ::testing::AssertionResult StpRstpOvsPortSet(const TestOvs &ovs, const std::string &port,
                                                    const std::string &setting)
{
    return ovs.Vsctl({"set", "port", port, "other_config:" + setting});
}

// A column of the port's rstp_status ("rstp_port_role", "rstp_port_state");
// "" when OVS does not give it.
inline std::string StpRstpOvsPortStatus(const TestOvs &ovs, const std::string &port, const std::string &key)
{
    std::string out;
    if (!ovs.Vsctl({"get", "port", port, "rstp_status:" + key}, &out))
        return "";
    const size_t end = out.find_last_not_of("\r\n\" ");
    const size_t begin = out.find_first_not_of("\" ");
    return end == std::string::npos || begin > end ? "" : out.substr(begin, end - begin + 1);
}

// What `ovs-appctl rstp/show` prints for the bridge.
inline std::string StpRstpOvsShow(const TestOvs &ovs, const std::string &bridge)
{
    std::string out;
    ovs.Appctl({"rstp/show", bridge}, &out);
    return out;
}
