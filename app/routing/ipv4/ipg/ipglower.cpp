// The installed neighbour operation tables.
#include "ipglower.h"

namespace {

const ipgSwitchOpsT *switchOps_f = nullptr;
const ipgArpOpsT *arpOps_f = nullptr;
constexpr ipgSwitchOpsT NO_SWITCH_f{};
constexpr ipgArpOpsT NO_ARP_f{};

}  // namespace

void ipgSwitchOpsSet(const ipgSwitchOpsT *ops) { switchOps_f = ops; }
const ipgSwitchOpsT *ipgSwitchOps() { return switchOps_f != nullptr ? switchOps_f : &NO_SWITCH_f; }
void ipgArpOpsSet(const ipgArpOpsT *ops) { arpOps_f = ops; }
const ipgArpOpsT *ipgArpOps() { return arpOps_f != nullptr ? arpOps_f : &NO_ARP_f; }
