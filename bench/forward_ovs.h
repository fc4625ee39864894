// Open vSwitch in userspace (datapath_type=netdev) on the forwarding rig's
// unit-side veth ends, for the side-by-side benchmark: a database server
// and the switch daemon of its own, run in the unit's namespace with their
// database, sockets and logs in a private directory, both ended and the
// directory removed by the destructor.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "forward_rig.h"

// Why OVS cannot run here (its programs are not installed); "" when it can.
std::string ForwardOvsMissing();

class ForwardOvs {
public:
    // Starts OVS and makes a netdev bridge with the front ports' veth ends;
    // Made() says whether it worked.
    ForwardOvs(const forwardRigT &rig, const std::vector<uint32_t> &ports);
    ~ForwardOvs();
    ForwardOvs(const ForwardOvs &) = delete;
    ForwardOvs &operator=(const ForwardOvs &) = delete;

    bool Made(std::string *why) const;
    // Takes a front port's end out of the bridge.
    bool PortRemove(uint32_t port);
    // User plus system clock ticks of the switch daemon.
    long long Ticks() const;

private:
    bool vsctl(const std::vector<std::string> &words, std::string *why = nullptr) const;

    const forwardRigT &rig_;
    std::string directory_;
    std::unique_ptr<TestProcess> database_;
    std::unique_ptr<TestProcess> daemon_;
    std::string error_;
};
